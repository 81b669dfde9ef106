// Set Zoom Level: Lock, then Zoom In, Zoom Out or the zoom percentage.
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

// Collects the lock flag and the zoom text from the children in whatever order they come, then
// writes them with the lock first.
void QBScriptStepRenderer::ss097_ZoomLevel()
{
    bool lock = false;
    QString zoom;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Lock"))) {
            if (stateIsTrue(child))
                lock = true;
        } else if (isNamed(child, QLatin1StringView("Zoom"))) {
            const QString value = child.attribute(QStringLiteral("value"));
            // A value that wordFor does not find in the list is shown as it stands with a percent
            // sign: 100 becomes 100%.
            zoom = StepOptionText::wordFor(value, {{"ZoomIn", 337}, {"ZoomOut", 338}}).value_or(value + u'%');
        }
    });

    beginLine();
    addRun(GetDBEngineString(427) + QStringLiteral(": ")); // Lock
    addRun(onOffWord(lock));
    addRun(QStringLiteral(" ; "));
    addRun(zoom);
    addRun(QStringLiteral(" ]"));
}
