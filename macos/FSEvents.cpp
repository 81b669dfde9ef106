/*
 * Keeps a process-wide list of folder watchers, one per folder path, each serving any number of
 * callbacks. ListenToFolder() finds or makes the watcher, adds the callback and starts it; a
 * platform report then goes through Event_Callback() to the callbacks in turn. Stopping leaves a
 * watcher and its callbacks in the list, so it can be started again by index or by folder. A
 * platform watch id is only meaningful together with the generation it was obtained in, which is
 * why Start() and Stop() compare generations before relying on one.
 */
#include "macos/FSEvents.h"

#include "platform/FolderWatcher.h"
#include "toolkit/Thread.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace {

struct Shared {
    QList<std::shared_ptr<FSEvents>> watchers;
    // Starts at 0, leaving -1 free to mean "no index". Neither counter is reset when the platform
    // watcher is replaced, so an old index cannot come to name a new watcher.
    qint64 nextIndex = 0;
    quint64 nextEventId = 1;
    quint64 generation = 0; // the platform watcher the listed watchers belong to
};

Shared &shared()
{
    // Never destroyed: the watchers may not outlive the platform's watcher at exit.
    static Shared *const state = new Shared;
    // A replaced platform watcher took its watches with it.
    if (state->generation != platform::FolderWatcher::generation()) {
        // Destroying a watcher runs Stop(), whose generation check keeps an old id from stopping
        // an unrelated watch of the new platform watcher.
        state->watchers.clear();
        state->generation = platform::FolderWatcher::generation();
    }
    return *state;
}

std::shared_ptr<FSEvents> byIndex(qint64 index)
{
    for (const std::shared_ptr<FSEvents> &watcher : std::as_const(shared().watchers)) {
        if (watcher->i == index)
            return watcher;
    }
    return nullptr;
}

void drop(const std::shared_ptr<FSEvents> &watcher)
{
    shared().watchers.removeOne(watcher);
}

// Made only here; the constructor is the watcher's own.
class Watcher : public FSEvents {
public:
    Watcher(const QString &folder, quint64 sinceWhen, double latency, qint64 flags)
        : FSEvents(folder, sinceWhen, latency, flags)
    {
    }
};

} // namespace

// Latency goes from seconds to whole milliseconds, with negative values raised to 0: 0.25 becomes
// 250. Flags of -1 mean "none given" and must become 0, since -1 has all bits set and would
// otherwise read as folder-only.
FSEvents::FSEvents(const QString &folder, quint64 sinceWhen, double latency, qint64 flags)
    : m_folder(folder)
    , m_sinceWhen(sinceWhen)
    , m_latencyMs(int(std::lround(std::max(0.0, latency) * 1000)))
    , m_flags(flags == -1 ? 0 : flags)
{
}

FSEvents::~FSEvents()
{
    Stop();
}

const QList<std::shared_ptr<FSEvents>> &FSEvents::f()
{
    return shared().watchers;
}

bool FSEvents::Start()
{
    // A watch obtained from a replaced platform watcher does not count as running, so a new one is
    // requested.
    if (isRunning() && m_generation == platform::FolderWatcher::generation())
        return true;
    // The platform's callback holds only a weak reference, so it does not keep a dropped watcher
    // alive; locking it keeps the watcher alive for the length of one report.
    const std::weak_ptr<FSEvents> weak = weak_from_this();
    m_generation = platform::FolderWatcher::generation();
    m_watchId = platform::FolderWatcher::instance().watch(
        m_folder, m_latencyMs,
        [weak](qint64, const QString &changed) {
            if (const std::shared_ptr<FSEvents> self = weak.lock())
                self->Event_Callback(0, 0, changed, 0, shared().nextEventId++);
        },
        (m_flags & kCreateFlagFolderOnly) == 0);
    // A negative id is a refusal, and it also leaves isRunning() false.
    return m_watchId >= 0;
}

void FSEvents::Stop()
{
    if (m_watchId >= 0 && m_generation == platform::FolderWatcher::generation())
        platform::FolderWatcher::instance().stop(m_watchId);
    m_watchId = -1;
}

void FSEvents::Event_Callback(qint64 a, qint64 b, const QString &path, qint64 flags, quint64 eventId)
{
    // A copy: a callback may add another caller to this watcher.
    const QList<CallBackDelegate> callbacks = c;
    // The listener index goes along, so one function that serves several folders can tell them
    // apart.
    for (const CallBackDelegate &callback : callbacks) {
        if (callback)
            callback(i, a, b, path, flags, eventId);
    }
}

void FSEvents::addCallback(CallBackDelegate callback)
{
    if (!callback)
        return;
    using Function = void (*)(qint64, qint64, qint64, const QString &, qint64, quint64);
    // target() answers a pointer only when the callback holds a plain function of exactly this
    // type. Lambdas and other callables cannot be compared, so each call with one appends another
    // entry.
    if (const Function *function = callback.target<Function>()) {
        const bool known = std::any_of(c.cbegin(), c.cend(), [function](const CallBackDelegate &held) {
            const Function *other = held.target<Function>();
            return other && *other == *function;
        });
        if (known)
            return;
    }
    c.append(std::move(callback));
}

bool FSEvents::widen()
{
    if (watchesSubfolders())
        return true;
    // The flag is cleared before the restart because Start() reads it to choose the range. A
    // stopped watcher needs no more than this, as its next Start() picks it up.
    m_flags &= ~kCreateFlagFolderOnly;
    if (!isRunning())
        return true;
    // Start() returns at once for a running watch, so without this stop the old, narrower watch
    // would stay.
    Stop();
    return Start();
}

qint64 FSEvents::ListenToFolder(const toolkit::FolderItem &folder, CallBackDelegate callback, qint64 index,
                                quint64 sinceWhen, qint64 flags, double latency)
{
    std::shared_ptr<FSEvents> watcher;
    if (index == -1) {
        // Cleaning makes "/a/b/" and "/a//b" both "/a/b", so they share one watcher. For a folder
        // already listed, the latency and sinceWhen of this call are not used.
        const QString path = QDir::cleanPath(folder.nativePath());
        for (const std::shared_ptr<FSEvents> &known : std::as_const(shared().watchers)) {
            if (known->m_folder == path) {
                watcher = known;
                break;
            }
        }
        if (!watcher) {
            watcher = std::make_shared<Watcher>(path, sinceWhen, latency, flags);
            // The index is set before Start(), because reports pass it to the callbacks.
            watcher->i = shared().nextIndex++;
            shared().watchers.append(watcher);
        } else if (((flags == -1 ? 0 : flags) & kCreateFlagFolderOnly) == 0 && !watcher->widen()) {
            drop(watcher);
            return -1;
        }
        watcher->addCallback(std::move(callback));
    } else {
        watcher = byIndex(index);
        if (!watcher)
            return -1;
    }
    // This restarts a stopped watcher, whether it was found by index or by folder, and changes
    // nothing for a running one.
    if (!watcher->Start()) {
        drop(watcher);
        return -1;
    }
    return watcher->i;
}

void FSEvents::StopListening()
{
    // The loop walks a copy, so changes to the shared list along the way do not disturb it. Each
    // index is looked up again, and one no longer listed is skipped.
    const QList<std::shared_ptr<FSEvents>> watchers = shared().watchers;
    for (const std::shared_ptr<FSEvents> &watcher : watchers) {
        StopListening(watcher->i);
        toolkit::Thread::yield();
    }
}

void FSEvents::StopListening(qint64 index)
{
    if (index == -1)
        return;
    if (const std::shared_ptr<FSEvents> watcher = byIndex(index))
        watcher->Stop();
}
