// Adjust Window: the window state.
#include "steps/QBScriptStepRenderer.h"

// Hands the WindowState value to chooseWordLine, which gets the word table too; without that child
// the value passed is empty.
void QBScriptStepRenderer::ss031_AdjustWindow()
{
    QString state;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("WindowState")))
            state = child.attribute(QStringLiteral("value"));
    });
    chooseWordLine(state, {{"Restore", 316}, {"ResizeToFit", 313}, {"Maximize", 314}, {"Minimize", 315}, {"Hide", 317}});
}
