// The model of an open file: its table lists from the plug-in's reports, its checksum, becoming
// the context file and closing.
#include "FileMakerTestSupport.h"

using namespace fmtest;

namespace {

// Drives a file object of the model through reports and direct calls, and checks what it stores,
// what it announces and what it asks the plug-in for. SetUp makes process 501 the active
// FileMaker, feeds in one document window report and takes the context file that results as the
// subject. The requests and notifications of that opening are then cleared, so a test sees what
// its own steps cause. The table and checksum tests run a list of steps against the same file, so
// the order of the steps is part of what they check.
class FileModelTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        app = activeFileMaker(501);
        ASSERT_TRUE(app);
        receive(501, docWindowReport(3));
        file = app->contextFile;
        ASSERT_TRUE(file);
        centre->posted.clear();
        recorder.clear();
    }
    // One record per line, lines ended by a carriage return and fields split by tabs. The order is
    // occurrence name, occurrence id, base table, base file and modification count, as the
    // expected text in the first step below shows.
    static toolkit::DictionaryPtr tableData(const QString &lines, const QString &fileName = QStringLiteral("Invoices"))
    {
        return report(QStringLiteral("dataEvent"),
                      {{"command", "tableData"}, {"fileName", fileName}, {"tableData", lines}});
    }
    std::shared_ptr<FileMakerApp> app;
    FileMakerFilePtr file;
};

// Flattens one record to "key=value" pairs joined by commas, in the dictionary's own key order, so
// a single comparison also catches a missing, extra or reordered key.
QString record(const toolkit::DictionaryPtr &tables, const QString &name)
{
    const toolkit::Dictionary r = tables->lookup(name).value<toolkit::Dictionary>();
    QStringList parts;
    for (const QVariant &key : r.keys())
        parts.append(key.toString() + u'=' + r.lookup(key).toString());
    return parts.join(u',');
}

} // namespace

TEST_F(FileModelTest, TableReportsReplaceBothListsWhenTheyChange)
{
    struct Step {
        const char *name;
        toolkit::DictionaryPtr event;
        qint64 pid;
        bool updated; // "TableInfoUpdated" and the lists replaced
    };
    // Each step is judged against the lists the previous one left. The second report leaves out
    // the broken line of the first and still counts as the same, so a line with too few fields
    // plays no part in the comparison.
    const Step steps[] = {
        {"the first report", tableData("Lines\t1\tLines\tInvoices\t4\rLines\t2\tLines\tArchive\t5\r"
                                       "Old Lines\t3\tLines\tArchive\t1\rbroken\t9\r"),
         501, true},
        {"the same again", tableData("Lines\t1\tLines\tInvoices\t4\rLines\t2\tLines\tArchive\t5\r"
                                     "Old Lines\t3\tLines\tArchive\t1\r"),
         501, false},
        {"a record that changed", tableData("Lines\t2\tLines\tArchive\t6\rOld Lines\t3\tLines\tArchive\t1"), 501, true},
        {"another file's report", tableData("X\t1\tX\tX\t1", QStringLiteral("Contacts")), 501, false},
        {"another process", tableData("X\t1\tX\tX\t1"), 777, false},
        {"no occurrences", tableData(QString()), 501, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        recorder.clear();
        // An update is expected to put a new dictionary in place, so comparing the pointers is
        // enough to tell whether the lists were replaced.
        const toolkit::DictionaryPtr before = file->tables;
        file->AnalyzeDataEvent(s.event, s.pid);
        EXPECT_EQ(recorder.count(QBNotification::kTableInfoUpdated), s.updated ? 1 : 0);
        EXPECT_EQ(file->tables != before, s.updated);
        if (s.updated) {
            EXPECT_EQ(recorder.last(QBNotification::kTableInfoUpdated)->userInfo->lookup("file").value<FileMakerFilePtr>(),
                      file);
            EXPECT_EQ(recorder.debugMessages().last(), QStringLiteral("Table Info updated"));
        }
        if (QLatin1String(s.name) == QLatin1String("the first report")) {
            // The last line of an occurrence wins; the first line of a base table names its file.
            EXPECT_EQ(file->tables->count(), 2);
            // Four lines came in. The broken one is dropped and two share the name Lines, which
            // leaves Lines and Old Lines; Lines has id 2 and count 5 from its second line.
            EXPECT_EQ(record(file->tables, QStringLiteral("Lines")),
                      QStringLiteral("TableName=Lines,TableID=2,BaseTableName=Lines,BaseFileName=Archive,ModCount=5"));
            EXPECT_EQ(file->basetables->lookup("Lines").toString(), QStringLiteral("Invoices"));
        }
    }
    // An empty report is a real change, not a missing answer: it leaves both lists empty.
    EXPECT_TRUE(file->tables->isEmpty() && file->basetables->isEmpty());
}

TEST_F(FileModelTest, TheFileChecksumAsksForTablesWhenItChanges)
{
    // The file name comes in capitals under the key "filename", and the steps expect the file
    // Invoices to take the report all the same.
    const auto checksum = [](const char *value) {
        return report(QStringLiteral("dataEvent"),
                      {{"command", "tableChecksum"}, {"filename", "INVOICES"}, {"checksumData", value}});
    };
    struct Step {
        const char *name;
        const char *checksum;
        bool asks;
    };
    // The stored checksum carries over from step to step: a7 counts as equal to A7, an empty value
    // asks for nothing, and B1 differs and asks again.
    const Step steps[] = {{"the first", "A7", true}, {"the same", "A7", false}, {"in other letter case", "a7", false},
                          {"empty", "", false},       {"another", "B1", true}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        centre->posted.clear();
        file->AnalyzeDataEvent(checksum(s.checksum), 501);
        EXPECT_EQ(requestNames(), s.asks ? QStringList{QStringLiteral("GetTables")} : QStringList());
    }
    EXPECT_EQ(file->tableCheckSum(), QStringLiteral("B1"));
}

TEST_F(FileModelTest, BecomingTheContextFileAndClosing)
{
    // Without a context window: said (unless quietly), and the checksum is asked for anyway,
    // once while the request is unanswered.
    FileMakerFilePtr other = FileMakerFile::New(app, report(QStringLiteral("x"), {{"FilePath", "/b"}, {"FileName", "B"}}));
    other->becameContext(false);
    other->becameContext(true);
    EXPECT_EQ(recorder.debugMessages(), QStringList{QStringLiteral("current context window for file not detected yet")});
    EXPECT_EQ(requestNames(), (QStringList{"GetTableChecksum"}));
    // The file is called B, but no window of it was ever reported, so there is none to find.
    EXPECT_FALSE(other->FindWindowGivenName(QStringLiteral("B")));

    // A file that is not the context file closes without a word.
    recorder.clear();
    other->close();
    EXPECT_EQ(recorder.actions(), QStringList());
    EXPECT_EQ(app->contextFile, file);
    EXPECT_EQ(app->files(), QList<FileMakerFilePtr>{file});

    // A context window with no front window takes the front.
    app->frontMostWindow.reset();
    file->becameContext(true);
    EXPECT_EQ(app->frontMostWindow, file->contextDocWindow);
}

TEST_F(FileModelTest, TheGraphMemoryWithoutAPositionWritesTheOrigin)
{
    // This has to be set before the app is made. The app from SetUp came earlier, so process 501
    // is ended and activated anew to get one with an automator.
    automation->makeAutomators = true;
    apps->terminate(501);
    app = activeFileMaker(501);
    receive(501, docWindowReport(3));
    file = app->contextFile;
    ASSERT_TRUE(file && app->automator);
    file->FRG_TimerToggle(true);
    EXPECT_EQ(static_cast<RecordingAutomator *>(app->automator.get())->written, (QList<QList<float>>{{0.0f, 0.0f}}));
    EXPECT_EQ(app->FRGScrollBarTimer->mode(), toolkit::Timer::Mode::Multiple);
    // A closed file is not kept alive by the timer.
    std::weak_ptr<FileMakerFile> weak = file;
    receive(501, report(QStringLiteral("windowEvent"), {{"command", "close"}, {"windowID", 3}}));
    // The app's previous context file and the test's own pointer also hold the file; both must go
    // before the weak pointer can show whether the timer holds it too.
    app->contextFilePrevious.reset();
    file.reset();
    recorder.clear();
    EXPECT_TRUE(weak.expired());
    app->FRGScrollBarTimer->fire(); // serves nobody now, harmlessly
}
