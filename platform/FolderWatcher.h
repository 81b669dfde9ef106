// FolderWatcher: reports changes inside folders on disk.
//
// A watch covers a folder and every folder below it (links are not followed, so a link loop
// cannot make a watch endless), or, when asked for without subfolders, the folder's own entries
// only (a big folder such as Documents costs one watch then). Changes are coalesced: after the first change of a quiet watch,
// the watch waits its latency and then reports each folder that changed in that time once, in
// path order, through its callback on the main thread. A folder created inside a watched one is
// watched from then on.
//
// The application uses LinuxFolderWatcher (QFileSystemWatcher); tests install
// FolderWatcherDouble, which watches nothing and reports what the test fires.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

class FolderWatcher {
public:
    // The watch's id and the folder that changed (absolute path).
    using Callback = std::function<void(qint64 watchId, const QString &changedFolder)>;

    virtual ~FolderWatcher() = default;

    // Starts a watch of folder (and, with subfolders, of every folder below it); returns its id
    // (>= 0), or -1 when the folder cannot be watched (missing, not a folder, no watch left).
    // Each call makes a new watch.
    virtual qint64 watch(const QString &folder, int latencyMs, Callback callback, bool subfolders = true) = 0;
    // Stops one watch; unknown ids (and -1) are ignored.
    virtual void stop(qint64 watchId) = 0;
    // Stops every watch.
    virtual void stopAll() = 0;

    // The installed watcher; a LinuxFolderWatcher until one is installed.
    static FolderWatcher &instance();
    // Installs a watcher (nullptr restores LinuxFolderWatcher). Returns the previous one.
    static std::shared_ptr<FolderWatcher> install(std::shared_ptr<FolderWatcher> watcher);
    // Changes with every install(), so callers that remember their watches can tell that the
    // watcher that held them has been replaced.
    [[nodiscard]] static quint64 generation();
};

} // namespace platform
