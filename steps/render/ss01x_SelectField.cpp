// Go to Field, Cut, Copy, Paste and Clear: "Select/perform" and the target field.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss01x_SelectField()
{
    selectFieldLine(155); // Select/perform
}

// The line of the field-selection steps, which differ only in their Select word.
void QBScriptStepRenderer::selectFieldLine(qint64 selectWordKey)
{
    bool select = false;
    QString table;
    QString fieldName;
    QString fieldId;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("SelectAll"))) {
            if (stateIsTrue(child))
                select = true;
        } else if (isNamed(child, QLatin1StringView("Field"))) {
            table = child.attribute(QStringLiteral("table"));
            fieldName = child.attribute(QStringLiteral("name"));
            fieldId = child.attribute(QStringLiteral("id"));
        }
    });

    beginLine(cBlack);
    if (select) {
        addRun(GetDBEngineString(selectWordKey));
        if (!fieldId.isEmpty())
            addRun(QStringLiteral(" ; "));
    }
    addFieldReference(table, fieldName, fieldId);
    addRun(QStringLiteral(" ]"));
}
