#include "platform/FolderWatcher.h"

#include "platform/LinuxFolderWatcher.h"

#include <QCoreApplication>
#include <QPointer>

namespace platform {

namespace {

// The installed watcher; null means the file system's.
std::shared_ptr<FolderWatcher> &installedWatcher()
{
    static std::shared_ptr<FolderWatcher> watcher;
    return watcher;
}

quint64 &installCount()
{
    static quint64 count = 0;
    return count;
}

// The file system's watcher lives as a child of the application object, so its
// QFileSystemWatchers are gone before the application is, never after it.
LinuxFolderWatcher &fileSystemWatcher()
{
    static QPointer<LinuxFolderWatcher> watcher;
    if (!watcher) {
        watcher = new LinuxFolderWatcher;
        watcher->setParent(QCoreApplication::instance());
    }
    return *watcher;
}

} // namespace

FolderWatcher &FolderWatcher::instance()
{
    const std::shared_ptr<FolderWatcher> &watcher = installedWatcher();
    return watcher ? *watcher : static_cast<FolderWatcher &>(fileSystemWatcher());
}

std::shared_ptr<FolderWatcher> FolderWatcher::install(std::shared_ptr<FolderWatcher> watcher)
{
    std::shared_ptr<FolderWatcher> previous = std::move(installedWatcher());
    installedWatcher() = std::move(watcher);
    ++installCount();
    return previous;
}

quint64 FolderWatcher::generation()
{
    return installCount();
}

} // namespace platform
