// The database base class over real files: folders, creation in both modes, the version rules
// and the structure repair of definition mode.
#include "FMStrsTestSupport.h"

#include "strings/SchemaRepair.h"
#include "toolkit/RuntimeException.h"

using namespace fmstrstest;
using toolkit::Dictionary;

namespace {

// Runs dataSourceClass::start() against database files under the fixture's home folder and checks
// the state, hook counts, message boxes, quits and the file left behind. TestSource supplies the
// hooks that start() calls, in script mode or definition mode depending on its type text. Tests
// often prepare a file with writeFile, start a source in an inner block so that its connection
// closes, then read the file back over a separate connection. File versions are compared with
// kVersion: 6 is older, 7 is current, 8 is newer and 0 means never finished.
constexpr qint64 kVersion = 7;
// Compared as a whole text, so a change of wording in the base class has to be made here too.
const QString kNewVersionText = QStringLiteral(
    "The database \"TestDB\" is designed for a newer version of Quillbox. Please, download the latest version of Quillbox.");

// A data source whose hooks count their calls.
class TestSource : public dataSourceClass {
public:
    // Only type, script and definition vary. The folder and database names are fixed because
    // DataSource::path() expects the file under exactly these names.
    TestSource(const QString &type, const QString &script, const Dictionary &definition = {})
        : dataSourceClass("Orvenna", "Quillbox 6", "TestDB", kVersion, type, script), m_definition(definition)
    {
    }
    // Returns true on failure, not on success. The base then shows "Error <code>", a line break
    // and the message, and leaves the file's version at 0.
    bool PopulateDatabase(const QString &script, int &errorCode, QString &errorMessage) override
    {
        // Counted before the script runs, so a failed fill counts as well.
        ++populates;
        db.executeScript(script);
        errorCode = db.errorCode();
        errorMessage = db.error();
        return db.hasError();
    }
    Dictionary GetTableDefinition() override { return m_definition; }
    void UpgradeDatabase() override { ++upgrades; }
    // Gives tests the very connection that start() opened, for checks that a second connection
    // could not make, such as an open transaction or the last insert id.
    toolkit::Database &connection() { return db; }

    int populates = 0;
    int upgrades = 0;

private:
    Dictionary m_definition;
};

// A definition nests one dictionary per table as a value of the outer one, and values there are
// QVariants, hence the wrapping.
QVariant dict(std::initializer_list<std::pair<QVariant, QVariant>> entries)
{
    return QVariant::fromValue(Dictionary(entries));
}

// clips (id, name, stamp) with an index over name and stamp.
Dictionary clipsDefinition()
{
    // "tables" lists the table names, the key "clips" maps columns to types, and "clips_index"
    // holds the indexed columns as keys with empty values. The order of entries matters, since
    // tests expect the columns and the index in this order.
    Dictionary d;
    d.setValue("tables", QVariantList{"clips"});
    d.setValue("clips", dict({{"id", "INTEGER PRIMARY KEY"}, {"name", "TEXT"}, {"stamp", "DATETIME"}}));
    // The definition key ends in "_index", but the index in the file is named "clipsINDEX".
    d.setValue("clips_index", dict({{"name", ""}, {"stamp", ""}}));
    return d;
}

class DataSource : public Fixture {
protected:
    QString path() const { return dataFolder(home) + "/TestDB"; }

    // A file made by an earlier program run: the statements, then the version.
    void writeFile(const QString &sql, int version)
    {
        // SQLite creates a missing file but not the folders above it.
        QDir().mkpath(dataFolder(home));
        toolkit::Database db;
        // ASSERT macros need a void function, and a failing one ends only this helper, not the
        // calling test.
        ASSERT_TRUE(db.create(path()));
        if (!sql.isEmpty()) {
            ASSERT_TRUE(db.executeScript(sql)) << db.error().toStdString();
        }
        // The version decides what the next start() does with the file, so each test picks it
        // here.
        ASSERT_TRUE(db.setUserVersion(version));
    }

    // "name TYPE" per column of the table, in order.
    QStringList columns(const QString &table)
    {
        auto db = openFile(path());
        toolkit::Statement st = db->prepare("PRAGMA table_info(\"" + table + "\")");
        QStringList out;
        while (st.next())
            out << st.text(1) + u' ' + st.text(2);
        return out;
    }

    QStringList indexColumns(const QString &index)
    {
        auto db = openFile(path());
        // Rows come in index order with the column name in field 2, so (stamp, name) and (name,
        // stamp) can be told apart. A missing index gives an empty list.
        toolkit::Statement st = db->prepare("PRAGMA index_info(\"" + index + "\")");
        QStringList out;
        while (st.next())
            out << st.text(2);
        return out;
    }

    // Reads the stored version over a fresh connection, independent of what a source still holds
    // open.
    qint64 fileVersion() { return openFile(path())->userVersion(); }
};

} // namespace

TEST_F(DataSource, TypeCustomInAnyCaseSelectsScriptMode)
{
    // The whole text must match apart from case. It is not trimmed and a longer word does not
    // count, so " custom" and "customs" both mean definition mode.
    const struct { const char *type; bool script; } cases[] = {
        {"Custom", true}, {"custom", true}, {"CUSTOM", true}, {"cUsToM", true},
        {"", false}, {"definition", false}, {"customs", false}, {" custom", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The mode is known from construction alone; no start() and no file are needed.
        EXPECT_EQ(TestSource(c.type, "").isScriptMode(), c.script);
    }
}

TEST_F(DataSource, NewScriptFileIsFilledStampedAndUpgradedOnce)
{
    {
        // The script brings its own transaction. The enclosing block ends the source, so the
        // second one below opens a file that nobody else holds.
        TestSource source("Custom", "BEGIN TRANSACTION;\nCREATE TABLE t (a);\nINSERT INTO t VALUES (1);\nCOMMIT;\n");
        source.start();
        EXPECT_EQ(source.state(), dataSourceClass::State::Open);
        EXPECT_EQ(source.databasePath(), path());
        EXPECT_EQ(source.populates, 1);
        EXPECT_EQ(source.upgrades, 1);
        EXPECT_EQ(source.connection().userVersion(), kVersion);
    }
    // A different script on purpose: the stored version 7 equals kVersion, so it must not run, and
    // table t with its single row must still be there.
    TestSource again("Custom", "CREATE TABLE never (a);");
    again.start();
    EXPECT_EQ(again.populates, 0);
    EXPECT_EQ(again.upgrades, 0); // an existing file never reaches the upgrade hook
    EXPECT_EQ(count(again.connection(), "SELECT COUNT(*) FROM t"), 1);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(quits, 0);
}

TEST_F(DataSource, FailedPopulateKeepsVersionZeroAndLeavesNoHalfScript)
{
    {
        // The third INSERT-or-CREATE step succeeds before the insert into the absent table fails,
        // so COMMIT is not reached and a transaction is left open for the base to end.
        TestSource source("custom", "BEGIN TRANSACTION;\nCREATE TABLE t (a);\nINSERT INTO t VALUES (1);\n"
                                    "INSERT INTO missing VALUES (1);\nCOMMIT;\n");
        source.start();
        EXPECT_EQ(source.state(), dataSourceClass::State::Open);
        EXPECT_EQ(source.upgrades, 1); // also after a failed fill
        EXPECT_EQ(source.connection().userVersion(), 0);
        // The transaction has to be rolled back here. Left open, it would keep table t visible on
        // this connection and block later writes.
        EXPECT_FALSE(source.connection().inTransaction());
    }
    ASSERT_EQ(messages().size(), 1);
    // Code 1 is SQLite's general SQL error, followed by its own message text.
    EXPECT_EQ(messages().first(), "Error 1\nno such table: missing");
    EXPECT_EQ(fileVersion(), 0);
    EXPECT_EQ(count(*openFile(path()), "SELECT COUNT(*) FROM sqlite_master WHERE name = 't'"), 0);

    // The next start fills the file again.
    TestSource again("custom", "CREATE TABLE t (a);");
    // Version 0 is below 7, so the fill is repeated. It can use a plain CREATE TABLE because the
    // rollback removed t.
    again.start();
    EXPECT_EQ(again.populates, 1);
    EXPECT_EQ(again.connection().userVersion(), kVersion);
}

TEST_F(DataSource, BaseClassPopulateReportsAFailure)
{
    // Uses the base class itself, whose PopulateDatabase reports failure with code 0 and an empty
    // text. A script-mode class therefore has to override it, or its file stays at version 0.
    dataSourceClass plain("Orvenna", "Quillbox 6", "TestDB", kVersion, "Custom", "CREATE TABLE t (a);");
    plain.start();
    EXPECT_EQ(messages(), QStringList({"Error 0\n"}));
    EXPECT_EQ(fileVersion(), 0);
    EXPECT_EQ(plain.GetLastInsertID(), 0);
    EXPECT_TRUE(plain.GetTableDefinition().isEmpty());
}

TEST_F(DataSource, VersionRulesForExistingScriptFiles)
{
    struct Case { const char *name; int fileVersion; int populates; qint64 versionAfter; QStringList shown; };
    // Traced with kVersion 7: a file at 7 is left alone, 6 and 0 are filled and stamped 7, and 8
    // brings the message and stays 8.
    const Case cases[] = {
        {"current file runs nothing", int(kVersion), 0, kVersion, {}},
        {"older file is filled again", int(kVersion) - 1, 1, kVersion, {}},
        {"never finished file is filled again", 0, 1, kVersion, {}},
        {"newer file is refused unchanged", int(kVersion) + 1, 0, kVersion + 1, {kNewVersionText}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file and the shown boxes outlast a pass of the loop, so both are reset before the
        // next case.
        QFile::remove(path());
        box->box->shown.clear();
        writeFile("CREATE TABLE old (a); INSERT INTO old VALUES (1);", c.fileVersion);
        {
            // A refill runs on the existing file with its tables still in place, so a script has
            // to drop what it replaces.
            TestSource source("Custom", "DROP TABLE IF EXISTS old; CREATE TABLE fresh (a);");
            source.start();
            // Even a refused newer file stays open for reading.
            EXPECT_EQ(source.state(), dataSourceClass::State::Open);
            EXPECT_EQ(source.populates, c.populates);
            // The upgrade hook belongs to newly created files; a refill does not call it.
            EXPECT_EQ(source.upgrades, 0);
        }
        EXPECT_EQ(fileVersion(), c.versionAfter);
        EXPECT_EQ(messages(), c.shown);
    }
}

TEST_F(DataSource, UnreadableFileIsReportedAndKeptOpen)
{
    QDir().mkpath(dataFolder(home));
    QFile garbage(path());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // These bytes are no SQLite header. Opening still works, because SQLite reads the file only
    // when the first statement needs it, and so the version query is what fails.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();

    TestSource source("Custom", "CREATE TABLE t (a);");
    source.start();
    EXPECT_EQ(source.state(), dataSourceClass::State::Open);
    // A version that cannot be read must not be taken for 0, which would start a fill.
    EXPECT_EQ(source.populates, 0);
    ASSERT_EQ(messages().size(), 1);
    // Only the start is compared, because the rest is the database's own error text.
    EXPECT_TRUE(messages().first().startsWith("SQL Error\nPRAGMA user_version\n")) << messages().first().toStdString();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(qbtest::readFile(path()), QByteArray(4096, 'x')); // nothing of the user's file is lost
}

TEST_F(DataSource, NewDefinitionFileGetsTablesAndIsStampedOnItsNextOpen)
{
    {
        // "History" is not "custom", so the tables come from the definition and the script is not
        // used.
        TestSource source("History", "", clipsDefinition());
        source.start();
        EXPECT_EQ(source.upgrades, 1);
        // Definition mode leaves a new file at 0. The next start finds it older than 7, checks its
        // structure and stamps it.
        EXPECT_EQ(source.connection().userVersion(), 0);
    }
    EXPECT_EQ(columns("clips"), QStringList({"id INTEGER", "name TEXT", "stamp DATETIME"}));
    EXPECT_EQ(indexColumns("clipsINDEX"), QStringList({"name", "stamp"}));
    {
        TestSource reopened("History", "", clipsDefinition());
        reopened.start();
        EXPECT_EQ(reopened.upgrades, 0);
    }
    EXPECT_EQ(fileVersion(), kVersion);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DataSource, DefinitionWithoutTables)
{
    Dictionary noTables;
    // The table is described, but without a "tables" list nothing names it as a table to create.
    noTables.setValue("clips", dict({{"id", "INTEGER"}}));
    {
        TestSource source("", "", noTables);
        // On a new file the missing key is thrown out of start() in addition to the message box.
        // On an existing file, below, only the box appears.
        EXPECT_THROW(source.start(), toolkit::KeyNotFoundException);
    }
    EXPECT_EQ(messages(), QStringList({"Database error"}));
    EXPECT_EQ(count(*openFile(path()), "SELECT COUNT(*) FROM sqlite_master"), 0);

    // An existing older file: the message, and nothing changes.
    box->box->shown.clear();
    writeFile("CREATE TABLE keep (a);", 3);
    TestSource existing("", "", noTables);
    existing.start();
    EXPECT_EQ(messages(), QStringList({"Database error"}));
    // The version stays at 3, so the file still counts as older on the next start.
    EXPECT_EQ(fileVersion(), 3);
}

TEST_F(DataSource, StructureRepairNeverLosesRows)
{
    struct Case {
        const char *name;
        QString before;                // the older file's schema and rows
        QStringList columnsAfter;      // of clips
        QStringList indexAfter;        // of clipsINDEX
        bool stamped;
        // SQLite keeps the CREATE text of each object in sqlite_master, so an exact match shows
        // that a table was not altered or that an index kept its definition through a rebuild.
        QString unchangedSql = {};     // a sqlite_master entry that must stay as it was
    };
    // Fills only id and name, the columns that every clips table below has, so the same rows fit
    // all of these cases.
    const QString rows = "INSERT INTO clips (id, name) VALUES (1, 'a'); INSERT INTO clips (id, name) VALUES (2, 'b');";
    // A missing column is appended, but a changed type rebuilds the table with the defined columns
    // first and undefined ones after them: (id, name BLOB, extra) becomes (id, name TEXT, stamp,
    // extra). An index stays if it covers the same set of columns in whatever order; one column
    // too few or a foreign one gets it rebuilt.
    const Case cases[] = {
        {"missing table is created with its index", "CREATE TABLE other (x);",
         {"id INTEGER", "name TEXT", "stamp DATETIME"}, {"name", "stamp"}, true},
        {"missing column is appended", "CREATE TABLE clips (id INTEGER PRIMARY KEY, name TEXT);" + rows,
         {"id INTEGER", "name TEXT", "stamp DATETIME"}, {"name", "stamp"}, true},
        {"unnamed file column stays", "CREATE TABLE clips (id INTEGER PRIMARY KEY, name TEXT, stamp DATETIME, extra BLOB);" + rows,
         {"id INTEGER", "name TEXT", "stamp DATETIME", "extra BLOB"}, {"name", "stamp"}, true,
         "CREATE TABLE clips (id INTEGER PRIMARY KEY, name TEXT, stamp DATETIME, extra BLOB)"},
        {"changed type is rebuilt with its rows", "CREATE TABLE clips (id INTEGER PRIMARY KEY, name BLOB, extra TEXT);"
                                                  "CREATE INDEX other_idx ON clips (extra);" + rows,
         {"id INTEGER", "name TEXT", "stamp DATETIME", "extra TEXT"}, {"name", "stamp"}, true,
         "CREATE INDEX other_idx ON clips (extra)"},
        {"index in another order stays", "CREATE TABLE clips (id INTEGER PRIMARY KEY, name TEXT, stamp DATETIME);"
                                         "CREATE INDEX clipsINDEX ON clips (stamp, name);" + rows,
         {"id INTEGER", "name TEXT", "stamp DATETIME"}, {"stamp", "name"}, true,
         "CREATE INDEX clipsINDEX ON clips (stamp, name)"},
        {"index over an undefined column is rebuilt",
         "CREATE TABLE clips (id INTEGER PRIMARY KEY, name TEXT, stamp DATETIME, extra TEXT);"
         "CREATE INDEX clipsINDEX ON clips (name, extra);" + rows,
         {"id INTEGER", "name TEXT", "stamp DATETIME", "extra TEXT"}, {"name", "stamp"}, true},
        {"index lacking a defined column is rebuilt", "CREATE TABLE clips (id INTEGER PRIMARY KEY, name TEXT, stamp DATETIME);"
                                                      "CREATE INDEX clipsINDEX ON clips (name);" + rows,
         {"id INTEGER", "name TEXT", "stamp DATETIME"}, {"name", "stamp"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        // Version 1 is below 7, which is what makes start() run the repair.
        writeFile(c.before, 1);
        qint64 rowsBefore = 0;
        {
            // Counts in a block of its own so that this connection is closed before the source
            // changes the schema. The first case has no clips table and keeps 0.
            auto before = openFile(path());
            if (count(*before, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'clips'") > 0)
                rowsBefore = count(*before, "SELECT COUNT(*) FROM clips");
        }
        {
            TestSource source("Definition", "", clipsDefinition());
            source.start();
        }
        EXPECT_EQ(columns("clips"), c.columnsAfter);
        EXPECT_EQ(indexColumns("clipsINDEX"), c.indexAfter);
        EXPECT_EQ(fileVersion(), c.stamped ? kVersion : 1);
        auto db = openFile(path());
        EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM clips"), rowsBefore);
        if (rowsBefore > 0) {
            // Checks a value by its id, since a row count alone would miss rows copied with
            // shifted columns or new ids.
            EXPECT_EQ(db->scalar("SELECT name FROM clips WHERE id = 2"), QVariant("b"));
        }
        if (!c.unchangedSql.isEmpty()) {
            EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM sqlite_master WHERE sql = ?", {c.unchangedSql}), 1);
        }
        // A rebuild works through a helper object with this name part, which must be gone
        // afterwards.
        EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%quillbox_rebuild%'"), 0);
        EXPECT_TRUE(messages().isEmpty());
    }
}

TEST_F(DataSource, FailedRepairIsNotStampedAndIsTriedAgain)
{
    // A primary-key column cannot be appended; an index for a table without columns fails.
    Dictionary definition = clipsDefinition();
    // "ghost" is listed as a table but has no column dictionary, so the table is not created and
    // its index has nothing to stand on.
    definition.setValue("tables", QVariantList{"clips", "ghost"});
    definition.setValue("ghost_index", dict({{"a", ""}}));
    // The file's clips lacks id, defined as INTEGER PRIMARY KEY, and SQLite's ALTER TABLE cannot
    // add such a column.
    writeFile("CREATE TABLE clips (name TEXT, stamp DATETIME); INSERT INTO clips VALUES ('a', 'b');", 1);
    {
        TestSource source("Definition", "", definition);
        source.start();
        EXPECT_EQ(source.state(), dataSourceClass::State::Open);
    }
    // One failed step is enough to withhold the stamp, so the next start tries the repair again.
    EXPECT_EQ(fileVersion(), 1);
    EXPECT_EQ(count(*openFile(path()), "SELECT COUNT(*) FROM clips"), 1);
    EXPECT_EQ(indexColumns("clipsINDEX"), QStringList({"name", "stamp"})); // what could be done, was
    EXPECT_TRUE(messages().isEmpty());

    // start() shows no box for these failures, so the repair is run once more directly to read its
    // list.
    auto db = openFile(path());
    SchemaRepair repair(*db);
    EXPECT_FALSE(repair.repair(definition));
    // One for the id column and one for the ghost index. clipsINDEX already exists from the first
    // run and adds none.
    EXPECT_EQ(repair.failures().size(), 2);
}

TEST_F(DataSource, CreateTableAndIndexWithNothingToDoRunNothing)
{
    writeFile("", 1);
    auto db = openFile(path());
    SchemaRepair repair(*db);
    // An empty name or an empty dictionary counts as success, not as a failure, so such a call
    // cannot hold back the version stamp.
    EXPECT_TRUE(repair.createTable("", Dictionary{{"a", "TEXT"}}));
    EXPECT_TRUE(repair.createTable("t", Dictionary{}));
    EXPECT_TRUE(repair.createIndex("", Dictionary{{"a", ""}}));
    EXPECT_TRUE(repair.createIndex("t", Dictionary{}));
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM sqlite_master"), 0);
    EXPECT_TRUE(repair.failures().isEmpty());
}

TEST_F(DataSource, IdentifiersAreQuoted)
{
    EXPECT_EQ(SchemaRepair::quoteIdentifier("clips"), "\"clips\"");
    // A quote inside a name is doubled: a"b becomes "a""b".
    EXPECT_EQ(SchemaRepair::quoteIdentifier("a\"b"), "\"a\"\"b\"");
    writeFile("", 1);
    auto db = openFile(path());
    SchemaRepair repair(*db);
    // Unquoted or with its quote not doubled, this name would end early and the rest would run as
    // a statement of its own.
    const QString odd = "t\"; DROP TABLE x; --";
    EXPECT_TRUE(repair.createTable(odd, Dictionary{{"a b", "TEXT"}}));
    EXPECT_TRUE(repair.createIndex(odd, Dictionary{{"a b", ""}}));
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM sqlite_master WHERE name = ?", {odd}), 1);
    // The suffix is joined to the raw name before quoting, so the whole forms one identifier.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM sqlite_master WHERE name = ?", {odd + "INDEX"}), 1);
}

TEST_F(DataSource, GetLastInsertIdFollowsTheConnection)
{
    TestSource source("Custom", "CREATE TABLE t (id INTEGER PRIMARY KEY, a);");
    source.start();
    // Nothing has been inserted on this connection yet, which gives 0.
    EXPECT_EQ(source.GetLastInsertID(), 0);
    ASSERT_TRUE(source.connection().execute("INSERT INTO t (a) VALUES (?)", {"x"}));
    ASSERT_TRUE(source.connection().execute("INSERT INTO t (a) VALUES (?)", {"y"}));
    EXPECT_EQ(source.GetLastInsertID(), 2);
}

TEST_F(DataSource, OnlyTheMissingProductFolderIsCreatedSilently)
{
    // Makes the brand folder only, leaving the product folder for start() to create.
    QDir().mkpath(home.file(".local/share/Orvenna"));
    TestSource source("Custom", "CREATE TABLE t (a);");
    source.start();
    EXPECT_TRUE(QFileInfo(dataFolder(home)).isDir());
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DataSource, FolderFailuresShowTheirMessagesAndQuit)
{
    struct Case { const char *name; const char *blocker; QString first; };
    // A plain file sits where a folder is needed, so creating the folder fails at the chosen
    // level.
    const Case cases[] = {
        {"brand folder", ".local/share/Orvenna",
         "Error: the 'Orvenna' folder could not be created in the \"Application Support\" folder."},
        {"product folder", ".local/share/Orvenna/Quillbox 6",
         "Error: the 'Quillbox 6' folder could not be created in the \"Application Support\" folder."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a folder or a plain file under this name. Each of the
        // two calls removes one kind and does nothing for the other.
        QDir(home.file(".local/share/Orvenna")).removeRecursively();
        QFile::remove(home.file(".local/share/Orvenna"));
        // Creates just the parent of the blocker: .local/share in the first case, the brand folder
        // in the second.
        QDir().mkpath(QFileInfo(home.file(c.blocker)).path());
        QFile blocker(home.file(c.blocker));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        box->box->shown.clear();
        quits = 0;

        TestSource source("Custom", "CREATE TABLE t (a);");
        source.start();
        EXPECT_EQ(source.state(), dataSourceClass::State::Quitting);
        EXPECT_EQ(source.populates, 0);
        EXPECT_EQ(quits, 1);
        // The specific message comes first, then the general one, with a single quit for both.
        EXPECT_EQ(messages(),
                  QStringList({c.first, "The necessary folder structure could not be created. Quillbox 6 cannot continue."}));
    }
}

TEST_F(DataSource, ExistingFileThatCannotBeConnectedQuits)
{
    // The path exists, so start() takes the route for existing files and fails on connecting
    // rather than on creating.
    QDir().mkpath(path()); // a folder where the database file belongs
    TestSource source("Custom", "CREATE TABLE t (a);");
    source.start();
    EXPECT_EQ(source.state(), dataSourceClass::State::Quitting);
    EXPECT_EQ(quits, 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith("internal database error: ")) << messages().first().toStdString();
    EXPECT_TRUE(messages().first().contains("\n\n"));
}

TEST_F(DataSource, NewFileThatCannotBeCreatedQuits)
{
    QDir().mkpath(dataFolder(home));
    // An existence check follows the link and finds nothing, so start() takes the route for new
    // files. Creating then fails because the target's folders do not exist.
    ASSERT_TRUE(QFile::link(home.file("nowhere/at/all/TestDB"), path())); // a link into nothing
    TestSource source("Custom", "CREATE TABLE t (a);");
    source.start();
    EXPECT_EQ(source.state(), dataSourceClass::State::Quitting);
    // The upgrade hook is not reached when there is no database to upgrade.
    EXPECT_EQ(source.upgrades, 0);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(messages(), QStringList({"SQL Error\n\nAn error occurred while creating the TestDB database."}));
}
