// FolderWatcherDouble: the FolderWatcher of the tests. It watches nothing: it records each watch
// and reports a change only when the test calls fire(). Install one for the life of a guard with
// FolderWatcherDouble::installNew().
#pragma once

#include "platform/FolderWatcher.h"

#include <QList>
#include <QStringList>

namespace platform {

class FolderWatcherDouble : public FolderWatcher {
public:
    qint64 watch(const QString &folder, int latencyMs, Callback callback, bool subfolders = true) override;
    void stop(qint64 watchId) override;
    void stopAll() override;

    // Reports a change of changedFolder through the callback of the watch; false when the watch
    // is unknown or stopped.
    bool fire(qint64 watchId, const QString &changedFolder);

    struct Record {
        QString folder;
        int latencyMs = 0;
        Callback callback;
        bool stopped = false;
        bool subfolders = true;
    };
    QList<Record> watches; // index = watch id
    bool refuse = false;   // true: every watch fails (-1)
    // The folders of the running watches, in the order they were started.
    [[nodiscard]] QStringList watchedFolders() const;

    struct Guard {
        std::shared_ptr<FolderWatcherDouble> watcher;
        std::shared_ptr<FolderWatcher> previous;
        ~Guard();
    };
    [[nodiscard]] static std::unique_ptr<Guard> installNew();
};

} // namespace platform
