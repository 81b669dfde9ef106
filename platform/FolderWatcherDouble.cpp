/*
 * Keeps one record per watch in a list whose indexes serve as the ids, so stopping a watch marks
 * its record and leaves it in place.
 */
#include "platform/FolderWatcherDouble.h"

namespace platform {

qint64 FolderWatcherDouble::watch(const QString &folder, int latencyMs, Callback callback, bool subfolders)
{
    if (refuse)
        return -1;
    watches.append(Record{folder, latencyMs, std::move(callback), false, subfolders});
    // The first watch gets id 0, the second 1; removing a record would shift the ids after it.
    return watches.size() - 1;
}

void FolderWatcherDouble::stop(qint64 watchId)
{
    if (watchId >= 0 && watchId < watches.size())
        watches[watchId].stopped = true;
}

void FolderWatcherDouble::stopAll()
{
    for (Record &record : watches)
        record.stopped = true;
}

bool FolderWatcherDouble::fire(qint64 watchId, const QString &changedFolder)
{
    if (watchId < 0 || watchId >= watches.size() || watches[watchId].stopped || !watches[watchId].callback)
        return false;
    // Called through a copy, because the callback may start another watch, and that append can
    // move the records while it runs.
    const Callback callback = watches[watchId].callback;
    callback(watchId, changedFolder);
    return true;
}

QStringList FolderWatcherDouble::watchedFolders() const
{
    QStringList folders;
    for (const Record &record : watches) {
        if (!record.stopped)
            folders.append(record.folder);
    }
    return folders;
}

FolderWatcherDouble::Guard::~Guard()
{
    // Puts back whatever was installed before, so nested guards must end in reverse order.
    FolderWatcher::install(previous);
}

std::unique_ptr<FolderWatcherDouble::Guard> FolderWatcherDouble::installNew()
{
    auto guard = std::make_unique<Guard>();
    guard->watcher = std::make_shared<FolderWatcherDouble>();
    guard->previous = FolderWatcher::install(guard->watcher);
    return guard;
}

} // namespace platform
