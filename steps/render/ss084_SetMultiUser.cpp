// Set Multi-User: On, Off or On (Hidden).
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

// Looks up the word for the MultiUser child's value, then writes the line; with several such
// children the last one counts.
void QBScriptStepRenderer::ss084_SetMultiUser()
{
    QString setting;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("MultiUser")))
            setting = StepOptionText::wordOrValue(child.attribute(QStringLiteral("value")),
                                                  {{"True", 290}, {"False", 292}, {"OnHidden", 291}});
    });

    beginLine();
    // Still empty when no MultiUser child was found.
    addRun(setting);
    addRun(QStringLiteral(" ]"));
}
