// Waiting in tests for what the event loop delivers (folder watchers, bus messages, timers): the
// condition is checked while the loop runs, up to a deadline. A functional deadline, not a
// measurement: the tests assert what arrives, and fail if it never does.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace qbtest {

inline bool waitUntil(const std::function<bool()> &condition, int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Lets the event loop run for ms milliseconds.
inline void runEventLoop(int ms)
{
    (void)waitUntil([] { return false; }, ms);
}

} // namespace qbtest
