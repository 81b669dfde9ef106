// The program while another program keeps the disk busy with syncs, measured from outside. Two
// loops of `dd if=/dev/zero of=FILE bs=1M count=200 conv=fsync` (each one dd after the other)
// write to the disk that holds the program's home the whole time, while the real program
// (quillbox) under an Xvfb of its own is started and driven through XTest as a user drives it.
// The window's answers to the window manager's _NET_WM_PING (WindowPinger, a ping every 10 ms)
// are timed from each action of the user until the program has been quiet for 300 ms, and 300 ms
// more; the actions, each its own clock:
//   start       the program spawned, until its main window is on the screen (viewable) and
//               until it answers its first ping;
//   open        a double click on a row of HISTORY (rows in turn: each opens its clip, and a
//               row not read yet is marked read);
//   copy        a FileMaker copy (`xclip -t XMSS` of a script-step clip, a new one each time),
//               recorded into the history at the recorder's next tick (copy_recorded_ms: until
//               the history file has its row);
//   sidebar     a click on a row of the source browser (BROWSER, HISTORY, SNIPPETS in turn);
//   preference  the preferences window opened (Ctrl+,), the Updates pane's "check at start"
//               box and the Notifications pane's first box clicked, the window closed (Ctrl+W).
// Each iteration is a start of the program in the same home, four rounds of the actions (the
// preferences in two of them), and its quit. The argument: 1 with the disk busy, 0 without (the
// same actions on a quiet disk).
//
// Counters: start_window_ms and start_answer_ms (medians of the starts; _max the longest),
// max_wait_ms (the longest any ping waited, over every action; goal: at most 100 ms) and
// <action>_max_wait_ms, median_session_max_wait_ms (the median over the iterations of each
// one's longest wait; the benchmark's time), copy_recorded_ms (median), waits_over_100 (pings
// that waited longer, all iterations), dd_mb_per_s (what the loops wrote: the load), goal_met:
// every wait within 100 ms and every start's window on the screen within 1 s.
// QB_BENCH_WAITS=1 prints each wait of 50 ms or more with its action, and the page faults of the
// program's main thread that read the disk; QB_BENCH_STRACE=<prefix> traces each measured start
// of the program with strace (-f -T -tt) into <prefix><pid>, to see what a wait waited for.
// Where the rows and the controls lie is learnt once, before the iterations, from the program's
// end-to-end build (its probe on the session bus), which then quits; the program measured is
// quillbox itself, whose windows come back where they were (there is no window manager).
// Run it as
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session --
//       ./quillbox_bench --benchmark_filter=BusyDisk
#include "BenchSupport.h"
#include "ProbeCalls.h"
#include "ProgramRun.h"
#include "WindowPinger.h"

#include "e2esupport/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

#include <sys/wait.h>

namespace {

using Clock = WindowPinger::Clock;

constexpr double kGoalWaitMs = 100;
constexpr double kGoalStartMs = 1000;
constexpr int kRounds = 4;
constexpr int kHistoryRows = 4; // the rows double-clicked in turn

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// This process's environment with DISPLAY set, for the programs a benchmark hands the display.
class DisplayEnvironment {
public:
    explicit DisplayEnvironment(const QString &display)
    {
        for (char **variable = environ; *variable; ++variable) {
            if (qstrncmp(*variable, "DISPLAY=", 8) != 0)
                m_entries.emplace_back(*variable);
        }
        m_entries.push_back("DISPLAY=" + display.toLocal8Bit());
        for (QByteArray &entry : m_entries)
            m_pointers.push_back(entry.data());
        m_pointers.push_back(nullptr);
    }
    char *const *get() const { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_entries;
    std::vector<char *> m_pointers;
};

// -- the load ---------------------------------------------------------------------------------------

// Two loops of `dd if=/dev/zero of=<folder>/busy-N bs=1M count=<megabytes> conv=fsync`, each
// running one dd after the other from a thread of its own until the object goes; their files are
// removed then. QB_BENCH_BUSY_MB sets the megabytes of each dd (200 by default).
class BusyDisk {
public:
    explicit BusyDisk(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_megabytes = qEnvironmentVariableIntValue("QB_BENCH_BUSY_MB");
        if (m_megabytes <= 0)
            m_megabytes = 200;
        m_start = Clock::now();
        for (int i = 0; i < 2; ++i)
            m_loops[i] = std::thread([this, i] { loop(i); });
    }
    ~BusyDisk()
    {
        m_stop = true;
        for (std::thread &loop : m_loops)
            loop.join();
        for (int i = 0; i < 2; ++i)
            QFile::remove(file(i));
    }
    BusyDisk(const BusyDisk &) = delete;
    BusyDisk &operator=(const BusyDisk &) = delete;

    // The megabytes the loops wrote and synced per second so far.
    [[nodiscard]] double megabytesPerSecond() const
    {
        const double seconds = msBetween(m_start, Clock::now()) / 1000;
        return seconds > 0 ? double(m_written.load()) / seconds : 0;
    }

private:
    [[nodiscard]] QString file(int i) const { return m_folder + QStringLiteral("/busy-%1").arg(i); }

    void loop(int i)
    {
        const QStringList dd{QStringLiteral("dd"), QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + file(i),
                             QStringLiteral("bs=1M"), QStringLiteral("count=%1").arg(m_megabytes),
                             QStringLiteral("conv=fsync")};
        while (!m_stop) {
            const pid_t pid = spawnQuietly(dd);
            if (pid <= 0)
                return;
            int status = 0;
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (m_stop) {
                    ::kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    return;
                }
                sleepMs(20);
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                m_written += m_megabytes;
            else
                sleepMs(200); // a full disk: the load goes on as it can
        }
    }

    QString m_folder;
    int m_megabytes = 200;
    Clock::time_point m_start;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_written{0};
    std::thread m_loops[2];
};

// -- the home -----------------------------------------------------------------------------------

QByteArray corpusFile(const QString &relative)
{
    QFile file(corpusFolder() + QStringLiteral("/files/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The script-step clip that the copies are made of: a real one, with a comment step of its own
// in front, so that each copy is new to the recorder.
QByteArray copiedClip(int copy)
{
    static const QByteArray steps = corpusFile(QStringLiteral("DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml"));
    QByteArray xml = steps;
    const qsizetype at = xml.indexOf("<Step ");
    if (at < 0)
        return {};
    xml.insert(at, "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Copy " + QByteArray::number(copy)
                       + " while the disk is busy</Text></Step>");
    return xml;
}

// The history's rows as the recorder stores them: real clips of several kinds, each not read yet.
bool insertHistoryRows(const QString &home)
{
    struct Row {
        const char *file;
        const char *classCode;
        const char *window;
    };
    const Row rows[] = {
        {"fmIDE__Script-fmIDE-Go-to-Thing-from-BaseElements/fmxmlsnippet.xml", "XMSS", "Scripts"},
        {"DanShockley__FmClipTools/FM_CustomFunctions-RequiredCustomFunctions.xml", "XMFN", "Custom Functions"},
        {"DanShockley__FmClipTools/FMSCRIPT--KEEP-Matching-Records-by-break-point-SORTED.xml", "XMSC", "Scripts"},
        {"fmIDE__Script-fmIDE-Go-to-Thing-from-CrossCheck/fmxmlsnippet.xml", "XMSS", "Scripts"},
        {"mrwatson-de__fmCheckMate-XSLT/xml__fmxmlsnippets__.xml", "XMSS", "Scripts"},
        {"DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml", "XMSS", "Scripts"},
    };
    for (const Row &row : rows) {
        const QByteArray xml = corpusFile(QString::fromLatin1(row.file));
        if (xml.isEmpty() || !addHistoryRow(home, row.classCode, row.window, "", xml))
            return false;
    }
    return true;
}

// The rows of the history, read as another program reads the file while the program runs; -1
// when it cannot be read.
int historyRows(const QString &home)
{
    sqlite3 *db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(historyFileIn(home)).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt *count = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM cliphistory", -1, &count, nullptr) == SQLITE_OK
            && sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return rows;
}

// -- where things lie ---------------------------------------------------------------------------

struct Layout {
    QString error; // empty: learnt
    std::vector<QPoint> browserRows; // BROWSER, HISTORY, SNIPPETS in the source browser
    std::vector<QPoint> historyRows; // the first rows of the history list
    QPoint prefsUpdates, prefsCheckAtStart, prefsNotifications, prefsFirstNotification;
};

QPoint centreOf(const QJsonObject &answer)
{
    return rectOf(answer).center();
}

// The probe's build shows HISTORY, then the preferences window's two panes, and says where each
// control lies; then it quits, so its windows are back at the same places at the next start.
Layout learnLayout(const QString &display, const cpu_set_t &cores, const QString &home)
{
    Layout layout;
    const std::unique_ptr<WatchedProgram> started = startedProbeBuild(display, cores, home, layout.error);
    if (!started)
        return layout;
    WatchedProgram &program = *started;
    qbe2e::XDisplay screen(display);
    for (int row = 0; row < 3; ++row) {
        const QJsonObject cell = waitForProbe(QStringLiteral("cellRect"), {QStringLiteral("QBBrowserListBox"), row, 0}, 20000);
        if (cell.isEmpty()) {
            layout.error = QStringLiteral("no row %1 in the source browser").arg(row);
            return layout;
        }
        layout.browserRows.push_back(centreOf(cell));
    }
    screen.clickAt(layout.browserRows[1]);
    for (int row = 0; row < kHistoryRows; ++row) {
        const QJsonObject cell =
            waitForProbe(QStringLiteral("cellRect"), {QStringLiteral("QBHistoryClipListBox"), row, 0}, 20000);
        if (cell.isEmpty()) {
            layout.error = QStringLiteral("no row %1 in HISTORY").arg(row);
            return layout;
        }
        layout.historyRows.push_back(centreOf(cell));
    }
    program.waitUntilQuiet(300, 20000);
    const QJsonObject main = waitForProbe(QStringLiteral("widgetRect"), {QStringLiteral("MainWindow")}, 20000);
    screen.moveTo(rectOf(main).center());
    screen.key(QStringLiteral("ctrl+comma"));
    const QJsonObject updates = waitForProbe(QStringLiteral("widgetRect"), {QStringLiteral("PrefsWindow/Updates")}, 20000);
    if (updates.isEmpty()) {
        layout.error = QStringLiteral("no preferences window with its Updates button");
        return layout;
    }
    layout.prefsUpdates = centreOf(updates);
    screen.clickAt(layout.prefsUpdates);
    const QJsonObject box =
        waitForProbe(QStringLiteral("widgetRect"), {QStringLiteral("PrefsWindow/Checkbox_CheckAtStartup")}, 20000,
                     [](const QJsonObject &answer) { return answer.value(QStringLiteral("visible")).toBool(); });
    const QJsonObject growl = waitForProbe(QStringLiteral("widgetRect"), {QStringLiteral("PrefsWindow/Growl")}, 20000);
    if (box.isEmpty() || growl.isEmpty()) {
        layout.error = QStringLiteral("no Updates pane with its box, or no Notifications button");
        return layout;
    }
    // The box's square: at its left edge.
    const QRect boxRect = rectOf(box);
    layout.prefsCheckAtStart = QPoint(boxRect.left() + 8, boxRect.center().y());
    layout.prefsNotifications = centreOf(growl);
    screen.clickAt(layout.prefsNotifications);
    const QJsonObject cell =
        waitForProbe(QStringLiteral("cellRect"), {QStringLiteral("PrefsWindow/GrowlSettings"), 1, 1}, 20000);
    if (cell.isEmpty()) {
        layout.error = QStringLiteral("no Notifications pane with its list");
        return layout;
    }
    // A check-box cell's square: 4 points in from the cell's left edge, 14 points wide.
    const QRect cellRect = rectOf(cell);
    layout.prefsFirstNotification = QPoint(cellRect.x() + 4 + 7, cellRect.center().y());
    screen.key(QStringLiteral("ctrl+w"));
    program.waitUntilQuiet(300, 20000);
    program.end();
    return layout;
}

// -- the actions --------------------------------------------------------------------------------

enum Action { Open, Copy, Sidebar, Preference, Actions };
const char *const kActionNames[Actions] = {"open", "copy", "sidebar", "preference"};

// The page faults of the program's main thread so far that read from the disk (its major faults:
// a page of its code or of a mapped file not in memory).
long mainThreadMajorFaults(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis; majflt is the 12th field of the line.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 9 ? fields.at(9).toLong() : 0;
}

struct Stretch {
    Action action;
    Clock::time_point from, to;
    long majorFaults = 0; // of the main thread
    double longestWaitMs = 0; // the longest any ping of the stretch waited
    int over = 0;             // its pings that waited longer than kGoalWaitMs
};

// One start of the program and its rounds of actions.
struct Session {
    bool ok = false;
    QString error;
    double windowMs = 0; // spawn to the window viewable
    double answerMs = 0; // spawn to the first ping answered
    long startMajorFaults = 0; // of the main thread until then
    std::vector<double> recordedMs; // each copy to its row in the file
    std::vector<Stretch> stretches;
};

Session runSession(const QString &display, const cpu_set_t &cores, const QString &home, const Layout &layout,
                   int &copies)
{
    Session session;
    WatchedProgram program(QStringLiteral("quillbox"), home);
    program.setDisplay(display);
    program.setCores(cores);
    const Clock::time_point spawned = Clock::now();
    if (!program.start()) {
        session.error = QStringLiteral("the program did not start");
        return session;
    }
    const quint64 window = WindowPinger::waitForWindowOf(display, program.pid(), 60000, 2);
    session.windowMs = msBetween(spawned, Clock::now());
    if (!window) {
        session.error = QStringLiteral("no window of the program");
        return session;
    }
    WindowPinger pinger(display, window);
    if (!pinger.waitUntilAnswering(30000)) {
        session.error = QStringLiteral("the window does not answer pings");
        return session;
    }
    session.answerMs = msBetween(spawned, Clock::now());
    session.startMajorFaults = mainThreadMajorFaults(program.pid());
    pid_t tracer = 0;
    if (!qEnvironmentVariableIsEmpty("QB_BENCH_STRACE")) {
        tracer = spawnQuietly({QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-T"), QStringLiteral("-tt"),
                               QStringLiteral("-o"), qEnvironmentVariable("QB_BENCH_STRACE") + QString::number(program.pid()),
                               QStringLiteral("-p"), QString::number(program.pid())});
        sleepMs(1000);
    }
    program.waitUntilQuiet(500, 30000);

    qbe2e::XDisplay hands(display);
    const DisplayEnvironment environment(display);
    std::vector<pid_t> clipboardOwners;
    const auto act = [&](Action action, const std::function<bool()> &doIt) {
        const Clock::time_point from = Clock::now();
        const long faults = mainThreadMajorFaults(program.pid());
        if (!doIt())
            return false;
        program.waitUntilQuiet(300, 15000);
        sleepMs(300);
        session.stretches.push_back({action, from, Clock::now(), mainThreadMajorFaults(program.pid()) - faults});
        return true;
    };
    const auto click = [&](QPoint at) {
        hands.clickAt(at);
        return true;
    };
    const auto settle = [&] {
        program.waitUntilQuiet(200, 10000);
        return true;
    };
    for (int round = 0; round < kRounds && program.running(); ++round) {
        act(Sidebar, [&] { return click(layout.browserRows[1]); }); // HISTORY: its list for the double click
        act(Open, [&] {
            hands.doubleClickAt(layout.historyRows[size_t(round % kHistoryRows)]);
            return true;
        });
        const bool copied = act(Copy, [&] {
            const int before = historyRows(home);
            const QString file = writeBenchFile(QStringLiteral("busy-disk-copy.xml"), copiedClip(copies++));
            const Clock::time_point from = Clock::now();
            const pid_t owner = spawnQuietly({QStringLiteral("xclip"), QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("XMSS"),
                                              QStringLiteral("-i"), file},
                                             environment.get());
            if (owner <= 0)
                return false;
            clipboardOwners.push_back(owner);
            for (int i = 0; i < 1000 && historyRows(home) <= before; ++i)
                sleepMs(5);
            if (historyRows(home) <= before)
                return false;
            session.recordedMs.push_back(msBetween(from, Clock::now()));
            return true;
        });
        if (!copied) {
            session.error = QStringLiteral("a copy was not recorded");
            break;
        }
        act(Sidebar, [&] { return click(layout.browserRows[0]); }); // BROWSER: the clips folder
        act(Sidebar, [&] { return click(layout.browserRows[2]); }); // SNIPPETS
        if (round % 2 == 0) {
            act(Preference, [&] {
                hands.moveTo(layout.historyRows[0]);
                hands.key(QStringLiteral("ctrl+comma"));
                settle();
                click(layout.prefsUpdates);
                settle();
                click(layout.prefsCheckAtStart);
                settle();
                click(layout.prefsNotifications);
                settle();
                click(layout.prefsFirstNotification);
                settle();
                hands.moveTo(layout.prefsNotifications);
                hands.key(QStringLiteral("ctrl+w"));
                return true;
            });
        }
    }
    if (!program.running() && session.error.isEmpty())
        session.error = QStringLiteral("the program ended");
    const bool print = qEnvironmentVariableIsSet("QB_BENCH_WAITS");
    if (print)
        fprintf(stderr, "start: window %.0f ms, first answer %.0f ms (%ld major faults); waits of 50 ms or more:\n",
                session.windowMs, session.answerMs, session.startMajorFaults);
    for (Stretch &stretch : session.stretches) {
        stretch.longestWaitMs = pinger.longestWaitMs(stretch.from, stretch.to);
        stretch.over = int(pinger.waitsOver(kGoalWaitMs, stretch.from, stretch.to).size());
        if (print) {
            // One line a stretch of waits: its first ping is its longest wait.
            fprintf(stderr, "  %s (%ld major faults):", kActionNames[stretch.action], stretch.majorFaults);
            double lastAt = -1e9;
            for (const WindowPinger::Wait &wait : pinger.waitsOver(50, stretch.from, stretch.to)) {
                const double at = msBetween(stretch.from, wait.sent);
                if (at - lastAt > 60)
                    fprintf(stderr, " %.0f@%.0f", wait.ms, at);
                lastAt = at;
            }
            fprintf(stderr, "\n");
        }
    }
    session.ok = session.error.isEmpty();
    if (tracer > 0) {
        ::kill(tracer, SIGINT);
        waitpid(tracer, nullptr, 0);
    }
    program.end();
    for (const pid_t owner : clipboardOwners) {
        ::kill(owner, SIGTERM);
        waitpid(owner, nullptr, 0);
    }
    return session;
}

void BM_BusyDiskFromOutside(benchmark::State &state)
{
    if (!WatchedProgram::onXServer()) {
        state.SkipWithError("run it on the X server: QT_QPA_PLATFORM=xcb xvfb-run ... dbus-run-session ...");
        return;
    }
    if (corpusFolder().isEmpty()) {
        state.SkipWithError(corpusMissing().toStdString().c_str());
        return;
    }
    const bool busy = state.range(0) == 1;
    const ProgramsDesktop desktop;
    if (desktop.server.display().isEmpty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const QString &display = desktop.server.display();
    BenchHome home;
    if (!makeProgramHome(home.path(), display, desktop.cores)) {
        state.SkipWithError("the program did not start and fall idle");
        return;
    }
    if (!insertHistoryRows(home.path())) {
        state.SkipWithError("the clips could not be put into the history");
        return;
    }
    const Layout layout = learnLayout(display, desktop.cores, home.path());
    if (!layout.error.isEmpty()) {
        state.SkipWithError(layout.error.toStdString().c_str());
        return;
    }
    std::unique_ptr<BusyDisk> load;
    if (busy)
        load = std::make_unique<BusyDisk>(home.path() + QStringLiteral("/busy"));

    std::vector<double> windows, answers, recorded, sessionWaits;
    double longest = 0, actionLongest[Actions] = {};
    int over = 0;
    int copies = 0;
    for (auto _ : state) {
        const Session session = runSession(display, desktop.cores, home.path(), layout, copies);
        if (!session.ok) {
            state.SkipWithError(session.error.toStdString().c_str());
            return;
        }
        windows.push_back(session.windowMs);
        answers.push_back(session.answerMs);
        recorded.insert(recorded.end(), session.recordedMs.begin(), session.recordedMs.end());
        double sessionLongest = 0;
        for (const Stretch &stretch : session.stretches) {
            sessionLongest = std::max(sessionLongest, stretch.longestWaitMs);
            actionLongest[stretch.action] = std::max(actionLongest[stretch.action], stretch.longestWaitMs);
            over += stretch.over;
        }
        longest = std::max(longest, sessionLongest);
        sessionWaits.push_back(sessionLongest);
        state.SetIterationTime(std::max(sessionLongest, 1.0) / 1000.0);
    }
    state.counters["start_window_ms"] = medianOf(windows);
    state.counters["start_window_ms_max"] = *std::max_element(windows.begin(), windows.end());
    state.counters["start_answer_ms"] = medianOf(answers);
    state.counters["start_answer_ms_max"] = *std::max_element(answers.begin(), answers.end());
    state.counters["copy_recorded_ms"] = medianOf(recorded);
    state.counters["max_wait_ms"] = longest;
    state.counters["median_session_max_wait_ms"] = medianOf(sessionWaits);
    for (int action = 0; action < Actions; ++action)
        state.counters[std::string(kActionNames[action]) + "_max_wait_ms"] = actionLongest[action];
    state.counters["waits_over_100"] = over;
    if (load)
        state.counters["dd_mb_per_s"] = load->megabytesPerSecond();
    const double slowestStart = state.counters["start_window_ms_max"].value;
    state.counters["goal_met"] = longest <= kGoalWaitMs && slowestStart <= kGoalStartMs ? 1 : 0;
    state.SetLabel(busy ? "two dd conv=fsync loops on the home's disk; clocks: each action to quiet, a start to its window"
                        : "a quiet disk; clocks: each action to quiet, a start to its window");
}
// The argument: 1 with the disk kept busy, 0 on a quiet disk.
BENCHMARK(BM_BusyDiskFromOutside)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
