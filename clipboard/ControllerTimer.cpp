/*
 * Delivers a stored pasteboard result on the timer's tick, clearing the pending action before a
 * handler runs, so an action posted by that handler is kept.
 */
#include "clipboard/ControllerTimer.h"

#include "clipboard/FileMakerLink.h"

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
        // A failed write skips the paste and does not count as nothing pasted.
        const bool nothingPasted = autopaste && state && !FileMakerLink::instance().autoPaste(flavor);
        const std::function<void()> told = nothingPasted ? nothingPastedHandler : nullptr;
        if (const handleSetDelegate handler = setHandler)
            handler(state, flavor);
        if (told)
            told();
    }
}
