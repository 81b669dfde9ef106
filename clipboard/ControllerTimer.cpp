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
        if (autopaste && state)
            FileMakerLink::instance().autoPaste(flavor);
        if (const handleSetDelegate handler = setHandler)
            handler(state, flavor);
    }
}
