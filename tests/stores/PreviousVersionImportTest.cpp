// The one-time import of the previous major version's history and snippet library into the
// files this version creates.
#include "StoresTestSupport.h"

#include "app/Debugger.h"

using namespace storestest;

namespace {

// Builds database files in the previous version's layout, lets the first call to QBHistory or
// QBSnippets import them, and checks the rows, the message boxes and the log. The import runs only
// while this version's own file does not exist, so shutdown followed by another call plays the
// part of a second start. Every test must therefore create the old file before it touches the
// store. The fixture catches log output in a list, which lets a test show that a complete import
// says nothing and that a partial one names what was left out.
class PreviousVersionImport : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The lambda holds this, so it must not stay installed after the fixture is gone. The
        // writer it replaces is kept for TearDown.
        previousWriter = Debugger::setSystemLogWriter([this](int, const QString &text) { logged << text; });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the log is given back first, so nothing the base
        // class logs while closing down ends up in this fixture's list.
        Debugger::setSystemLogWriter(previousWriter);
        StoreFixture::TearDown();
    }

    QString oldHistory() const { return previousFolder() + "/QuillboxClipDB"; }
    QString oldSnippets() const { return previousFolder() + "/snippetsDB"; }

    // A history of the previous version: three clips, one with an unreadable time.
    void makeOldHistory(const QString &table = "_K1_ID INTEGER PRIMARY KEY")
    {
        // Clip 3 has every column filled, clip 7 leaves most of them NULL, and clip 12 has a time
        // that cannot be parsed. The table has no name column, and its extra column oldonly must
        // not disturb the import. The id column's definition comes from the caller, so that one
        // test can drop the primary key and store an id twice.
        makeFile(oldHistory(),
                 "CREATE TABLE cliphistory (" + table + ", flag INTEGER, unread INTEGER, preview TEXT, "
                 "window TEXT, timestamp DATETIME, class TEXT, data TEXT, comment TEXT, version TEXT, "
                 "clipboardAsText TEXT, listprefs TEXT, author TEXT, oldonly TEXT);"
                 "INSERT INTO cliphistory VALUES (3, 1, 0, 'AAAA', 'w3', '2019-05-01 09:00:00', 'XMFD', "
                 "'<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" name=\"a\"/></fmxmlsnippet>', 'c3', 'v', "
                 "'t3', '<ListBoxSettings/>', 'bob', 'x');"
                 "INSERT INTO cliphistory (_K1_ID, unread, timestamp) VALUES (7, 1, '2019-05-02 10:11:12');"
                 "INSERT INTO cliphistory (_K1_ID, flag, timestamp) VALUES (12, 1, 'not a time');",
                 50000001);
    }

    std::function<void(int, const QString &)> previousWriter;
    QStringList logged;
};

TEST_F(PreviousVersionImport, HistoryIsImportedOnceWithItsIdsAndMarks)
{
    makeOldHistory();

    // This first read creates the new history file and runs the import before it returns rows.
    const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(nullptr);
    EXPECT_EQ(ids(rows), (QList<qint64>{12, 7, 3}));
    EXPECT_TRUE(messages().isEmpty());
    {
        // The block closes this reading connection before the store writes again further down.
        auto db = open(historyPath());
        const auto value = [&](qint64 id, const QString &expression) {
            return db->scalar("SELECT " + expression + " FROM cliphistory WHERE _K1_ID = ?", {id});
        };
        // Flag 1, unread 0, then w3, XMFD, c3, v and bob run together. A NULL in any of them would
        // make the whole text NULL, so nothing can be missing unnoticed.
        EXPECT_EQ(value(3, "flag || unread || window || class || comment || version || author").toString(),
                  "10w3XMFDc3vbob");
        EXPECT_EQ(value(3, "preview || clipboardAsText || listprefs").toString(), "AAAAt3<ListBoxSettings/>");
        EXPECT_EQ(value(3, "timestamp").toString(), "2019-05-01 09:00:00");
        EXPECT_EQ(value(7, "flag || '/' || unread || '/' || window").toString(), "0/1/"); // NULL: 0 and ""
        // The old table had no names to bring along, so the column stays NULL in all three rows
        // and the list falls back on the type.
        EXPECT_EQ(db->scalar("SELECT count(*) FROM cliphistory WHERE name IS NULL").toInt(), 3);
        // An unreadable time becomes the time of the import; the clip is kept.
        EXPECT_TRUE(QBDataSource::dateTimeFromSql(value(12, "timestamp").toString()).isValid());
    }
    // Only clip 7 was unread. Clip 3 held 0, and the NULL of clip 12 must not count.
    EXPECT_EQ(QBHistory::countUnread(nullptr), 1);
    EXPECT_EQ(rows.last()->title, "Fields"); // no name: titled by its type

    // Clips recorded later go on above the imported ids.
    auto clip = std::make_shared<QBHistoryClip>();
    clip->setClipboard(kFieldXml, false);
    // The highest imported id is 12, so the first clip recorded afterwards gets 13.
    EXPECT_EQ(QBHistory::save(clip, false), 13);

    // A second start imports nothing, even when the old history has changed.
    QBHistory::shutdown();
    // Row 20 is a probe: it must stay out of the list while the new file exists, and turn up once
    // that file has been removed.
    open(oldHistory())->execute("INSERT INTO cliphistory (_K1_ID, timestamp) VALUES (20, '2020-01-01 00:00:00')");
    EXPECT_EQ(ids(QBHistory::getClips(nullptr)), (QList<qint64>{13, 12, 7, 3}));
    QBHistory::shutdown();

    // Removing this version's file imports again.
    ASSERT_TRUE(QFile::remove(historyPath()));
    // Clip 20 leads although clip 12 carries the later time, that of the import: the list runs by
    // descending id, not by time.
    EXPECT_EQ(ids(QBHistory::getClips(nullptr)), (QList<qint64>{20, 12, 7, 3}));
    QBHistory::shutdown();
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(PreviousVersionImport, TheOldFileIsOnlyRead)
{
    makeOldHistory();
    const QByteArray before = qbtest::readFile(oldHistory());
    const QDateTime modified = QFileInfo(oldHistory()).lastModified();
    EXPECT_EQ(QBHistory::getClips(nullptr).size(), 3);
    // The store is closed before the comparison, so that anything it might write to the old file
    // on closing would be noticed too.
    QBHistory::shutdown();
    EXPECT_EQ(qbtest::readFile(oldHistory()), before);
    EXPECT_EQ(QFileInfo(oldHistory()).lastModified(), modified);
    // SQLite puts its rollback journal beside the database under this name; none may be left in
    // the old folder.
    EXPECT_FALSE(QFileInfo::exists(oldHistory() + "-journal"));
}

TEST_F(PreviousVersionImport, AClipTheNewHistoryRefusesIsLeftOutAloneAndTheUserIsTold)
{
    // Without a primary key the old table could hold one id twice; the second copy is refused.
    makeOldHistory("_K1_ID INTEGER");
    // Added after the three others, so the import meets the XMFD clip with id 3 first and refuses
    // this one. The bytes for the later comparison are read after this change.
    open(oldHistory())->execute("INSERT INTO cliphistory (_K1_ID, class, timestamp) VALUES (3, 'XMSS', '2019-06-01 00:00:00')");
    const QByteArray before = qbtest::readFile(oldHistory());

    EXPECT_EQ(ids(QBHistory::getClips(nullptr)), (QList<qint64>{12, 7, 3}));
    EXPECT_EQ(open(historyPath())->scalar("SELECT class FROM cliphistory WHERE _K1_ID = 3").toString(), "XMFD")
        << "the first clip 3 is kept";
    // ASSERT, because the next line takes the first box and there must be one. One box covers the
    // whole import.
    ASSERT_EQ(boxes->box->shown.size(), 1);
    const toolkit::MessageBoxRequest &box = boxes->box->shown.first();
    EXPECT_EQ(box.message, "Not all of your Quillbox 5 history could be taken over.");
    EXPECT_TRUE(box.explanation.startsWith("Taken over: 3 of 4 clips.")) << box.explanation.toStdString();
    // A clip without a name is identified by its id, class and time, which is what a user needs to
    // find it in the old file.
    EXPECT_TRUE(box.explanation.contains(u"\u2022 clip 3 (XMSS, 2019-06-01 00:00:00): an earlier clip has the same id\n"))
        << box.explanation.toStdString();
    EXPECT_TRUE(box.explanation.contains(QDir::toNativeSeparators(oldHistory()))) << "where the clip still is";
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged.join(' ').contains("QBHistory")) << logged.join(' ').toStdString();
    EXPECT_TRUE(logged.join(' ').contains("clip 3 (XMSS")) << "the log lists the clip left out";

    // The new file exists: the next start imports nothing and says nothing.
    QBHistory::shutdown();
    // A partial import is final: the new file exists, so the refused clip is neither tried again
    // nor reported a second time.
    EXPECT_EQ(QBHistory::getClips(nullptr).size(), 3);
    EXPECT_EQ(boxes->box->shown.size(), 1);
    QBHistory::shutdown();
    EXPECT_EQ(qbtest::readFile(oldHistory()), before);
}

TEST_F(PreviousVersionImport, ASnippetTheNewLibraryRefusesIsLeftOutAloneAndTheUserIsTold)
{
    // Four snippets in two folders, one id taken twice.
    makeFile(oldSnippets(),
             "CREATE TABLE folders (_K1_ID INTEGER PRIMARY KEY, name TEXT);"
             "CREATE TABLE snippets (_K1_ID INTEGER, _K2_FOLDERID INTEGER, name TEXT, timestamp DATETIME, class TEXT);"
             "INSERT INTO folders VALUES (1, 'Scripts'), (2, 'Fields');"
             "INSERT INTO snippets VALUES (1, 1, 'Open invoice', '2018-02-03 04:05:06', 'XMSS'), "
             "(2, 1, 'Close invoice', '2018-02-03 04:05:06', 'XMSS'), (3, 2, 'Address', '2018-02-03 04:05:06', 'XMFD'), "
             "(3, 2, 'Address copy', '2018-02-03 04:05:06', 'XMFD');",
             50000005);

    // Reading the folders is enough to start the import, and the snippets come over in the same
    // run.
    EXPECT_EQ(titles(QBSnippets::getFolders()), (QStringList{"Fields", "Scripts"}));
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 1}}))).size(), 2);
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 2}}))), QStringList{"Address"});
    ASSERT_EQ(boxes->box->shown.size(), 1);
    const toolkit::MessageBoxRequest &box = boxes->box->shown.first();
    EXPECT_EQ(box.message, "Not all of your Quillbox 5 snippet library could be taken over.");
    // Folders and snippets are counted apart: both folders arrive, and three of the four snippets,
    // since id 3 was already taken. A snippet left out is named by its title, where a clip is
    // named by class and time.
    EXPECT_TRUE(box.explanation.startsWith("Taken over: 2 of 2 folders, 3 of 4 snippets.")) << box.explanation.toStdString();
    EXPECT_TRUE(box.explanation.contains(u"\u2022 snippet 3 \u201CAddress copy\u201D: an earlier snippet has the same id\n"))
        << box.explanation.toStdString();
}

TEST_F(PreviousVersionImport, AnOldFileThatCannotBeReadToTheEndKeepsTheClipsReadBeforeAndSaysSo)
{
    // Enough clips to fill many pages; the last page of the file is then overwritten, as a disk
    // fault would.
    makeFile(oldHistory(),
             "CREATE TABLE cliphistory (_K1_ID INTEGER PRIMARY KEY, timestamp DATETIME, data TEXT);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
             "INSERT INTO cliphistory SELECT i, '2019-05-01 09:00:00', printf('%.2000c', 'x') FROM n;",
             50000001);
    {
        // The block closes the file, and so writes out the damage, before the import opens it.
        QFile file(oldHistory());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // 400 rows with 2000 characters each come to about 800,000 bytes, well above the 409,600
        // asked for here. One ruined page of 4096 bytes is then a small part of the table.
        ASSERT_GT(file.size(), 100 * 4096);
        ASSERT_TRUE(file.seek(file.size() - 4096));
        ASSERT_EQ(file.write(QByteArray(4096, '\xA5')), 4096);
    }

    // How many rows the last page held depends on SQLite's page layout, so the test sets bounds
    // and uses the number found to check the message.
    const qsizetype taken = QBHistory::getClips(nullptr).size();
    EXPECT_GT(taken, 300) << "the clips before the damage";
    EXPECT_LT(taken, 400);
    ASSERT_EQ(boxes->box->shown.size(), 1);
    const QString explanation = boxes->box->shown.first().explanation;
    // No total is given, unlike the "3 of 4" of a complete read, because the rows behind the
    // damage could not be counted.
    EXPECT_TRUE(explanation.startsWith(QStringLiteral("Taken over: %1 clips.").arg(taken))) << explanation.toStdString();
    EXPECT_TRUE(explanation.contains("The import stopped before the end: ")) << explanation.toStdString();
    EXPECT_TRUE(explanation.contains(QDir::toNativeSeparators(oldHistory())));
}

TEST_F(PreviousVersionImport, WithoutAPreviousVersionTheStoresStartEmpty)
{
    // An existing but empty folder must count as no previous version, without a message or a log
    // line.
    QDir().mkpath(previousFolder()); // the folder, but no files
    EXPECT_TRUE(QBHistory::getClips(nullptr).isEmpty());
    EXPECT_TRUE(QBSnippets::getFolders().isEmpty());
    EXPECT_TRUE(QBSnippets::getClips(nullptr).isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(PreviousVersionImport, SnippetLibraryIsImportedOnceWithFoldersAndIds)
{
    // The three snippets cover the ways a folder can be given: 7 exists, NULL means none, and 9
    // has no row in the folders table. The doubled quotes are SQL's way of writing O'Brien's.
    makeFile(oldSnippets(),
             "CREATE TABLE folders (_K1_ID INTEGER PRIMARY KEY, name TEXT);"
             "CREATE TABLE snippets (_K1_ID INTEGER PRIMARY KEY, _K2_FOLDERID INTEGER, name TEXT, preview TEXT, "
             "window TEXT, timestamp DATETIME, class TEXT, data TEXT, comment TEXT, version TEXT, "
             "clipboardAsText TEXT, listprefs TEXT, author TEXT);"
             "INSERT INTO folders VALUES (3, 'Three'), (7, 'O''Brien''s');"
             "INSERT INTO snippets VALUES (1, 7, 'in seven', '', 'w', '2018-02-03 04:05:06', 'XMFD', "
             "'<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" name=\"a\"/></fmxmlsnippet>', 'c', 'v', 't', NULL, "
             "'bob');"
             "INSERT INTO snippets (_K1_ID, _K2_FOLDERID, name, timestamp) VALUES (4, NULL, 'loose', "
             "'2018-02-03 04:05:06');"
             "INSERT INTO snippets (_K1_ID, _K2_FOLDERID, name, timestamp) VALUES (5, 9, 'lost folder', "
             "'2018-02-03 04:05:06');",
             50000005);

    const QList<UIListBoxSourcePtr> folders = QBSnippets::getFolders();
    EXPECT_EQ(titles(folders), (QStringList{"O'Brien's", "Three"}));
    EXPECT_EQ(ids(folders), (QList<qint64>{7, 3}));
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 7}}))), QStringList{"in seven"});
    // A NULL folder arrives as 0, the top level. Folder 9 is kept as it is, so that snippet is
    // found only by asking for 9.
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 0}}))), QStringList{"loose"});
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 9}}))), QStringList{"lost folder"});

    const QBSnippetsClipPtr clip = QBSnippets::getClipAsSnippetsClip(1);
    EXPECT_EQ(clip->folderid, 7);
    EXPECT_EQ(clip->clipAuthor, ""); // the author is not carried over
    EXPECT_EQ(clip->comment, "c");
    EXPECT_EQ(clip->clipClass(), "XMFD");
    EXPECT_EQ(clip->clipTimeStamp, QDateTime(QDate(2018, 2, 3), QTime(4, 5, 6)));

    // Both counters go on above the imported ids: folder 7 is followed by 8, and snippet 5 by 6.
    EXPECT_EQ(QBSnippets::addFolder("new"), 8);
    auto later = std::make_shared<QBSnippetsClip>();
    later->setClipboard(kFieldXml, false);
    EXPECT_EQ(QBSnippets::save(later, false), 6);

    QBSnippets::shutdown();
    open(oldSnippets())->execute("INSERT INTO folders VALUES (30, 'added later')");
    // Three, O'Brien's and new make the three folders; number 30, added to the old file after the
    // import, is not among them.
    EXPECT_EQ(QBSnippets::getFolders().size(), 3); // no second import
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(PreviousVersionImport, SnippetsWithoutAFolderTableStillCome)
{
    // Without a folders table the folder list stays empty, yet the snippet must come over and keep
    // its folder number 5.
    makeFile(oldSnippets(),
             "CREATE TABLE snippets (_K1_ID INTEGER PRIMARY KEY, _K2_FOLDERID INTEGER, name TEXT, timestamp TEXT);"
             "INSERT INTO snippets VALUES (2, 5, 'kept', '2018-02-03 04:05:06');",
             50000005);
    EXPECT_TRUE(QBSnippets::getFolders().isEmpty());
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", 5}}))), QStringList{"kept"});
}

} // namespace
