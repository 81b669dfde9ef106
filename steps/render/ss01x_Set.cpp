// Set Use System Formats: On or Off.
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

// Without a Set child the brackets stay empty. The state matches in any letter case, and any other
// state is shown unchanged.
void QBScriptStepRenderer::ss01x_Set()
{
    QString setting;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Set")))
            setting = StepOptionText::wordOrValue(child.attribute(QStringLiteral("state")), {{"True", 290}, {"False", 292}});
    });

    beginLine();
    addRun(setting);
    addRun(QStringLiteral(" ]"));
}
