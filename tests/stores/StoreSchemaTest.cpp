// The stores' files: creation from the table definitions, the version rules, repairs that keep
// every row, and the fatal cases of the start sequence.
#include "StoresTestSupport.h"

#include "strings/LocStrings.h"
#include "toolkit/RuntimeException.h"

using namespace storestest;

namespace {

// Each test puts the files in the state it needs before its first store call, since that call is
// what opens a store and creates, checks, repairs or refuses its file. The outcome is then read
// through a separate connection from open(), as raw bytes, or from the fixture's recorded messages
// and quit count. Where a test needs a second start, it calls shutdown() and then uses the store
// again within the same process.
class StoreSchema : public StoreFixture {};

const QStringList kHistoryColumns = {
    "_K1_ID INTEGER", "flag INTEGER",         "unread INTEGER",    "preview TEXT", "window TEXT",
    "timestamp DATETIME", "class TEXT",       "data TEXT",         "comment TEXT", "version TEXT",
    "clipboardAsText TEXT", "listprefs TEXT", "author TEXT",       "name TEXT"};
// Order counts here, as indexColumns() lists the columns by their place in the index. Five of the
// fourteen stay out: preview, data, clipboardAsText, listprefs and author.
const QStringList kHistoryIndex = {"_K1_ID", "flag",    "unread",  "window", "timestamp",
                                   "class",  "comment", "version", "name"};

// A history table as an earlier build wrote it: the columns given, the index over `indexed`.
QString historyScript(const QString &columnList, const QString &indexed)
{
    // The two-argument arg() fills both places in one pass, so a percent sign within the column
    // list is not taken for a place. The closing semicolon lets callers append INSERT and DELETE
    // statements.
    return QStringLiteral("CREATE TABLE cliphistory (%1);"
                          "CREATE INDEX cliphistoryINDEX ON cliphistory (%2);")
        .arg(columnList, indexed);
}

TEST_F(StoreSchema, NewHistoryFileHasTheFourteenColumnsAndTheNineColumnIndex)
{
    EXPECT_EQ(QBHistory::countUnread(nullptr), 0);
    ASSERT_TRUE(QFileInfo::exists(historyPath()));
    EXPECT_TRUE(messages().isEmpty());
    {
        auto db = open(historyPath());
        EXPECT_EQ(columns(*db, "cliphistory"), kHistoryColumns);
        EXPECT_EQ(indexColumns(*db, "cliphistoryINDEX"), kHistoryIndex);
        // AUTOINCREMENT shows neither in table_info nor in the column list, so the table's own SQL
        // text is searched for it.
        EXPECT_TRUE(db->scalar("SELECT sql FROM sqlite_master WHERE name = 'cliphistory'")
                        .toString()
                        .contains("AUTOINCREMENT"));
        EXPECT_EQ(db->userVersion(), 0); // a new file is stamped by the check of the next start
    }
    QBHistory::shutdown();
    EXPECT_EQ(QBHistory::countUnread(nullptr), 0);
    EXPECT_EQ(open(historyPath())->userVersion(), QBHistory::kVersion);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StoreSchema, NewSnippetFileMakesItsTablesAndIndexesInOrder)
{
    EXPECT_TRUE(QBSnippets::getFolders().isEmpty());
    auto db = open(snippetsPath());
    QStringList made;
    // SQLite makes sqlite_sequence by itself for AUTOINCREMENT tables, so it is left out. The
    // rowid order of sqlite_master is the order in which the objects were made.
    toolkit::Statement st = db->prepare("SELECT name FROM sqlite_master WHERE name <> 'sqlite_sequence' ORDER BY rowid");
    while (st.next())
        made << st.text(0);
    EXPECT_EQ(made, (QStringList{"snippets", "snippetsINDEX", "folders", "foldersINDEX"}));
    EXPECT_EQ(indexColumns(*db, "snippetsINDEX"),
              (QStringList{"_K1_ID", "_K2_FOLDERID", "name", "window", "timestamp", "class", "comment", "version",
                           "author"}));
    EXPECT_EQ(columns(*db, "folders"), (QStringList{"_K1_ID INTEGER", "name TEXT"}));
}

TEST_F(StoreSchema, NewerFileIsRefusedWithTheMessageAndLeftUnchanged)
{
    // The table lacks most of the expected columns and has an unknown one, so a repair run on it
    // by mistake would change the file and fail the byte comparison below.
    const QString script = historyScript("_K1_ID INTEGER PRIMARY KEY, unread INTEGER, future BLOB", "_K1_ID")
                           + "INSERT INTO cliphistory VALUES (4, 1, x'00');";
    makeFile(historyPath(), script, 60000000);
    const QByteArray before = qbtest::readFile(historyPath());

    EXPECT_EQ(QBHistory::countUnread(nullptr), 1); // the store is used as the file is
    EXPECT_EQ(messages(), QStringList{locQBHist::kNewVersion.text().replace("%1", "QuillboxClipDB")});
    EXPECT_EQ(quits, 0);
    // The store must let go of the file before the bytes are compared. Even a switch of the
    // journal mode to the write-ahead log would show, since SQLite records it in the file's
    // header.
    QBHistory::shutdown();
    EXPECT_EQ(qbtest::readFile(historyPath()), before);
}

TEST_F(StoreSchema, TheNewerVersionMessageNamesTheStoresOwnFile)
{
    makeFile(snippetsPath(), "CREATE TABLE folders (_K1_ID INTEGER PRIMARY KEY, name TEXT);"
                             "INSERT INTO folders VALUES (1, 'Kept');", 60000000);
    const QByteArray before = qbtest::readFile(snippetsPath());

    const QList<UIListBoxSourcePtr> folders = QBSnippets::getFolders(); // the store is used as the file is
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first()->title, QStringLiteral("Kept"));
    ASSERT_EQ(messages().size(), 1);
    // The whole sentence is spelled out rather than built from the localized constant, so a wrong
    // file name or a place left unfilled shows up.
    EXPECT_EQ(messages().first(),
              QStringLiteral("The database \"snippetsDB\" is designed for a newer version of Quillbox. "
                             "Please, download the latest version of Quillbox."));
    EXPECT_FALSE(messages().first().contains(QStringLiteral("history"))) << "not the history's file";
    QBSnippets::shutdown();
    EXPECT_EQ(qbtest::readFile(snippetsPath()), before);
}

TEST_F(StoreSchema, MissingColumnIsAddedAndEveryRowKept)
{
    QStringList oldColumns = kHistoryColumns.mid(0, 13); // no `name`
    oldColumns[0] = "_K1_ID INTEGER PRIMARY KEY";
    // Only three of the nine index columns, so the index has to be rebuilt as well as the column
    // added.
    QString script = historyScript(oldColumns.join(", "), "_K1_ID, flag, unread");
    // arg() replaces each %1 in the text, so id 5 gets the comment 'c5'. The gaps between the ids
    // show whether rows keep their own ids instead of being numbered anew.
    for (int id : {2, 5, 9})
        script += QStringLiteral("INSERT INTO cliphistory (_K1_ID, flag, unread, comment) VALUES (%1, 1, 0, 'c%1');").arg(id);
    makeFile(historyPath(), script, 50000000);

    const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(nullptr);
    EXPECT_EQ(ids(rows), (QList<qint64>{9, 5, 2}));
    EXPECT_TRUE(messages().isEmpty());
    auto db = open(historyPath());
    EXPECT_EQ(columns(*db, "cliphistory").last(), "name TEXT");
    EXPECT_EQ(indexColumns(*db, "cliphistoryINDEX"), kHistoryIndex); // rebuilt: it lacked columns
    EXPECT_EQ(db->scalar("SELECT comment FROM cliphistory WHERE _K1_ID = 5").toString(), "c5");
    EXPECT_EQ(db->userVersion(), QBHistory::kVersion);
}

TEST_F(StoreSchema, ChangedColumnTypeIsRepairedByCopyingEveryRowAndIdsGoOn)
{
    // flag became TEXT somewhere; the table also has a column of its own and has given id 9.
    QStringList oldColumns = kHistoryColumns;
    oldColumns[0] = "_K1_ID INTEGER PRIMARY KEY AUTOINCREMENT";
    oldColumns[1] = "flag TEXT";
    oldColumns << "legacy TEXT";
    // The index is already complete, which leaves the type of flag as the difference in the
    // table's layout that calls for a repair.
    QString script = historyScript(oldColumns.join(", "), kHistoryIndex.join(", "));
    for (int id : {1, 2, 9})
        script += QStringLiteral("INSERT INTO cliphistory (_K1_ID, flag, window, legacy) VALUES (%1, '1', 'w%1', 'l%1');").arg(id);
    // SQLite still remembers 9 in sqlite_sequence after the row is gone. If the repair copied the
    // rows but not that memory, the next id would be 3, after the remaining 1 and 2; carried over,
    // it is 10.
    script += "DELETE FROM cliphistory WHERE _K1_ID = 9;";
    makeFile(historyPath(), script, 50000000);

    EXPECT_EQ(ids(QBHistory::getClips(nullptr)), (QList<qint64>{2, 1}));
    {
        auto db = open(historyPath());
        QStringList expected = kHistoryColumns;
        expected << "legacy TEXT";
        EXPECT_EQ(columns(*db, "cliphistory"), expected);
        EXPECT_EQ(indexColumns(*db, "cliphistoryINDEX"), kHistoryIndex);
        EXPECT_EQ(db->scalar("SELECT legacy FROM cliphistory WHERE _K1_ID = 2").toString(), "l2");
        EXPECT_EQ(db->scalar("SELECT count(*) FROM cliphistory WHERE flag = 1").toInt(), 2);
        EXPECT_EQ(db->userVersion(), QBHistory::kVersion);
    }
    // The repaired table goes on above the highest id the old one ever gave.
    auto clip = std::make_shared<QBHistoryClip>();
    clip->setClipboard(kFieldXml, false);
    EXPECT_EQ(QBHistory::save(clip, false), 10);
}

TEST_F(StoreSchema, ADamagedFileIsKeptAsideByteForByteAndANewOneTakesTheNextClips)
{
    // The store's name serves twice: as the trace of a failure and as the wording looked for in
    // the message box.
    struct Case {
        const char *store;
        QString path;
        std::function<qint64()> save;
    };
    const QList<Case> cases = {
        {"history", historyPath(),
         [] {
             auto clip = std::make_shared<QBHistoryClip>();
             clip->setClipboard(kFieldXml, false);
             return QBHistory::save(clip, false);
         }},
        {"snippet library", snippetsPath(),
         [] {
             auto clip = std::make_shared<QBSnippetsClip>();
             clip->setClipboard(kFieldXml, false);
             return QBSnippets::save(clip, false);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.store);
        // The list of shown boxes lasts for the whole test, so without this the second round would
        // count the first round's message too.
        boxes->box->shown.clear();
        // 6200 bytes that do not begin with SQLite's header string. An empty file would not do,
        // because SQLite takes that for a new database.
        const QByteArray damaged = QByteArray("This is no SQLite file at all.\n").repeated(200);
        QDir().mkpath(dataFolder());
        {
            QFile file(c.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged);
            // SQLite looks for a rollback journal under exactly this name. Left in place, it would
            // lie beside the new file as if it belonged to it.
            QFile journal(c.path + QStringLiteral("-journal"));
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
            journal.write("a journal of the damaged file");
        }

        EXPECT_EQ(c.save(), 1) << "a new file takes the clip";
        EXPECT_EQ(quits, 0);
        EXPECT_FALSE(QFileInfo::exists(c.path + QStringLiteral("-journal")));

        const QString name = QFileInfo(c.path).fileName();
        // The star stands for the part of the name that differs from run to run; exactly one such
        // copy may exist.
        const QStringList kept = QDir(dataFolder()).entryList({name + QStringLiteral(" (damaged *)")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << QDir(dataFolder()).entryList().join(u' ').toStdString();
        EXPECT_EQ(qbtest::readFile(dataFolder() + u'/' + kept.first()), damaged) << "kept byte for byte";

        ASSERT_EQ(messages().size(), 1);
        const QString box = messages().first();
        for (const QString &part : {QStringLiteral("Your ") + QLatin1String(c.store) + QStringLiteral(" file"), name,
                                    kept.first(), dataFolder(), QStringLiteral("a new, empty ") + QLatin1String(c.store)})
            EXPECT_TRUE(box.contains(part)) << box.toStdString() << " lacks " << part.toStdString();
        // The box is for the user, so the SQL statement that failed must not appear in it.
        EXPECT_FALSE(box.contains(QStringLiteral("PRAGMA"))) << box.toStdString();
    }
    // Opened again, the new files are used as they are.
    QBHistory::shutdown();
    QBSnippets::shutdown();
    boxes->box->shown.clear();
    // Id 2 proves that the file from the first round, holding clip 1, was opened again; another
    // fresh file would give 1.
    EXPECT_EQ(cases.at(0).save(), 2);
    EXPECT_EQ(cases.at(1).save(), 2);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StoreSchema, FolderThatCannotBeMadeShowsBothMessagesAndQuits)
{
    // Only the parent folder is made. A plain file then takes the name of the folder to be
    // created, so creation fails whatever rights the user running the test has.
    QDir().mkpath(home->file(".local/share"));
    QFile blocker(home->file(".local/share/Orvenna"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();

    // The fixture's quit handler only counts, so control returns to the store after the quit
    // request and the call ends in this exception.
    EXPECT_THROW(QBHistory::countUnread(nullptr), toolkit::NilObjectException);
    EXPECT_EQ(messages(), (QStringList{locQBHist::kErr_CouldNotCreateOrvennaFolder.text(),
                                       locQBHist::kFolderStructureMissing.text()}));
    EXPECT_EQ(quits, 1);
}

TEST_F(StoreSchema, FileThatCannotBeOpenedShowsTheErrorAndQuits)
{
    // This also makes the data folder itself, so the start gets past the folder step and fails at
    // opening the file.
    QDir().mkpath(historyPath()); // a folder where the file should be
    EXPECT_THROW(QBHistory::getClips(nullptr), toolkit::NilObjectException);
    ASSERT_EQ(messages().size(), 1);
    // 14 is SQLite's code for a file it cannot open (SQLITE_CANTOPEN). Only the beginning is
    // compared, which leaves the detail after the blank line free.
    EXPECT_TRUE(messages().first().startsWith(locQBHist::kErrInternalDatabaseError.text() + "14\n\n"))
        << messages().first().toStdString();
    EXPECT_EQ(quits, 1);
}

} // namespace
