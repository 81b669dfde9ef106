// LinuxFolderWatcher: FolderWatcher over QFileSystemWatcher (inotify).
//
// Each watch owns one QFileSystemWatcher that holds the watched folder and every folder below
// it, and one single-shot timer of the watch's latency. A change marks its folder as pending and
// starts the timer when it is not running; when the timer fires, every pending folder is
// reported once and the pending set is emptied. So a burst of changes gives one report per
// changed folder per latency period. New subfolders of a changed folder are added to the watch
// at once (before the report), so changes inside them are seen too.
//
// Invariant: a watch's pending set is empty whenever its timer is not running.
#pragma once

#include "platform/FolderWatcher.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <map>

class QFileSystemWatcher;
class QTimer;

namespace platform {

class LinuxFolderWatcher : public QObject, public FolderWatcher {
public:
    LinuxFolderWatcher();
    ~LinuxFolderWatcher() override;

    qint64 watch(const QString &folder, int latencyMs, Callback callback, bool subfolders = true) override;
    void stop(qint64 watchId) override;
    void stopAll() override;

    // -- for tests and diagnostics
    // The folders a watch holds, sorted; empty for an unknown id.
    [[nodiscard]] QStringList watchedFolders(qint64 watchId) const;
    // What the file-system watcher calls on a change: marks the folder pending, adds its new
    // subfolders, starts the latency timer.
    void folderChanged(qint64 watchId, const QString &folder);
    // Reports the pending folders of a watch now (what the timer does when it fires).
    void flush(qint64 watchId);

private:
    struct Watch {
        QFileSystemWatcher *watcher = nullptr; // owned (QObject child of this)
        QTimer *timer = nullptr;               // owned (QObject child of this)
        Callback callback;
        QSet<QString> pending; // folders changed since the last report
        bool subfolders = true; // false: the watched folder alone
    };
    void addTree(Watch &watch, const QString &folder);
    void dispose(Watch &watch);

    std::map<qint64, Watch> m_watches;
    qint64 m_nextId = 0;
};

} // namespace platform
