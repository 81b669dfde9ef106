// Allow User Abort: On or Off; the name in the flow colour, as it steers the script's run.
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

void QBScriptStepRenderer::ss085_AllowUserAbort()
{
    QString setting;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Set")))
            setting = StepOptionText::wordOrValue(child.attribute(QStringLiteral("state")), {{"True", 290}, {"False", 292}});
    });

    beginLine(cScriptFlow);
    addRun(setting);
    addRun(QStringLiteral(" ]"));
}
