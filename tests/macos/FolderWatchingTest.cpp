// Folder watchers, one per folder and stopped by the index they were given; a real change on
// disk reaching its handler; and the clip files' search with its owner's refresh timer.
#include "../platform/WaitUntil.h"
#include "../platform/TestFiles.h"
#include "common/TestSupport.h"
#include "macos/FSEvents.h"
#include "macos/spotlightSearch.h"
#include "platform/FolderWatcherDouble.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Heard {
    qint64 listener;
    QString path;
};

FSEvents::CallBackDelegate recordInto(QList<Heard> &heard)
{
    return [&heard](qint64 listener, qint64, qint64, const QString &path, qint64, quint64) { heard.append({listener, path}); };
}

} // namespace

TEST(FSEvents, OneWatcherPerFolderEachStoppedByItsOwnIndex)
{
    const auto guard = platform::FolderWatcherDouble::installNew();
    platform::FolderWatcherDouble &system = *guard->watcher;
    QList<Heard> first;
    QList<Heard> second;

    const qint64 a = FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/clips")), recordInto(first));
    const qint64 again = FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/clips/")), recordInto(second));
    EXPECT_EQ(again, a) << "the folder already has its watcher";
    ASSERT_EQ(system.watches.size(), 1);
    EXPECT_EQ(system.watches[0].latencyMs, 1000) << "latency 1.0 second";
    ASSERT_TRUE(system.fire(0, QStringLiteral("/clips/sub")));
    ASSERT_EQ(first.size(), 1) << "each caller hears the change once";
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].listener, a);
    EXPECT_EQ(second[0].listener, a);
    EXPECT_EQ(second[0].path, QStringLiteral("/clips/sub"));

    // A watcher that does not start leaves no entry, and the indexes after it still name theirs.
    system.refuse = true;
    EXPECT_EQ(FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/refused")), recordInto(first)), -1);
    system.refuse = false;
    const qint64 b = FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/other")), recordInto(first));
    EXPECT_EQ(FSEvents::f().size(), 2);
    EXPECT_NE(b, a);
    FSEvents::StopListening(b);
    EXPECT_EQ(system.watchedFolders(), QStringList{QStringLiteral("/clips")}) << "exactly the watcher of that index";
    FSEvents::StopListening(-1);
    FSEvents::StopListening(12345);
    EXPECT_EQ(system.watchedFolders(), QStringList{QStringLiteral("/clips")}) << "-1 and unknown indexes do nothing";

    // Starting again by index; then all stop at quit and stay listed.
    EXPECT_EQ(FSEvents::ListenToFolder(toolkit::FolderItem(), {}, b), b);
    EXPECT_EQ(system.watchedFolders(), (QStringList{QStringLiteral("/clips"), QStringLiteral("/other")}));
    EXPECT_EQ(FSEvents::ListenToFolder(toolkit::FolderItem(), {}, 9999), -1);
    FSEvents::StopListening();
    EXPECT_TRUE(system.watchedFolders().isEmpty());
    EXPECT_EQ(FSEvents::f().size(), 2);
}

TEST(FSEvents, TheFolderOnlyFlagWatchesNoSubfolders)
{
    const auto guard = platform::FolderWatcherDouble::installNew();
    QList<Heard> heard;
    FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/docs")), recordInto(heard), -1, ~quint64(0),
                             FSEvents::kCreateFlagFolderOnly, 1.0);
    FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/docs/clips")), recordInto(heard));
    ASSERT_EQ(guard->watcher->watches.size(), 2);
    EXPECT_FALSE(guard->watcher->watches[0].subfolders);
    EXPECT_TRUE(guard->watcher->watches[1].subfolders);
}

namespace {
QList<QString> heardByFunction;
void recordByFunction(qint64, qint64, qint64, const QString &path, qint64, quint64)
{
    heardByFunction.append(path);
}
} // namespace

TEST(FSEvents, OneWatcherServesEveryCallerAndWidensForTheFoldersBelow)
{
    const auto guard = platform::FolderWatcherDouble::installNew();
    platform::FolderWatcherDouble &system = *guard->watcher;
    heardByFunction.clear();
    QList<Heard> pane;

    // The browser pane: the parent of the clips folder, its own entries only.
    const qint64 docs = FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/docs")), recordInto(pane), -1,
                                                 ~quint64(0), FSEvents::kCreateFlagFolderOnly, 1.0);
    ASSERT_EQ(system.watchedFolders(), QStringList{QStringLiteral("/docs")});
    ASSERT_FALSE(system.watches.last().subfolders);

    // The folder scans: an alias whose target is that folder, asked for with everything below,
    // on every scan, by a plain function.
    for (int scan = 0; scan < 3; ++scan)
        EXPECT_EQ(FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/docs")), &recordByFunction), docs);
    EXPECT_EQ(system.watchedFolders(), QStringList{QStringLiteral("/docs")}) << "still one watch of the folder";
    ASSERT_TRUE(system.watches.last().subfolders) << "widened to the folders below";
    ASSERT_EQ(FSEvents::f().size(), 1);
    EXPECT_EQ(FSEvents::f().first()->c.size(), 2) << "the pane's callback kept, the function once";

    // A folder-only request afterwards does not narrow it.
    FSEvents::ListenToFolder(toolkit::FolderItem(QStringLiteral("/docs")), &recordByFunction, -1, ~quint64(0),
                             FSEvents::kCreateFlagFolderOnly, 1.0);
    EXPECT_TRUE(system.watches.last().subfolders);
    EXPECT_EQ(system.watchedFolders(), QStringList{QStringLiteral("/docs")});

    const qint64 running = system.watches.size() - 1;
    ASSERT_TRUE(system.fire(running, QStringLiteral("/docs/Quillbox Clips/Sub")));
    EXPECT_EQ(heardByFunction, QList<QString>{QStringLiteral("/docs/Quillbox Clips/Sub")}) << "once";
    ASSERT_EQ(pane.size(), 1) << "the pane's callback kept";
    EXPECT_EQ(pane[0].listener, docs);
    EXPECT_EQ(pane[0].path, QStringLiteral("/docs/Quillbox Clips/Sub"));
}

// A real change on disk: reported once, for the folder it happened in, and no more once the
// watcher is stopped. A second watched folder marks the time: a change there made after the
// first report is reported a latency after it, so by then a second report of the first change
// (or any report of a stopped watcher) would have come.
TEST(FSEvents, AFileCreatedInAWatchedFolderReachesTheHandlerOnce)
{
    QTemporaryDir dir;
    const QString clips = dir.filePath(QStringLiteral("Clips"));
    const QString other = dir.filePath(QStringLiteral("Other"));
    QDir().mkpath(clips + QStringLiteral("/Sub"));
    QDir().mkpath(other);
    QList<Heard> heard;
    QList<Heard> marks;
    const qint64 listener = FSEvents::ListenToFolder(toolkit::FolderItem(clips), recordInto(heard));
    ASSERT_GE(listener, 0);
    const qint64 marker = FSEvents::ListenToFolder(toolkit::FolderItem(other), recordInto(marks));
    ASSERT_GE(marker, 0);

    qbtest::writeFile(clips + QStringLiteral("/Sub/New.xmfd"), "<FMClipboard/>");
    ASSERT_TRUE(qbtest::waitUntil([&] { return !heard.isEmpty(); }, 30000)) << "the change reported";
    qbtest::writeFile(other + QStringLiteral("/Mark1.xmfd"), "<FMClipboard/>");
    ASSERT_TRUE(qbtest::waitUntil([&] { return marks.size() == 1; }, 30000)) << "the mark reported";
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].listener, listener);
    EXPECT_EQ(heard[0].path, clips + QStringLiteral("/Sub"));

    FSEvents::StopListening(listener);
    qbtest::writeFile(clips + QStringLiteral("/After.xmfd"), "<FMClipboard/>");
    qbtest::writeFile(other + QStringLiteral("/Mark2.xmfd"), "<FMClipboard/>");
    ASSERT_TRUE(qbtest::waitUntil([&] { return marks.size() == 2; }, 30000)) << "the second mark reported";
    EXPECT_EQ(heard.size(), 1) << "a stopped watcher reports nothing";
    FSEvents::StopListening(marker);
}

TEST(spotlightSearch, FindsAClipFileByAWordOfItsXmlAndPokesTheOwnersTimerOnce)
{
    QTemporaryDir dir;
    const QString clips = dir.filePath(QStringLiteral("Quillbox Clips"));
    qbtest::writeFile(clips + QStringLiteral("/Fields/People.xmfd"),
          "<FMClipboard><Version><![CDATA[60010000]]></Version><Class>XMFD</Class><Clipboard>"
          "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" name=\"Nachname\"/></fmxmlsnippet>"
          "</Clipboard><Picture></Picture></FMClipboard>");
    qbtest::writeFile(clips + QStringLiteral("/Fields/Places.xmfd"),
          "<FMClipboard><Clipboard><fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" name=\"City\"/></fmxmlsnippet>"
          "</Clipboard></FMClipboard>");

    // The query the clip file list makes for the search text "nach" over all kinds.
    spotlightSearch query(QStringLiteral(
        "(kMDItemFSName == '*.xmfn'c||kMDItemFSName == '*.xmcf'c||kMDItemFSName == '*.xmlo'c||kMDItemFSName == '*.xmss'c||"
        "kMDItemFSName == '*.xmsc'c||kMDItemFSName == '*.xmfd'c||kMDItemFSName == '*.xmtb'c)&&"
        "(kMDItemDisplayName=='nach*'cwd || kMDItemTextContent=='nach*'cwd)"));
    int refreshes = 0;
    auto timer = std::make_shared<toolkit::Timer>();
    timer->setPeriod(200);
    timer->setAction([&] { ++refreshes; });
    query.spotLighttimer = timer;
    QList<QStringList> updates;
    bool finished = false;
    query.updateHandler = [&](const platform::MetadataQuery::Items &items) {
        QStringList names;
        for (const auto &item : items)
            names.append(QFileInfo(item.path).fileName());
        updates.append(names);
    };
    query.finishHandler = [&] { finished = true; };
    ASSERT_NE(query.Handle(), 0);
    query.SetSearchScope({clips});
    ASSERT_TRUE(query.Execute(platform::MetadataQuery::kWantsUpdates));
    query.EnableUpdates();

    ASSERT_TRUE(qbtest::waitUntil([&] { return finished; }, 5000));
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_EQ(updates.last(), QStringList{QStringLiteral("People.xmfd")});
    ASSERT_TRUE(qbtest::waitUntil([&] { return refreshes == 1; }, 2000));
    qbtest::runEventLoop(400);
    EXPECT_EQ(refreshes, 1) << "the events of one gathering give one refresh";

    // A query without timer and handlers ignores its events.
    spotlightSearch quiet(QStringLiteral("kMDItemFSName == '*'"));
    quiet.SetSearchScope({clips});
    ASSERT_TRUE(quiet.Execute(0));
    ASSERT_TRUE(qbtest::waitUntil([&] { return !quiet.isGathering(); }, 5000));
    EXPECT_EQ(quiet.Results().size(), 2);
}
