// Replace Field Contents: the dialog setting, the target field and what fills it (serial
// numbers or a calculation).
#include "steps/QBScriptStepRenderer.h"

#include "strings/FMStringsDictionary.h"

void QBScriptStepRenderer::ss091_ReplaceFieldContents()
{
    bool noInteract = false;
    bool hasField = false;
    QString fillKind;
    QString table;
    QString name;
    QString calculation;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("NoInteract"))) {
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("With"))) {
            fillKind = child.attribute(QStringLiteral("value"));
        } else if (isNamed(child, QLatin1StringView("Field"))) {
            hasField = true;
            table = child.attribute(QStringLiteral("table"));
            name = child.attribute(QStringLiteral("name"));
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> value = firstChildValue(child))
                calculation = *value;
        }
    });

    beginLine();
    addRun(onOffWord(!noInteract)); // the bare word: "On" shows the dialog
    if (hasField) {
        addRun(QStringLiteral(" ; "));
        addTableField(table, name); // shown also without an id
    }
    if (fillKind.compare(QLatin1String("SerialNumbers"), Qt::CaseInsensitive) == 0) {
        addRun(QStringLiteral(" ; "));
        addRun(FMStringsDictionary::GetString(283)); // Serial numbers
    } else if (fillKind.compare(QLatin1String("Calculation"), Qt::CaseInsensitive) == 0) {
        addRun(QStringLiteral(" ; "));
        addRun(calculation, cCalculation, calcMaxChar);
    }
    // The text keeps a blank after the bracket, as this step's line always had; the picture
    // does not draw it.
    appendText(QStringLiteral(" ] "));
    previewAddString(QStringLiteral(" ]"), cBlack, 0);
}
