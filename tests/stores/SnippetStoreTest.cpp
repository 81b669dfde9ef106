// The snippet library: saving and loading snippets, their list rows and order, the query
// builder, and the folders.
#include "StoresTestSupport.h"

using namespace storestest;

namespace {

// Saves snippets and folders through QBSnippets and checks them as loaded clips, as list rows and
// as raw columns read over a separate connection. Places in the library are asked for with a row
// whose info holds the folder id, where 0 is the top level, and a search can narrow the result
// further. The tests of lists and searches look at titles and ids, while the query builder test
// pins down the SQL text and its bound values. Expected ids follow the order of saving, so
// inserting a save into a test shifts the numbers after it.
class SnippetStore : public StoreFixture {
protected:
    static QBSnippetsClipPtr snippet(const QString &name, const QString &xml = kFieldXml, qint64 folder = 0)
    {
        auto clip = std::make_shared<QBSnippetsClip>();
        // The XML given here settles the clip's class, on which the sorting and the class filters
        // depend.
        EXPECT_TRUE(clip->setClipboard(xml, false));
        clip->SnippetsName = name;
        clip->folderid = folder;
        clip->clipAuthor = "ada";
        // Made from the name, so that a test can predict the tooltip; a snippet with an empty name
        // gets "info of " with nothing behind it.
        clip->clipInfo = "info of " + name;
        clip->clipTimeStamp = QDateTime(QDate(2023, 11, 2), QTime(8, 30, 0));
        return clip;
    }

    QVariant cell(qint64 id, const QString &expression)
    {
        return open(snippetsPath())->scalar("SELECT " + expression + " FROM snippets WHERE _K1_ID = ?", {id});
    }
};

TEST_F(SnippetStore, ASavedSnippetLoadsWithEverythingItHad)
{
    // The quote in the name must pass through the SQL unharmed. No folder 7 has been created: a
    // snippet can be stored with a folder number that has no folder row.
    const QBSnippetsClipPtr clip = snippet("O'Brien's fields", kFieldXml, 7);
    clip->comment = "keep";
    clip->clipPreview = QImage(5, 2, QImage::Format_ARGB32);
    ASSERT_TRUE(clip->saveClip(false));
    EXPECT_EQ(cell(clip->id, "typeof(data)").toString(), "blob");
    EXPECT_EQ(cell(clip->id, "typeof(listprefs)").toString(), "null");
    EXPECT_EQ(cell(clip->id, "timestamp").toString(), "2023-11-02 08:30:00");

    const QBSnippetsClipPtr loaded = QBSnippets::getClipAsSnippetsClip(clip->id);
    EXPECT_EQ(loaded->id, clip->id);
    EXPECT_EQ(loaded->SnippetsName, "O'Brien's fields");
    EXPECT_EQ(loaded->folderid, 7);
    EXPECT_EQ(loaded->comment, "keep");
    EXPECT_EQ(loaded->clipAuthor, "ada");
    EXPECT_EQ(loaded->clipInfo, "info of O'Brien's fields");
    EXPECT_EQ(loaded->clipClass(), "XMFD");
    EXPECT_EQ(loaded->clipTimeStamp, clip->clipTimeStamp);
    EXPECT_EQ(loaded->clipPreview.size(), QSize(5, 2));
    // The NULL in listprefs comes back as a null pointer, not as an empty dictionary.
    EXPECT_FALSE(loaded->listboxSettings);
}

TEST_F(SnippetStore, UpdatesRewriteTheirColumnsOnly)
{
    const QBSnippetsClipPtr clip = snippet("a");
    ASSERT_TRUE(clip->saveClip(false));
    const qint64 id = clip->id;

    clip->setClipboard(kStepXml, true);
    // Moved by a year to show that neither of the two saves below rewrites the time; the column
    // still reads 2023 at the end.
    clip->clipTimeStamp = clip->clipTimeStamp.addYears(1);
    clip->folderid = 3;
    clip->setClipName("b"); // the metadata: name and folder go, the XML stays
    EXPECT_EQ(cell(id, "name || '/' || _K2_FOLDERID").toString(), "b/3");
    // Surname occurs in the field XML that was saved first, so the step XML set above has not been
    // written yet. The full save that follows brings it in.
    EXPECT_TRUE(cell(id, "CAST(data AS TEXT)").toString().contains("Surname"));

    ASSERT_TRUE(clip->saveClip(false));
    EXPECT_EQ(clip->id, id);
    EXPECT_EQ(open(snippetsPath())->scalar("SELECT count(*) FROM snippets").toInt(), 1);
    EXPECT_EQ(cell(id, "typeof(data)").toString(), "text");
    EXPECT_TRUE(cell(id, "data").toString().contains("<Step"));
    EXPECT_EQ(cell(id, "class").toString(), "XMFD"); // a clip keeps the type it first had
    EXPECT_EQ(cell(id, "timestamp").toString(), "2023-11-02 08:30:00");

    QBSnippets::Delete(clip);
    EXPECT_FALSE(clip->saveClip(false)); // its row is gone: nothing is brought back
    // The table is empty at this point, yet the new snippet gets the next number and not the one
    // that was deleted.
    EXPECT_EQ(QBSnippets::save(snippet("c"), false), id + 1);
}

TEST_F(SnippetStore, RowsSortNamedBeforeUnnamedByteByByte)
{
    const struct {
        const char *name;
        QString xml;
    } snippets[] = {{"beta", kFieldXml}, {"Alpha", kFieldXml}, {"", kFieldXml},         {"alpha", kFieldXml},
                    {"\u00C4rger", kFieldXml}, {"{brace}", kFieldXml}, {"same", kStepXml}, {"same", kFieldXml},
                    {"same", kFieldXml}};
    // Saved in the order listed, so the ids run from 1 to 9, and the three snippets named same are
    // 7 (steps), 8 and 9 (fields).
    for (const auto &s : snippets)
        ASSERT_GT(QBSnippets::save(snippet(QString::fromUtf8(s.name), s.xml), false), 0);

    const QList<UIListBoxSourcePtr> rows = QBSnippets::getClips(row({{"id", 0}}), nullptr);
    // Names compare by their UTF-8 bytes: A (0x41) comes before a (0x61), { (0x7B) after every
    // letter, and the umlaut (0xC3 first) last. The empty name takes a place behind the plain
    // letters but ahead of the brace.
    EXPECT_EQ(titles(rows), (QStringList{"Alpha", "alpha", "beta", "same", "same", "same", "", "{brace}",
                                         QString::fromUtf8("\u00C4rger")}));
    // Same name: the class code, then the newest first.
    EXPECT_EQ(ids(rows).mid(3, 3), (QList<qint64>{9, 8, 7}));
}

TEST_F(SnippetStore, RowsCarryTheSnippetsMetadata)
{
    const QBSnippetsClipPtr clip = snippet("");
    clip->comment = "c";
    clip->sourceWindowName = "w";
    ASSERT_TRUE(clip->saveClip(false));
    const QList<UIListBoxSourcePtr> rows = QBSnippets::getClips(row({{"id", 0}}));
    ASSERT_EQ(rows.size(), 1);
    const UIListBoxSource &r = *rows.first();
    EXPECT_EQ(r.title, "");
    EXPECT_EQ(r.type, 2);
    // The row's own id member stays 0; the snippet's id travels in the info values, and code that
    // opens a snippet from a row has to take it from there.
    EXPECT_EQ(r.id, 0);
    // The type is checked apart from the value, because toLongLong would also convert an int or a
    // string without complaint.
    EXPECT_EQ(r.info("id").metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(r.info("id").toLongLong(), clip->id);
    EXPECT_EQ(r.info("class").toString(), "XMFD");
    EXPECT_EQ(r.info("timestamp").toDateTime(), clip->clipTimeStamp);
    EXPECT_EQ(r.info("comment").toString(), "c");
    EXPECT_EQ(r.info("version").toString(), "1");
    EXPECT_EQ(r.info("window").toString(), "w");
    EXPECT_EQ(r.info("name").toString(), "");
    EXPECT_EQ(r.info("tooltip").toString(), "info of ");
    EXPECT_EQ(r.info("info").toString(), r.info("tooltip").toString());
    EXPECT_EQ(r.info("author").toString(), "ada");
}

TEST_F(SnippetStore, RowsOfAPlaceOfTheLibrary)
{
    QBSnippets::save(snippet("top"), false);
    QBSnippets::save(snippet("in three", kFieldXml, 3), false);
    QBSnippets::save(snippet("in four", kStepXml, 4), false);
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 0}}))), QStringList{"top"});
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 3}}))), QStringList{"in three"});
    // Without a row the search is not applied at all, so every snippet of every folder is listed.
    // The query builder's case "no row, a search" shows the same as an empty clause.
    EXPECT_EQ(titles(QBSnippets::getClips(nullptr, search("in"))), (QStringList{"in four", "in three", "top"}));
    // A row with a class and no folder id looks through all folders, and so finds the step snippet
    // in folder 4.
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"class", "XMSS"}}))), QStringList{"in four"});
}

TEST_F(SnippetStore, SearchesMatchTextLiterallyExceptForWildcards)
{
    auto a = snippet("a");
    a->comment = "O'Brien";
    auto b = snippet("b");
    b->sourceWindowName = "500 rows";
    auto c = snippet("c", kStepXml);
    c->comment = "50 percent";
    for (const auto &clip : {a, b, c})
        ASSERT_TRUE(clip->saveClip(false));
    const UIListBoxSourcePtr root = row({{"id", 0}});
    // The number picks the column searched: 4 the comment, 2 the window, 3 the XML, and 1 all
    // three together.
    EXPECT_EQ(titles(QBSnippets::getClips(root, search("O'Brien", 4))), QStringList{"a"});
    // The field XML of a and b holds O'Brien too.
    EXPECT_EQ(titles(QBSnippets::getClips(root, search("o'brien", 1))), (QStringList{"a", "b"}));
    EXPECT_EQ(titles(QBSnippets::getClips(root, search("O'Brien", 2))), QStringList{});
    // A percent sign typed by the user stays a wildcard: the pattern becomes %50%%, which fits
    // both "500 rows" and "50 percent".
    EXPECT_EQ(titles(QBSnippets::getClips(root, search("50%", 1))), (QStringList{"b", "c"}));
    EXPECT_EQ(titles(QBSnippets::getClips(root, search("Surname", 3))), (QStringList{"a", "b"}));
    EXPECT_EQ(titles(QBSnippets::getClips(root, search("50", 1, "XMSS"))), QStringList{"c"});
    // An empty search text switches off the whole search, its class included, so the field
    // snippets are listed despite XMSS.
    EXPECT_EQ(titles(QBSnippets::getClips(root, search("", 1, "XMSS"))), (QStringList{"a", "b", "c"}));
    // The row's class takes precedence over the one in the search: XMFD leaves b, while XMSS would
    // have left c.
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 0}, {"class", "XMFD"}}), search("50", 1, "XMSS"))),
              QStringList{"b"});
}

TEST_F(SnippetStore, QueryBuilderGivesTheConditionTextsWithBoundValues)
{
    struct Case {
        const char *name;
        UIListBoxSourcePtr row;
        toolkit::DictionaryPtr search;
        QString clause;
        QVariantList values;
    };
    // Expected for search number 1. It holds three placeholders, so the same pattern has to appear
    // three times among the values.
    const QString allThree = "(window LIKE ? or comment LIKE ? or CAST(data AS TEXT) LIKE ?)";
    const Case cases[] = {
        {"neither", nullptr, nullptr, "", {}},
        {"no row, a search", nullptr, search("Invoice", 3), "", {}},
        {"root row", row({{"id", 0}}), nullptr, "where _K2_FOLDERID=0", {}},
        {"bare row, contents", std::make_shared<UIListBoxSource>("bare", 0), search("Invoice", 3),
         "where CAST(data AS TEXT) LIKE ?", {"%Invoice%"}},
        {"quote", row({{"id", 5}}), search("O'Brien", 1), "where _K2_FOLDERID=5 and " + allThree,
         {"%O'Brien%", "%O'Brien%", "%O'Brien%"}},
        {"every part", row({{"id", 2}, {"class", "XMSC"}, {"timefilter", 1}}), search("x", 2, "XMSS"),
         "where _K2_FOLDERID=2 and class=? and timestamp >= datetime ('now','localtime','start of day')  and "
         "window LIKE ?",
         {"XMSC", "%x%"}},
        {"searched class", row({{"id", 2}}), search("x", 4, "XMSS"), "where _K2_FOLDERID=2 and comment LIKE ? and class=?",
         {"%x%", "XMSS"}},
        {"past week", row({{"timefilter", 3}}), nullptr,
         "where timestamp >= datetime ('now','localtime', 'start of day', '-7 days')", {}},
        {"other time filter", row({{"timefilter", 9}}), search(""), "", {}},
    };
    // Clauses are compared to the letter, spaces included. The folder id and the time filter are
    // written into the text, while class and search pattern are bound, with values in the order of
    // their question marks. In "every part" the row's XMSC is bound first, then %x%, and the
    // searched XMSS is dropped because the row already has a class.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QBDataSource::Condition condition = QBSnippets::queryBuilder(c.row, c.search);
        EXPECT_EQ(condition.clause(), c.clause);
        EXPECT_EQ(condition.values, c.values);
    }
}

TEST_F(SnippetStore, TimeFiltersCompareLocalTimes)
{
    QBSnippets::save(snippet("old"), false);
    auto db = open(snippetsPath());
    // SQLite works out these times itself, with the same clock and local time as the filters. The
    // rows lie on both sides of midnight: one second before it is yesterday, and midnight itself
    // already belongs to today.
    db->execute("INSERT INTO snippets (_K2_FOLDERID, name, class, timestamp) VALUES "
                "(0, 'yesterday', 'XMFD', datetime('now','localtime','start of day','-1 seconds')),"
                "(0, 'today', 'XMFD', datetime('now','localtime','start of day'))");
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"timefilter", 1}}))), QStringList{"today"});
    // Filter 2 is closed at both ends, since the row of today is left out. Filter 3 reaches back
    // seven days and includes today, but not the snippet from 2023.
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"timefilter", 2}}))), QStringList{"yesterday"});
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"timefilter", 3}}))), (QStringList{"today", "yesterday"}));
}

TEST_F(SnippetStore, FoldersAreAddedRenamedListedAndDeleted)
{
    EXPECT_TRUE(QBSnippets::getFolders().isEmpty());
    EXPECT_EQ(QBSnippets::addFolder("Untitled Folder"), 1);
    EXPECT_EQ(QBSnippets::addFolder("beta"), 2);
    EXPECT_EQ(QBSnippets::addFolder("Untitled Folder"), 3); // names need not be unique

    // Quotes and a whole SQL command inside a name must be stored as plain text. The listing below
    // shows both the name unchanged and the table still there.
    const QString quoted = QStringLiteral("O'Brien's \"tables\"; DROP TABLE folders");
    EXPECT_TRUE(QBSnippets::renameFolder(quoted, 1));
    EXPECT_FALSE(QBSnippets::renameFolder("nobody", 99)); // no such folder: nothing renamed

    const QList<UIListBoxSourcePtr> folders = QBSnippets::getFolders();
    // Folders sort by bytes as well: O before U, and both capitals before the small b.
    EXPECT_EQ(titles(folders), (QStringList{quoted, "Untitled Folder", "beta"}));
    const UIListBoxSource &first = *folders.first();
    EXPECT_EQ(first.type, 3);
    EXPECT_EQ(first.expandAction, 3);
    EXPECT_EQ(first.level, 2);
    // As with snippet rows, this member stays 0 and the folder's real id is found in the info
    // values.
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.subTitle, "");
    EXPECT_TRUE(first.values.isEmpty());
    EXPECT_EQ(first.info("id").toLongLong(), 1);
    EXPECT_EQ(first.info("name").toString(), quoted);

    // Deleting a folder moves its snippets to the top level, where they are listed and load;
    // the snippets of other folders stay where they are.
    const qint64 kept = QBSnippets::save(snippet("kept", kFieldXml, 3), false);
    const qint64 other = QBSnippets::save(snippet("other", kFieldXml, 2), false);
    EXPECT_TRUE(QBSnippets::deleteFolder(3));
    EXPECT_TRUE(QBSnippets::deleteFolder(3)); // no such folder any more: still true
    EXPECT_EQ(titles(QBSnippets::getFolders()), (QStringList{quoted, "beta"}));
    EXPECT_FALSE(ids(QBSnippets::getFolders()).contains(3)); // no folder row lists it any more
    EXPECT_EQ(ids(QBSnippets::getClips(row({{"id", 0}}))), QList<qint64>{kept});
    EXPECT_EQ(QBSnippets::getClipAsSnippetsClip(kept)->SnippetsName, "kept");
    EXPECT_EQ(QBSnippets::getClipAsSnippetsClip(kept)->folderid, 0);
    EXPECT_EQ(QBSnippets::getClipAsSnippetsClip(other)->folderid, 2);
    // Folders 1 and 2 remain, so the highest id plus one would be 3 again. Reusing it could let an
    // old reference to the deleted folder point at the new one. An empty name is accepted.
    EXPECT_EQ(QBSnippets::addFolder(""), 4); // the deleted folder's id is not given again
}

TEST_F(SnippetStore, DeletingASnippet)
{
    const QBSnippetsClipPtr clip = snippet("gone");
    ASSERT_TRUE(clip->saveClip(false));
    // A snippet that was never saved has nothing to delete and gives false; deleting a saved one
    // twice gives true both times.
    EXPECT_FALSE(QBSnippets::Delete(std::make_shared<QBSnippetsClip>()));
    EXPECT_TRUE(QBSnippets::Delete(clip));
    EXPECT_TRUE(QBSnippets::Delete(clip));
    // The deleted id still yields a clip object with that id and empty fields, so a caller has to
    // look at the content to learn that the snippet is gone.
    const QBSnippetsClipPtr bare = QBSnippets::getClipAsSnippetsClip(clip->id);
    EXPECT_EQ(bare->id, clip->id);
    EXPECT_EQ(bare->SnippetsName, "");
    EXPECT_EQ(bare->folderid, 0);
    EXPECT_TRUE(bare->clipBoard().documentElement().isNull());
}

} // namespace
