// The steps that put a value into a target field: the Insert steps, Set Field and Set Next
// Serial Value. Select, the target and the value, as the step's XML carries them.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss01x_InsertFromSimple()
{
    bool select = false;
    QString table;
    QString fieldName;
    QString fieldId;
    QString targetText;
    QString value;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("SelectAll"))) {
            if (stateIsTrue(child))
                select = true;
        } else if (isNamed(child, QLatin1StringView("Field"))) {
            table = child.attribute(QStringLiteral("table"));
            fieldName = child.attribute(QStringLiteral("name"));
            fieldId = child.attribute(QStringLiteral("id"));
            if (const std::optional<QString> text = firstChildValue(child))
                targetText = *text; // a target given as text, such as a variable
        } else if (isNamed(child, QLatin1StringView("Text"))) {
            if (const std::optional<QString> text = firstChildValue(child))
                value = text->isEmpty() ? *text : u'"' + *text + u'"';
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> text = firstChildValue(child))
                value = *text;
        }
    });

    beginLine(cBlack);
    if (select) {
        addRun(GetDBEngineString(401)); // Select
        if (!fieldId.isEmpty() || !targetText.isEmpty() || !value.isEmpty())
            addRun(QStringLiteral(" ; "));
    }
    bool target = addFieldReference(table, fieldName, fieldId);
    if (!target && !targetText.isEmpty()) {
        addRun(targetText, cTableField);
        target = true;
    }
    if (!value.isEmpty()) {
        if (target)
            addRun(QStringLiteral(" ; "));
        addRun(value, cCalculation, calcMaxChar);
    }
    addRun(QStringLiteral(" ]"));
}
