// Timer: single and multiple modes, re-arming, the exception boundary and callLater. The event
// loop is spun until a condition holds; the deadline only keeps a broken test from hanging.
#include "toolkit/RuntimeException.h"
#include "toolkit/Timer.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using toolkit::Timer;

namespace {

// Runs the event loop until done() holds or the safety deadline passes; returns done().
bool spinUntil(const std::function<bool()> &done, int deadlineMs = 10000)
{
    // When the condition already holds no event loop is run, so pending events stay undelivered.
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    // The condition is tested from a 1 ms poll because the test's own callbacks run inside this
    // same loop. A change made by a callback is therefore seen only after that callback has
    // returned.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    deadline.start(deadlineMs);
    poll.start(1);
    loop.exec();
    // Asking again tells the two ways out apart: after the deadline this gives false, unless the
    // condition came true in the last moment.
    return done();
}

// Restores the default exception handler after each test.
class TimerTest : public ::testing::Test {
protected:
    // The handler is set through a static call and so outlives the test body. One that captured a
    // test's locals by reference must not be there for the next test.
    void TearDown() override { Timer::setExceptionHandler({}); }
};

} // namespace

TEST_F(TimerTest, SingleFiresOnceThenTurnsOff)
{
    int fired = 0;
    Timer timer(5, Timer::Mode::Single, [&] { ++fired; });
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(spinUntil([&] { return fired == 1; }));
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
    EXPECT_FALSE(timer.isActive());

    // A later timer of a longer period fires after any second firing would have happened.
    bool later = false;
    // With a period of 5 ms a repeat would be due well within these 30 ms.
    Timer::callLater(30, [&] { later = true; });
    ASSERT_TRUE(spinUntil([&] { return later; }));
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, MultipleFiresUntilTurnedOff)
{
    int fired = 0;
    Timer timer;
    timer.setAction([&] { ++fired; });
    timer.setPeriod(1);
    EXPECT_FALSE(timer.isActive()); // Off until a mode is set
    timer.setMode(Timer::Mode::Multiple);
    ASSERT_TRUE(spinUntil([&] { return fired >= 3; }));
    EXPECT_EQ(timer.mode(), Timer::Mode::Multiple);
    EXPECT_TRUE(timer.isActive());

    timer.setMode(Timer::Mode::Off);
    EXPECT_FALSE(timer.isActive());
    // The count may have passed 3 before the poll noticed, so the comparison is with the count at
    // the stop and not with 3.
    const int atStop = fired;
    bool later = false;
    Timer::callLater(20, [&] { later = true; });
    ASSERT_TRUE(spinUntil([&] { return later; }));
    EXPECT_EQ(fired, atStop);
}

TEST_F(TimerTest, SingleActionMayRearmItsTimer)
{
    int fired = 0;
    Timer timer;
    timer.setPeriod(1);
    timer.setAction([&] {
        // Firings 1 and 2 set Single again, and firing 3 leaves the timer alone, so the count ends
        // at 3.
        if (++fired < 3)
            timer.setMode(Timer::Mode::Single);
    });
    timer.setMode(Timer::Mode::Single);
    // The mode set inside the action has to survive the end of that firing. If the timer turned
    // itself off after the action, the count would stay at 1 and this wait would run out.
    ASSERT_TRUE(spinUntil([&] { return fired == 3 && !timer.isActive(); }));
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
}

TEST_F(TimerTest, ExceptionsFromTheActionGoToTheHandler)
{
    QStringList caught;
    Timer::setExceptionHandler([&](std::exception_ptr e) {
        try {
            // Rethrowing gives the stored exception its type back. A toolkit exception is then
            // recorded as class name and message, a standard one by its what() text alone.
            std::rethrow_exception(e);
        } catch (const toolkit::RuntimeException &re) {
            caught.append(re.className() + ": " + re.message());
        } catch (const std::exception &se) {
            caught.append(QString::fromUtf8(se.what()));
        }
    });

    int runs = 0;
    Timer timer(1, Timer::Mode::Multiple, [&] {
        ++runs;
        throw toolkit::IOException("disk gone", 5);
    });
    // A second entry needs a firing after the first one threw.
    ASSERT_TRUE(spinUntil([&] { return caught.size() >= 2; }));
    EXPECT_EQ(caught.first(), "IOException: disk gone");
    EXPECT_TRUE(timer.isActive()); // a failing action does not stop a multiple timer
    // Left running, this timer would go on adding its own entries to the list that the next two
    // parts compare whole.
    timer.setMode(Timer::Mode::Off);

    caught.clear();
    Timer direct;
    direct.setAction([] { throw std::runtime_error("thrown by fire"); });
    // A direct call needs no event loop: the action runs before fire() returns, and its exception
    // reaches the handler instead of this caller.
    direct.fire();
    EXPECT_EQ(caught, QStringList({"thrown by fire"}));

    caught.clear();
    bool ran = false;
    Timer::callLater(0, [&] {
        ran = true;
        throw toolkit::NilObjectException("no window");
    });
    // The flag is set before the throw, but the poll cannot see it until the callback is over, so
    // the handler has had its turn by then.
    ASSERT_TRUE(spinUntil([&] { return ran; }));
    EXPECT_EQ(caught, QStringList({"NilObjectException: no window"}));
}

TEST_F(TimerTest, EventActionCanBeOverridden)
{
    // No action is set here; the count rises only if the timer calls the virtual method.
    struct Counting : Timer {
        int count = 0;
        void Event_Action() override { ++count; }
    };
    Counting timer;
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::Single);
    ASSERT_TRUE(spinUntil([&] { return timer.count == 1; }));
}

TEST_F(TimerTest, CallLaterIsDroppedWithItsContext)
{
    bool ranWithContext = false;
    bool ranWithout = false;
    auto *context = new QObject;
    Timer::callLater(0, [&] { ranWithContext = true; }, context);
    // The context goes before the event loop has had a chance to run the 0 ms call.
    delete context;
    // This call is due after the dropped one, so once it has run the first would have run too.
    Timer::callLater(5, [&] { ranWithout = true; });
    ASSERT_TRUE(spinUntil([&] { return ranWithout; }));
    EXPECT_FALSE(ranWithContext);
}

TEST_F(TimerTest, TimerDeletedByItsOwnActionIsSafe)
{
    // QPointer becomes null when its object is destroyed, which is how the end of the test sees
    // the deletion.
    QPointer<Timer> timer = new Timer;
    bool fired = false;
    timer->setPeriod(1);
    timer->setAction([&] {
        fired = true;
        // The delete comes last because it may take the running closure with it; no capture is
        // touched afterwards.
        delete timer.data();
    });
    timer->setMode(Timer::Mode::Single);
    ASSERT_TRUE(spinUntil([&] { return fired; }));
    EXPECT_TRUE(timer.isNull());
}
