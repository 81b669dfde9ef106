// Flow control (If, Else If, Else, End If, Loop, Exit Loop If, End Loop, Exit Script, Halt
// Script): the name in the flow colour, then the step's calculation in brackets when it has one.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss000_ScriptFlow()
{
    bool hasCalculation = false;
    QString calculation;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Calculation"))) {
            // An empty Calculation still counts (Exit Script [  ] has one); its text stays.
            hasCalculation = true;
            if (const std::optional<QString> value = firstChildValue(child))
                calculation = *value;
        }
    });

    beginNameOnly(cScriptFlow);
    if (!hasCalculation)
        return;
    addRun(QStringLiteral(" [ "));
    addRun(calculation, cCalculation, calcMaxChar); // whole in the text, cut in the preview
    addRun(QStringLiteral(" ] "));
}
