/*
 * Turns raw directory notifications into batched per-folder reports, with one map entry of
 * watcher, timer, callback and pending set per watch. A notification enters at folderChanged,
 * which extends the tree and marks the folder; the timer then leads to flush, which calls the
 * receiver. The lambdas and the public methods pass an id rather than a pointer, and each lookup
 * tolerates an id that is already gone, so a watch may be stopped at any moment, even from its own
 * callback.
 */
#include "platform/LinuxFolderWatcher.h"

#include "toolkit/Timer.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>

namespace platform {

LinuxFolderWatcher::LinuxFolderWatcher() = default;

LinuxFolderWatcher::~LinuxFolderWatcher()
{
    stopAll();
}

qint64 LinuxFolderWatcher::watch(const QString &folder, int latencyMs, Callback callback, bool subfolders)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return -1;
    // Ids only count up, so a late event for a stopped watch can't reach a newer one.
    const qint64 id = m_nextId++;
    Watch &watch = m_watches[id];
    watch.callback = std::move(callback);
    watch.subfolders = subfolders;
    watch.watcher = new QFileSystemWatcher(this);
    watch.timer = new QTimer(this);
    watch.timer->setSingleShot(true);
    // A negative latency counts as 0, which fires as soon as the event loop gets round to it.
    watch.timer->setInterval(std::max(0, latencyMs));
    // A failing receiver must not unwind through Qt's event loop: it goes to the application's
    // unhandled-exception path like any timer action's failure.
    QObject::connect(watch.timer, &QTimer::timeout, this, [this, id]() {
        try {
            flush(id);
        } catch (...) {
            toolkit::Timer::handleException(std::current_exception());
        }
    });
    QObject::connect(watch.watcher, &QFileSystemWatcher::directoryChanged, this,
                     [this, id](const QString &changed) { folderChanged(id, changed); });
    addTree(watch, QDir::cleanPath(info.absoluteFilePath()));
    // An empty list means the system accepted no folder at all, so the half-built watch is taken
    // down again and the caller gets -1.
    if (watch.watcher->directories().isEmpty()) {
        dispose(watch);
        m_watches.erase(id);
        return -1;
    }
    return id;
}

void LinuxFolderWatcher::addTree(Watch &watch, const QString &folder)
{
    // Depth first, links not followed: a link to a parent folder would otherwise never end.
    if (!watch.subfolders) {
        if (watch.watcher->directories().isEmpty())
            watch.watcher->addPath(folder);
        return;
    }
    // Folders already held are still descended into, but only new ones are added. With /a and /a/b
    // held, a change in /a/b after b/c/d was made adds /a/b/c and /a/b/c/d.
    const QStringList held = watch.watcher->directories();
    const QSet<QString> known(held.cbegin(), held.cend());
    QStringList todo{folder};
    QStringList found;
    while (!todo.isEmpty()) {
        const QString current = todo.takeLast();
        if (!known.contains(current))
            found.append(current);
        const QStringList names = QDir(current).entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::NoSort);
        for (const QString &name : names)
            todo.append(current + u'/' + name);
    }
    if (!found.isEmpty())
        watch.watcher->addPaths(found);
}

void LinuxFolderWatcher::folderChanged(qint64 watchId, const QString &folder)
{
    const auto it = m_watches.find(watchId);
    if (it == m_watches.end())
        return;
    Watch &watch = it->second;
    if (QFileInfo(folder).isDir())
        addTree(watch, folder);
    // A vanished folder is still reported. A running timer is not restarted, so steady changes
    // can't postpone the report: with 200 ms latency, changes at 0, 150 and 190 ms all go out at
    // about 200.
    watch.pending.insert(folder);
    if (!watch.timer->isActive())
        watch.timer->start();
}

void LinuxFolderWatcher::flush(qint64 watchId)
{
    const auto it = m_watches.find(watchId);
    if (it == m_watches.end())
        return;
    it->second.timer->stop();
    QStringList changed(it->second.pending.cbegin(), it->second.pending.cend());
    // Emptied before any callback runs, so changes noted during the reports gather for the next
    // round.
    it->second.pending.clear();
    std::sort(changed.begin(), changed.end());
    const Callback callback = it->second.callback; // the callback may stop this watch
    for (const QString &folder : std::as_const(changed)) {
        // Looked up again for each folder, since the previous callback may have stopped the watch.
        if (!callback || m_watches.find(watchId) == m_watches.end())
            return;
        callback(watchId, folder);
    }
}

void LinuxFolderWatcher::dispose(Watch &watch)
{
    if (watch.timer) {
        watch.timer->stop();
        // Deleted later, not at once, because a callback that stops its watch runs inside this
        // timer's own timeout signal.
        watch.timer->deleteLater();
        watch.timer = nullptr;
    }
    if (watch.watcher) {
        watch.watcher->disconnect();
        watch.watcher->deleteLater();
        watch.watcher = nullptr;
    }
    watch.pending.clear();
}

void LinuxFolderWatcher::stop(qint64 watchId)
{
    const auto it = m_watches.find(watchId);
    if (it == m_watches.end())
        return;
    dispose(it->second);
    m_watches.erase(it);
}

void LinuxFolderWatcher::stopAll()
{
    for (auto &entry : m_watches)
        dispose(entry.second);
    m_watches.clear();
}

QStringList LinuxFolderWatcher::watchedFolders(qint64 watchId) const
{
    const auto it = m_watches.find(watchId);
    if (it == m_watches.end() || !it->second.watcher)
        return {};
    QStringList folders = it->second.watcher->directories();
    folders.sort();
    return folders;
}

} // namespace platform
