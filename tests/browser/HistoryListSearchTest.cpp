// A search of the history clip list: the clips it shows are those of the history's search
// statement, newest first, however far apart their ids lie and in however many reads the list
// goes through the history; ASCII letters match whatever their case, every other character
// (accented letters too) only as it is, "%" and "_" as LIKE's wildcards. A search without a hit
// says so in the list only once it has been through every clip.
#include "ClipListsFixture.h"

#include "browser/ClipListRows.h"

using namespace cltest;

namespace {

// Further apart than the ids one read of a search covers, so that each read meets at most one of
// these rows and the list reads on, turn after turn.
constexpr qint64 kGap = 5'000'000;

struct StoredRow {
    qint64 id;
    const char *classCode;
    const char *window;
    const char *comment;
    const char *text; // inside the XML's Text element
};

const StoredRow kRows[] = {
    {2 * kGap, "XMFD", "Invoices", "", "Amount"},
    {3 * kGap, "XMSS", "INVOICE LINES", "Café au lait", "Go to Layout"},
    {4 * kGap, "XMSS", "Main", "café", "Set Field"},
    {5 * kGap, "XMSS", "Main", "naïve", "Straße 50% off"},
    {6 * kGap, "XMFD", "Ünits", "", "amounts_total"},
    {7 * kGap, "XMSC", "Scripts", "", "CAFÉ"},
    {8 * kGap, "XMSS", "O'Brien", "it's", "Commit Records"},
};

// A block of neighbours, more of them than the list's first page.
constexpr qint64 kBlockFirst = 9 * kGap;
constexpr int kBlockRows = QBHistoryClipListBox::kFirstPage + 7;

} // namespace

class HistoryListSearch : public ClipListsFixture {
protected:
    void SetUp() override
    {
        ClipListsFixture::SetUp();
        recordCopy(mwtest::fieldXml(QStringLiteral("Seed")), false); // id 1; creates the file
        toolkit::Database db;
        ASSERT_TRUE(db.open(QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/QuillboxClipDB")));
        toolkit::Transaction transaction(db);
        toolkit::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO cliphistory (_K1_ID, flag, unread, preview, window, timestamp, class, data, comment, version, "
            "clipboardAsText, author, name) VALUES (?, 0, 0, '', ?, datetime('now', 'localtime'), ?, ?, ?, '1', ?, "
            "'test', '')"));
        const auto store = [&](qint64 id, const QString &classCode, const QString &window, const QString &comment,
                               const QString &text) {
            // The XML as the recorder stores it: bytes, which the search reads as text.
            insert.bindAll({id, window, classCode,
                            QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Text>%1</Text></fmxmlsnippet>")
                                .arg(text)
                                .toUtf8(),
                            comment, text});
            ASSERT_TRUE(insert.exec()) << db.error().toStdString();
            insert.reset();
        };
        for (const StoredRow &r : kRows)
            store(r.id, QString::fromLatin1(r.classCode), QString::fromUtf8(r.window), QString::fromUtf8(r.comment),
                  QString::fromUtf8(r.text));
        for (int i = 0; i < kBlockRows; ++i)
            store(kBlockFirst + i, QStringLiteral("XMSS"), QStringLiteral("Block"), QString(), QStringLiteral("block row"));
        ASSERT_TRUE(transaction.commit());
    }

    static QList<qint64> block()
    {
        QList<qint64> ids;
        for (int i = kBlockRows - 1; i >= 0; --i)
            ids.append(kBlockFirst + i);
        return ids;
    }
};

TEST_F(HistoryListSearch, ShowsTheRowsOfTheSearchStatementWithItsCaseAndAccentRulesReadInStretches)
{
    const QList<qint64> blockIds = block();
    const struct {
        const char *name;
        UIListBoxSourcePtr folder;
        const char *text;
        qint64 field;
        const char *searchedClass;
        QList<qint64> expected;
    } cases[] = {
        {"ASCII letters in any case", historyFolder(), "invoice", 1, "", {3 * kGap, 2 * kGap}},
        {"the same in capitals", historyFolder(), "INVOICE", 1, "", {3 * kGap, 2 * kGap}},
        {"an accented letter only as it is", historyFolder(), "café", 1, "", {4 * kGap, 3 * kGap}},
        {"its capital is another letter", historyFolder(), "CAFÉ", 1, "", {7 * kGap}},
        {"no letter stands for its accented one", historyFolder(), "cafe", 1, "", {}},
        {"ASCII folded around a letter that is not", historyFolder(), "STRAßE", 1, "", {5 * kGap}},
        {"ß is no ss", historyFolder(), "strasse", 1, "", {}},
        {"Ü only as it is", historyFolder(), "ünits", 1, "", {}},
        {"percent is a wildcard", historyFolder(), "50%off", 1, "", {5 * kGap}},
        {"underscore is a wildcard", historyFolder(), "go_to", 1, "", {3 * kGap}},
        {"a quote as it is", historyFolder(), "o'brien", 1, "", {8 * kGap}},
        {"the window only", historyFolder(), "main", 2, "", {5 * kGap, 4 * kGap}},
        {"the XML only", historyFolder(), "amount", 3, "", {6 * kGap, 2 * kGap}},
        {"the comment only", historyFolder(), "AU LAIT", 4, "", {3 * kGap}},
        {"the searched class", historyFolder(), "a", 1, "XMFD", {6 * kGap, 2 * kGap, 1}},
        {"a folder of one kind", historyFolder({{"class", "XMSC"}}), "É", 1, "", {7 * kGap}},
        {"more hits than a first page", historyFolder(), "BLOCK ROW", 1, "", blockIds},
        {"no hit", historyFolder(), "qzxjvk", 1, "", {}},
        {"the recent folder: its ten newest hits, in one read", historyFolder({{"recent", true}}), "block row", 1, "",
         blockIds.mid(0, 10)},
    };
    MainWindow &w = window();
    QBClipListController &controller = *w.theQBClipListController();
    QBHistoryClipListBox &list = showHistory();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        controller.setSource(c.folder);
        controller.searchClass = QString::fromLatin1(c.searchedClass);
        controller.searchField = c.field;
        controller.handleSearch(QString::fromUtf8(c.text), true);
        if (!c.folder->extendedInfo->hasKey(QStringLiteral("recent"))) {
            ASSERT_TRUE(list.isLoading()) << "read in stretches, over turns of the event loop";
            EXPECT_FALSE(list.rowsComplete());
        }
        list.finishLoading();
        EXPECT_TRUE(list.rowsComplete());
        EXPECT_EQ(rowIds(list), c.expected);
        // The rows of the whole statement, read at once.
        const auto search = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{
            {"searchString", QString::fromUtf8(c.text)}, {"class", QString::fromLatin1(c.searchedClass)}, {"field", c.field}});
        QList<qint64> whole;
        for (const UIListBoxSourcePtr &row : QBHistory::getClips(c.folder, search))
            whole.append(ClipListRows::recordId(row).value_or(0));
        EXPECT_EQ(rowIds(list), whole);
        EXPECT_FALSE(list.EmptyText().isEmpty()) << "a search is shown";
    }
    controller.searchClass.clear();
    controller.searchField = 1;
}

// A new text typed while the list still reads the last one's rows drops them: the list shows
// the new search's rows alone. The list says nothing of an empty result until it is done.
TEST_F(HistoryListSearch, ANewTextDropsTheReadOfTheLastAndTheEmptyLineWaitsForTheEnd)
{
    QBClipListController &controller = *window().theQBClipListController();
    QBHistoryClipListBox &list = showHistory();
    controller.handleSearch(QStringLiteral("block"), true);
    ASSERT_TRUE(list.isLoading());
    controller.handleSearch(QStringLiteral("INVOICE"), true);
    list.finishLoading();
    EXPECT_EQ(rowIds(list), (QList<qint64>{3 * kGap, 2 * kGap}));

    controller.handleSearch(QStringLiteral("nothing holds this"), true);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_FALSE(list.rowsComplete()) << "no answer yet while clips are still to be read";
    list.finishLoading();
    EXPECT_TRUE(list.rowsComplete());
    EXPECT_EQ(list.EmptyText(), QStringLiteral("No clips match the search."));

    // The folder again, unfiltered, without the line.
    controller.handleSearch(QString(), false);
    list.finishLoading();
    EXPECT_EQ(list.ListCount(), 1 + int(std::size(kRows)) + kBlockRows);
    EXPECT_TRUE(list.EmptyText().isEmpty());
}
