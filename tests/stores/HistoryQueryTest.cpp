// The history's smart folders, searches, unread counts and list rows, over a fixture history
// whose times are set relative to now by SQLite itself.
#include "StoresTestSupport.h"
#include "toolkit/HugeBlocks.h"
#include "toolkit/Memory.h"

using namespace storestest;

namespace {

// Holds eight clips whose times lie on both sides of the time filters' borders. Clip 5 is at
// midnight today and clip 6 one second earlier; clip 7 is at midnight seven days ago and clip 8
// one second before that. Changing a time, class or mark here changes the expected ids in the
// tests below.
class HistoryQuery : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_EQ(QBHistory::countUnread(nullptr), 0); // creates the file
        auto db = open(historyPath());
        // id, class, flag, unread, window, comment, data, time (SQLite datetime modifiers)
        struct Row {
            // The ids do not follow the times: clip 8 is older than clip 1. Lists expected newest
            // first therefore run by falling id, 8 to 1, not by time stamp.
            int id;
            const char *classCode;
            int flag, unread;
            // The time is a piece of SQL, one or more quoted modifiers for datetime(), not a value
            // to bind.
            const char *window, *comment, *data, *time;
        };
        const Row rows[] = {
            {1, "XMFD", 1, 1, "Invoices", "O'Brien's", "<Field name=\"Amount\"/>", "'start of day', '+10 hours'"},
            {2, "XMSS", 0, 0, "O'Brien", "", "<Step/>", "'start of day', '-1 days', '+12 hours'"},
            {3, "XMLO", 1, 1, "Layout 50 percent", "50% off", "<Layout/>", "'start of day', '-3 days'"},
            {4, "XML2", 0, 0, "Main", "", "<x_y/>", "'start of day', '-10 days'"},
            {5, "XMTB", 0, 1, "Main", "500 items", "<BaseTable/>", "'start of day'"},
            {6, "XMSC", 0, 0, "Scripts", "", "<Script/>", "'start of day', '-1 seconds'"},
            {7, "XMVL", 0, 1, "Lists", "", "<ValueList/>", "'start of day', '-7 days'"},
            {8, "XMFN", 0, 0, "Functions", "", "<CustomFunction/>", "'start of day', '-7 days', '-1 seconds'"},
        };
        for (const Row &r : rows) {
            // The modifiers are put into the statement's text, since a single bound value cannot
            // stand for several arguments of datetime(). The other varying columns are bound, so
            // the quote in O'Brien needs no doubling. The name stays empty, which makes the lists
            // title these rows by their class.
            ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO cliphistory (_K1_ID, class, flag, unread, window, "
                                                   "comment, data, timestamp, clipboardAsText, name) VALUES "
                                                   "(?, ?, ?, ?, ?, ?, ?, datetime('now', 'localtime', %1), ?, '')")
                                        .arg(QLatin1String(r.time)),
                                    {r.id, r.classCode, r.flag, r.unread, r.window, r.comment,
                                     QByteArray(r.data), QStringLiteral("text %1").arg(r.id)}))
                << db->error().toStdString();
        }
    }
};

// One query and the ids it must give, in order. The folder row comes from a function that runs
// when the case is tried, not when the table is built.
struct Case {
    const char *name;
    std::function<UIListBoxSourcePtr()> row;
    toolkit::DictionaryPtr search;
    QList<qint64> expected;
};

TEST_F(HistoryQuery, SmartFoldersAndSearchesSelectTheirClipsNewestFirst)
{
    using S = StoreFixture;
    // The order of an unfiltered list, by falling id. Cases that set no effective condition, such
    // as favourites false or class2 without class, must give this same list.
    const QList<qint64> all{8, 7, 6, 5, 4, 3, 2, 1};
    const Case cases[] = {
        {"no row: everything, the search ignored", [] { return UIListBoxSourcePtr(); }, S::search("Main"), all},
        {"the HISTORY root", [] { return S::row({}); }, nullptr, all},
        {"favourites", [] { return S::row({{"favorites", true}}); }, nullptr, {3, 1}},
        {"favourites false", [] { return S::row({{"favorites", false}}); }, nullptr, all},
        {"fields", [] { return S::row({{"class", "XMFD"}}); }, nullptr, {1}},
        {"layout objects, both codes", [] { return S::row({{"class", "XMLO"}, {"class2", "XML2"}}); }, nullptr, {4, 3}},
        {"class2 alone", [] { return S::row({{"class2", "XML2"}}); }, nullptr, all},
        {"today from midnight", [] { return S::row({{"timefilter", 1}}); }, nullptr, {5, 1}},
        {"yesterday, midnight to midnight", [] { return S::row({{"timefilter", 2}}); }, nullptr, {6, 2}},
        {"past week: today and seven days", [] { return S::row({{"timefilter", 3}}); }, nullptr, {7, 6, 5, 3, 2, 1}},
        {"other time filter", [] { return S::row({{"timefilter", 4}}); }, nullptr, all},
        {"favourites of today", [] { return S::row({{"favorites", true}, {"timefilter", 1}}); }, nullptr, {1}},
        {"search field 1: window, comment, data", [] { return S::row({}); }, S::search("o'brien", 1), {2, 1}},
        {"search field 2: window", [] { return S::row({}); }, S::search("O'Brien", 2), {2}},
        {"search field 3: data", [] { return S::row({}); }, S::search("amount", 3), {1}},
        {"search field 4: comment", [] { return S::row({}); }, S::search("O'Brien", 4), {1}},
        {"search field 5: all three", [] { return S::row({}); }, S::search("Main", 5), {5, 4}},
        {"percent is a wildcard", [] { return S::row({}); }, S::search("50%", 1), {5, 3}},
        {"underscore is a wildcard", [] { return S::row({}); }, S::search("La_out", 3), {3}},
        {"a quote cannot end the literal", [] { return S::row({}); }, S::search("' OR 1=1 --", 1), {}},
        {"searched class", [] { return S::row({}); }, S::search("Main", 1, "XML2"), {4}},
        {"no extendedInfo, searched class",
         [] { return std::make_shared<UIListBoxSource>(QStringLiteral("bare"), 0); }, S::search("Main", 1, "XMTB"), {5}},
        {"the folder's class wins", [] { return S::row({{"class", "XMFD"}}); }, S::search("Amount", 1, "XMSS"), {1}},
        {"empty search text: no search, no class", [] { return S::row({}); }, S::search("", 1, "XMSC"), all},
    };
    // Text is matched as a LIKE pattern with a wildcard added at both ends, ignoring ASCII case.
    // So 50% finds clip 3 by its window and comment, and also clip 5 by "500 items". A class in
    // the search counts only where the folder names none: under the XMFD folder a search for class
    // XMSS still gives clip 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(QBHistory::getClips(c.row(), c.search)), c.expected);
    }
}

TEST_F(HistoryQuery, ConditionsComeInTheirOrderWithTheirValuesBound)
{
    // Builds the condition without running it, so the wording and the order of the values can be
    // checked on their own.
    const QBDataSource::Condition condition = QBHistory::queryBuilder(
        row({{"timefilter", 2}, {"class", "XMLO"}, {"class2", "XML2"}, {"favorites", true}}),
        search("it's", 1));
    // The parts come as mark, class, time and search, whatever the order in which the folder's
    // entries were given. The values are bound by position, so a change of this order must move
    // them too.
    EXPECT_EQ(condition.clause(),
              "where flag=1 and (class=? OR class=?) and timestamp >= datetime ('now','localtime', 'start of day', "
              "'-1 days') and timestamp < datetime ('now','localtime','start of day') and (window LIKE ? or comment "
              "LIKE ? or CAST(data AS TEXT) LIKE ?)");
    // The wildcards belong to the bound value, not to the statement: it's becomes %it's%, once for
    // each of the three searched columns. The mark and the time borders are written into the
    // clause and take no value.
    EXPECT_EQ(condition.values, (QVariantList{"XMLO", "XML2", "%it's%", "%it's%", "%it's%"}));
    // Without a folder row the clause is empty even when a search is given, which is why the list
    // then shows everything.
    EXPECT_EQ(QBHistory::queryBuilder(nullptr, search("x")).clause(), "");
}

TEST_F(HistoryQuery, RecentListsTheTenNewest)
{
    // The new rows get the ids 9 to 20 after the fixture's 8. Their mark is i % 2, so i = 1 marks
    // clip 10 and the even ids are the favourites among them.
    for (int i = 0; i < 12; ++i)
        open(historyPath())->execute("INSERT INTO cliphistory (class, flag, unread) VALUES ('XMSS', ?, 0)", {i % 2});
    // The presence of the entry limits the list, not its value: false gives the ten newest as
    // well.
    EXPECT_EQ(ids(QBHistory::getClips(row({{"recent", false}}))),
              (QList<qint64>{20, 19, 18, 17, 16, 15, 14, 13, 12, 11}));
    // The limit of ten applies after the favourites condition. The six marked new clips and the
    // older 3 and 1 make eight rows; picking favourites out of the ten newest would give only
    // five.
    EXPECT_EQ(ids(QBHistory::getClips(row({{"recent", true}, {"favorites", true}}))),
              (QList<qint64>{20, 18, 16, 14, 12, 10, 3, 1}));
}

TEST_F(HistoryQuery, UnreadCountsFollowTheFolders)
{
    // The unread clips are 1, 3, 5 and 7. Each folder counts those of them that its condition
    // selects: the layout folder holds 3 and 4, of which only 3 is unread.
    EXPECT_EQ(QBHistory::countUnread(nullptr), 4);
    EXPECT_EQ(QBHistory::countUnread(row({})), 4);
    EXPECT_EQ(QBHistory::countUnread(row({{"favorites", true}})), 2);
    EXPECT_EQ(QBHistory::countUnread(row({{"class", "XMLO"}, {"class2", "XML2"}})), 1);
    EXPECT_EQ(QBHistory::countUnread(row({{"timefilter", 1}})), 2);
    EXPECT_EQ(QBHistory::countUnread(row({{"class", "XMSS"}})), 0);
}

TEST_F(HistoryQuery, ListRowsCarryTheClipsMetadata)
{
    auto db = open(historyPath());
    // Clip 1 gets a name and a flag value other than 0 and 1, clip 2 a class code without a title
    // of its own, and clip 5 no class at all.
    db->execute("UPDATE cliphistory SET name = 'Amounts', flag = 2, comment = 'c', version = 'v3' WHERE _K1_ID = 1");
    db->execute("UPDATE cliphistory SET class = 'XMDF' WHERE _K1_ID = 2");
    db->execute("UPDATE cliphistory SET class = '' WHERE _K1_ID = 5");

    const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(row({}));
    ASSERT_EQ(rows.size(), 8);
    // From clip 8 down to clip 1: a name wins over the class title, an unknown code such as XMDF
    // stands for itself, and an empty class gives an empty title.
    EXPECT_EQ(titles(rows), (QStringList{"Custom functions", "Value Lists", "Scripts", "", "Layout elements",
                                         "Layout elements", "XMDF", "Amounts"}));
    const UIListBoxSource &named = *rows.last();
    EXPECT_EQ(named.type, 2);
    // The row's own id stays 0; the clip's id is found in the details, under "id".
    EXPECT_EQ(named.id, 0);
    EXPECT_EQ(named.info("id").toLongLong(), 1);
    EXPECT_EQ(named.info("class").toString(), "XMFD");
    EXPECT_EQ(named.info("flag").toBool(), false); // 2 is not a mark
    EXPECT_EQ(named.info("unread").toBool(), true);
    EXPECT_EQ(named.info("name").toString(), "Amounts");
    EXPECT_EQ(named.info("comment").toString(), "c");
    EXPECT_EQ(named.info("version").toString(), "v3");
    EXPECT_EQ(named.info("window").toString(), "Invoices");
    // The tooltip and the info both come from the clip's plain text, not from its XML data.
    EXPECT_EQ(named.info("tooltip").toString(), "text 1");
    EXPECT_EQ(named.info("info").toString(), "text 1");
    const QVariant stamp = named.info("timestamp");
    // The type is checked before the value, because toDateTime() would also convert a string and
    // hide a time stamp that was left as text.
    ASSERT_EQ(stamp.metaType(), QMetaType::fromType<QDateTime>());
    // Clip 1 was stored as the start of today plus ten hours in local time, so it must read back
    // as ten o'clock local time.
    EXPECT_EQ(stamp.toDateTime(), QDateTime(QDate::currentDate(), QTime(10, 0)));
    EXPECT_EQ(rows.first()->info("name").toString(), ""); // titled by its type, named nothing
}

TEST_F(HistoryQuery, AStatementThatCannotRunGivesNoRows)
{
    // With the table renamed, the store's statements name one that does not exist. The list comes
    // back empty and the count 0, so from these results alone a caller cannot tell the failure
    // from an empty history.
    open(historyPath())->execute("ALTER TABLE cliphistory RENAME TO elsewhere");
    EXPECT_TRUE(QBHistory::getClips(row({})).isEmpty());
    EXPECT_EQ(QBHistory::countUnread(nullptr), 0);
}

} // namespace

TEST_F(HistoryQuery, PagesGoOnBelowTheLastIdWithTheSameConditionsAndShortTexts)
{
    const struct {
        const char *name;
        UIListBoxSourcePtr row;
        toolkit::DictionaryPtr search;
        // Only clips with a smaller id are listed; 0 starts at the newest.
        qint64 below;
        // The largest number of rows, where 0 means no limit.
        int limit;
        QList<qint64> expected;
    } cases[] = {
        {"first page", row({}), nullptr, 0, 3, {8, 7, 6}},
        {"next page", row({}), nullptr, 6, 3, {5, 4, 3}},
        {"last page, short", row({}), nullptr, 3, 3, {2, 1}},
        {"no limit", row({}), nullptr, 5, 0, {4, 3, 2, 1}},
        {"a folder's condition", row({{"favorites", true}}), nullptr, 3, 5, {1}},
        {"a search", row({}), search("Main", 5), 5, 5, {4}},
        {"recent: one page of ten at most", row({{"recent", true}}), nullptr, 0, 0, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"recent: nothing below", row({{"recent", true}}), nullptr, 6, 3, {}},
    };
    // A page goes on from the last id of the one before: after 8, 7, 6 the call below 6 gives 5,
    // 4, 3. The recent folder is a single page, so asking it for clips below 6 gives nothing,
    // although older clips exist.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(QBHistory::getClipsPage(c.row, c.search, c.below, c.limit)), c.expected);
    }
    // Makes the text of the newest clip 50 characters longer than a page carries, so a page of one
    // row is enough to see it cut.
    open(historyPath())->execute("UPDATE cliphistory SET clipboardAsText = ? WHERE _K1_ID = 8",
                                 {QString(QBHistory::kListTextLength + 50, u'x')});
    const QList<UIListBoxSourcePtr> rows = QBHistory::getClipsPage(row({}), nullptr, 0, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->info(QStringLiteral("info")).toString().size(), QBHistory::kListTextLength);
    EXPECT_EQ(QBHistory::getClips(row({})).first()->info(QStringLiteral("info")).toString().size(),
              QBHistory::kListTextLength + 50) << "the full rows keep the whole text";
}

// What a shown list reads to follow the history without a reload: the clips above its newest
// row, and the marks of the clips between its oldest and newest, under the folder's condition.
TEST_F(HistoryQuery, TheClipsAboveARowAndTheMarksBetweenTwoFollowTheFoldersCondition)
{
    const struct {
        const char *name;
        UIListBoxSourcePtr row;
        // The id of the newest row already shown, which is itself left out; 0 stands for a list
        // that shows nothing yet.
        qint64 above;
        QList<qint64> expected;
    } above[] = {
        {"all, above the newest", row({}), 8, {}},
        {"all, above 5", row({}), 5, {8, 7, 6}},
        {"all, an empty list", row({}), 0, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"favourites above 1", row({{"favorites", true}}), 1, {3}},
        {"a class", row({{"class", "XMTB"}}), 4, {5}},
    };
    for (const auto &c : above) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(QBHistory::getClipsAbove(c.row, nullptr, c.above)), c.expected);
        // The same rows, texts and marks as the pages give.
        const QList<UIListBoxSourcePtr> page = QBHistory::getClipsPage(c.row, nullptr, 0, int(c.expected.size()));
        const QList<UIListBoxSourcePtr> rows = QBHistory::getClipsAbove(c.row, nullptr, c.above);
        // Fields are compared only for the case above 0. There both calls return the same eight
        // clips in the same order, so an index means the same clip in both lists.
        for (qsizetype i = 0; i < rows.size() && c.above == 0; ++i) {
            EXPECT_EQ(rows.at(i)->title, page.at(i)->title);
            EXPECT_EQ(rows.at(i)->info(QStringLiteral("info")), page.at(i)->info(QStringLiteral("info")));
            EXPECT_EQ(rows.at(i)->info(QStringLiteral("unread")), page.at(i)->info(QStringLiteral("unread")));
        }
    }

    // Writes each clip's marks as its id followed by u for unread and f for favourite, so 3uf is
    // clip 3 with both. Both bounds are included: 3 to 5 gives the clips 5, 4 and 3.
    const auto marks = [](const UIListBoxSourcePtr &folder, qint64 lowest, qint64 highest) {
        QStringList texts;
        // Starts as false, so the check after the loop holds only if getMarks() reported success
        // itself. An empty result alone would not show that.
        bool ok = false;
        for (const QBHistory::RowMarks &m : QBHistory::getMarks(folder, nullptr, lowest, highest, &ok))
            texts << QStringLiteral("%1%2%3").arg(m.id).arg(m.unread ? "u" : "").arg(m.flag ? "f" : "");
        EXPECT_TRUE(ok);
        return texts.join(u' ');
    };
    EXPECT_EQ(marks(row({}), 1, 8), "8 7u 6 5u 4 3uf 2 1uf");
    EXPECT_EQ(marks(row({}), 3, 5), "5u 4 3uf");
    EXPECT_EQ(marks(row({{"favorites", true}}), 1, 8), "3uf 1uf");
    EXPECT_EQ(marks(row({{"timefilter", 1}}), 1, 8), "5u 1uf");
}

// A long list keeps per row only its fields until something reads the row's details, and the
// details then hold what the fields gave: the texts that repeat over the rows held once, each
// row's own texts (short, long and not ASCII) and time stamps of every form read back alike,
// also for a row read after the rest of its list is gone.
TEST_F(HistoryQuery, LongListsHoldTheirRowsFieldsUntilTheirDetailsAreRead)
{
    constexpr int kRows = 1200;
    const QString longText(30000, u'\u00e9'); // larger than a block of the list's texts
    // Below 600 the clips share seven window names, so 10 and 17 both have "Window 3"; from 600 on
    // each has a name of its own.
    const auto window = [](int i) { return i < 600 ? QStringLiteral("Window %1").arg(i % 7) : QStringLiteral("Own %1").arg(i); };
    // Each third clip has no name and is titled by its class. Of the others, those whose id
    // divides by 4 get a name of their own and the rest share one, so 10 and 22 have the same
    // title.
    const auto name = [](int i) { return i % 3 == 0 ? QString() : QStringLiteral("Na\u00efve %1").arg(i % 4 == 0 ? i : 1); };
    const auto time = [](int i) {
        switch (i % 50) {
        case 1: return QStringLiteral("2026-03-01T08:30:15.250");
        case 2: return QStringLiteral("no time");
        default: return QStringLiteral("2026-03-01 %1:%2:00").arg(i % 24, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
        }
    };
    {
        auto db = open(historyPath());
        db->execute("DELETE FROM cliphistory");
        // One transaction for the 1200 inserts, so they are committed together and not one by one.
        // The block ends before the list is read.
        toolkit::Transaction transaction(*db);
        for (int i = 1; i <= kRows; ++i) {
            ASSERT_TRUE(db->execute(
                QStringLiteral("INSERT INTO cliphistory (_K1_ID, class, flag, unread, window, comment, version, "
                               "data, timestamp, clipboardAsText, name) VALUES (?, ?, ?, ?, ?, ?, ?, '<x/>', ?, ?, ?)"),
                {i, i % 2 ? "XMSS" : "XMFD", i % 5 == 0 ? 1 : 0, i % 3 == 0 ? 1 : 0, window(i),
                 QStringLiteral("comment \u2713 %1").arg(i), i % 2 ? "19.0" : "21.1", time(i),
                 i == 700 ? longText : QStringLiteral("text %1").arg(i), name(i)}));
        }
        ASSERT_TRUE(transaction.commit());
    }

    QList<UIListBoxSourcePtr> rows = QBHistory::getClips(row({}));
    ASSERT_EQ(rows.size(), kRows);
    // This has to come before the first info() call, which turns a row's fields into details and
    // ends the pending state. The title can be read without doing so.
    for (const UIListBoxSourcePtr &listed : rows)
        ASSERT_NE(QBDataSource::pendingClipRow(listed->extendedInfo), nullptr) << listed->title.toStdString();
    // The ids run without gaps from 1 to kRows and the newest comes first, so the row of an id is
    // at kRows - id: clip 1200 at 0, clip 10 at 1190.
    const auto fieldsOf = [&](int id) { return QBDataSource::pendingClipRow(rows[kRows - id]->extendedInfo); };
    // Compares addresses, not texts: equal strings held twice would fail here.
    EXPECT_EQ(&fieldsOf(10)->window(), &fieldsOf(17)->window()) << "a repeated window name is held once";
    EXPECT_EQ(&fieldsOf(10)->classCode(), &fieldsOf(12)->classCode());
    EXPECT_EQ(rows[kRows - 10]->title.constData(), rows[kRows - 22]->title.constData()) << "repeated titles shared";

    // Every 97th row is read, then the row of the long text after the rest of its list is gone.
    const UIListBoxSourcePtr kept = rows[kRows - 700];
    QList<int> read;
    for (int id = 97; id <= kRows; id += 97)
        read << id;
    // Has to be last: its turn clears the list, and the other ids are looked up there.
    read << 700;
    for (const int id : read) {
        SCOPED_TRACE(id);
        if (id == 700)
            rows.clear();
        const UIListBoxSource &r = id == 700 ? *kept : *rows[kRows - id];
        QDateTime when;
        // Looks at the fields without making the details, and gives the row's time stamp through
        // the second argument. The checks on these fields all stand before the first info() call
        // below.
        const QBDataSource::ClipRowFields *fields = QBDataSource::pendingClipRow(r.extendedInfo, &when);
        ASSERT_NE(fields, nullptr);
        const QString text = id == 700 ? longText : QStringLiteral("text %1").arg(id);
        EXPECT_EQ(fields->plainText(), text);
        EXPECT_EQ(fields->id, id);
        const QDateTime stamp = QBDataSource::dateTimeFromSql(time(id));
        EXPECT_EQ(when, stamp);
        EXPECT_EQ(when.isValid(), id % 50 != 2);

        EXPECT_EQ(r.info("id").toLongLong(), id); // makes the details
        EXPECT_EQ(QBDataSource::pendingClipRow(r.extendedInfo), nullptr);
        // The title is settled when the list is built: the clip's name, or the title of its class
        // where the name is empty, as for clip 582.
        EXPECT_EQ(r.title, name(id).isEmpty() ? QBClip::GetClipClassName(id % 2 ? "XMSS" : "XMFD") : name(id));
        EXPECT_EQ(r.info("class").toString(), id % 2 ? "XMSS" : "XMFD");
        EXPECT_EQ(r.info("flag").toBool(), id % 5 == 0);
        EXPECT_EQ(r.info("unread").toBool(), id % 3 == 0);
        EXPECT_EQ(r.info("window").toString(), window(id));
        EXPECT_EQ(r.info("comment").toString(), QStringLiteral("comment \u2713 %1").arg(id));
        EXPECT_EQ(r.info("version").toString(), id % 2 ? "19.0" : "21.1");
        EXPECT_EQ(r.info("info").toString(), text);
        EXPECT_EQ(r.info("tooltip").toString(), text);
        EXPECT_EQ(r.info("name").toString(), name(id));
        EXPECT_EQ(r.info("timestamp").toDateTime(), stamp);
        EXPECT_EQ(r.info("timestamp").toDateTime().time(), stamp.time()); // the wall-clock time too
    }
}

// A long list's rows and details lie in huge blocks of many rows: a row kept after its list,
// and a row's details kept after the row, stay whole; the blocks wait for the next long list
// once the last of them goes, until the idle trim gives them back.
TEST_F(HistoryQuery, ARowOrItsDetailsKeptAfterALongListStayWholeAndItsBlocksComeBack)
{
    constexpr int kRows = 12000; // more than fits in the blocks before the huge ones and in one huge one
    {
        auto db = open(historyPath());
        db->execute("DELETE FROM cliphistory");
        toolkit::Transaction transaction(*db);
        toolkit::Statement insert = db->prepare(QStringLiteral(
            "INSERT INTO cliphistory (_K1_ID, class, window, comment, timestamp, clipboardAsText, name) "
            "VALUES (?, 'XMFD', ?, ?, '2026-03-01 08:30:15', ?, ?)"));
        for (int i = 1; i <= kRows; ++i) {
            // One prepared statement serves all the rows. SQLite takes new values only after the
            // statement was reset, so the reset below has to follow each run.
            insert.bindAll({i, QStringLiteral("Window %1").arg(i % 9), QStringLiteral("comment %1").arg(i),
                            QStringLiteral("text %1").arg(i), QStringLiteral("clip %1").arg(i)});
            ASSERT_TRUE(insert.exec());
            insert.reset();
        }
        ASSERT_TRUE(transaction.commit());
    }
    // Gives back blocks left over from earlier work, so that the counts of spare blocks below
    // start from zero.
    toolkit::trimHeap();
    ASSERT_EQ(toolkit::spareHugeBlockCount(), 0u);

    // Both are declared outside the block that holds the list, so that they outlive it.
    UIListBoxSourcePtr keptRow;
    toolkit::DictionaryPtr keptDetails;
    {
        const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(row({}));
        ASSERT_EQ(rows.size(), kRows);
        keptRow = rows[kRows - 3000];                    // id 3000: in a huge block
        // Keeps the details without their row, which goes with the list. Nothing has read them
        // yet, so the lookups further down must still find the fields they are made from.
        keptDetails = rows[kRows - 11999]->extendedInfo; // id 11999: newest first, in the first block
        EXPECT_EQ(rows[0]->info("id").toLongLong(), kRows);
        EXPECT_EQ(rows[kRows - 1]->title, QStringLiteral("clip 1"));
    }
    EXPECT_EQ(keptRow->title, QStringLiteral("clip 3000"));
    EXPECT_EQ(keptRow->info("comment").toString(), QStringLiteral("comment 3000"));
    EXPECT_EQ(keptRow->info("info").toString(), QStringLiteral("text 3000"));
    // 3000 leaves 3 when divided by 9, hence this window name.
    EXPECT_EQ(keptRow->info("window").toString(), QStringLiteral("Window 3"));
    EXPECT_EQ(keptDetails->lookup("id").toLongLong(), 11999);
    EXPECT_EQ(keptDetails->lookup("tooltip").toString(), QStringLiteral("text 11999"));
    EXPECT_EQ(keptDetails->lookup("timestamp").toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15)));
    // Another list while the first one's blocks are held takes blocks of its own.
    EXPECT_EQ(QBHistory::getClips(row({{"class", "XMFD"}})).size(), kRows);
    // Counted after the list of the line above is gone, so what its blocks add to the spare ones
    // is already included. A further rise can then come only from the two kept objects.
    const std::size_t spareWhileKept = toolkit::spareHugeBlockCount();
    // The row and the details may keep different blocks in use, so both are let go before the
    // count is compared.
    keptRow.reset();
    keptDetails.reset();
    EXPECT_GT(toolkit::spareHugeBlockCount(), spareWhileKept) << "the kept blocks came back";
    toolkit::trimHeap();
    EXPECT_EQ(toolkit::spareHugeBlockCount(), 0u);
}

// A list read a page at a time, as the HISTORY list reads it, fills its blocks as the whole list
// read at once does: not a set of blocks for small lists for each page of 500 rows.
TEST_F(HistoryQuery, PagesOfALongListGoOnInTheBlocksOfThePageBefore)
{
    constexpr int kRows = 12000;
    constexpr int kPage = 500;
    {
        auto db = open(historyPath());
        db->execute("DELETE FROM cliphistory");
        toolkit::Transaction transaction(*db);
        toolkit::Statement insert = db->prepare(QStringLiteral(
            "INSERT INTO cliphistory (_K1_ID, class, timestamp, clipboardAsText, name) "
            "VALUES (?, 'XMSS', '2026-03-01 08:30:15', ?, ?)"));
        for (int i = 1; i <= kRows; ++i) {
            insert.bindAll({i, QStringLiteral("text %1").arg(i), QStringLiteral("clip %1").arg(i)});
            ASSERT_TRUE(insert.exec());
            insert.reset();
        }
        ASSERT_TRUE(transaction.commit());
    }
    // Adds the huge blocks to the heap's own figure, since a list's rows can lie in either.
    // Leaving one out would make the two ways of reading the list look different merely because of
    // where their rows went.
    const auto bytesInUse = [] { return toolkit::heapSample().inUse + toolkit::hugeBlocksInUse() * toolkit::kHugeBlockBytes; };
    const auto search = std::make_shared<toolkit::Dictionary>();
    toolkit::trimHeap();
    std::size_t whole = 0;
    {
        const std::size_t before = bytesInUse();
        // The limit is one more than the number of rows, so this single page holds the whole list.
        const QList<UIListBoxSourcePtr> rows = QBHistory::getClipsPage(row({}), search, 0, kRows + 1);
        ASSERT_EQ(rows.size(), kRows);
        // Taken while the rows are still alive; after the closing brace the difference would no
        // longer show what they occupy.
        whole = bytesInUse() - before;
    }
    // Trimmed as before the first measurement, so both start without spare blocks from earlier
    // lists.
    toolkit::trimHeap();
    const std::size_t before = bytesInUse();
    QList<UIListBoxSourcePtr> pages;
    // Reads until a page comes back empty. The first page ends at clip 11501, the next starts at
    // 11500, and after 24 full pages the 25th call finds nothing and ends the loop.
    for (qint64 below = 0;;) {
        const QList<UIListBoxSourcePtr> page = QBHistory::getClipsPage(row({}), search, below, kPage);
        if (page.isEmpty())
            break;
        pages << page;
        // Reading the id makes the details of the last row of each page, so those few rows take
        // more room than rows nobody read.
        below = page.last()->info("id").toLongLong();
    }
    ASSERT_EQ(pages.size(), kRows);
    EXPECT_EQ(pages.first()->title, QStringLiteral("clip 12000"));
    EXPECT_EQ(pages.last()->title, QStringLiteral("clip 1"));
    // The first row of the second page, clip 11500: the pages join without a gap or a repeated
    // clip.
    EXPECT_EQ(pages[kPage]->info("tooltip").toString(), QStringLiteral("text %1").arg(kRows - kPage));
    // The pages are still held here, as the whole list was when it was measured.
    const std::size_t paged = bytesInUse() - before;
    // Leaves a fifth more for the paged list, as its size need not match exactly. A fresh set of
    // small blocks for each of the 24 pages is what this limit is there to catch.
    EXPECT_LT(double(paged), 1.2 * double(whole)) << "the pages' rows take what the whole list's take";
}

// Details that were cleared or replaced before anything read them are no longer a row's fields.
TEST_F(HistoryQuery, ClearedOrReplacedDetailsAreNoLongerPending)
{
    const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(row({}));
    ASSERT_GE(rows.size(), 2);
    // Clears the details before anything read them. The row's stored fields must go too, or a
    // later read would fill the details again.
    rows[0]->extendedInfo->clear();
    EXPECT_EQ(QBDataSource::pendingClipRow(rows[0]->extendedInfo), nullptr);
    EXPECT_EQ(rows[0]->extendedInfo->count(), 0);
    *rows[1]->extendedInfo = toolkit::Dictionary{{"id", 99}};
    EXPECT_EQ(QBDataSource::pendingClipRow(rows[1]->extendedInfo), nullptr);
    // The new details are read as they are; the clip's own id from the list must not come back.
    EXPECT_EQ(rows[1]->info("id").toLongLong(), 99);
    // A row that was left alone is still pending, so clearing or replacing details touches only
    // the row it was done to.
    EXPECT_NE(QBDataSource::pendingClipRow(rows[2]->extendedInfo), nullptr);
}
