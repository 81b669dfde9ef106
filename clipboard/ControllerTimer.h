// ControllerTimer: carries the result of a get/set controller's pasteboard request from the
// pasteboard thread to the main thread. The thread stores the values first and the pending
// action (nextAction) last, then arms the timer (post); kPeriodMs later the tick takes the
// action, and each pending action is taken by exactly one tick. The timer sleeps while nothing is
// pending, so an idle controller costs no wake-ups; a tick with nothing pending does nothing.
//
// One pending slot: a result stored before the tick took the previous one replaces it (the
// controller logs the replaced one).
//
// Tick: 1 (get): getHandler(clip). 2 (set): when autopaste and state, the FileMaker activated last
// pastes the pasteboard's clip of type flavor through its automator (FileMakerLink, on a thread
// of its own); then setHandler(state, flavor). Failures of the handlers or the automation are
// not caught here (the timer's boundary takes them).
#pragma once

#include "clips/QBGetClip.h"
#include "toolkit/Timer.h"

#include <QString>
#include <functional>
#include <memory>

class ControllerTimer : public toolkit::Timer {
public:
    using handleGetDelegate = std::function<void(const std::shared_ptr<QBGetClip> &)>;
    using handleSetDelegate = std::function<void(bool ok, const QString &flavor)>;

    static constexpr int kPeriodMs = 10;
    static constexpr qint64 kNone = 0;
    static constexpr qint64 kGet = 1;
    static constexpr qint64 kSet = 2;

    using toolkit::Timer::Timer;

    bool autopaste = false;            // the controller's autopaste at the last write result
    std::function<void()> nothingPastedHandler; // the controller's, at the last write result
    std::shared_ptr<QBGetClip> clip;   // the clip of a pending get
    QString flavor;                    // the clip type of the last write result
    handleGetDelegate getHandler;      // the receiver of a pending get
    qint64 nextAction = kNone;         // the pending action
    handleSetDelegate setHandler;      // the receiver of a pending write result
    bool state = false;                // the success of the last write

    // Arms the timer for the pending action, to tick once after its period (kPeriodMs, set by
    // the controller); a timer that is armed already stays as it is.
    void post();

protected:
    void Event_Action() override;
};
