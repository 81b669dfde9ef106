// FSEvents: folder watchers (the file-system event streams of the Mac program), over the
// platform's folder watcher (platform::FolderWatcher: recursive, coalesced by the latency).
//
// ListenToFolder with index -1 watches a folder and everything below it (or, with
// kCreateFlagFolderOnly, the folder's own entries), and reports each changed folder to the
// callback (listener index, two zeros, the changed folder's path, flags 0, an event id that grows
// with every report), on the main thread. A folder has one watcher, which serves every caller:
// a second call for a folder already watched adds its callback to that watcher and answers its
// index, so each caller hears each change once. A callback that is a plain function the watcher
// already calls is not added again (a caller that asks on every scan is served once). A request
// for the folder and everything below it widens a watcher that watched the folder's own entries
// only; a folder-only request never narrows one. With another index, the watcher of that index
// is started again (the other arguments are not used); an unknown index answers -1. A watcher
// that does not start is dropped and the call answers -1.
//
// A listener index names its watcher for good: indexes count up and are never reused, and
// StopListening(index) stops exactly that watcher (-1 and unknown indexes do nothing).
// StopListening() stops every watcher (the application's quit); watchers stay listed, stopped.
//
// The shared list `f` holds the watchers for the life of the process. When the platform's
// watcher is replaced (tests), the watchers of the old one are forgotten.
#pragma once

#include "toolkit/FolderItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class FSEvents : public std::enable_shared_from_this<FSEvents> {
public:
    // (listener index, two integers of the event service, changed folder, event flags, event id)
    using CallBackDelegate = std::function<void(qint64, qint64, qint64, const QString &, qint64, quint64)>;
    // A creation flag of ours (no event service has it): the watch covers the folder's own
    // entries, not the folders below it.
    static constexpr qint64 kCreateFlagFolderOnly = 0x100000;

    static qint64 ListenToFolder(const toolkit::FolderItem &folder, CallBackDelegate callback, qint64 index = -1,
                                 quint64 sinceWhen = ~quint64(0), qint64 flags = -1, double latency = 1.0);
    static void StopListening();
    static void StopListening(qint64 index);

    // The watchers, in the order they were added.
    [[nodiscard]] static const QList<std::shared_ptr<FSEvents>> &f();

    virtual ~FSEvents();

    QList<CallBackDelegate> c; // this watcher's callbacks, one per caller, in the order added
    qint64 i = -1;             // this watcher's listener index

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] bool isRunning() const { return m_watchId >= 0; }
    // Whether the watch covers the folders below the folder too.
    [[nodiscard]] bool watchesSubfolders() const { return (m_flags & kCreateFlagFolderOnly) == 0; }
    // Starts watching; false when the folder cannot be watched. Starting a running watcher
    // changes nothing.
    bool Start();
    void Stop();
    // Adds a caller's callback (see ListenToFolder); a plain function already there is not added.
    void addCallback(CallBackDelegate callback);
    // Makes a folder-only watch cover the folders below too, restarting a running one; false
    // when the restarted watch does not start.
    bool widen();

protected:
    FSEvents(const QString &folder, quint64 sinceWhen, double latency, qint64 flags);
    virtual void Event_Callback(qint64 a, qint64 b, const QString &path, qint64 flags, quint64 eventId);

private:
    QString m_folder;      // absolute, clean
    quint64 m_sinceWhen;   // the first event wanted (all bits: from now on, the only kind here)
    int m_latencyMs;
    qint64 m_flags;
    qint64 m_watchId = -1; // the platform's watch while running
    quint64 m_generation = 0; // the platform watcher that holds m_watchId
};
