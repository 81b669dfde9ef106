// The mode, find, sort, omit, print setup, revert, commit and password steps: Pause, Restore
// and With dialog, in that fixed order, as far as the step carries them.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss01x_PauseRestoreDialogState()
{
    bool pauseSeen = false;
    bool pauseOn = false;
    bool restoreOn = false;
    bool dialogSeen = false;
    bool noInteract = false;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Pause"))) {
            pauseSeen = true;
            if (stateIsTrue(child))
                pauseOn = true;
        } else if (isNamed(child, QLatin1StringView("NoInteract"))) {
            dialogSeen = true;
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("Restore"))) {
            if (stateIsTrue(child))
                restoreOn = true;
        }
    });

    beginLine(cBlack);
    if (pauseSeen) {
        addRun(GetDBEngineString(151) + QStringLiteral(": ")); // Pause
        addRun(onOffWord(pauseOn));
        if (restoreOn || dialogSeen)
            addRun(QStringLiteral(" ; "));
    }
    if (restoreOn) {
        addRun(GetDBEngineString(420)); // Restore
        if (dialogSeen)
            addRun(QStringLiteral(" ; "));
    }
    if (dialogSeen)
        addDialogOption(noInteract);
    addRun(QStringLiteral(" ]"));
}
