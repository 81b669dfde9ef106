// Dial Phone, Speak and Open URL: the dialog option (when the step has one) and the calculation.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss01x_WithDialogCalculation()
{
    bool dialogOption = false;
    bool noInteract = false;
    QString calculation;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("NoInteract"))) {
            dialogOption = true;
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> value = firstChildValue(child))
                calculation = *value;
        }
    });

    beginLine();
    if (dialogOption)
        addDialogOption(noInteract);
    if (!calculation.isEmpty()) {
        if (dialogOption)
            addRun(QStringLiteral(" ; "));
        addRun(calculation, cCalculation, calcMaxChar); // whole in the text, cut in the preview
    }
    addRun(QStringLiteral(" ]"));
}
