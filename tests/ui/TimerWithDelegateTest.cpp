// The delegate timer: which delegate a tick runs, with which arguments.
#include "ui/TimerWithDelegate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// What the three handlers were called with, in order.
struct Calls {
    // One entry for each handler call, such as "two(1,0)", so a comparison covers the order, the
    // number of calls and the arguments.
    QStringList log;
    // Sets only the handlers asked for and leaves the others as they are. The handlers point back
    // to this object, so it must exist at every tick.
    void attach(TimerWithDelegate &t, bool plain, bool oneBool, bool twoBools)
    {
        if (plain)
            t.actionHandler = [this] { log.append("plain"); };
        // QString::arg writes a bool as 1 or 0, hence "one(1)" for true.
        if (oneBool)
            t.actionWithBooleanHandler = [this](bool b) { log.append(QString("one(%1)").arg(b)); };
        if (twoBools)
            t.actionWith2BooleansHandler = [this](bool a, bool b) { log.append(QString("two(%1,%2)").arg(a).arg(b)); };
    }
};

TEST(TimerWithDelegate, EachTickRunsTheFirstDelegateThatIsSet)
{
    struct Case {
        const char *name;
        bool plain, oneBool, twoBools;
        QString expected;
    };
    // The order of preference is plain, one Boolean, two Booleans. Each row leaves at least one
    // handler set, and the case with none has its own test.
    const Case cases[] = {
        {"all three: only the plain one", true, true, true, "plain"},
        {"Boolean and two Booleans: only the Boolean one, with true", false, true, true, "one(1)"},
        {"two Booleans only: true then false", false, false, true, "two(1,0)"},
        {"plain and two Booleans", true, false, true, "plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimerWithDelegate timer;
        Calls calls;
        calls.attach(timer, c.plain, c.oneBool, c.twoBools);
        timer.fire();
        // The second tick shows that running a delegate neither uses it up nor moves on to the
        // next one.
        timer.fire();
        EXPECT_EQ(calls.log, (QStringList{c.expected, c.expected}));
    }
}

TEST(TimerWithDelegate, WithoutADelegateATickDoesNothingAndTheTimerKeepsRunning)
{
    TimerWithDelegate timer;
    // A minute is far longer than the test takes, so the only tick is the one fired by hand.
    timer.setPeriod(60000);
    timer.setMode(toolkit::Timer::Mode::Multiple);
    timer.fire();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.mode(), toolkit::Timer::Mode::Multiple);
}

TEST(TimerWithDelegate, ClearingThePlainHandlerHandsTheNextTickToTheBooleanOne)
{
    TimerWithDelegate timer;
    Calls calls;
    calls.attach(timer, true, true, true);
    timer.fire();
    // The delegate is picked anew at each tick, so clearing one between ticks takes effect at
    // once: plain, then "one(1)", then "two(1,0)".
    timer.actionHandler = nullptr;
    timer.fire();
    timer.actionWithBooleanHandler = nullptr;
    timer.fire();
    EXPECT_EQ(calls.log, (QStringList{"plain", "one(1)", "two(1,0)"}));
}

TEST(TimerWithDelegate, ADelegateMayReplaceItselfWhileItRuns)
{
    TimerWithDelegate timer;
    int first = 0, second = 0;
    timer.actionHandler = [&] {
        ++first;
        // This assignment replaces the very function that is running, so the timer must not depend
        // on the stored handler once the call has begun.
        timer.actionHandler = [&] { ++second; };
    };
    timer.fire();
    timer.fire();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(TimerWithDelegate, ADelegatesExceptionGoesToTheTimersExceptionHandler)
{
    std::exception_ptr caught;
    // The exception handler is static and shared by all timers. It refers to the local caught, so
    // it has to be removed before the test ends.
    toolkit::Timer::setExceptionHandler([&](std::exception_ptr e) { caught = e; });
    TimerWithDelegate timer;
    timer.actionWithBooleanHandler = [](bool) { throw std::runtime_error("tick failed"); };
    timer.fire();
    toolkit::Timer::setExceptionHandler({});
    // Rethrowing a null exception_ptr is undefined, so the test stops here if nothing was caught.
    ASSERT_TRUE(caught);
    EXPECT_THROW(std::rethrow_exception(caught), std::runtime_error);
}

TEST(TimerWithDelegate, ASingleTimerCallsItsDelegateFromTheEventLoopOnce)
{
    TimerWithDelegate timer;
    int ticks = 0;
    timer.actionHandler = [&] { ++ticks; };
    timer.setPeriod(0);
    timer.setMode(toolkit::Timer::Mode::Single);
    QElapsedTimer waited;
    waited.start();
    // Waits for the first tick, but for ten seconds at most, so a timer that does not run fails
    // the test instead of hanging it.
    while (ticks == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Further passes of the event loop give a timer that wrongly repeats the chance to tick again
    // before the count is checked.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer.mode(), toolkit::Timer::Mode::Off);
}

} // namespace
