// Folder watching over inotify: which folders a watch holds, how changes are coalesced into one
// report per folder, and one end-to-end change on disk.
#include "common/TestSupport.h"
#include "platform/LinuxFolderWatcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using platform::LinuxFolderWatcher;

namespace {

// Checks a recursive folder watcher, mostly without waiting for the disk. A test starts a watch
// below a temporary home, announces a change with folderChanged and calls flush to have the
// pending folders reported at once. The callback made by record appends the watch id and the
// folder to reports, which the tests then compare. Only the last test runs the event loop and lets
// a real change find its own way to the callback.
class LinuxFolderWatcherTest : public ::testing::Test {
protected:
    QString mk(const QString &relative)
    {
        const QString path = home.file(relative);
        QDir().mkpath(path);
        return path;
    }
    // Declared before the watcher and therefore destroyed after it, so the watcher is gone before
    // the temporary home is.
    qbtest::TempHome home;
    LinuxFolderWatcher watcher;
    QList<QPair<qint64, QString>> reports;
    platform::FolderWatcher::Callback record()
    {
        return [this](qint64 id, const QString &folder) { reports.append({id, folder}); };
    }
};

} // namespace

TEST_F(LinuxFolderWatcherTest, AWatchHoldsTheFolderAndEveryFolderBelowButNoLinks)
{
    const QString root = mk("Clips");
    mk("Clips/a/deep");
    mk("Clips/.hidden");
    mk("Elsewhere");
    QFile::link(home.file("Elsewhere"), root + "/link");
    // This link leads back to its own ancestor; a walk that followed links would go round in it
    // without end.
    QFile::link(root, root + "/a/loop");
    const qint64 id = watcher.watch(root, 1000, record());
    ASSERT_GE(id, 0);
    // Hidden folders count as well, and a parent comes before its children.
    EXPECT_EQ(watcher.watchedFolders(id), (QStringList{root, root + "/.hidden", root + "/a", root + "/a/deep"}));
}

TEST_F(LinuxFolderWatcherTest, AWatchWithoutSubfoldersHoldsTheFolderAlone)
{
    const QString root = mk("Documents");
    mk("Documents/Quillbox Clips/a");
    const qint64 id = watcher.watch(root, 1000, record(), false);
    ASSERT_GE(id, 0);
    EXPECT_EQ(watcher.watchedFolders(id), QStringList{root});
    // A new subfolder stays out of it as well; the change of the folder itself is reported.
    mk("Documents/New");
    // With subfolders on, this same call would take Documents/New into the watch, so the list must
    // be read again after it.
    watcher.folderChanged(id, root);
    EXPECT_EQ(watcher.watchedFolders(id), QStringList{root});
    watcher.flush(id);
    EXPECT_EQ(reports, (QList<QPair<qint64, QString>>{{id, root}}));
}

TEST_F(LinuxFolderWatcherTest, MissingFoldersAndFilesCannotBeWatched)
{
    // Refusal is -1, while a started watch has an id of 0 or more.
    EXPECT_EQ(watcher.watch(home.file("missing"), 1000, record()), -1);
    QFile file(home.file("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(watcher.watch(home.file("file"), 1000, record()), -1);
    EXPECT_EQ(watcher.watch(QString(), 1000, record()), -1);
}

TEST_F(LinuxFolderWatcherTest, ABurstOfChangesGivesOneReportPerFolder)
{
    const QString root = mk("Clips");
    const qint64 id = watcher.watch(root, 1000, record());
    watcher.folderChanged(id, root);
    // Clips/b does not exist on disk; the announced path alone is enough to make it pending.
    watcher.folderChanged(id, root + "/b");
    watcher.folderChanged(id, root);
    EXPECT_TRUE(reports.isEmpty()) << "nothing before the latency has passed";
    watcher.flush(id);
    // Three announcements leave two entries, in the order in which each folder was first named.
    EXPECT_EQ(reports, (QList<QPair<qint64, QString>>{{id, root}, {id, root + "/b"}}));
    watcher.flush(id);
    EXPECT_EQ(reports.size(), 2) << "reported once";
}

TEST_F(LinuxFolderWatcherTest, ANewSubfolderIsWatchedFromItsParentsChange)
{
    const QString root = mk("Clips");
    const qint64 id = watcher.watch(root, 1000, record());
    // Both levels exist before the watcher hears of either, so the single change of the root has
    // to bring in the whole new tree, not just its first level.
    mk("Clips/new/inner");
    watcher.folderChanged(id, root);
    EXPECT_EQ(watcher.watchedFolders(id), (QStringList{root, root + "/new", root + "/new/inner"}));
}

TEST_F(LinuxFolderWatcherTest, AStoppedWatchReportsNothing)
{
    const QString root = mk("Clips");
    const qint64 first = watcher.watch(root, 1000, record());
    const qint64 second = watcher.watch(root, 1000, [this, &first](qint64, const QString &) {
        watcher.stop(first);
    });
    EXPECT_NE(first, second) << "each call makes a new watch";
    // A change is already pending when the watch stops, so the flush after it shows that stopping
    // drops pending reports too.
    watcher.folderChanged(first, root);
    watcher.stop(first);
    watcher.flush(first);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(watcher.watchedFolders(first).isEmpty());
    // Stopping -1, the answer of a refused watch, must do no harm to the other watches.
    watcher.stop(-1);
    watcher.stopAll();
    EXPECT_TRUE(watcher.watchedFolders(second).isEmpty());
}

TEST_F(LinuxFolderWatcherTest, AChangeOnDiskArrivesAfterTheLatency)
{
    const QString root = mk("Clips");
    mk("Clips/sub");
    // The short latency keeps the wait small, yet both files below should fall into one report for
    // their folder.
    const qint64 id = watcher.watch(root, 50, record());
    ASSERT_GE(id, 0);
    QFile file(root + "/sub/new.xmsc");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFile second(root + "/sub/second.xmsc");
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.close();
    // Waits for the event, not for a speed: the deadline only stops a broken watch hanging.
    const QDeadlineTimer deadline(10000);
    while (reports.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass over the queued events, so that a second report waiting there would show up in
    // the comparison.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(reports, (QList<QPair<qint64, QString>>{{id, root + "/sub"}}));
}
