// Set Field By Name: the target calculation, then the result calculation.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss147_SetFieldByName()
{
    QString target;
    QString result;
    forEachChild([&](const toolkit::XmlNode &child) {
        // Both hold their calculation one element down (<Result><Calculation>...), whatever
        // that element is called.
        if (isNamed(child, QLatin1StringView("Result"))) {
            if (const std::optional<QString> value = grandChildValue(child))
                result = *value;
        } else if (isNamed(child, QLatin1StringView("TargetName"))) {
            if (const std::optional<QString> value = grandChildValue(child))
                target = *value;
        }
    });

    beginLine();
    if (!target.isEmpty()) {
        addRun(target, cCalculation, calcMaxChar);
        addRun(QStringLiteral(" ; ")); // the separator goes with the target
    }
    if (!result.isEmpty())
        addRun(result, cCalculation, calcMaxChar);
    addRun(QStringLiteral(" ]"));
}
