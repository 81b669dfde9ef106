// TimerWithDelegate: a toolkit Timer whose tick calls a delegate, for owners that are not
// controls (module-level services, model objects).
//
// Mode, period, enabling and reset are the toolkit Timer's, unchanged. On every tick at most
// one delegate runs, the first that is set of:
//   actionHandler()                      no arguments
//   actionWithBooleanHandler(true)       one Boolean, always true
//   actionWith2BooleansHandler(true, false)  two Booleans, always true and false
// A tick with no delegate set does nothing. Assigning an empty function switches that handler
// off. An exception from a delegate is not caught here: it reaches the Timer's boundary and from
// there the application's unhandled-exception path.
#pragma once

#include "toolkit/Timer.h"

#include <functional>

class TimerWithDelegate : public toolkit::Timer {
    Q_OBJECT
public:
    using actionDelegate = std::function<void()>;
    using actionDelegateWithBoolean = std::function<void(bool)>;
    using actionDelegateWith2Booleans = std::function<void(bool, bool)>;

    explicit TimerWithDelegate(QObject *parent = nullptr) : toolkit::Timer(parent) {}

    actionDelegate actionHandler;                           // empty until assigned
    actionDelegateWithBoolean actionWithBooleanHandler;     // empty until assigned
    actionDelegateWith2Booleans actionWith2BooleansHandler; // empty until assigned

protected:
    void Event_Action() override;
};
