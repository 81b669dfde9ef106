// Recover File: the dialog option.
#include "steps/QBScriptStepRenderer.h"

// Turns a NoInteract child with a true state into a flag and leaves the wording to
// addDialogOption.
void QBScriptStepRenderer::ss095_RecoverFile()
{
    bool noInteract = false;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("NoInteract")) && stateIsTrue(child))
            noInteract = true;
    });

    beginLine();
    addDialogOption(noInteract);
    addRun(QStringLiteral(" ]"));
}
