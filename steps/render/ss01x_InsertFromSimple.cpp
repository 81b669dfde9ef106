// The steps that put a value into a target field: the Insert steps, Set Field and Set Next
// Serial Value. Select, the target and the value, as the step's XML carries them.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss01x_InsertFromSimple()
{
    SelectTarget target;
    QString targetText;
    QString value;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (readSelectTarget(child, target)) {
            if (isNamed(child, QLatin1StringView("Field"))) {
                if (const std::optional<QString> text = firstChildValue(child))
                    targetText = *text; // a target given as text, such as a variable
            }
        } else if (isNamed(child, QLatin1StringView("Text"))) {
            if (const std::optional<QString> text = firstChildValue(child))
                value = text->isEmpty() ? *text : u'"' + *text + u'"';
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> text = firstChildValue(child))
                value = *text;
        }
    });

    beginLine(cBlack);
    if (target.select) {
        addRun(GetDBEngineString(401)); // Select
        if (!target.fieldId.isEmpty() || !targetText.isEmpty() || !value.isEmpty())
            addRun(QStringLiteral(" ; "));
    }
    bool shown = addFieldReference(target.table, target.fieldName, target.fieldId);
    if (!shown && !targetText.isEmpty()) {
        addRun(targetText, cTableField);
        shown = true;
    }
    if (!value.isEmpty()) {
        if (shown)
            addRun(QStringLiteral(" ; "));
        addRun(value, cCalculation, calcMaxChar);
    }
    addRun(QStringLiteral(" ]"));
}
