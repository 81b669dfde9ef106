// The schema cache: table occurrences, field names and checksums per FileMaker process and file,
// in SQLite in memory.
#include "FileMakerTestSupport.h"

#include "toolkit/Database.h"

using namespace fmtest;

namespace {

// Passes table, field and checksum reports for two FileMaker processes to vexDB and reads the
// stored rows back through its getters or in SQL. A report replaces one slice of rows: pid and
// file for tables, and the table occurrence as well for fields. The tests check both the new slice
// and the neighbours that must stay. The recorder shows the notification that follows a stored
// report, and requestNames() the requests sent out, so silence can be checked too. SetUp leaves
// 501 current and the recorder empty.
class SchemaCacheTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        app = activeFileMaker(501);
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(app);
        launchFileMaker(502);
        // Launching alone does not make a FileMaker tracked; it has to come to the front once, or
        // its reports would be dropped like those of an unknown pid.
        apps->bringToFront(502); // a second tracked FileMaker
        apps->bringToFront(501); // the first is current again
        // The activations above post notifications of their own, which would spoil the tests'
        // counts.
        recorder.clear();
    }
    static toolkit::DictionaryPtr data(std::initializer_list<std::pair<QVariant, QVariant>> entries)
    {
        return report(QStringLiteral("dataEvent"), entries);
    }
    // Joins each row as occurrence|base table|base file, in the order the cache returns them. No
    // result and an empty result both give an empty list, so a test that must tell them apart
    // calls the getter itself.
    static QStringList tableRows(qint64 pid, const QString &file)
    {
        QStringList rows;
        if (const std::optional<vexDB::RowSet> set = vexDB::vexGetCachedTableData(pid, file)) {
            for (const toolkit::Dictionary &row : *set)
                rows.append(row.lookup("TableName").toString() + u'|' + row.lookup("BaseTableName").toString() + u'|'
                            + row.lookup("BaseFileName").toString());
        }
        return rows;
    }
    static QStringList fieldRows(qint64 pid, const QString &file, const QString &table)
    {
        QStringList rows;
        if (const std::optional<vexDB::RowSet> set = vexDB::vexGetCachedFieldData(pid, file, table)) {
            for (const toolkit::Dictionary &row : *set)
                rows.append(row.lookup("FieldName").toString());
        }
        return rows;
    }
    std::shared_ptr<FileMakerApp> app;
};

} // namespace

TEST_F(SchemaCacheTest, TheTablesAreCreatedAsDeclared)
{
    toolkit::Database *db = vexDB::db();
    ASSERT_TRUE(db);
    // Takes in the SQL of every schema entry, so a new index or column changes this text as well.
    // The collations matter to the tests below: TableName ignores case in FileMaker_Tables but not
    // in FileMaker_Fields.
    const QString declared = db->scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master")).toString();
    EXPECT_EQ(declared,
              QStringLiteral("CREATE TABLE FileMaker_Tables (pid INT, fmFile TEXT, TableName TEXT COLLATE NOCASE, "
                             "TableID INT, BaseTableName TEXT, BaseFileName TEXT, ModCount INT);"
                             "CREATE TABLE FileMaker_Fields (pid INT, fmFile TEXT, TableName TEXT, FieldName TEXT COLLATE "
                             "NOCASE, FieldType TEXT, FieldID INT, FieldClass TEXT, FieldReps INT, ModCount INT);"
                             "CREATE TABLE TableCheckSums (pid INT, fmFile TEXT, ModCount INT)"));
}

TEST_F(SchemaCacheTest, ATableReportReplacesTheFileOccurrencesAlone)
{
    // The first four reports set up the slice to be replaced and three neighbours: another file of
    // the same process, the same file in another process, and fields of the occurrence about to
    // vanish.
    vexDB::vexAnalyzeDataEvent(data({{"command", "tableData"}, {"fileName", "Invoices"},
                                     {"tableData", "Old\t1\tOld\tInvoices\t1"}}), 501);
    vexDB::vexAnalyzeDataEvent(data({{"command", "tableData"}, {"fileName", "Contacts"},
                                     {"tableData", "People\t1\tPeople\tContacts\t1"}}), 501);
    vexDB::vexAnalyzeDataEvent(data({{"command", "tableData"}, {"fileName", "Invoices"},
                                     {"tableData", "Other\t1\tOther\tInvoices\t1"}}), 502);
    vexDB::vexAnalyzeDataEvent(data({{"command", "fieldData"}, {"fileName", "Invoices"}, {"tableName", "Old"},
                                     {"fieldData", "Name"}}), 501);

    // A second report of the file: lines of too few fields (the empty line a trailing CR leaves
    // too) are passed over, fields after the fifth ignored; the command in any letter case.
    recorder.clear();
    // A line holds occurrence, its ID, base table, base file and modification count, split by
    // tabs; CR ends it. Of the five lines here "broken\t4" has only two fields, so four rows are
    // stored.
    vexDB::vexAnalyzeDataEvent(data({{"command", "TABLEDATA"},
                                     {"fileName", "Invoices"},
                                     {"tableData", "Bc\t2\tLines\tInvoices\t4\r"
                                                   "ab\t3\tContacts\tContacts\t9\textra\r"
                                                   "broken\t4\r"
                                                   "Bc\t5\tLines\tArchive\t1\r"
                                                   "Ab\t6\tContacts\tArchive\t2\r"}}),
                               501);
    // Sorted by occurrence without regard to case, then by base table and base file: "Ab" and "ab"
    // tie, so Archive comes before Contacts. A bytewise order would put "ab" after both "Bc" rows.
    // "Old" is gone.
    EXPECT_EQ(tableRows(501, QStringLiteral("Invoices")),
              (QStringList{"Ab|Contacts|Archive", "ab|Contacts|Contacts", "Bc|Lines|Archive", "Bc|Lines|Invoices"}));
    EXPECT_EQ(tableRows(501, QStringLiteral("Contacts")), QStringList{"People|People|Contacts"});
    EXPECT_EQ(tableRows(502, QStringLiteral("Invoices")), QStringList{"Other|Other|Invoices"});
    EXPECT_EQ(tableRows(501, QStringLiteral("invoices")), QStringList()); // file names compare exactly
    // A table report leaves field rows alone, even when their occurrence is no longer among the
    // tables.
    EXPECT_EQ(fieldRows(501, QStringLiteral("Invoices"), QStringLiteral("Old")), QStringList{"Name"});
    const platform::Notification *posted = recorder.last(QBNotification::kPopulateTableCache);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->userInfo->lookup("PID").toLongLong(), 501);
    EXPECT_EQ(posted->userInfo->lookup("filename").toString(), QStringLiteral("Invoices"));

    // One row per base table pair.
    const std::optional<vexDB::RowSet> bases = vexDB::vexGetCachedBaseTableData(501, QStringLiteral("Invoices"));
    ASSERT_TRUE(bases);
    // The four rows have four different pairs: Lines and Contacts, each with two base files.
    EXPECT_EQ(bases->size(), 4);
    vexDB::vexAnalyzeDataEvent(data({{"command", "tableData"}, {"fileName", "Contacts"},
                                     {"tableData", "P1\t1\tPeople\tContacts\t1\rP2\t2\tPeople\tContacts\t1"}}), 501);
    // P1 and P2 are two occurrences of the same pair, People in Contacts, so they fold into one
    // row.
    EXPECT_EQ(vexDB::vexGetCachedBaseTableData(501, QStringLiteral("Contacts"))->size(), 1);
}

TEST_F(SchemaCacheTest, ReportsThatChangeNothing)
{
    struct Case {
        const char *name;
        toolkit::DictionaryPtr details;
        qint64 pid;
    };
    // Each case spoils one thing in an otherwise usable report, so a failure points at the single
    // check that let it through.
    const Case cases[] = {
        {"no file name", data({{"command", "tableData"}, {"tableData", "A\t1\tA\tF\t1"}}), 501},
        {"no table data", data({{"command", "tableData"}, {"fileName", "Invoices"}}), 501},
        {"a process that is no tracked FileMaker", data({{"command", "tableData"}, {"fileName", "Invoices"},
                                                         {"tableData", "A\t1\tA\tF\t1"}}), 777},
        {"an unknown command", data({{"command", "tableRows"}, {"fileName", "Invoices"}, {"tableData", "A\t1\tA\tF\t1"}}), 501},
        {"no command", data({{"fileName", "Invoices"}, {"tableData", "A\t1\tA\tF\t1"}}), 501},
        {"fields without a table", data({{"command", "fieldData"}, {"fileName", "Invoices"}, {"fieldData", "Name"}}), 501},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        vexDB::vexAnalyzeDataEvent(c.details, c.pid);
        // The sum is 0 only if both tables are empty. Nothing is cleared between cases, so a row
        // let in by one case fails the following ones too.
        EXPECT_EQ(vexDB::db()->scalar(QStringLiteral("SELECT count(*) FROM FileMaker_Tables")).toLongLong()
                      + vexDB::db()->scalar(QStringLiteral("SELECT count(*) FROM FileMaker_Fields")).toLongLong(),
                  0);
        EXPECT_EQ(recorder.actions(), QStringList());
    }
}

TEST_F(SchemaCacheTest, AFieldReportReplacesItsOccurrenceAlone)
{
    const auto fields = [](const char *table, const char *names) {
        return data({{"command", "fieldData"}, {"fileName", "Invoices"}, {"tableName", table}, {"fieldData", names}});
    };
    // Empty lines are skipped, but a tab does not split a field line: "id\tx" is one name. Three
    // names remain, sorted without regard to case, or "id\tx" would come after "Total".
    vexDB::vexAnalyzeDataEvent(fields("Lines", "Total\rAmount\r\rid\tx\r"), 501);
    // Occurrence names compare exactly here, so this makes a second slice and leaves the three
    // rows of "Lines" in place.
    vexDB::vexAnalyzeDataEvent(fields("lines", "Other"), 501);
    EXPECT_EQ(fieldRows(501, QStringLiteral("Invoices"), QStringLiteral("Lines")), (QStringList{"Amount", "id\tx", "Total"}));
    EXPECT_EQ(fieldRows(501, QStringLiteral("Invoices"), QStringLiteral("lines")), QStringList{"Other"});

    recorder.clear();
    // Empty field data is still a report: it clears the slice and is announced, unlike a report
    // that lacks a required entry.
    vexDB::vexAnalyzeDataEvent(fields("Lines", ""), 501);
    EXPECT_EQ(fieldRows(501, QStringLiteral("Invoices"), QStringLiteral("Lines")), QStringList());
    const platform::Notification *posted = recorder.last(QBNotification::kPopulateFieldCache);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->userInfo->lookup("tablename").toString(), QStringLiteral("Lines"));
    // An empty file name gives no result at all, while an unknown file gives an empty set, as the
    // next check shows.
    EXPECT_FALSE(vexDB::vexGetCachedFieldData(501, QString(), QStringLiteral("Lines")));
    EXPECT_TRUE(vexDB::vexGetCachedFieldData(501, QStringLiteral("Nothing"), QStringLiteral("Lines"))->isEmpty());
}

TEST_F(SchemaCacheTest, AChangedChecksumAsksForTheTablesOnce)
{
    receive(501, docWindowReport(3)); // the file Invoices is open in the current FileMaker
    // Drops whatever the window report itself sent.
    centre->posted.clear();
    const auto checksum = [](const char *value) {
        return data({{"command", "tableChecksum"}, {"fileName", "Invoices"}, {"checksumData", value}});
    };
    struct Step {
        const char *name;
        const char *checksum;
        bool asks;         // a table request goes out
        qint64 stored;     // what the cache holds afterwards
    };
    // The steps share one cache, each being compared with what the one before left. "4711.0" reads
    // as 4711 and is no change; an empty value leaves 815 in place. "abc" is stored as 0, the same
    // value an uncached file gives, so it never counts as known and asks again.
    const Step steps[] = {
        {"the first checksum", "4711", true, 4711},
        {"the same again", "4711", false, 4711},
        {"the same, written with a fraction", "4711.0", false, 4711},
        {"another", "815", true, 815},
        {"empty", "", false, 815},
        {"no number", "abc", true, 0},
        {"after no number, any", "abc", true, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        centre->posted.clear();
        recorder.clear();
        vexDB::vexTableCheckSumHandler(checksum(s.checksum), 501);
        EXPECT_EQ(requestNames(), s.asks ? QStringList{QStringLiteral("GetTables")} : QStringList());
        EXPECT_EQ(vexDB::vexGetCachedTableChecksum(501, QStringLiteral("Invoices")), s.stored);
        // A checksum leads to one of two things: a request when it changed or this notification
        // when it did not. An empty one leads to neither.
        EXPECT_EQ(recorder.count(QBNotification::kTableCheckSumHandler), !s.asks && qstrlen(s.checksum) > 0 ? 1 : 0);
    }
    // Several different values were stored, yet one row remains: a new checksum replaces the old.
    EXPECT_EQ(vexDB::db()->scalar(QStringLiteral("SELECT count(*) FROM TableCheckSums")).toLongLong(), 1);
    // 0 stands for a file without a stored checksum.
    EXPECT_EQ(vexDB::vexGetCachedTableChecksum(501, QStringLiteral("Contacts")), 0);
}

TEST_F(SchemaCacheTest, AReportThatCannotBeWrittenWhollyLeavesTheOldRows)
{
    const auto tables = [](const char *lines) {
        return data({{"command", "tableData"}, {"fileName", "Invoices"}, {"tableData", lines}});
    };
    vexDB::vexAnalyzeDataEvent(tables("Lines\t1\tLines\tInvoices\t4\rContacts\t2\tContacts\tContacts\t1"), 501);
    // The database refuses one row of the next report half-way through.
    ASSERT_TRUE(vexDB::db()->execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON FileMaker_Tables WHEN NEW.TableName = 'Refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    recorder.clear();
    // "New" goes in before "Refused" is turned down. ABORT undoes only the failing statement, so
    // the delete of the old rows and the insert of "New" must share a transaction that is rolled
    // back as a whole.
    vexDB::vexAnalyzeDataEvent(tables("New\t5\tNew\tInvoices\t1\rRefused\t6\tX\tInvoices\t1\rLater\t7\tL\tInvoices\t1"),
                               501);
    EXPECT_EQ(tableRows(501, QStringLiteral("Invoices")),
              (QStringList{"Contacts|Contacts|Contacts", "Lines|Lines|Invoices"}));
    // Listeners hear of a table report only when its rows were stored.
    EXPECT_EQ(recorder.count(QBNotification::kPopulateTableCache), 0);
}

TEST_F(SchemaCacheTest, AReportWhoseOldRowsCannotBeClearedLeavesThemWithoutDuplicates)
{
    vexDB::vexAnalyzeDataEvent(data({{"command", "tableData"}, {"fileName", "Invoices"},
                                     {"tableData", "Lines\t1\tLines\tInvoices\t4"}}), 501);
    vexDB::vexAnalyzeDataEvent(data({{"command", "fieldData"}, {"fileName", "Invoices"}, {"tableName", "Lines"},
                                     {"fieldData", "Amount\rNote"}}), 501);
    // The database refuses to delete the old rows of either slice.
    for (const char *table : {"FileMaker_Tables", "FileMaker_Fields"}) {
        // The trigger fires per deleted row, so the rows stored above are needed for the delete to
        // fail at all.
        ASSERT_TRUE(vexDB::db()->execute(QStringLiteral("CREATE TRIGGER keep_%1 BEFORE DELETE ON %1 "
                                                        "BEGIN SELECT RAISE(ABORT, 'kept'); END")
                                             .arg(QLatin1String(table))));
    }
    recorder.clear();
    // Repeats the stored "Lines" row on purpose: were the insert to go ahead after the failed
    // delete, it would be there twice.
    vexDB::vexAnalyzeDataEvent(data({{"command", "tableData"}, {"fileName", "Invoices"},
                                     {"tableData", "Lines\t1\tLines\tInvoices\t4\rNew\t2\tNew\tInvoices\t1"}}), 501);
    vexDB::vexAnalyzeDataEvent(data({{"command", "fieldData"}, {"fileName", "Invoices"}, {"tableName", "Lines"},
                                     {"fieldData", "Amount\rNote\rTotal"}}), 501);
    EXPECT_EQ(tableRows(501, QStringLiteral("Invoices")), QStringList{"Lines|Lines|Invoices"}) << "the old slice, once";
    // Neither doubled names nor "Total": the field report was given up before any of it was kept.
    EXPECT_EQ(fieldRows(501, QStringLiteral("Invoices"), QStringLiteral("Lines")), (QStringList{"Amount", "Note"}));
    EXPECT_EQ(recorder.count(QBNotification::kPopulateTableCache), 0);
    EXPECT_EQ(recorder.count(QBNotification::kPopulateFieldCache), 0);
}
