#include "clips/QBClipOpening.h"

#include "clips/QBClip.h"
#include "toolkit/Thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace QBClipOpening {

namespace {

// The thread's stack: the read runs the stores, the clip file reader and libxml2's parser.
constexpr std::size_t kStackBytes = 1024 * 1024;

struct Open {
    quint64 number = 0;
    QPointer<QObject> context;
    bool hasContext = false;
    Read read;
    Then then;           // what the read answered, once done
    bool done = false;   // the read has ended and answered
    bool failed = false; // the read threw: nothing will come
    bool returned = false; // start() has returned: the Then comes from the event loop
    bool mayShare = true;  // the read may take the document of the clip shown
    // The clip shown whose document the read took, and the digest it held then.
    std::weak_ptr<QBClip> sharedFrom;
    QByteArray sharedDigest;
};

struct State {
    std::shared_ptr<Open> current;         // the open under way; null when none
    std::unique_ptr<toolkit::Thread> thread; // its thread (kept until the next open or cancel)
    quint64 lastNumber = 0;
    bool deliveringLater = false; // a Then from the event loop runs now
    std::weak_ptr<QBClip> shown;  // the clip the viewer shows
};

State &state()
{
    static State s;
    return s;
}

quint64 startOpen(QObject *context, Read read, bool mayShare);

void deliver(const std::shared_ptr<Open> &open, bool later)
{
    State &s = state();
    if (s.current != open)
        return; // ended since, or delivered already
    s.current.reset();
    if (open->hasContext && !open->context)
        return;
    if (!open->sharedDigest.isEmpty()) {
        // The document taken is the store's only while the clip shown still holds it unchanged.
        const std::shared_ptr<QBClip> from = open->sharedFrom.lock();
        if (!from || from->readFromDigest() != open->sharedDigest) {
            startOpen(open->hasContext ? open->context.data() : nullptr, open->read, false);
            return;
        }
    }
    if (const Then then = std::exchange(open->then, {})) {
        const bool before = std::exchange(s.deliveringLater, later);
        struct Restore {
            bool &flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{s.deliveringLater, before};
        then();
    }
}

quint64 startOpen(QObject *context, Read read, bool mayShare)
{
    cancel();
    State &s = state();
    auto open = std::make_shared<Open>();
    open->number = ++s.lastNumber;
    open->context = context;
    open->hasContext = context != nullptr;
    open->read = std::move(read);
    open->mayShare = mayShare;
    s.current = open;
    s.thread = std::make_unique<toolkit::Thread>();
    s.thread->setStackSize(kStackBytes);
    s.thread->setBody([open] {
        Then then;
        try {
            then = open->read();
        } catch (const toolkit::ThreadKilled &) {
            throw;
        } catch (...) {
            open->failed = true;
            throw; // to the handler
        }
        // Ended meanwhile (a read that swallowed the kill ends here too).
        if (state().current != open)
            return;
        open->then = std::move(then);
        open->done = true;
        // Shown from the event loop, not from this stack.
        if (open->returned)
            QTimer::singleShot(0, open->hasContext ? open->context.data() : QCoreApplication::instance(),
                               [open] { deliver(open, true); });
    });
    s.thread->RunAtOnce();
    open->returned = true;
    if (open->done)
        deliver(open, false);
    else if (open->failed && s.current == open)
        s.current.reset();
    return open->number;
}

} // namespace

quint64 start(QObject *context, Read read)
{
    return startOpen(context, std::move(read), true);
}

void cancel()
{
    State &s = state();
    s.current.reset();
    // Its fiber is unwound now (from the main stack) or at the scheduler's next turn.
    s.thread.reset();
}

bool isUnderWay(quint64 open)
{
    const State &s = state();
    return s.current && s.current->number == open && !s.current->failed;
}

bool isBusy()
{
    return underWay() != 0;
}

toolkit::Thread *readingThread()
{
    const State &s = state();
    return underWay() != 0 ? s.thread.get() : nullptr;
}

bool deliveredBetweenEvents()
{
    return state().deliveringLater;
}

quint64 underWay()
{
    const State &s = state();
    return s.current && !s.current->failed ? s.current->number : 0;
}

void setShown(const std::shared_ptr<QBClip> &clip)
{
    state().shown = clip;
}

bool readingToShow()
{
    const State &s = state();
    return s.current && s.thread && toolkit::Thread::current() == s.thread.get();
}

std::shared_ptr<QBClip> shownClipReadFrom(const QByteArray &digest)
{
    State &s = state();
    if (digest.isEmpty() || !readingToShow() || !s.current->mayShare)
        return nullptr;
    std::shared_ptr<QBClip> shown = s.shown.lock();
    if (!shown || shown->readFromDigest() != digest)
        return nullptr;
    s.current->sharedFrom = shown;
    s.current->sharedDigest = digest;
    return shown;
}

} // namespace QBClipOpening
