// The first start of Quillbox 6 beside the preferences of Quillbox 5: the question, the copy,
// and what a cancelled or failed copy leaves.
#include "PrefsTestSupport.h"

#include "app/Debugger.h"
#include "app/errorLog.h"
#include "strings/LocStrings.h"

#include <QColor>

using namespace prefstest;

namespace {

// The previous version's file: keys of every kind, the keys the migration leaves behind in
// several spellings, a NULL and a comment.
const QList<Row> kPreviousRows = {
    {"source_fontsize", "14", "1", "font size"},
    {"useGrowl", "True", "3", {}},
    {"USEGROWL", "True", "3", {}},
    {"growlsearchresults", "True", "3", {}},
    {"GrowlSearchResultsDetail", "True", "3", {}},
    {"GrowlRecordSuccessNotification", "True", "3", {}},
    {"GrowlRecordFailNotification", "False", "3", {}},
    {"GrowlCopySuccessNotification", "True", "3", {}},
    {"", "orphan", "2", {}},
    {"color_xml_Comment", "&h00FF0000", "4", {}},
    {"MainWindowScreen0Width", "900", "1", {}},
    {"widths", "1\r120\r80\r", "7", {}},
    {"emptyValue", {}, "2", {}},
    {"language", "de", "2", {}},
    {"language", "fr", "2", "a second row of one key"},
};

// Of the 15 rows above, 7 stay behind: the row with the empty key and the six whose keys are
// dropped in any spelling. GrowlCopySuccessNotification is kept, so the keys are matched by their
// whole name and not by how they begin. Order, comments, the NULL and both "language" rows carry
// over.
const QList<Row> kMigratedRows = {
    {"source_fontsize", "14", "1", "font size"},
    {"GrowlCopySuccessNotification", "True", "3", {}},
    {"color_xml_Comment", "&h00FF0000", "4", {}},
    {"MainWindowScreen0Width", "900", "1", {}},
    {"widths", "1\r120\r80\r", "7", {}},
    {"emptyValue", {}, "2", {}},
    {"language", "de", "2", {}},
    {"language", "fr", "2", "a second row of one key"},
};

class PrefsMigrationTest : public PrefsTest {
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        // Keeps log output away from the system log. The writer that was in place is remembered,
        // because the setting is global and TearDown has to put it back.
        m_previousWriter = Debugger::setSystemLogWriter([](int, const QString &) {});
        Debugger::InitDebugger("Quillbox 6");
    }
    void TearDown() override
    {
        errorLog::ForgetLogFile();
        Debugger::setSystemLogWriter(m_previousWriter);
        // The base class goes last, after the log file and the writer have been dealt with, in the
        // reverse of SetUp.
        PrefsTest::TearDown();
    }
    QStringList logLines() const
    {
        // Empty parts are skipped, so the final newline does not count as a line and an empty log
        // gives an empty list.
        return QString::fromUtf8(qbtest::readFile(errorLog::logFile())).split('\n', Qt::SkipEmptyParts);
    }
    void expectQuestion(const toolkit::MessageBoxRequest &box)
    {
        EXPECT_EQ(box.icon, toolkit::MessageBoxIcon::Question);
        EXPECT_EQ(box.message, "Would you like to migrate all preferences from Quillbox 5 to Quillbox 6?");
        EXPECT_EQ(box.actionButton, "Migrate");
        EXPECT_EQ(box.cancelButton, "Cancel");
        // The question offers two choices only, so no third button may appear.
        EXPECT_TRUE(box.alternateButton.isEmpty());
    }

private:
    Debugger::SystemLogWriter m_previousWriter;
};

} // namespace

TEST_F(PrefsMigrationTest, MigrateCopiesEveryKeptRowAsItStandsAndLogsStartAndStop)
{
    writePrefsFile(previousPrefsPath(), kPreviousRows);
    // Taken before the start, so that the byte comparison further down also catches a change that
    // leaves the rows alike.
    const QByteArray previousBytes = qbtest::readFile(previousPrefsPath());
    // Answers are used up in order, one for each box shown.
    boxes().scriptedAnswers = {toolkit::MessageBoxAnswer::Action};

    start();
    ASSERT_EQ(boxes().shown.size(), 1);
    expectQuestion(boxes().shown.first());
    EXPECT_EQ(rows(), kMigratedRows);
    EXPECT_EQ(qbtest::readFile(previousPrefsPath()), previousBytes); // the source is left as it was
    // The copy is built under this name beside the final one, and nothing may remain of it after
    // success.
    EXPECT_FALSE(QFileInfo::exists(prefsPath() + ".new"));

    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 2);
    // Only the end of each line is compared, so what precedes the number is left open.
    EXPECT_TRUE(log[0].endsWith("\t1001\tStart upgrading")) << log[0].toStdString();
    EXPECT_TRUE(log[1].endsWith("\t1001\tStop upgrading")) << log[1].toStdString();

    // The migrated values are loaded; the later of two rows of a key wins.
    EXPECT_EQ(Prefs::GetPref("source_fontsize"), QVariant(qint64(14)));
    EXPECT_EQ(Prefs::GetPref("language"), QVariant("fr"));
    EXPECT_EQ(Prefs::GetPref("color_xml_Comment").value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(Prefs::GetPref("widths"), QVariant(QVariantList{qint64(120), qint64(80)}));
    EXPECT_EQ(Prefs::GetPref("emptyValue"), QVariant(QString()));

    // The next write of a key deletes both of its rows.
    Prefs::SetPref("language", "it");
    quit();
    // Counts instead of looking the key up, because a lookup would hide a leftover "de" or "fr"
    // row behind the new value.
    int languageRows = 0;
    for (const Row &r : rows())
        languageRows += r.key == "language" ? 1 : 0;
    EXPECT_EQ(languageRows, 1);

    start(); // the file exists now: no second question
    EXPECT_EQ(boxes().shown.size(), 1);
}

TEST_F(PrefsMigrationTest, CancelLeavesTheNewFileEmptyAndIsNotAskedAgain)
{
    writePrefsFile(previousPrefsPath(), kPreviousRows);
    boxes().scriptedAnswers = {toolkit::MessageBoxAnswer::Cancel};

    start();
    ASSERT_EQ(boxes().shown.size(), 1);
    expectQuestion(boxes().shown.first());
    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    EXPECT_TRUE(rows().isEmpty());
    // The default of 12 and not the 14 of the previous file, so nothing was taken over.
    EXPECT_EQ(Prefs::GetPref("source_fontsize"), QVariant(qint64(12)));
    // No "Start upgrading" either: the log entry belongs to the copy and not to the question.
    EXPECT_TRUE(logLines().isEmpty());

    // The empty file is enough to settle the matter: it is the file's existence that stops the
    // question, not its contents.
    start();
    EXPECT_EQ(boxes().shown.size(), 1);
}

TEST_F(PrefsMigrationTest, APreviousFileWithoutATableIsMigratedAsNothing)
{
    QDir().mkpath(QFileInfo(previousPrefsPath()).path());
    {
        // The inner block closes the database before the start opens the same file.
        toolkit::Database db;
        ASSERT_TRUE(db.create(previousPrefsPath()));
        ASSERT_TRUE(db.execute("CREATE TABLE other (x TEXT)"));
    }
    boxes().scriptedAnswers = {toolkit::MessageBoxAnswer::Action};
    start();
    // The file is a valid database, so the question is still asked. The missing table then counts
    // as nothing to copy, not as a failure, and the program does not quit.
    EXPECT_EQ(boxes().shown.size(), 1);
    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(quits, 0);
}

TEST_F(PrefsMigrationTest, APreviousFileThatIsNoDatabaseIsNotOffered)
{
    QDir().mkpath(QFileInfo(previousPrefsPath()).path());
    QFile garbage(previousPrefsPath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Plain filler without the header of an SQLite database. No answer is scripted, because no box
    // is expected.
    garbage.write(QByteArray(2048, 'q'));
    garbage.close();
    start();
    EXPECT_TRUE(boxes().shown.isEmpty());
    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(qbtest::readFile(previousPrefsPath()), QByteArray(2048, 'q'));
}

TEST_F(PrefsMigrationTest, AFailedCopyLeavesNoFileSoTheNextStartAsksAgain)
{
    // A previous "prefs" whose second row fails while it is read (an integer overflow).
    QDir().mkpath(QFileInfo(previousPrefsPath()).path());
    {
        toolkit::Database db;
        ASSERT_TRUE(db.create(previousPrefsPath()));
        ASSERT_TRUE(db.execute("CREATE TABLE t (n INTEGER)"));
        ASSERT_TRUE(db.execute("INSERT INTO t VALUES (1), (-9223372036854775807)"));
        // A view stands in for the table, so the file opens and the question is asked as usual.
        // For n = 1 the key is "k0". For the other row n - 1 is -9223372036854775808, whose
        // absolute value does not fit into 64 bits, so SQLite reports an overflow after one good
        // row.
        ASSERT_TRUE(db.execute("CREATE VIEW prefs AS SELECT 'k' || abs(n - 1) AS prefskey, 'v' AS prefsvalue, "
                               "'2' AS prefsType, NULL AS comment FROM t"));
    }
    // Migrate, OK to the message, then Cancel at the next start.
    boxes().scriptedAnswers = {toolkit::MessageBoxAnswer::Action, toolkit::MessageBoxAnswer::Action,
                               toolkit::MessageBoxAnswer::Cancel};

    start();
    EXPECT_EQ(shownMessages(), (QStringList{locPref::kUpgradeQuestion.text(), locPref::kCouldNotOpenFile.text()}));
    // Only the beginning is compared, because the reason in the brackets comes from the database.
    EXPECT_TRUE(boxes().shown.last().explanation.startsWith(QStringLiteral("\"%1\": the preferences of Quillbox 5 could not "
                                                                          "be copied into it (").arg(prefsPath())))
        << boxes().shown.last().explanation.toStdString();
    EXPECT_EQ(quits, 1);
    // Neither name may be left. A half-filled file under the final name would pass for finished
    // preferences at the next start, and the question would not return.
    EXPECT_FALSE(QFileInfo::exists(prefsPath()));
    EXPECT_FALSE(QFileInfo::exists(prefsPath() + ".new"));

    start(); // asked again; Cancel always gets past a previous file that cannot be copied
    // One more box than before, the question alone: after Cancel no copy is tried, so no error
    // message follows and the number of quits stays at 1.
    EXPECT_EQ(boxes().shown.size(), 3);
    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(quits, 1);
}

TEST_F(PrefsMigrationTest, AnInterruptedFirstStartIsStartedAfresh)
{
    // What a first start that was killed while the question was open leaves behind.
    writePrefsFile(prefsPath() + ".new", {{"half", "made", "2", {}}});
    writePrefsFile(previousPrefsPath(), kPreviousRows);
    boxes().scriptedAnswers = {toolkit::MessageBoxAnswer::Action};
    start();
    // The leftover does not count as existing preferences, so the question still comes.
    EXPECT_EQ(boxes().shown.size(), 1);
    // The row "half" is missing from the result, so the leftover was discarded and not added to.
    EXPECT_EQ(rows(), kMigratedRows);
    EXPECT_FALSE(QFileInfo::exists(prefsPath() + ".new"));
}
