// The FileMaker strings database FMStrs: building, the version rules, its content and its reads.
#include "FMStrsTestSupport.h"

#include "strings/FMStrsScript.h"
#include "toolkit/RuntimeException.h"

#include <QRegularExpression>

using namespace fmstrstest;

namespace {

// Checks the strings database from its source table to the dictionaries read from it. FMStrsScript
// parses tab-separated rows and builds one SQL script, QBXLAT runs that script when the file is
// absent or older, and its Get...Dictionary calls read one language at a time. QBXLAT opens on
// initialize() or on the first read. Tests look at the result through QBXLAT, through a second
// connection to the file, or in the script text itself.
const QString kNewVersionText = QStringLiteral(
    "The database \"FMStrs\" is designed for a newer version of Quillbox. Please, download the latest version of Quillbox.");

// Adds no set-up of its own, so a test starts without a database file. Tests that only read call
// installBuiltDatabase() first.
class FMStrsDatabase : public Fixture {};

// The file, written by an earlier or later program: tables with other texts and a given version.
void writeForeignFile(const QString &path, int version)
{
    QDir().mkpath(QFileInfo(path).path());
    toolkit::Database db;
    ASSERT_TRUE(db.create(path));
    // The texts differ from the real ones and key 9999 does not occur in the script, so a test can
    // tell a rebuilt file from one left as it was.
    ASSERT_TRUE(db.executeScript(
        "CREATE TABLE DBEngineStrings (key NUMERIC, lang TEXT, value TEXT);"
        "CREATE TABLE ScriptStepRows (key NUMERIC, lang TEXT, value TEXT);"
        "CREATE TABLE FMStrings (key NUMERIC, lang TEXT, value TEXT);"
        "INSERT INTO ScriptStepRows VALUES (1, 'en', 'Old name');"
        "INSERT INTO ScriptStepRows VALUES (9999, 'en', 'Gone');"
        "INSERT INTO FMStrings VALUES (3109, 'en', 'Old type');"));
    ASSERT_TRUE(db.setUserVersion(version));
}

} // namespace

TEST_F(FMStrsDatabase, FirstUseBuildsTheFileWithEveryRow)
{
    // Makes sure that the build below starts from nothing.
    ASSERT_FALSE(QFileInfo::exists(fmstrsPath(home)));
    QBXLAT::initialize();
    ASSERT_NE(QBXLAT::QBXLATInstance(), nullptr);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    EXPECT_EQ(QBXLAT::QBXLATInstance()->databasePath(), fmstrsPath(home));

    auto db = openFile(fmstrsPath(home));
    // The version is stamped after a successful fill, so this also shows that the script ran to
    // its end.
    EXPECT_EQ(db->userVersion(), 60000007);
    // Each key has one row per language, and there are eleven: 280 * 11 = 3080, 168 * 11 = 1848
    // and 67 * 11 = 737. A new key or language changes these numbers and the key counts below.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM DBEngineStrings"), 3080);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM ScriptStepRows"), 1848);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM FMStrings"), 737);

    struct TableKeys { const char *table; qint64 keys, minKey, maxKey; };
    for (const TableKeys &t : {TableKeys{"DBEngineStrings", 280, 54, 1834}, TableKeys{"ScriptStepRows", 168, 1, 187},
                               TableKeys{"FMStrings", 67, 1, 3109}}) {
        SCOPED_TRACE(t.table);
        const QString table = QString::fromLatin1(t.table);
        EXPECT_EQ(count(*db, "SELECT COUNT(DISTINCT key) FROM " + table), t.keys);
        EXPECT_EQ(count(*db, "SELECT MIN(key) FROM " + table), t.minKey);
        EXPECT_EQ(count(*db, "SELECT MAX(key) FROM " + table), t.maxKey);
        // Every key once in each of the eleven languages.
        EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM (SELECT DISTINCT key, lang FROM " + table + ")"), t.keys * 11);
        // Together with the count of distinct pairs above, this rules out a doubled row hiding a
        // missing translation.
        EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM (SELECT key FROM " + table + " GROUP BY key HAVING COUNT(*) <> 11)"), 0);
        // A NUMERIC column still accepts text that is not a number, and such a key would not be
        // found by the integer lookups.
        EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM " + table + " WHERE typeof(key) <> 'integer'"), 0);
    }
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"), 0);
    // The order matters too; it is that of the language columns in the data table's header.
    EXPECT_EQ(QBXLAT::GetLanguages(),
              QStringList({"en", "de", "es", "fr", "it", "ja", "ko", "nl", "pt", "sv", "zh1"}));
}

TEST_F(FMStrsDatabase, TellingRowsHoldTheirExactTexts)
{
    installBuiltDatabase();
    auto db = openFile(fmstrsPath(home));
    // Curly quotes around the character U+007F and the digit 0. The escape takes exactly four hex
    // digits, so the 0 after it is a character of its own.
    const QString placeholder = QStringLiteral("\u201c\u007f0\u201d");
    struct Case { const char *table; qint64 key; const char *lang; QString value; };
    const Case cases[] = {
        {"DBEngineStrings", 54, "en", "<File Missing>"},
        {"DBEngineStrings", 54, "de", "<Datei nicht vorhanden>"},
        {"DBEngineStrings", 58, "en", "<Field Missing>"},
        {"DBEngineStrings", 103, "en", "[Full Access]"},
        {"DBEngineStrings", 137, "en", " from file: "},
        {"DBEngineStrings", 247, "en", "Flush cached &join results"},
        {"DBEngineStrings", 523, "en", "UTF-8"},
        {"DBEngineStrings", 917, "en", "#[OBSOLETE]  "},
        {"DBEngineStrings", 1834, "en", "By name"},
        {"ScriptStepRows", 1, "en", "Perform Script"},
        {"ScriptStepRows", 1, "de", QStringLiteral("Script ausführen")},
        {"ScriptStepRows", 68, "en", "If"},
        {"ScriptStepRows", 89, "en", "# (comment)"},
        {"ScriptStepRows", 141, "en", "Set Variable"},
        {"ScriptStepRows", 187, "en", "Configure Local Notification"},
        {"FMStrings", 490, "en", "Time of Day"},
        {"FMStrings", 868, "en", "Indexed"},
        {"FMStrings", 1871, "en", "Text"},
        {"FMStrings", 1898, "en", "Total of "},
        {"FMStrings", 3109, "en", "Type: "},
        {"FMStrings", 1, "en", placeholder + " is modifying this layout.  You cannot use this layout until "
                                   + placeholder + " is finished."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.table).arg(c.key).arg(c.lang).toStdString());
        // A table name cannot be bound as a parameter, so it goes into the text, while key and
        // language are bound.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT value FROM %1 WHERE key = ? AND lang = ?").arg(c.table),
                             {c.key, QString::fromLatin1(c.lang)}),
                  QVariant(c.value));
    }
    // 162 and 186 have no name in any language.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM ScriptStepRows WHERE key IN (162, 186) AND value IS NULL"), 22);
    // Two keys in eleven languages make 22. The same number without the key filter means that no
    // other step lacks a name.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM ScriptStepRows WHERE value IS NULL"), 22);
}

TEST_F(FMStrsDatabase, ScriptHasTheStatementStructureAndRowOrder)
{
    QString error;
    const QString script = FMStrsScript::build(&error);
    ASSERT_FALSE(script.isEmpty()) << error.toStdString();
    ASSERT_TRUE(script.endsWith(u'\n'));
    // The final line break is cut off first; otherwise split would add an empty last entry and
    // lines.last() would not be COMMIT.
    const QStringList lines = script.chopped(1).split(u'\n');
    // One transaction around the whole script means that a failing statement leaves no half-filled
    // tables.
    EXPECT_EQ(lines.first(), "BEGIN TRANSACTION;");
    EXPECT_EQ(lines.last(), "COMMIT;");
    // Lets the same script fill a new file and rebuild an older one that already has the tables.
    EXPECT_EQ(lines.at(1), "DROP TABLE IF EXISTS DBEngineStrings;");
    EXPECT_EQ(lines.at(2), "CREATE TABLE DBEngineStrings (key NUMERIC, lang TEXT, value TEXT);");
    // Spacing is part of the comparison: two blanks before the key and one after the semicolon.
    // This table goes key by key, so the German row for 54 follows the English one directly.
    EXPECT_EQ(lines.at(3), "INSERT INTO DBEngineStrings (key, lang, value) VALUES(  54, 'en', '<File Missing>'); ");
    EXPECT_EQ(lines.at(4), "INSERT INTO DBEngineStrings (key, lang, value) VALUES(  54, 'de', '<Datei nicht vorhanden>'); ");
    // 3080 + 1848 + 737 = 5665, one line per row.
    EXPECT_EQ(lines.filter(QRegularExpression("^INSERT INTO (DBEngineStrings|ScriptStepRows|FMStrings) ")).size(), 5665);

    // ScriptStepRows: by language, each listing every key; 172, 174, 173 in that order.
    QList<qint64> englishSteps;
    // Picks out the English rows and captures their keys in script order.
    const QRegularExpression step("^INSERT INTO ScriptStepRows \\(key, lang, value\\) VALUES\\(  (\\d+), 'en', ");
    for (const QString &line : lines) {
        if (const auto m = step.match(line); m.hasMatch())
            englishSteps << m.captured(1).toLongLong();
    }
    ASSERT_EQ(englishSteps.size(), 168);
    const qsizetype at = englishSteps.indexOf(172);
    EXPECT_EQ(englishSteps.mid(at, 3), QList<qint64>({172, 174, 173}));
    // A list search by regular expression has to match the entire line, hence the closing ".*".
    const qsizetype firstGerman =
        lines.indexOf(QRegularExpression("^INSERT INTO ScriptStepRows .*VALUES\\(  1, 'de', .*"));
    const qsizetype lastEnglish =
        lines.indexOf(QRegularExpression("^INSERT INTO ScriptStepRows .*VALUES\\(  187, 'en', .*"));
    // Key 187 in English comes before key 1 in German, so this table is grouped by language, not
    // by key.
    EXPECT_LT(lastEnglish, firstGerman);
    // A missing name is written as a bare NULL; in quotes it would become the word itself.
    EXPECT_TRUE(lines.contains("INSERT INTO ScriptStepRows (key, lang, value) VALUES(  162, 'sv', NULL); "));
}

TEST_F(FMStrsDatabase, SqlLiteralDoublesQuotes)
{
    EXPECT_EQ(FMStrsScript::sqlLiteral(QStringLiteral("it's")), "'it''s'");
    // No value and an empty text stay distinct, NULL against ''. Dictionary lookups depend on
    // this, as a null entry is still a present key.
    EXPECT_EQ(FMStrsScript::sqlLiteral(std::nullopt), "NULL");
    EXPECT_EQ(FMStrsScript::sqlLiteral(QString()), "''");
}

TEST_F(FMStrsDatabase, MalformedDataTableIsRefusedWhole)
{
    // Thirteen columns: table, key and the eleven languages in fixed order.
    const QByteArray header = "table\tkey\ten\tde\tes\tfr\tit\tja\tko\tnl\tpt\tsv\tzh1\n";
    // \N in the last column stands for a null text, as checked below.
    const QByteArray good = "FMStrings\t1\ta\tb\tc\td\te\tf\tg\th\ti\tj\t\\N\n";
    struct Case { const char *name; QByteArray tsv; bool ok; };
    const Case cases[] = {
        {"good", header + good, true},
        {"escapes", header + "FMStrings\t1\ta\\tb\\\\\tx\\u007F\tc\td\te\tf\tg\th\ti\tj\tk\n", true},
        {"wrong header", "table\tkey\ten\n" + good, false},
        {"short row", header + "FMStrings\t1\ta\n", false},
        {"unknown table", header + "Other\t1\ta\tb\tc\td\te\tf\tg\th\ti\tj\tk\n", false},
        {"key not a number", header + "FMStrings\tx\ta\tb\tc\td\te\tf\tg\th\ti\tj\tk\n", false},
        {"bad escape", header + "FMStrings\t1\ta\\q\tb\tc\td\te\tf\tg\th\ti\tj\tk\n", false},
        {"NUL escape", header + "FMStrings\t1\ta\\u0000\tb\tc\td\te\tf\tg\th\ti\tj\tk\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QList<FMStrsScript::Row> rows = FMStrsScript::parse(c.tsv, &error);
        EXPECT_EQ(!rows.isEmpty(), c.ok);
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
    }
    // The error argument is optional and left out here.
    const QList<FMStrsScript::Row> rows = FMStrsScript::parse(header + good);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values.last(), std::nullopt);
    const QList<FMStrsScript::Row> escaped =
        FMStrsScript::parse(header + "FMStrings\t1\ta\\tb\\\\\tx\\u007F\tc\td\te\tf\tg\th\ti\tj\tk\n");
    ASSERT_EQ(escaped.size(), 1);
    EXPECT_EQ(escaped[0].values[0], QStringLiteral("a\tb\\"));
    EXPECT_EQ(escaped[0].values[1], QStringLiteral("x\u007f"));
}

TEST_F(FMStrsDatabase, SecondStartUsesTheFileUnchanged)
{
    installBuiltDatabase();
    {
        auto db = openFile(fmstrsPath(home));
        // Marks the file with a text that the script does not contain. Had the second start
        // rebuilt the file, "Perform Script" would be back. The block closes this connection
        // before QBXLAT opens the file.
        ASSERT_TRUE(db->execute("UPDATE ScriptStepRows SET value = 'Changed' WHERE key = 1 AND lang = 'en'"));
    }
    QBXLAT::initialize();
    EXPECT_EQ(QBXLAT::GetScriptStepDictionary().lookup(qint64(1)), QVariant("Changed"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FMStrsDatabase, OlderFileIsRebuiltFromTheScript)
{
    // One below the current 60000007, so the file counts as older.
    writeForeignFile(fmstrsPath(home), 60000006);
    QBXLAT::initialize();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    auto db = openFile(fmstrsPath(home));
    EXPECT_EQ(db->userVersion(), 60000007);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM DBEngineStrings"), 3080);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM ScriptStepRows"), 1848);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM FMStrings"), 737);
    // The foreign row is gone, which shows that the tables were replaced and not just added to.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM ScriptStepRows WHERE key = 9999"), 0);
    EXPECT_EQ(db->scalar("SELECT value FROM ScriptStepRows WHERE key = 1 AND lang = 'en'"), QVariant("Perform Script"));
    EXPECT_EQ(db->scalar("SELECT value FROM FMStrings WHERE key = 3109 AND lang = 'en'"), QVariant("Type: "));
}

TEST_F(FMStrsDatabase, NewerFileIsRefusedAndReadUnchanged)
{
    // One above the current version. The user gets a message, but the file stays open and its old
    // texts are served.
    writeForeignFile(fmstrsPath(home), 60000008);
    QBXLAT::initialize();
    ASSERT_NE(QBXLAT::QBXLATInstance(), nullptr);
    EXPECT_EQ(messages(), QStringList({kNewVersionText}));
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(QBXLAT::GetScriptStepDictionary().lookup(qint64(1)), QVariant("Old name"));
    EXPECT_EQ(QBXLAT::GetFMStringDictionary().lookup(qint64(3109)), QVariant("Old type"));
    auto db = openFile(fmstrsPath(home));
    EXPECT_EQ(db->userVersion(), 60000008);
    // Still the two rows from writeForeignFile.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM ScriptStepRows"), 2);
}

TEST_F(FMStrsDatabase, GermanDictionaryNamesPerformScript)
{
    installBuiltDatabase();
    // Set before the read, because each Get...Dictionary call picks the rows of the language
    // current at that time.
    language = "de";
    const toolkit::Dictionary steps = QBXLAT::GetScriptStepDictionary();
    EXPECT_EQ(steps.count(), 168);
    EXPECT_EQ(steps.lookup(qint64(1)), QVariant(QStringLiteral("Script ausführen")));
    // Presence and null value are checked separately: a null entry gives an empty name in the step
    // dictionary, whereas an absent key would give its digits.
    ASSERT_TRUE(steps.hasKey(qint64(162)));
    ASSERT_TRUE(steps.hasKey(qint64(186)));
    EXPECT_TRUE(steps.value(qint64(162)).isNull());
    EXPECT_TRUE(steps.value(qint64(186)).isNull());
    EXPECT_EQ(QBXLAT::GetDBEngineStringDictionary().count(), 280);
    EXPECT_EQ(QBXLAT::GetFMStringDictionary().count(), 67);
}

TEST_F(FMStrsDatabase, EnglishDictionaryKeepsTrailingBlanks)
{
    installBuiltDatabase();
    // The closing blank belongs to the text, since callers append to it; trimming on the way in or
    // out would show here.
    EXPECT_EQ(QBXLAT::GetFMStringDictionary().lookup(qint64(3109)), QVariant("Type: "));
    EXPECT_EQ(QBXLAT::GetDBEngineStringDictionary().lookup(qint64(137)), QVariant(" from file: "));
}

TEST_F(FMStrsDatabase, LanguagesTheDatabaseLacksGiveEmptyDictionariesWithoutError)
{
    installBuiltDatabase();
    // Codes match exactly, so "EN" is not "en". Those with quotes must be treated as plain values:
    // pasted into the SQL, x' OR '1'='1 would select every row and give a filled dictionary.
    const char *const codes[] = {"EN", "xx", "", "en'", "x' OR '1'='1", "zh1'; DROP TABLE FMStrings; --"};
    for (const char *code : codes) {
        SCOPED_TRACE(code);
        language = QString::fromUtf8(code);
        EXPECT_TRUE(QBXLAT::GetFMStringDictionary().isEmpty());
        EXPECT_TRUE(QBXLAT::GetDBEngineStringDictionary().isEmpty());
        EXPECT_TRUE(QBXLAT::GetScriptStepDictionary().isEmpty());
    }
    EXPECT_TRUE(messages().isEmpty());
    auto db = openFile(fmstrsPath(home));
    // The table named in the last code still has all its rows.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM FMStrings"), 737);
}

TEST_F(FMStrsDatabase, VersionMismatchWithTheBaseCreatesNothing)
{
    // Differs from the version that the base class expects, so initialize() stops before it
    // touches the disk.
    QBXLAT::xlatVersion = 4;
    QBXLAT::initialize();
    EXPECT_EQ(QBXLAT::QBXLATInstance(), nullptr);
    EXPECT_EQ(messages(), QStringList({"Internal error: version mismatch between QBXLAT and its superclass"}));
    EXPECT_FALSE(QFileInfo::exists(fmstrsPath(home)));
    // Without an instance a read raises an exception instead of returning an empty dictionary,
    // which would look like an unknown language.
    EXPECT_THROW((void)QBXLAT::GetFMStringDictionary(), toolkit::NilObjectException);
}

TEST_F(FMStrsDatabase, FolderFailureQuitsOnceAndReadsRaiseNilObject)
{
    // Makes only the parent folders, so the blocker can take the brand folder's place.
    QDir().mkpath(home.file(".local/share"));
    QFile blocker(home.file(".local/share/Orvenna"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the brand folder belongs
    blocker.close();

    // There is no initialize() here: the first read opens the database itself and meets the folder
    // failure.
    EXPECT_THROW((void)QBXLAT::GetScriptStepDictionary(), toolkit::NilObjectException);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(messages(),
              QStringList({"Error: the 'Orvenna' folder could not be created in the \"Application Support\" folder.",
                           "The necessary folder structure could not be created. Quillbox 6 cannot continue."}));
    // While the application is quitting, later reads fail at once, without more boxes.
    EXPECT_THROW((void)QBXLAT::GetFMStringDictionary(), toolkit::NilObjectException);
    // Still the two boxes from the first read, and still one quit, so the second read did not try
    // the folders again.
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(quits, 1);
}
