// AutoreleaseTimer: keeps one native autorelease pool and renews it every hour, so objects
// autoreleased outside any event-loop pool are let go at least that often.
#pragma once

#include "platform/NSAutoreleasePool.h"
#include "toolkit/Timer.h"

#include <memory>

class AutoreleaseTimer : public toolkit::Timer {
public:
    static constexpr int kPeriodMs = 3600000; // one hour

    // Makes the first pool (a failure to make it passes to the caller), then fires every hour.
    explicit AutoreleaseTimer(QObject *parent = nullptr);

    std::unique_ptr<NSAutoreleasePool> Pool; // owned; the current pool

protected:
    // Drops the pool, then makes a new one; a failure leaves no pool and passes to the timer's
    // exception boundary.
    void Event_Action() override;
};
