// Delete Record/Request, Delete All Records, Relookup Field Contents, Delete Portal Row and
// Allow Formatting Bar: the dialog option and, when the step names one, the target field.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss01x_WithDialogField()
{
    bool noInteract = false;
    QString table;
    QString name;
    QString id;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("NoInteract"))) {
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("Field"))) {
            // The last Field decides all three, so a later one without id hides the reference.
            table = child.attribute(QStringLiteral("table"));
            name = child.attribute(QStringLiteral("name"));
            id = child.attribute(QStringLiteral("id"));
        }
    });

    beginLine();
    addDialogOption(noInteract);
    if (!id.isEmpty()) {
        addRun(QStringLiteral(" ; "));
        addFieldReference(table, name, id);
    }
    addRun(QStringLiteral(" ]"));
}
