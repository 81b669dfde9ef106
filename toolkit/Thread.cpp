// Thread: cooperative threads as Boost.Context fibers, all on the main thread.
//
// Design. Every started thread is a task of the one Scheduler, a QObject on the main thread
// driven by a single-shot QTimer. A turn of the scheduler resumes runnable tasks one yield at a
// time by stride scheduling (each resume advances a task's pass by 2^20 / priority; the
// smallest pass runs next, ties go to the higher priority, then to the earlier start), so a
// thread of priority 10 gets twice the turns of one of priority 5 and runs before it. A turn
// ends when nothing is runnable or its time slice is used up; the timer is then re-armed: at 0
// while something is runnable, at the nearest wake-up while everything sleeps, not at all
// otherwise.
//
// Invariants:
//  - A fiber is entered and left only on the main stack, by the scheduler or by the unwinding
//    in ~Thread; a fiber never resumes another fiber (t_current is null whenever enter() runs).
//  - A task with a live fiber is never destroyed before the fiber has returned: ~Thread unwinds
//    it on the spot when it runs on the main stack, otherwise hands the task to the scheduler
//    ("orphan"), which unwinds it at its next turn and deletes it then.
//  - yield() and Sleep() of a killed task throw before and after switching, so once the kill is
//    set the fiber cannot leave again without ending: one resume unwinds it completely.
//  - Nothing thrown inside a fiber crosses a switch: the fiber's entry catches everything and
//    the error travels as an exception_ptr to the handler, called from the event loop.
#include "Thread.h"

#include "Assert.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <boost/context/fiber.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <chrono>
#include <cstdio>
#include <deque>
#include <new>
#include <thread>
#include <typeinfo>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QB_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_FIBER_ASAN 1
#endif
#endif
#if defined(QB_FIBER_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace toolkit {

namespace {

namespace ctx = boost::context;

constexpr std::size_t kMinimumStackSize = 64 * 1024;
#if defined(QB_FIBER_ASAN)
// AddressSanitizer surrounds every local with redzones; frames grow to about twice their size.
constexpr std::size_t kStackScale = 2;
#else
constexpr std::size_t kStackScale = 1;
#endif
// How long one turn of the scheduler may keep the event loop waiting.
constexpr qint64 kTurnSliceNs = 2'000'000;
constexpr qint64 kShortResumesNs = kTurnSliceNs / 32; // resumes this quick between readings ...
constexpr int kMostResumesUnclocked = 16;            // ... let this many run between readings
// Stride scheduling: a resume advances a task's pass by kStrideUnit / priority.
constexpr quint64 kStrideUnit = quint64(1) << 20;

std::size_t pageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

void unmapStack(const ctx::stack_context &sctx) noexcept
{
    ::munmap(static_cast<char *>(sctx.sp) - sctx.size, sctx.size);
}

// The stacks of this thread's ended fibers, kept for its next ones: mapping a stack, guarding
// it and touching its first pages costs more than a short fiber's work (the recorder starts one
// at every change of the clipboard). The sanitizer build keeps none, so that its view of a
// stack starts afresh with each fiber. Once the thread's cache is gone (the thread ends), stacks
// are unmapped at once.
class KeptStacks {
public:
    ~KeptStacks()
    {
        for (std::size_t i = 0; i < m_count; ++i)
            unmapStack(m_stacks[i]);
        m_count = 0;
        t_gone = true;
    }

    // The stack of `size` bytes kept last (its pages are the likeliest to be warm), if any.
    static bool take(std::size_t size, ctx::stack_context &sctx) noexcept
    {
        if (t_gone)
            return false;
        KeptStacks &kept = forThisThread();
        for (std::size_t i = kept.m_count; i-- > 0;) {
            if (kept.m_stacks[i].size == size) {
                sctx = kept.m_stacks[i];
                std::move(kept.m_stacks + i + 1, kept.m_stacks + kept.m_count, kept.m_stacks + i);
                --kept.m_count;
                return true;
            }
        }
        return false;
    }

    // False when the stack is not kept: the cache is full or gone, or this is the sanitizer build.
    static bool keep(const ctx::stack_context &sctx) noexcept
    {
#if defined(QB_FIBER_ASAN)
        (void)sctx;
        return false;
#else
        if (t_gone)
            return false;
        KeptStacks &kept = forThisThread();
        if (kept.m_count == kMost)
            return false;
        kept.m_stacks[kept.m_count++] = sctx;
        return true;
#endif
    }

private:
    static KeptStacks &forThisThread()
    {
        thread_local KeptStacks kept;
        return kept;
    }

    static constexpr std::size_t kMost = 4;
    static thread_local bool t_gone;
    ctx::stack_context m_stacks[kMost];
    std::size_t m_count = 0;
};

thread_local bool KeptStacks::t_gone = false;

// A fiber stack of its own mapping, with one inaccessible page below it so that an overflow
// faults at once instead of writing over whatever lies below.
ctx::stack_context allocateStack(std::size_t usable)
{
    const std::size_t page = pageSize();
    const std::size_t size = (usable + page - 1) / page * page + page;
    if (ctx::stack_context kept; KeptStacks::take(size, kept))
        return kept;
    void *base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    if (::mprotect(base, page, PROT_NONE) != 0) {
        ::munmap(base, size);
        throw std::bad_alloc();
    }
    ctx::stack_context sctx;
    sctx.size = size;
    sctx.sp = static_cast<char *>(base) + size;
    return sctx;
}

void releaseStack(const ctx::stack_context &sctx) noexcept
{
#if defined(QB_FIBER_ASAN)
    // Frames that never returned (the fiber's entry, a frame left by a switch) leave poisoned
    // redzones behind; a later mapping at this address must not inherit them.
    char *base = static_cast<char *>(sctx.sp) - sctx.size;
    ASAN_UNPOISON_MEMORY_REGION(base + pageSize(), sctx.size - pageSize());
#endif
    if (!KeptStacks::keep(sctx))
        unmapStack(sctx);
}

// Boost.Context calls this on the main stack once the fiber has returned.
struct StackReleaser {
    void deallocate(ctx::stack_context &sctx) noexcept { releaseStack(sctx); }
};

void printException(std::exception_ptr error, Thread *thread)
{
    std::string kind = "exception";
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        int status = 0;
        char *name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        kind = status == 0 && name ? name : typeid(e).name();
        std::free(name);
        text = e.what();
    } catch (...) {
        text = "(not a std::exception)";
    }
    std::fprintf(stderr, "Unhandled exception in thread %p: %s: %s\n", static_cast<void *>(thread), kind.c_str(),
                 text.c_str());
}

Thread::ExceptionHandler &exceptionHandler()
{
    static Thread::ExceptionHandler handler;
    return handler;
}

void callExceptionHandler(std::exception_ptr error, Thread *thread)
{
    // The handler runs from the event loop; nothing it throws may travel into Qt.
    try {
        if (const auto &handler = exceptionHandler())
            handler(error, thread);
        else
            printException(error, thread);
    } catch (...) {
        std::fprintf(stderr, "The thread exception handler threw:\n");
        printException(std::current_exception(), thread);
    }
}

} // namespace

struct Thread::Private {
    class Scheduler; // nested, for access to Thread's protected Event_Run through Private

    explicit Private(Thread *t) : owner(t) {}
    ~Private() { Q_ASSERT(!live); }

    // -- configuration
    Thread *owner;                  // not owned; null once the Thread object is gone (orphan)
    std::function<void()> body;
    int priority = NormalPriority;
    std::size_t stackSize = DefaultStackSize;

    // -- state
    bool started = false;   // Run() was called and the body has not ended; registered with the scheduler
    bool live = false;      // the fiber exists (made at the first turn, gone when the body ended)
    bool killed = false;    // sticky until the next Run()
    bool suspended = false;
    bool sleeping = false;  // parked until wakeAt (or Resume/Kill)
    QDeadlineTimer wakeAt;
    quint64 pass = 0;       // stride scheduling position
    quint64 firstTurn = 0;  // the first scheduler turn that may run it
    quint64 order = 0;      // start order, the last tie-break
    ctx::fiber fiber;       // the parked fiber; empty while it runs and when there is none
    ctx::fiber caller;      // the main stack's side while the fiber runs
    std::exception_ptr error; // what left the body, until the scheduler hands it on
#if defined(QB_FIBER_ASAN)
    const void *stackBottom = nullptr;
    std::size_t stackUsable = 0;
    void *fakeStack = nullptr;          // the fiber's fake stack while it is parked
    const void *mainBottom = nullptr;   // the main stack, as the sanitizer knows it
    std::size_t mainSize = 0;
#endif

    static thread_local Private *t_current; // the task whose fiber runs now

    quint64 stride() const { return kStrideUnit / quint64(std::max(priority, 1)); }

    bool runnable() const
    {
        if (!started || t_current == this)
            return false;
        if (killed)
            return true; // a killed thread runs to unwind, whatever parked it
        if (suspended)
            return false;
        return !sleeping || wakeAt.hasExpired();
    }

    State state() const
    {
        if (!started)
            return State::NotRunning;
        if (killed)
            return State::Running;
        if (suspended)
            return State::Suspended;
        if (sleeping && !wakeAt.hasExpired())
            return State::Sleeping;
        return State::Running;
    }

    void makeFiber()
    {
        const std::size_t usable = std::max(stackSize, kMinimumStackSize) * kStackScale;
        const ctx::stack_context sctx = allocateStack(usable);
#if defined(QB_FIBER_ASAN)
        stackBottom = static_cast<char *>(sctx.sp) - sctx.size + pageSize();
        stackUsable = sctx.size - pageSize();
#endif
        fiber = ctx::fiber(std::allocator_arg, ctx::preallocated(sctx.sp, sctx.size, sctx), StackReleaser{},
                           [this](ctx::fiber &&from) { return entry(std::move(from)); });
        live = true;
    }

    // Main stack -> fiber, until the fiber yields, sleeps or ends.
    void enter()
    {
        Q_ASSERT(t_current == nullptr && fiber);
        t_current = this;
#if defined(QB_FIBER_ASAN)
        void *mainFake = nullptr;
        __sanitizer_start_switch_fiber(&mainFake, stackBottom, stackUsable);
#endif
        fiber = std::move(fiber).resume();
#if defined(QB_FIBER_ASAN)
        __sanitizer_finish_switch_fiber(mainFake, nullptr, nullptr);
#endif
        t_current = nullptr;
        if (!fiber)
            live = false; // the body has ended and Boost.Context has released the stack
    }

    // Fiber -> main stack; returns when the scheduler enters the fiber again.
    void leave()
    {
#if defined(QB_FIBER_ASAN)
        __sanitizer_start_switch_fiber(&fakeStack, mainBottom, mainSize);
#endif
        caller = std::move(caller).resume();
#if defined(QB_FIBER_ASAN)
        __sanitizer_finish_switch_fiber(fakeStack, &mainBottom, &mainSize);
#endif
    }

    ctx::fiber entry(ctx::fiber &&from)
    {
#if defined(QB_FIBER_ASAN)
        __sanitizer_finish_switch_fiber(nullptr, &mainBottom, &mainSize);
#endif
        caller = std::move(from);
        try {
            throwIfKilled();
            if (owner)
                owner->Event_Run();
        } catch (const ThreadKilled &) {
            // the normal end of a killed thread
        } catch (...) {
            error = std::current_exception();
        }
#if defined(QB_FIBER_ASAN)
        __sanitizer_start_switch_fiber(nullptr, mainBottom, mainSize); // this stack dies now
#endif
        return std::move(caller);
    }

    void throwIfKilled() const
    {
        if (killed)
            throw ThreadKilled{};
    }

    // A back-edge inside this task's own fiber.
    void yieldHere()
    {
        throwIfKilled();
        leave();
        throwIfKilled();
    }

    void sleepHere(int ms)
    {
        throwIfKilled();
        if (ms > 0) {
            wakeAt = QDeadlineTimer(ms, Qt::PreciseTimer);
            sleeping = true;
        }
        leave();
        sleeping = false;
        throwIfKilled();
    }

    // On the main stack: resumes a killed fiber until it has returned.
    void unwindNow()
    {
        Q_ASSERT(t_current == nullptr);
        killed = true;
        suspended = false;
        sleeping = false;
        while (live)
            enter();
    }
};

thread_local Thread::Private *Thread::Private::t_current = nullptr;

class Thread::Private::Scheduler : public QObject {
public:
    using Task = Thread::Private;

    static Scheduler *existing() { return s_instance; }
    static Scheduler *instance()
    {
        if (!s_instance)
            s_instance = new Scheduler(QCoreApplication::instance()); // dies with the application
        return s_instance;
    }

    ~Scheduler() override
    {
        // The application is going away: no thread may outlive the event loop with a live
        // fiber, so every one of them is unwound here, on the main stack. (A body that starts
        // a thread while it unwinds adds it to this list, and the loop ends that one too.)
        if (Task::t_current == nullptr) {
            while (!m_tasks.empty()) {
                Task *task = m_tasks.front();
                if (task->live)
                    task->unwindNow();
                finish(task);
            }
        }
        m_tasks.clear();
        m_orphans.clear();
        for (const PendingError &pending : m_errors)
            printException(pending.error, pending.thread);
        s_instance = nullptr;
    }

    void add(Task *task)
    {
        task->firstTurn = m_turn + 1;
        task->order = m_nextOrder++;
        task->pass = m_virtualTime;
        m_tasks.push_back(task);
        schedule();
    }

    // A task that ends or whose Thread goes away without a live fiber.
    void remove(Task *task) { m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), task), m_tasks.end()); }

    // Takes over a task whose Thread object is destroyed while its fiber cannot be unwound from
    // where the destructor runs; the next turn unwinds it.
    void adopt(std::unique_ptr<Task> task)
    {
        task->owner = nullptr;
        task->killed = true;
        m_orphans.push_back(std::move(task));
        schedule();
    }

    void postError(std::exception_ptr error, Thread *thread)
    {
        m_errors.push_back({error, thread});
        schedule();
    }

    // The Thread object is gone: its errors still get reported, without it.
    void forget(Thread *thread)
    {
        for (PendingError &pending : m_errors)
            if (pending.thread == thread)
                pending.thread = nullptr;
    }

    // Ends a task whose body has returned (or never started): it leaves the task list, hands
    // its error on and, for an orphan, is deleted.
    void finish(Task *task)
    {
        task->started = false;
        task->sleeping = false;
        task->suspended = false;
        remove(task);
        if (task->error)
            m_errors.push_back({std::exchange(task->error, {}), task->owner});
        const auto orphan = std::find_if(m_orphans.begin(), m_orphans.end(),
                                         [task](const std::unique_ptr<Task> &o) { return o.get() == task; });
        if (orphan != m_orphans.end()) {
            std::unique_ptr<Task> doomed = std::move(*orphan);
            m_orphans.erase(orphan);
            doomed.reset(); // may run destructors of the body's captures
        }
    }

    // Re-arms the timer for what the tasks need now (outside a turn; a turn re-arms at its end).
    void schedule()
    {
        if (m_inTurn)
            return;
        bool runNow = !m_errors.empty();
        qint64 nearestNs = -1;
        for (const Task *task : m_tasks) {
            if (runNow)
                break;
            if (task->runnable())
                runNow = true;
            else if (task->sleeping && !task->suspended) {
                const qint64 ns = task->wakeAt.remainingTimeNSecs();
                if (nearestNs < 0 || ns < nearestNs)
                    nearestNs = ns;
            }
        }
        if (runNow)
            m_timer->start(0);
        else if (nearestNs >= 0)
            m_timer->start(int(std::min<qint64>((nearestNs + 999'999) / 1'000'000, 24 * 3600 * 1000)));
        else
            m_timer->stop();
    }

    bool inTurn() const { return m_inTurn; }

    // Resumes a task just added, from the main stack outside a turn (Thread::RunAtOnce).
    void runAtOnce(Task *task)
    {
        if (m_inTurn || Task::t_current || !task->runnable())
            return;
        runOnce(task);
        schedule();
    }

private:
    struct PendingError {
        std::exception_ptr error;
        Thread *thread; // not owned; nulled by forget() when the object goes first
    };

    explicit Scheduler(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, [this] { turn(); });
    }

    Task *pickNext()
    {
        Task *best = nullptr;
        for (Task *task : m_tasks) {
            if (task->firstTurn > m_turn || !task->runnable())
                continue;
            // A task back from sleep or suspension does not get to catch up on the turns it
            // missed; it rejoins at the current position.
            task->pass = std::max(task->pass, m_virtualTime);
            if (!best || task->pass < best->pass
                || (task->pass == best->pass
                    && (task->priority > best->priority
                        || (task->priority == best->priority && task->order < best->order))))
                best = task;
        }
        return best;
    }

    void runOnce(Task *task)
    {
        m_virtualTime = std::max(m_virtualTime, task->pass);
        task->pass += task->stride();
        if (!task->live) {
            if (task->killed) { // killed before it ever ran (an orphan that never started)
                finish(task);
                return;
            }
            try {
                task->makeFiber();
            } catch (...) {
                task->error = std::current_exception();
                finish(task);
                return;
            }
        }
        task->sleeping = false;
        task->enter();
        if (!task->live)
            finish(task);
    }

    void deliverErrors()
    {
        while (!m_errors.empty()) {
            const PendingError pending = m_errors.front();
            m_errors.pop_front();
            callExceptionHandler(pending.error, pending.thread);
        }
    }

    void turn()
    {
        // A fiber that spins a nested event loop must not have the scheduler run inside it:
        // that would enter a fiber from a fiber. The outer turn re-arms the timer when it ends.
        if (m_inTurn || Task::t_current)
            return;
        m_inTurn = true;
        ++m_turn;
        QElapsedTimer clock;
        clock.start();
        // The clock is read after every resume while resumes are long, and after up to
        // kMostResumesUnclocked of them while they are short: an analysis that yields after
        // each of 150,000 steps would otherwise spend about a twentieth of its time reading the clock.
        int unclocked = 0;
        int resumesPerReading = 1;
        qint64 lastReading = 0;
        while (Task *task = pickNext()) {
            runOnce(task);
            if (++unclocked < resumesPerReading)
                continue;
            const qint64 now = clock.nsecsElapsed();
            if (now >= kTurnSliceNs)
                break;
            resumesPerReading = now - lastReading < kShortResumesNs
                ? std::min(2 * resumesPerReading, kMostResumesUnclocked)
                : 1;
            lastReading = now;
            unclocked = 0;
        }
        m_inTurn = false;
        schedule(); // before the handlers, so that a handler's dialog does not stop the threads
        deliverErrors();
    }

    static inline Scheduler *s_instance = nullptr;

    QTimer *m_timer;                                 // owned (child)
    std::vector<Task *> m_tasks;                     // started tasks, orphans included; not owned
    std::vector<std::unique_ptr<Task>> m_orphans;    // owned: tasks whose Thread is gone
    std::deque<PendingError> m_errors;
    quint64 m_turn = 0;
    quint64 m_nextOrder = 0;
    quint64 m_virtualTime = 0; // the pass of the task resumed last
    bool m_inTurn = false;
};

Thread::Thread() : d(std::make_unique<Private>(this)) {}

Thread::~Thread()
{
    Private::Scheduler *scheduler = Private::Scheduler::existing();
    if (scheduler)
        scheduler->forget(this);
    Private *task = d.get();
    task->owner = nullptr;
    if (!task->live) {
        if (scheduler)
            scheduler->remove(task);
        return;
    }
    // A live fiber (only the scheduler makes them, so it exists).
    Q_ASSERT(scheduler);
    if (Private::t_current == nullptr) {
        task->unwindNow();
        task->started = false;
        scheduler->remove(task);
        if (task->error)
            scheduler->postError(std::exchange(task->error, {}), nullptr);
    } else {
        // Inside a fiber (this thread's own or another one): the fiber cannot be resumed from
        // here, so the scheduler unwinds it at its next turn.
        scheduler->adopt(std::move(d));
    }
}

void Thread::setBody(std::function<void()> body)
{
    d->body = std::move(body);
}

void Thread::Run()
{
    // The scheduler lives on the application's thread; fibers never move between OS threads.
    QB_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(),
              return);
    if (d->started)
        return;
    d->started = true;
    d->killed = false;
    d->suspended = false;
    d->sleeping = false;
    d->error = {};
    Private::Scheduler::instance()->add(d.get());
}

void Thread::RunAtOnce()
{
    const bool wasStarted = d->started;
    Run();
    if (!wasStarted && d->started && Private::t_current == nullptr)
        Private::Scheduler::instance()->runAtOnce(d.get());
}

void Thread::Kill()
{
    if (!d->started)
        return;
    d->killed = true;
    Private::Scheduler *scheduler = Private::Scheduler::existing();
    if (!d->live) {
        // Not entered yet: there is nothing to unwind, so it ends now.
        d->started = false;
        if (scheduler)
            scheduler->remove(d.get());
        return;
    }
    if (scheduler)
        scheduler->schedule();
}

void Thread::Suspend()
{
    if (d->started)
        d->suspended = true;
}

void Thread::Resume()
{
    if (!d->started)
        return;
    d->suspended = false;
    d->sleeping = false;
    if (Private::Scheduler *scheduler = Private::Scheduler::existing())
        scheduler->schedule();
}

void Thread::Sleep(int ms)
{
    if (Private::t_current == d.get()) {
        d->sleepHere(ms);
        return;
    }
    if (!d->started || d->killed || ms <= 0)
        return;
    d->wakeAt = QDeadlineTimer(ms, Qt::PreciseTimer);
    d->sleeping = true;
    if (Private::Scheduler *scheduler = Private::Scheduler::existing())
        scheduler->schedule();
}

Thread::State Thread::state() const
{
    return d->state();
}

bool Thread::killRequested() const
{
    return d->killed;
}

int Thread::priority() const
{
    return d->priority;
}

void Thread::setPriority(int p)
{
    d->priority = p;
}

void Thread::setStackSize(std::size_t bytes)
{
    d->stackSize = std::max(bytes, kMinimumStackSize);
}

std::size_t Thread::stackSize() const
{
    return d->stackSize;
}

Thread *Thread::current()
{
    return Private::t_current ? Private::t_current->owner : nullptr;
}

void Thread::yield()
{
    if (Private *task = Private::t_current)
        task->yieldHere();
}

void Thread::sleepCurrent(int ms)
{
    if (Private *task = Private::t_current) {
        task->sleepHere(ms);
        return;
    }
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void Thread::setUnhandledExceptionHandler(ExceptionHandler handler)
{
    exceptionHandler() = std::move(handler);
}

void Thread::Event_Run()
{
    // A copy, so that setBody() during the run (or the Thread going away) leaves it intact.
    const std::function<void()> body = d->body;
    if (body)
        body();
}

} // namespace toolkit
