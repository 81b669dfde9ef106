// Thread: a cooperative thread of Quillbox, run as a fiber (Boost.Context) on the main thread.
//
// Promise: one thread runs at a time; a thread switches only inside yield() and Sleep(), both
// of which return control to the Qt event loop. Nothing ever blocks the main thread waiting for
// a thread. Kill() is sticky: the next yield()/Sleep() of the killed thread throws
// ThreadKilled, which unwinds its stack (destructors run); every later yield throws again, so a
// catch (...) that swallows the kill only delays the end to the next back-edge. A suspended
// fiber is never destroyed without being unwound this way.
//
// States:  NotRunning --Run()--> Running <--> Sleeping (Sleep, until its time is up or Resume())
//                                         <--> Suspended (Suspend(), until Resume())
//          Running --body returns, throws or is killed--> NotRunning
// Running covers both the thread executing now and a thread parked at a yield, waiting for its
// turn. Waiting is kept for a thread blocked on a lock; the toolkit has no such lock, so it is
// never reported. A killed thread is Running until it has unwound.
// A thread object may be Run() again after it ended.
//
// Scheduling: a scheduler on the main thread resumes runnable threads from a Qt timer; each
// turn resumes them one yield at a time, a higher priority more often (in proportion) and first,
// and goes back to the event loop when no thread is runnable or after about 2 ms, so timers,
// input and painting keep going. With every thread asleep, the scheduler's timer waits for the
// nearest wake-up instead of spinning. A thread started from inside a thread starts at the next
// turn. RunAtOnce starts a thread on the caller's turn instead (from the main stack), so that
// work which turns out small is done before the call returns, and only a large one goes on
// between events.
//
// An exception other than ThreadKilled that leaves the body goes to the unhandled-exception
// handler (setUnhandledExceptionHandler), never to std::terminate.
#pragma once

#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace toolkit {

// Thrown inside a killed thread at its next yield; never catch it without rethrowing.
struct ThreadKilled {};

class Thread {
public:
    enum class State { Running, Waiting, Suspended, Sleeping, NotRunning };
    static constexpr int NormalPriority = 5;

    Thread();
    virtual ~Thread(); // kills and unwinds a live fiber first
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    // The body; subclasses override Event_Run, or set a body function.
    void setBody(std::function<void()> body);

    void Run();            // starts the thread; it begins at the next scheduler turn
    // Starts the thread and runs it at once, up to its first yield or sleep (or its end), before
    // returning; then it goes on at the scheduler's turns, as after Run(). Work that never needs
    // to yield is done when this returns. Called from inside a thread (no fiber enters another)
    // or while it runs already, it is Run().
    void RunAtOnce();
    void Kill();           // asks the thread to end at its next yield
    void Suspend();        // keeps the thread from being resumed until Resume()
    void Resume();         // ends a Suspend() and wakes a sleeping thread early
    // Sleeps the *calling* thread for ms milliseconds (must be called from inside this thread).
    // Called from elsewhere on a started thread, it keeps that thread parked for ms milliseconds
    // instead, without blocking the caller.
    void Sleep(int ms);

    State state() const;
    bool isRunning() const { return state() != State::NotRunning; }
    bool killRequested() const;
    int priority() const;
    void setPriority(int p); // higher runs more often; NormalPriority by default; below 1 acts as 1

    // The stack of the thread's fiber, in bytes (256 KiB by default); takes effect at the next
    // Run(). Below a minimum of 64 KiB is raised to it. A guard page below the stack turns an
    // overflow into a crash at the spot instead of silent corruption.
    static constexpr std::size_t DefaultStackSize = 256 * 1024;
    void setStackSize(std::size_t bytes);
    std::size_t stackSize() const;

    // The thread whose fiber is running now, or nullptr on the main thread's own stack.
    static Thread *current();
    // A back-edge: returns to the event loop and resumes later; throws ThreadKilled when the
    // running thread was killed. Does nothing when called outside any thread.
    static void yield();
    // Sleeps the running thread (like Sleep); outside any thread it spins a local event loop
    // for ms milliseconds instead, so callers on the main thread still see timers fire.
    static void sleepCurrent(int ms);

    // Where exceptions that leave a thread's body go (the application installs its handler).
    // The handler runs on the main thread from the event loop, after the thread has ended; the
    // Thread is nullptr when the object was destroyed before the handler could run. An empty
    // handler restores the default, which prints the exception to stderr.
    using ExceptionHandler = std::function<void(std::exception_ptr, Thread *)>;
    static void setUnhandledExceptionHandler(ExceptionHandler handler);

protected:
    virtual void Event_Run(); // runs the body function by default

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace toolkit
