// Cooperative threads: interleaving at yields, kills that unwind, sleeps that keep the event
// loop going, errors that reach the handler, destruction of live fibers, priority and states.
#include "common/TestSupport.h"
#include "toolkit/Thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using toolkit::Thread;
using toolkit::ThreadKilled;

namespace {

// Runs the event loop until `done` holds or the iteration cap is reached. A heartbeat timer
// keeps every wait short, so a sleeping thread's wake-up is never missed for long.
bool spinUntil(const std::function<bool()> &done, int maxIterations = 4000)
{
    return qbtest::spinUntil(done, maxIterations, 2);
}

// Spins a fixed number of event-loop passes (for "nothing happens while ..." checks).
void spinFor(int iterations)
{
    spinUntil([] { return false; }, iterations);
}

// Sets a flag when the stack frame that holds it unwinds.
struct Guard {
    bool *released;
    ~Guard() { *released = true; }
};

// Installs a recording exception handler for one test and restores the default afterwards.
struct RecordedErrors {
    QStringList messages;
    QList<Thread *> threads;
    RecordedErrors()
    {
        Thread::setUnhandledExceptionHandler([this](std::exception_ptr e, Thread *t) {
            threads.append(t);
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &ex) {
                messages.append(QString::fromUtf8(ex.what()));
            } catch (...) {
                messages.append(QStringLiteral("(unknown)"));
            }
        });
    }
    ~RecordedErrors() { Thread::setUnhandledExceptionHandler(nullptr); }
};

// The ways a thread can be parked when it is killed or destroyed: what its body does at each
// back-edge of its loop, and what the test does once it has started.
struct ParkingCase {
    const char *name;
    std::function<void(Thread &)> park;
    std::function<void(Thread &)> afterStart;
};

const QList<ParkingCase> &parkingCases()
{
    static const QList<ParkingCase> cases = {
        {"yielding", [](Thread &) { Thread::yield(); }, [](Thread &) {}},
        {"sleeping", [](Thread &t) { t.Sleep(3600 * 1000); }, [](Thread &) {}},
        {"suspended", [](Thread &) { Thread::yield(); }, [](Thread &t) { t.Suspend(); }},
    };
    return cases;
}

} // namespace

TEST(Thread, TwoThreadsInterleaveAtYields)
{
    QStringList log;
    Thread a, b;
    a.setBody([&] {
        for (int i = 1; i <= 3; ++i) {
            log << QStringLiteral("a%1").arg(i);
            Thread::yield();
        }
    });
    b.setBody([&] {
        for (int i = 1; i <= 3; ++i) {
            log << QStringLiteral("b%1").arg(i);
            Thread::yield();
        }
    });
    a.Run();
    b.Run();
    EXPECT_TRUE(log.isEmpty()) << "Run() only schedules; the body starts at the next turn";
    ASSERT_TRUE(spinUntil([&] { return !a.isRunning() && !b.isRunning(); }));
    EXPECT_EQ(log, QStringList({"a1", "b1", "a2", "b2", "a3", "b3"}));
}

#if !defined(__SANITIZE_ADDRESS__)
// An ended thread's stack serves the next thread, which runs as on a stack of its own: what the
// first left there does not reach it, and two threads alive at once have two stacks.
TEST(Thread, TheNextThreadRunsOnTheStackAnEndedOneLeft)
{
    // Each thread notes where its stack is, then yields `turns` times.
    const auto noteStack = [](Thread &thread, std::uintptr_t &at, int turns) {
        thread.setBody([&at, turns] {
            volatile char local[64] = {};
            at = reinterpret_cast<std::uintptr_t>(&local[0]);
            for (int i = 0; i < turns; ++i)
                Thread::yield();
        });
        thread.Run();
    };
    Thread first, second;
    std::uintptr_t firstAt = 0, secondAt = 0;
    noteStack(first, firstAt, 0);
    ASSERT_TRUE(spinUntil([&] { return !first.isRunning(); }));
    noteStack(second, secondAt, 0);
    ASSERT_TRUE(spinUntil([&] { return !second.isRunning(); }));
    ASSERT_NE(firstAt, 0u);
    EXPECT_EQ(secondAt, firstAt) << "the ended thread's stack is used again";

    // Two alive at once have two stacks.
    Thread a, b;
    std::uintptr_t aAt = 0, bAt = 0;
    noteStack(a, aAt, 2);
    noteStack(b, bAt, 2);
    ASSERT_TRUE(spinUntil([&] { return !a.isRunning() && !b.isRunning(); }));
    ASSERT_NE(aAt, 0u);
    ASSERT_NE(bAt, 0u);
    EXPECT_GT(aAt > bAt ? aAt - bAt : bAt - aAt, std::uintptr_t(64 * 1024));
}
#endif

TEST(Thread, KillUnwindsTheStackWhereverTheThreadIsParked)
{
    for (const ParkingCase &c : parkingCases()) {
        SCOPED_TRACE(c.name);
        RecordedErrors errors;
        bool released = false, entered = false, pastLoop = false;
        Thread t;
        t.setBody([&] {
            Guard guard{&released};
            entered = true;
            for (;;)
                c.park(t);
            pastLoop = true;
        });
        t.Run();
        ASSERT_TRUE(spinUntil([&] { return entered; }));
        c.afterStart(t);
        spinFor(5);
        EXPECT_TRUE(t.isRunning());
        EXPECT_FALSE(released);

        t.Kill();
        EXPECT_TRUE(t.killRequested());
        ASSERT_TRUE(spinUntil([&] { return !t.isRunning(); }));
        EXPECT_TRUE(released) << "the RAII object in the body ran its destructor";
        EXPECT_FALSE(pastLoop);
        spinFor(3);
        EXPECT_TRUE(errors.messages.isEmpty()) << "a kill is not an error";
    }
}

TEST(Thread, ACatchAllThatSwallowsTheKillOnlyDelaysTheEnd)
{
    RecordedErrors errors;
    bool released = false;
    int swallowed = 0, steps = 0;
    Thread t;
    t.setBody([&] {
        Guard guard{&released};
        for (;;) {
            try {
                ++steps;
                Thread::yield(); // a yield inside a step whose errors are discarded
            } catch (...) {
                ++swallowed;
            }
            Thread::yield(); // the loop's back-edge
        }
    });
    t.Run();
    ASSERT_TRUE(spinUntil([&] { return steps >= 2; }));
    t.Kill();
    ASSERT_TRUE(spinUntil([&] { return !t.isRunning(); }));
    EXPECT_TRUE(released);
    EXPECT_LE(swallowed, 1) << "every yield after the kill throws again";
    spinFor(3);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST(Thread, KillBeforeTheFirstTurnEndsAtOnceWithoutRunningTheBody)
{
    bool ran = false;
    Thread t;
    t.setBody([&] { ran = true; });
    t.Run();
    t.Kill();
    EXPECT_EQ(t.state(), Thread::State::NotRunning);
    spinFor(5);
    EXPECT_FALSE(ran);
}

TEST(Thread, SleepKeepsTheMainLoopsTimersFiring)
{
    int ticks = 0, ticksBeforeSleep = -1, ticksAfterSleep = -1;
    bool sawSleeping = false;
    Thread t;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
        ++ticks;
        if (t.state() == Thread::State::Sleeping)
            sawSleeping = true;
    });
    counter.start(1);
    t.setBody([&] {
        ticksBeforeSleep = ticks;
        t.Sleep(40);
        ticksAfterSleep = ticks;
    });
    t.Run();
    ASSERT_TRUE(spinUntil([&] { return !t.isRunning(); }));
    EXPECT_GT(ticksAfterSleep, ticksBeforeSleep) << "the 1 ms timer fired while the thread slept";
    EXPECT_TRUE(sawSleeping);
}

TEST(Thread, ThreadsThatOnlyYieldStillLeaveTheMainLoopItsTurns)
{
    // Quick yields are run several to a clock reading, long ones one at a time: either way a
    // turn ends once its slice is used, and the main loop's timers keep firing.
    int ticks = 0;
    bool stop = false;
    qint64 quickResumes = 0, slowResumes = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] { ++ticks; });
    counter.start(1);
    Thread quick, slow;
    quick.setBody([&] {
        while (!stop) {
            ++quickResumes;
            Thread::yield();
        }
    });
    slow.setBody([&] {
        while (!stop) {
            ++slowResumes;
            QDeadlineTimer busy(1);
            while (!busy.hasExpired()) {
            }
            Thread::yield();
        }
    });
    quick.Run();
    slow.Run();
    ASSERT_TRUE(spinUntil([&] { return ticks >= 20; }));
    stop = true;
    ASSERT_TRUE(spinUntil([&] { return !quick.isRunning() && !slow.isRunning(); }));
    EXPECT_GT(quickResumes, 20);
    EXPECT_GT(slowResumes, 2);
}

TEST(Thread, AnExceptionLeavingTheBodyReachesTheHandler)
{
    struct Case {
        const char *name;
        std::function<void()> body;
        QString message;
    };
    const Case cases[] = {
        {"at once", [] { throw std::runtime_error("boom"); }, "boom"},
        {"after a yield", [] { Thread::yield(); throw std::logic_error("late"); }, "late"},
        {"not a std::exception", [] { throw 42; }, "(unknown)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedErrors errors;
        Thread t;
        t.setBody(c.body);
        t.Run();
        ASSERT_TRUE(spinUntil([&] { return !errors.messages.isEmpty(); }));
        EXPECT_EQ(errors.messages, QStringList{c.message});
        EXPECT_EQ(errors.threads.value(0), &t);
        EXPECT_EQ(t.state(), Thread::State::NotRunning);
    }
}

TEST(Thread, WithoutAHandlerTheExceptionIsPrintedAndTheProgramGoesOn)
{
    Thread::setUnhandledExceptionHandler(nullptr);
    Thread t;
    t.setBody([] { throw std::runtime_error("printed, not fatal"); });
    testing::internal::CaptureStderr();
    t.Run();
    const bool ended = spinUntil([&] { return !t.isRunning(); });
    spinFor(3); // the report is delivered from the event loop
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_NE(printed.find("std::runtime_error: printed, not fatal"), std::string::npos) << printed;
}

TEST(Thread, DestroyingAThreadWithAParkedFiberUnwindsIt)
{
    for (const ParkingCase &c : parkingCases()) {
        SCOPED_TRACE(c.name);
        bool released = false, entered = false;
        {
            Thread t;
            t.setBody([&] {
                Guard guard{&released};
                entered = true;
                for (;;)
                    c.park(t);
            });
            t.Run();
            ASSERT_TRUE(spinUntil([&] { return entered; }));
            c.afterStart(t);
            spinFor(3);
            EXPECT_FALSE(released);
        }
        EXPECT_TRUE(released) << "the destructor unwound the fiber before freeing it";
    }
}

TEST(Thread, DestroyingAThreadFromInsideAThreadUnwindsItAtTheNextTurn)
{
    RecordedErrors errors;
    bool victimReleased = false, selfReleased = false, victimEntered = false;
    bool afterDelete = false;
    auto victim = std::make_unique<Thread>();
    victim->setBody([&] {
        Guard guard{&victimReleased};
        victimEntered = true;
        for (;;)
            Thread::yield();
    });
    Thread killer;
    killer.setBody([&] {
        while (!victimEntered)
            Thread::yield();
        victim.reset(); // cannot resume the victim's fiber from this one
        afterDelete = true;
    });
    auto self = std::make_unique<Thread>();
    self->setBody([&] {
        Guard guard{&selfReleased};
        self.reset(); // the running thread destroys its own object
        Thread::yield(); // killed: throws, and the fiber unwinds
    });
    victim->Run();
    killer.Run();
    self->Run();
    ASSERT_TRUE(spinUntil([&] { return victimReleased && selfReleased && !killer.isRunning(); }));
    EXPECT_TRUE(afterDelete);
    spinFor(3);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST(Thread, HigherPriorityRunsFirstAndMoreOften)
{
    QStringList log;
    int lowSteps = 0, lowStepsWhenHighEnded = -1;
    Thread low, high;
    low.setPriority(Thread::NormalPriority);
    high.setPriority(Thread::NormalPriority * 4);
    low.setBody([&] {
        for (int i = 0; i < 40; ++i) {
            log << "low";
            ++lowSteps;
            Thread::yield();
        }
    });
    high.setBody([&] {
        for (int i = 0; i < 40; ++i) {
            log << "high";
            Thread::yield();
        }
        lowStepsWhenHighEnded = lowSteps;
    });
    low.Run(); // started first, yet it comes second
    high.Run();
    ASSERT_TRUE(spinUntil([&] { return !low.isRunning() && !high.isRunning(); }));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "high");
    // Four times the priority: about one low step for every four high ones.
    EXPECT_GE(lowStepsWhenHighEnded, 8);
    EXPECT_LE(lowStepsWhenHighEnded, 12);
}

TEST(Thread, StatesFollowTheThreadsLife)
{
    int steps = 0;
    bool sleepNow = false;
    Thread::State insideState = Thread::State::NotRunning;
    Thread *insideCurrent = nullptr;
    Thread t;
    t.setBody([&] {
        insideState = t.state();
        insideCurrent = Thread::current();
        for (;;) {
            ++steps;
            if (sleepNow) {
                sleepNow = false;
                t.Sleep(3600 * 1000);
            }
            Thread::yield();
        }
    });
    EXPECT_EQ(t.state(), Thread::State::NotRunning);
    EXPECT_FALSE(t.isRunning());
    t.Run();
    EXPECT_EQ(t.state(), Thread::State::Running);
    ASSERT_TRUE(spinUntil([&] { return steps > 0; }));
    EXPECT_EQ(insideState, Thread::State::Running);
    EXPECT_EQ(insideCurrent, &t);
    EXPECT_EQ(Thread::current(), nullptr);

    t.Suspend();
    EXPECT_EQ(t.state(), Thread::State::Suspended);
    const int suspendedAt = steps;
    spinFor(10);
    EXPECT_EQ(steps, suspendedAt) << "a suspended thread is not resumed";
    t.Resume();
    EXPECT_EQ(t.state(), Thread::State::Running);
    ASSERT_TRUE(spinUntil([&] { return steps > suspendedAt; }));

    sleepNow = true;
    ASSERT_TRUE(spinUntil([&] { return t.state() == Thread::State::Sleeping; }));
    const int sleptAt = steps;
    spinFor(10);
    EXPECT_EQ(steps, sleptAt);
    t.Resume(); // wakes it early
    ASSERT_TRUE(spinUntil([&] { return steps > sleptAt; }));

    t.Kill();
    EXPECT_EQ(t.state(), Thread::State::Running) << "running until it has unwound";
    ASSERT_TRUE(spinUntil([&] { return t.state() == Thread::State::NotRunning; }));
    EXPECT_TRUE(t.killRequested());
}

TEST(Thread, RunsAgainAfterItEndedAndIgnoresRunWhileRunning)
{
    int runs = 0;
    bool release = false;
    Thread t;
    t.setBody([&] {
        ++runs;
        while (!release)
            Thread::yield();
    });
    t.Run();
    t.Run(); // already running: nothing
    ASSERT_TRUE(spinUntil([&] { return runs == 1; }));
    t.Run(); // still running: nothing
    release = true;
    ASSERT_TRUE(spinUntil([&] { return !t.isRunning(); }));
    EXPECT_EQ(runs, 1);

    t.Run();
    ASSERT_TRUE(spinUntil([&] { return !t.isRunning(); }));
    EXPECT_EQ(runs, 2);

    t.Run();
    t.Kill();
    EXPECT_TRUE(t.killRequested());
    t.Run(); // a killed thread starts afresh
    EXPECT_FALSE(t.killRequested());
    ASSERT_TRUE(spinUntil([&] { return !t.isRunning(); }));
    EXPECT_EQ(runs, 3);
}

TEST(Thread, AThreadStartedInsideAThreadStartsAtTheNextTurn)
{
    bool innerRan = false, innerRanDuringRun = true;
    Thread::State innerStateAfterRun = Thread::State::NotRunning;
    Thread inner, outer;
    inner.setBody([&] { innerRan = true; });
    outer.setBody([&] {
        inner.Run();
        innerRanDuringRun = innerRan;
        innerStateAfterRun = inner.state();
        Thread::yield();
    });
    outer.Run();
    ASSERT_TRUE(spinUntil([&] { return !outer.isRunning() && !inner.isRunning(); }));
    EXPECT_FALSE(innerRanDuringRun);
    EXPECT_EQ(innerStateAfterRun, Thread::State::Running);
    EXPECT_TRUE(innerRan);
}

// RunAtOnce: the body runs on the caller's turn up to its first yield; what needs no yield is
// done when the call returns. From inside a thread, or while the thread runs, it is Run().
TEST(Thread, RunAtOnceRunsTheBodyUpToItsFirstYieldBeforeItReturns)
{
    QStringList steps;
    Thread yielding;
    yielding.setBody([&] {
        steps << QStringLiteral("first");
        Thread::yield();
        steps << QStringLiteral("second");
    });
    yielding.RunAtOnce();
    EXPECT_EQ(steps, QStringList{QStringLiteral("first")});
    EXPECT_EQ(yielding.state(), Thread::State::Running);
    yielding.RunAtOnce(); // runs already: nothing happens now
    EXPECT_EQ(steps, QStringList{QStringLiteral("first")});
    ASSERT_TRUE(spinUntil([&] { return !yielding.isRunning(); }));
    EXPECT_EQ(steps, QStringList({QStringLiteral("first"), QStringLiteral("second")}));

    bool done = false;
    Thread whole;
    whole.setBody([&] { done = true; });
    whole.RunAtOnce();
    EXPECT_TRUE(done);
    EXPECT_EQ(whole.state(), Thread::State::NotRunning);

    // A body that throws at once: the handler hears it from the event loop, as after Run().
    RecordedErrors errors;
    Thread throwing;
    throwing.setBody([] { throw std::runtime_error("at once"); });
    throwing.RunAtOnce();
    EXPECT_EQ(throwing.state(), Thread::State::NotRunning);
    ASSERT_TRUE(spinUntil([&] { return !errors.messages.isEmpty(); }));
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("at once")});

    // From inside a thread: no fiber enters another, so the inner one starts at the next turn.
    bool innerRan = false, innerRanDuringCall = true;
    Thread inner, outer;
    inner.setBody([&] { innerRan = true; });
    outer.setBody([&] {
        inner.RunAtOnce();
        innerRanDuringCall = innerRan;
    });
    outer.Run();
    ASSERT_TRUE(spinUntil([&] { return !outer.isRunning() && !inner.isRunning(); }));
    EXPECT_FALSE(innerRanDuringCall);
    EXPECT_TRUE(innerRan);
}

TEST(Thread, OutsideAnyThreadYieldDoesNothingAndSleepSpinsTheEventLoop)
{
    EXPECT_EQ(Thread::current(), nullptr);
    EXPECT_NO_THROW(Thread::yield());
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    Thread::sleepCurrent(20);
    EXPECT_TRUE(fired);
}

TEST(Thread, SleepCurrentAndStaticYieldInsideAThreadActOnIt)
{
    int steps = 0;
    Thread t;
    t.setBody([&] {
        Thread::sleepCurrent(5);
        ++steps;
        Thread::yield();
        ++steps;
    });
    t.Run();
    ASSERT_TRUE(spinUntil([&] { return !t.isRunning(); }));
    EXPECT_EQ(steps, 2);
}

TEST(Thread, ASubclassOverridesEventRun)
{
    struct Counter : Thread {
        int counted = 0;
        void Event_Run() override
        {
            for (int i = 0; i < 5; ++i) {
                ++counted;
                yield();
            }
        }
    } counter;
    counter.Run();
    ASSERT_TRUE(spinUntil([&] { return !counter.isRunning(); }));
    EXPECT_EQ(counter.counted, 5);
}

TEST(Thread, DeepRecursionFitsALargerStack)
{
    // Burns about 1 MiB of stack, four times the default.
    std::function<int(int)> recurse = [&](int depth) -> int {
        volatile char pad[1024];
        pad[0] = char(depth);
        return depth == 0 ? pad[0] : recurse(depth - 1) + 1;
    };
    int result = -1;
    Thread t;
    t.setStackSize(4 * 1024 * 1024);
    EXPECT_EQ(t.stackSize(), 4u * 1024 * 1024);
    t.setBody([&] { result = recurse(1000); });
    t.Run();
    ASSERT_TRUE(spinUntil([&] { return !t.isRunning(); }));
    EXPECT_EQ(result, 1000);
}
