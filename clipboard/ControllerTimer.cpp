#include "clipboard/ControllerTimer.h"

#include "clipboard/FileMakerLink.h"
#include "toolkit/MessageBoxService.h"

namespace {

// Copy and Paste into FileMaker with no FileMaker to paste into: the copy is done, and the user
// hears why nothing was pasted (it used to end there without a word).
void tellNoFileMaker()
{
    toolkit::MessageBoxRequest box;
    box.icon = toolkit::MessageBoxIcon::Note;
    box.message = QStringLiteral("The clip is on the clipboard, but no FileMaker was found to paste it into.");
    box.explanation = QStringLiteral("Start FileMaker, open the window the clip belongs in and paste it there, or "
                                     "choose Copy and Paste into FileMaker again.");
    (void)toolkit::MessageBoxService::instance().show(box);
}

} // namespace

void ControllerTimer::post()
{
    if (!isActive())
        setMode(Mode::Single);
}

void ControllerTimer::Event_Action()
{
    if (nextAction == kGet) {
        nextAction = kNone;
        if (const handleGetDelegate handler = getHandler)
            handler(clip);
    } else if (nextAction == kSet) {
        nextAction = kNone;
        if (autopaste && state && !FileMakerLink::instance().autoPaste(flavor))
            tellNoFileMaker();
        if (const handleSetDelegate handler = setHandler)
            handler(state, flavor);
    }
}
