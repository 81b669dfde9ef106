// The history smart folders over a real history database, in a fixed time zone: their unread
// counts at the edges of the days, the kinds, the favourites and the root, and how a refresh
// recounts them.
#include "SourceBrowserFixture.h"

#include "ui/CellTestSupport.h"

#include "toolkit/Database.h"
#include "toolkit/Graphics.h"
#include "ui/QBBrowserCell.h"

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
