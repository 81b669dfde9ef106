#include "ui/TimerWithDelegate.h"

void TimerWithDelegate::Event_Action()
{
    // Each delegate is called through a copy: it may reassign its own property, or destroy
    // this timer, while it runs.
    if (actionHandler) {
        const actionDelegate handler = actionHandler;
        handler();
    } else if (actionWithBooleanHandler) {
        const actionDelegateWithBoolean handler = actionWithBooleanHandler;
        handler(true);
    } else if (actionWith2BooleansHandler) {
        const actionDelegateWith2Booleans handler = actionWith2BooleansHandler;
        handler(true, false);
    }
}
