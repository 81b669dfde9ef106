// The log file and the diagnostic front: what reaches the file and the system log, and what
// does not.
#include "common/TestSupport.h"
#include "app/Debugger.h"
#include "app/ThrottledLog.h"
#include "app/errorLog.h"
#include "toolkit/Thread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Sends entries through errorLog and Debugger, then reads back the file and the recorded
// system-log lines. A log must be named, by InitDebugger() or SetLogFile(), before an entry can
// reach the file; the tests cover the time before that, the exact text of entries, failed writes,
// setting aside a full file, throttling and permissions. The fixture supplies a temporary home and
// swaps the system-log writer for a recorder. The log name and the writer are global state, so
// both are put back after each test.
const QString kAppName = QStringLiteral("Quillbox 6");

// A fresh home with no log named yet; the system log goes to a recorder.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log name is global, so one left by an earlier test would point into a home that is
        // gone.
        errorLog::ForgetLogFile();
        // The setter answers the writer it replaces, which TearDown() puts back. The lambda
        // captures this fixture and must not stay installed after it.
        m_previousWriter = Debugger::setSystemLogWriter(
            [this](int level, const QString &text) {
                // The line is stored before the hook runs, so a hook can already find it in the
                // list.
                systemLog.append({level, text});
                if (systemLogHook)
                    systemLogHook();
            });
    }
    void TearDown() override
    {
        errorLog::ForgetLogFile();
        Debugger::setSystemLogWriter(m_previousWriter);
    }

    QString logPath() const { return home.path() + "/.local/state/Orvenna/Logs/" + kAppName; }
    QString logText() const { return QString::fromUtf8(qbtest::readFile(logPath())); }

    qbtest::TempHome home;
    QList<QPair<int, QString>> systemLog;
    std::function<void()> systemLogHook; // runs as each system-log line arrives

private:
    Debugger::SystemLogWriter m_previousWriter;
};

// "date TAB level TAB" at the head of an entry line.
const QRegularExpression kEntryHead(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\t(\\d+)\\t"));

// The arguments come in the order of the printed entry, number before message; the exception's
// constructor takes them the other way round.
toolkit::RuntimeException exceptionWith(int number, const QString &message, const QStringList &stack)
{
    toolkit::RuntimeException e(message, number);
    e.setStack(stack);
    return e;
}

TEST_F(LogTest, EntriesBeforeTheFileIsNamedAreDroppedSilently)
{
    // No log has been named at this point, so each of these four calls has nowhere to write and
    // must return quietly.
    errorLog::Log(1001, QStringLiteral("too early"));
    errorLog::newSession();
    errorLog::writeLine(QStringLiteral("too early"));
    Debugger::SUPERLOG(QStringLiteral("too early"));
    EXPECT_TRUE(errorLog::logFile().isEmpty());
    // Dropped entries must not even create the folder.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/state/Orvenna/Logs"));
}

TEST_F(LogTest, InitDebuggerNamesTheFileInTheLogsFolderWithoutCreatingIt)
{
    Debugger::InitDebugger(kAppName);
    EXPECT_EQ(errorLog::logFile(), logPath());
    EXPECT_FALSE(QFileInfo::exists(logPath()));
}

TEST_F(LogTest, ARunBeginsWithTheMarkerThenTheOpeningEntry)
{
    Debugger::InitDebugger(kAppName);
    errorLog::newSession();
    errorLog::Log(errorLog::kLevelOpenClose, QStringLiteral("Quillbox started"));

    const QStringList lines = logText().split('\n');
    // The text is the marker, an empty line, the entry and a line end. Splitting at three line
    // ends gives four pieces, the last one empty.
    ASSERT_EQ(lines.size(), 4); // the last line end leaves an empty tail
    EXPECT_EQ(lines[0], QStringLiteral("**********"));
    EXPECT_EQ(lines[1], QString());
    const auto head = kEntryHead.match(lines[2]);
    ASSERT_TRUE(head.hasMatch()) << lines[2].toStdString();
    EXPECT_EQ(head.captured(1), QStringLiteral("1006"));
    // Cutting off the matched head leaves the message alone, so the comparison does not depend on
    // the clock.
    EXPECT_EQ(lines[2].mid(head.capturedLength()), QStringLiteral("Quillbox started"));
    EXPECT_EQ(lines[3], QString());
}

TEST_F(LogTest, TheLogsFolderIsCreatedWhenMissing)
{
    // Makes sure the parent folder is missing too, so the first entry has to create the whole
    // path.
    ASSERT_FALSE(QFileInfo::exists(home.path() + "/.local/state/Orvenna"));
    Debugger::InitDebugger(kAppName);
    errorLog::Log(1001, QStringLiteral("first entry"));
    EXPECT_TRUE(logText().endsWith(QStringLiteral("\t1001\tfirst entry\n")));
}

TEST_F(LogTest, LaterRunsAppendBelowEarlierOnes)
{
    Debugger::InitDebugger(kAppName);
    errorLog::newSession();
    errorLog::Log(1006, QStringLiteral("run one"));
    Debugger::InitDebugger(kAppName); // a second start names the same file
    errorLog::newSession();
    errorLog::Log(1006, QStringLiteral("run two"));

    const QString text = logText();
    // Counts the marker together with its empty line, once for each newSession(); a second start
    // that emptied the file would leave one.
    EXPECT_EQ(text.count(QStringLiteral("**********\n\n")), 2);
    EXPECT_LT(text.indexOf(QStringLiteral("run one")), text.indexOf(QStringLiteral("run two")));
}

TEST_F(LogTest, EntryTextsAreWrittenUnchanged)
{
    struct Case {
        const char *name;
        QString message;
        QString expectedAfterHead; // what follows "date TAB level TAB"
    };
    const Case cases[] = {
        {"empty message ends with the second tab", QString(), QStringLiteral("\n")},
        {"line ends continue on further lines", QStringLiteral("first\nsecond\nthird"),
         QStringLiteral("first\nsecond\nthird\n")},
        {"tabs, percent signs and non-ASCII text", QStringLiteral("a\tb %s %n 100% \u00e9\u65e5"),
         QStringLiteral("a\tb %s %n 100% \u00e9\u65e5\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the entry of the previous case, so the text read below holds just this one and
        // its head stands at the very start.
        QFile::remove(logPath());
        Debugger::InitDebugger(kAppName);
        errorLog::Log(1001, c.message);
        const QString text = logText();
        // The pattern has no multiline option, so its caret matches at the start of the text and
        // not after each line end.
        const auto head = kEntryHead.match(text);
        ASSERT_TRUE(head.hasMatch());
        EXPECT_EQ(text.mid(head.capturedLength()), c.expectedAfterHead);
        // Only the first physical line carries the date and the level.
        const QStringList lines = text.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            EXPECT_FALSE(kEntryHead.match(lines[i]).hasMatch()) << lines[i].toStdString();
    }
}

TEST_F(LogTest, SuperlogOfAMessageGoesToTheSystemLogAndTheFileAtLevel1001)
{
    Debugger::InitDebugger(kAppName);
    Debugger::SUPERLOG(QStringLiteral("Preferences migration started"));

    ASSERT_EQ(systemLog.size(), 1);
    EXPECT_EQ(systemLog[0].first, 1001);
    EXPECT_EQ(systemLog[0].second, QStringLiteral("Preferences migration started"));
    const QString text = logText();
    ASSERT_TRUE(kEntryHead.match(text).hasMatch());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\t1001\tPreferences migration started\n")));
}

TEST_F(LogTest, SuperlogOfAnExceptionWritesItsEntryAndAnEmptyLine)
{
    Debugger::InitDebugger(kAppName);
    const auto e = exceptionWith(42, QStringLiteral("Table missing"),
                                 {QStringLiteral("QBClipList::load"), QStringLiteral("QBBrowser::open")});
    Debugger::SUPERLOG(e, QStringLiteral("QBBrowser"), QStringLiteral("LoadList"));

    // Each part ends with its own line end, including the last stack frame. The file adds one more
    // after the entry, which makes the empty line checked below.
    const QString expectedText = QStringLiteral("Class: QBBrowser\nMethod: LoadList\nError 42: Table missing\n"
                                                "Stack:\nQBClipList::load\nQBBrowser::open\n");
    // The whole entry reaches the system log as one text, not line by line.
    ASSERT_EQ(systemLog.size(), 1);
    EXPECT_EQ(systemLog[0].first, 1003);
    EXPECT_EQ(systemLog[0].second, expectedText);

    const QString text = logText();
    const auto head = kEntryHead.match(text);
    ASSERT_TRUE(head.hasMatch());
    EXPECT_EQ(head.captured(1), QStringLiteral("1003"));
    EXPECT_EQ(text.mid(head.capturedLength()), expectedText + "\n");
    EXPECT_TRUE(text.endsWith(QStringLiteral("QBBrowser::open\n\n")));
}

TEST_F(LogTest, AnExceptionWithAnEmptyStackEndsWithStackAndAnEmptyLine)
{
    Debugger::InitDebugger(kAppName);
    // The smallest exception entry: number 0, no message and no frames. The space after "Error 0:"
    // stays, and the empty line follows "Stack:" directly.
    Debugger::SUPERLOG(exceptionWith(0, QString(), {}), QStringLiteral("App"), QStringLiteral("UnhandledException"));
    const QString text = logText();
    const auto head = kEntryHead.match(text);
    ASSERT_TRUE(head.hasMatch());
    EXPECT_EQ(text.mid(head.capturedLength()),
              QStringLiteral("Class: App\nMethod: UnhandledException\nError 0: \nStack:\n\n"));
}

TEST_F(LogTest, SilentHooksRecordNothing)
{
    Debugger::InitDebugger(kAppName);
    // A real entry first, so the comparison below is between texts with content and not between
    // two empty reads.
    errorLog::Log(1001, QStringLiteral("before"));
    const QString before = logText();
    const auto e = exceptionWith(7, QStringLiteral("ignored"), {QStringLiteral("frame")});

    // Unlike SUPERLOG, these three calls leave both the file and the system log as they were, with
    // a log named and ready.
    Debugger::LOG(QStringLiteral("a message"));
    Debugger::LOG(e, QStringLiteral("UIListBox"), QStringLiteral("SaveState"));
    Debugger::dbMSGBOX(e, QStringLiteral("UIListBox"), QStringLiteral("SaveState"));

    EXPECT_EQ(logText(), before);
    EXPECT_TRUE(systemLog.isEmpty());
}

TEST_F(LogTest, AFailedWriteLosesOnlyThatEntry)
{
    Debugger::InitDebugger(kAppName);
    // A folder where the log file should be: the write cannot open it.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    // Both calls meet a folder in place of the file and must return without throwing.
    errorLog::Log(1001, QStringLiteral("lost"));
    errorLog::newSession();
    ASSERT_TRUE(QDir(logPath()).removeRecursively());

    // The log is not named again: the name survives the failed writes, and the next entry creates
    // the file.
    errorLog::Log(1001, QStringLiteral("kept"));
    const QString text = logText();
    EXPECT_FALSE(text.contains(QStringLiteral("lost")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\t1001\tkept\n")));
}

TEST_F(LogTest, NamesThatWouldLeaveTheLogsFolderNameNoFile)
{
    // An empty name, the parent folder, a path that climbs out and a path with a subfolder. Each
    // must leave the log unnamed, so the entry that follows is dropped.
    for (const QString &name : {QString(), QStringLiteral(".."), QStringLiteral("../escape"), QStringLiteral("a/b")}) {
        SCOPED_TRACE(name.toStdString());
        Debugger::InitDebugger(name);
        EXPECT_TRUE(errorLog::logFile().isEmpty());
        errorLog::Log(1001, QStringLiteral("nowhere"));
    }
    // This is where "../escape" would land when resolved from the Logs folder.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/state/Orvenna/escape"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/state/Orvenna/Logs"));
}

TEST_F(LogTest, BuildingAnExceptionEntryLetsOtherThreadsRunBetweenStackLines)
{
    Debugger::InitDebugger(kAppName);
    int counterTurns = 0;
    // Both start at -1, which no count can reach, so a body or hook that never ran can be told
    // from one that ran at zero turns.
    int turnsBeforeLogging = -1;
    int turnsWhenWritten = -1;
    bool done = false;
    // The system-log line arrives once the entry has been built, so this captures how far the
    // counter came during the building.
    systemLogHook = [&] { turnsWhenWritten = counterTurns; };

    toolkit::Thread counter;
    counter.setBody([&] {
        // Yields after each turn, which gives the logger its chance to run; the loop ends when the
        // logger sets `done`.
        while (!done) {
            ++counterTurns;
            toolkit::Thread::yield();
        }
    });
    toolkit::Thread logger;
    logger.setBody([&] {
        // Taken inside the logger just before the call, so turns made while the threads were
        // starting do not count.
        turnsBeforeLogging = counterTurns;
        const QStringList frames{"f1", "f2", "f3", "f4", "f5"};
        Debugger::SUPERLOG(exceptionWith(1, "in a thread", frames), "QBAnalyzer", "Run");
        done = true;
    });
    counter.Run();
    logger.Run();
    QElapsedTimer waited;
    waited.start();
    // Keeps events running while the threads work. The limit of ten seconds turns a hang into a
    // failed check below.
    while ((counter.isRunning() || logger.isRunning()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    ASSERT_FALSE(logger.isRunning());
    // Still -1 if the logger's body never began, which would make the difference below
    // meaningless.
    ASSERT_GE(turnsBeforeLogging, 0);
    // One yield per stack line: the counter ran at least once between most of them.
    EXPECT_GE(turnsWhenWritten - turnsBeforeLogging, 4);
    // Letting other threads run in between must not break up the entry in the file.
    EXPECT_TRUE(logText().contains(QStringLiteral("Stack:\nf1\nf2\nf3\nf4\nf5\n\n")));
}

} // namespace

// An entry at level 1001 has a head of 25 bytes: 19 for date and time, a tab, four digits and a
// tab. With 10 bytes left below the bound, the next entry cannot fit whatever its message is, so
// the full file moves to ".1" and the entry opens a new one.
TEST_F(LogTest, TheFileIsSetAsideWhenItWouldGrowBeyondItsBound)
{
    errorLog::SetLogFile(kAppName);
    errorLog::Log(errorLog::kLevelMessage, QStringLiteral("first"));
    {
        // Just below the bound, without the disk space: the file made sparse.
        QFile file(logPath());
        ASSERT_TRUE(file.resize(errorLog::kLargestLogBytes - 10));
    }
    errorLog::Log(errorLog::kLevelMessage, QStringLiteral("the entry that would cross the bound"));
    // The same size as before the call: the entry that would not fit was not added to the old
    // file.
    EXPECT_EQ(QFileInfo(logPath() + QStringLiteral(".1")).size(), errorLog::kLargestLogBytes - 10);
    EXPECT_TRUE(logText().endsWith(QStringLiteral("\t1001\tthe entry that would cross the bound\n")));
    EXPECT_EQ(logText().count(u'\n'), 1) << "a new file begins";
    errorLog::Log(errorLog::kLevelMessage, QStringLiteral("next"));
    // With room again, the entry is appended and the file is not set aside a second time.
    EXPECT_EQ(logText().count(u'\n'), 2);
    EXPECT_FALSE(QFileInfo::exists(logPath() + QStringLiteral(".2"))) << "one older file is kept";
}

TEST_F(LogTest, AThrottledLogWritesARefusalAtMostOnceASecondWithItsCount)
{
    errorLog::SetLogFile(kAppName);
    // The test's own clock in milliseconds, handed to the throttled log by reference. Time moves
    // for it just when this variable is changed.
    qint64 now = 0;
    // Reads the file again at each call, and leaves out the empty piece after the last line end.
    const auto lines = [this] { return logText().split(u'\n', Qt::SkipEmptyParts); };
    {
        // Lives in an inner block so that its destructor runs before the last checks, which look
        // for the entry it writes on leaving.
        ThrottledLog log(errorLog::kLevelMessage, [&now] { return now; });
        log.note(QStringLiteral("refused a"));
        ASSERT_EQ(lines().size(), 1) << "the first refusal is written at once";
        EXPECT_TRUE(lines().last().endsWith(QStringLiteral("\t1001\trefused a")));
        // A flood within the second: counted, not written.
        for (int i = 0; i < 100000; ++i) {
            // Whole-number division: the last turn, 99999 / 200, gives 499, so the flood stays
            // well inside the second that began at 0.
            now = i / 200; // 500 ms in all
            log.note(QStringLiteral("refused b"));
        }
        EXPECT_EQ(lines().size(), 1);
        EXPECT_EQ(log.pending(), 100000);
        // Exactly 1000 ms after the first entry is already late enough to write again.
        now = 1000;
        log.note(QStringLiteral("refused c"));
        ASSERT_EQ(lines().size(), 2);
        // The count includes the refusal being written: 100000 held back plus this one make
        // 100001. The text is that of the latest refusal.
        EXPECT_TRUE(lines().last().endsWith(QStringLiteral("\trefused c (100001 refused since the last entry)")));
        EXPECT_EQ(log.pending(), 0);
        // What comes in the rest of a second is written when that second ends.
        now = 1100;
        // The last entry was at 1000 and the clock now says 1100, so this refusal and the next are
        // held back.
        log.note(QStringLiteral("refused d"));
        log.note(QStringLiteral("refused e"));
        EXPECT_EQ(lines().size(), 2);
        // No further note() is made and the clock stays at 1100, so the waiting entry has to be
        // written by work done while events run.
        ASSERT_TRUE(qbtest::spinUntil([&] { return lines().size() == 3; }));
        EXPECT_TRUE(lines().last().endsWith(QStringLiteral("\trefused e (2 refused since the last entry)")));
        // What is still counted when the log goes is written then.
        log.note(QStringLiteral("refused f"));
        // One written at once, 100000 in the flood, one at 1000 ms, two at 1100 ms and this last
        // one: 1 + 100000 + 1 + 2 + 1 = 100005.
        EXPECT_EQ(log.total(), 100005);
    }
    ASSERT_EQ(lines().size(), 4);
    // A single held-back refusal is written without a count after it.
    EXPECT_TRUE(lines().last().endsWith(QStringLiteral("\trefused f")));
}

TEST_F(LogTest, TheLogFolderAndFileAreTheirOwnersAlone)
{
    // Under this mask a folder made with default rights would get 0755 and a file 0644, so the
    // tighter modes below must come from the log code. The mask belongs to the whole process and
    // is put back at the end.
    const mode_t previousMask = ::umask(022);
    const auto modeOf = [](const QString &path) {
        struct stat st{};
        // A non-fatal check, because the fatal kind returns without a value and cannot be used in
        // a function that answers one. On failure the zeroed structure gives mode 0.
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // Keeps the nine permission bits and drops those for the file type.
        return st.st_mode & 0777;
    };
    const QString folder = QFileInfo(logPath()).absolutePath();

    // Made by the first entry.
    errorLog::SetLogFile(kAppName);
    errorLog::Log(errorLog::kLevelMessage, QStringLiteral("Re-Login with a password"));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(logPath()), 0600u);

    // Left open to others by an earlier version: tightened when the log is named at start.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(logPath()).constData(), 0644), 0);
    // Forgetting the name and setting it again stands for a new start. No entry is written in
    // between, so naming the log is what tightens both modes.
    errorLog::ForgetLogFile();
    errorLog::SetLogFile(kAppName);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(logPath()), 0600u);
    ::umask(previousMask);
}
