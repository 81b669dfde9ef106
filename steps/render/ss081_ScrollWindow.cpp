// Scroll Window: where the window scrolls to.
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

void QBScriptStepRenderer::ss081_ScrollWindow()
{
    QString scroll;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("ScrollOperation")))
            scroll = StepOptionText::wordOrValue(
                child.attribute(QStringLiteral("value")),
                {{"Home", 318}, {"End", 319}, {"PageUp", 320}, {"PageDown", 321}, {"ToSelection", 322}});
    });

    beginLine();
    addRun(scroll); // empty without a ScrollOperation: adds nothing
    addRun(QStringLiteral(" ]"));
}
