// The history smart folders over a real history database, in a fixed time zone: their unread
// counts at the edges of the days, the kinds, the favourites and the root, and how a refresh
// recounts them.
#include "SourceBrowserFixture.h"

#include "ui/CellTestSupport.h"

#include "browser/ClipListPanes.h"
#include "browser/QBHistoryClipListBox.h"
#include "mainwindow/DayChangeWatcher.h"
#include "toolkit/Database.h"
#include "toolkit/Graphics.h"
#include "ui/QBBrowserCell.h"

#include <QGuiApplication>

#include <ctime>

using namespace browsertest;

namespace {

class SmartFolders : public SourceBrowserFixture {
protected:
    void SetUp() override
    {
        previousTZ = qgetenv("TZ");
        // The time rows compare local times: a zone with summer time, the same everywhere.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        SourceBrowserFixture::SetUp();
        storedHistoryClip(QStringLiteral("first")); // makes the file; read, so it counts nowhere
        QBHistory::markAsUnread(QBHistory::getClipAsHistoryClip(1), false);
        ASSERT_TRUE(db.open(home->file(QStringLiteral(".local/share/Orvenna/Quillbox 6/QuillboxClipDB"))));
    }
    void TearDown() override
    {
        db.close();
        SourceBrowserFixture::TearDown();
        if (previousTZ.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", previousTZ);
        tzset();
    }

    // A clip stamped by SQLite's local clock (a modifier list such as "'start of day', '-1 second'").
    void add(const char *clipClass, const char *when, bool unread, bool flag)
    {
        const QString sql = QStringLiteral("INSERT INTO cliphistory (flag, unread, timestamp, class, data, name) VALUES "
                                           "(%1, %2, datetime('now', 'localtime', %3), '%4', '<x/>', 'clip')")
                                .arg(flag ? 1 : 0)
                                .arg(unread ? 1 : 0)
                                .arg(QLatin1String(when))
                                .arg(QLatin1String(clipClass));
        ASSERT_TRUE(db.execute(sql)) << db.error().toStdString();
    }

    // Title -> counter of the fourteen smart folders and the root.
    QMap<QString, int> counts()
    {
        QMap<QString, int> out;
        for (const UIListBoxSourcePtr &row : QBBrowserListControl::getHistorySmartFolders())
            out.insert(row->title, row->counter);
        out.insert(QStringLiteral("HISTORY"), int(QBHistory::countUnread(nullptr)));
        return out;
    }

    QByteArray previousTZ;
    toolkit::Database db;
};

} // namespace

TEST_F(SmartFolders, UnreadCountsAtTheEdgesOfTheDaysKindsAndFavourites)
{
    EXPECT_EQ(counts().value(QStringLiteral("HISTORY")), 0);
    add("XMTB", "'start of day'", true, false);                      // today 00:00:00
    add("XMTB", "'start of day', '+1 hour'", false, false);          // today, read: counts nowhere
    add("XMFD", "'start of day', '-1 second'", true, true);          // yesterday 23:59:59, favourite
    add("XMSC", "'start of day', '-7 days'", true, false);           // inside the past week
    add("XML2", "'start of day', '-8 days'", true, false);           // outside it
    add("XMLO", "'+1 day'", true, false);                            // in the future (clock set back)
    add("XMDF", "'start of day', '-3 days'", true, true);            // old custom function: no kind row
    add("", "'start of day', '+1 second'", true, false);             // unknown type

    const QMap<QString, int> expected{
        {"Favorites", 2}, {"Today", 3},         {"Yesterday", 1},        {"Past Week", 6},       {"Tables", 1},
        {"Fields", 1},    {"Custom functions", 0}, {"Value Lists", 0},   {"Scripts", 1},         {"Script steps", 0},
        {"Layout elements", 2}, {"Themes", 0},  {"Custom Menu Sets", 0}, {"Custom Menus", 0},    {"HISTORY", 7},
    };
    EXPECT_EQ(counts(), expected);
}

TEST_F(SmartFolders, TheTreeShowsTheCountsAndARefreshRecountsThem)
{
    add("XMTB", "'start of day'", true, false);
    add("XMFD", "'start of day'", true, false);
    window();
    expand(QStringLiteral("HISTORY"));
    EXPECT_EQ(modelOf(QStringLiteral("HISTORY"))->counter, 2);
    EXPECT_EQ(modelOf(QStringLiteral("Tables"))->counter, 1);
    const auto badgeOf = [&](const QString &title) {
        return std::dynamic_pointer_cast<QBBrowserCell>(list().cellAt(rowOf(title), 0));
    };
    ASSERT_NE(badgeOf(QStringLiteral("Tables")), nullptr);
    EXPECT_EQ(badgeOf(QStringLiteral("Tables"))->iconType, 6);

    // The Tables folder is shown; its clip is read now, and a new field clip arrives.
    select(QStringLiteral("Tables"));
    ASSERT_EQ(window().theQBClipListController()->listBoxType, 2);
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE cliphistory SET unread=0 WHERE class='XMTB'")));
    add("XMFD", "'start of day', '+2 seconds'", true, false);
    UIListBoxSourcePtr shownBefore = window().theQBClipListController()->source;
    window().theQBClipListController()->source = nullptr;
    window().updateHistoryBadges(false);
    EXPECT_EQ(modelOf(QStringLiteral("HISTORY"))->counter, 2);
    EXPECT_EQ(modelOf(QStringLiteral("Tables"))->counter, 0);
    EXPECT_EQ(modelOf(QStringLiteral("Fields"))->counter, 2);
    EXPECT_EQ(window().theQBClipListController()->source, nullptr); // no reselect asked for
    // With reselect the selected history row goes to the clip list again.
    window().updateHistoryBadges(true);
    EXPECT_EQ(window().theQBClipListController()->source, shownBefore);

    // Collapsed, only the root is recounted; the smart folders are counted again when shown.
    list().setExpanded(rowOf(QStringLiteral("HISTORY")), false);
    add("XMTB", "'start of day'", true, false);
    window().updateHistoryBadges(false);
    EXPECT_EQ(modelOf(QStringLiteral("HISTORY"))->counter, 3);
    expand(QStringLiteral("HISTORY"));
    EXPECT_EQ(modelOf(QStringLiteral("Tables"))->counter, 1);
    EXPECT_EQ(modelOf(QStringLiteral("Fields"))->counter, 2);
}

// Midnight, told by the window's own clock (set here): the clips of the day before leave Today
// for Yesterday, in the badges and in the list of the Today folder shown, with no copy
// recorded. The day passes in the database by the clip's stamp moving back a day, since SQLite
// reads the real clock.
TEST_F(SmartFolders, AtMidnightTheTimeFoldersAreCountedAndListedForTheNewDay)
{
    const MainWindowPanes::ClipListFactory previousLists = ClipListPanes::install();
    QDateTime clock(QDate::currentDate(), QTime(23, 59, 59));
    DayChangeWatcher::setClock([&clock] { return clock; });
    add("XMTB", "'start of day', '+1 hour'", true, false);
    window().Show();
    expand(QStringLiteral("HISTORY"));
    select(QStringLiteral("Today"));
    auto *today = dynamic_cast<QBHistoryClipListBox *>(window().theQBClipListController()->listOf(2));
    ASSERT_NE(today, nullptr);
    today->finishLoading();
    ASSERT_EQ(today->ListCount(), 2) << "the fixture's clip, read, and this one";
    ASSERT_EQ(modelOf(QStringLiteral("Today"))->counter, 1);

    DayChangeWatcher *watcher = window().dayWatcher();
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->timer().period(), 1000) << "armed for midnight";
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE cliphistory SET timestamp = datetime(timestamp, '-1 day')")));

    // A look before midnight (a timer early by the clock) leaves the counts; the next is armed.
    clock = clock.addMSecs(400);
    watcher->timer().fire();
    EXPECT_EQ(modelOf(QStringLiteral("Today"))->counter, 1);
    EXPECT_EQ(watcher->timer().period(), 600);
    EXPECT_TRUE(watcher->timer().isActive());

    clock = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0, 0, 200));
    watcher->timer().fire();
    EXPECT_EQ(modelOf(QStringLiteral("Today"))->counter, 0);
    EXPECT_EQ(modelOf(QStringLiteral("Yesterday"))->counter, 1);
    // What Today's row draws is the cell of a Today folder without a badge.
    const auto painted = [](const UICustomCellPtr &cell) {
        return celltest::render(200, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaint(g, 0); });
    };
    const UIListBoxSourcePtr todayRow = modelOf(QStringLiteral("Today"));
    EXPECT_TRUE(painted(list().cellAt(rowOf(QStringLiteral("Today")), 0))
                == painted(std::make_shared<QBBrowserCell>(todayRow->title, 0, todayRow->level, 3)));
    today->finishLoading();
    EXPECT_EQ(today->ListCount(), 0) << "Today's list follows its badge";
    EXPECT_EQ(watcher->timer().period(), DayChangeWatcher::kLongestWaitMs) << "armed again";

    // The same day seen again (the application comes to the front) changes nothing more; a new
    // clip of the day is counted by the recorder's refresh as before.
    add("XMFD", "'start of day', '+2 seconds'", true, false);
    emit static_cast<QGuiApplication *>(QCoreApplication::instance())->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(modelOf(QStringLiteral("Today"))->counter, 0);
    // A machine woken up the next day, or its clock set forward: the first look sees it.
    clock = clock.addDays(1);
    emit static_cast<QGuiApplication *>(QCoreApplication::instance())->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(modelOf(QStringLiteral("Today"))->counter, 1);

    DayChangeWatcher::setClock({});
    MainWindow::discard();
    MainWindowPanes::setClipListFactory(previousLists);
}

TEST_F(SmartFolders, ClipsRecordedWhileHistoryIsCollapsedShowInItsFoldersWhenItOpens)
{
    window();
    ASSERT_FALSE(list().Expanded(rowOf(QStringLiteral("HISTORY"))));
    ASSERT_EQ(rowOf(QStringLiteral("Today")), -1);

    // Recorded as the recorder stores them, each followed by the main window's refresh.
    for (const char *name : {"a", "b", "c"}) {
        auto clip = std::make_shared<QBHistoryClip>();
        clip->setClipBoardAsClipBoardString(mwtest::fieldXml(QString::fromLatin1(name)));
        clip->unread = true;
        ASSERT_TRUE(clip->saveClip(true));
        window().updateHistoryBadges(false);
    }
    EXPECT_EQ(modelOf(QStringLiteral("HISTORY"))->counter, 3);

    expand(QStringLiteral("HISTORY"));
    const QMap<QString, int> expected{{"Today", 3}, {"Past Week", 3}, {"Fields", 3}, {"Yesterday", 0}, {"Tables", 0}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(modelOf(it.key())->counter, it.value()) << it.key().toStdString();

    // What Today's row draws is the cell of a Today folder with 3 unread clips.
    const auto painted = [](const UICustomCellPtr &cell) {
        return celltest::render(200, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaint(g, 0); });
    };
    const UIListBoxSourcePtr today = modelOf(QStringLiteral("Today"));
    const QImage shown = painted(list().cellAt(rowOf(QStringLiteral("Today")), 0));
    EXPECT_TRUE(shown == painted(std::make_shared<QBBrowserCell>(today->title, 3, today->level, 3)));
    EXPECT_FALSE(shown == painted(std::make_shared<QBBrowserCell>(today->title, 0, today->level, 3)));
}
