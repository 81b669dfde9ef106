// A fresh ~10 MB script clip (FileMaker's one-line XML, 57,000 steps) opened in the program
// itself by the roads a user takes, measured from outside, from the user's action: the window's
// answers to the window manager's _NET_WM_PING (WindowPinger, a ping every 10 ms), and the moment
// the X server shows the clip's coloured first screen in the XML view. Beside it, in every
// iteration of the same run, the anchor: `xmllint --format` of the same XML as a process of its
// own, then QScintilla (Debian's) loading the result and painting its first screen, as a window
// of its own (bench/reference/QsciAnchor.cpp), measured the same way.
//
// Roads (the first argument): 0, a second start of the program handing over the clip file (the
// clock starts as the second process is spawned); 1, a double click on the clip's row in HISTORY
// (the clock starts as the second click goes to the X server). The second argument is the view
// the program shows clips in: 0 the XML view; 1 the clip view, where only the waits are measured
// (the script list has no anchor), without the anchor's runs. Each iteration is a pair, in turn
// the anchor first and the program first; each side is a cold start of its program in a home of
// its own, on an Xvfb of the benchmark's own, on the same two cores as that server.
//
// Where the rows and the XML view lie is learnt once, before the iterations, from the end-to-end
// build of the program (quillbox_e2e: the shipped main and a probe on the session bus), which
// then quits; the program measured is quillbox itself, whose window comes back where it was
// (there is no window manager to move it).
//
// Counters: first_screen_ms and anchor_first_screen_ms (medians), x_anchor (the median of the
// pairs' ratios, with its min and max; goal: at most 1.0); max_wait_ms (the longest any ping
// waited, from the action until the program had been quiet for half a second (at most 30 s) and
// three seconds more, the idle trim included; goal: at most 100) and median_max_wait_ms, the anchor's
// anchor_max_wait_ms; goal_met when both goals hold; wait_150_met when max_wait_ms <= 150;
// settled_ms, the median time from the action until the program had fallen quiet (the text
// coloured, the analysis done).
// Run it as
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session --
//       ./quillbox_bench --benchmark_filter=BigClipOpenFromOutside
#include "BenchSupport.h"
#include "ProbeCalls.h"
#include "ProgramRun.h"
#include "WindowPinger.h"

#include "e2esupport/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

using Clock = WindowPinger::Clock;

constexpr double kGoalAnchor = 1.0;
constexpr double kGoalWaitMs = 100;
constexpr double kTestWaitMs = 150;
const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// -- the files and the home --------------------------------------------------------------------

// The clip as FileMaker's XML (what the history row holds and xmllint reads) and as a clip file.
struct ClipFiles {
    QString xml;
    QString clipFile;
};

const ClipFiles &clipFiles()
{
    static const ClipFiles files = [] {
        const QByteArray xml = makeScriptClipXml().toUtf8();
        ClipFiles f;
        f.xml = writeBenchFile(QStringLiteral("open-script-clip.xml"), xml);
        f.clipFile = writeBenchFile(QStringLiteral("Big script.xmsc"),
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FMClipboard><Version>60000100</Version>"
                                    "<Class>XMSC</Class><Clipboard>"
                                        + xml + "</Clipboard></FMClipboard>\n");
        return f;
    }();
    return files;
}

// The clip as the history's one row, as the recorder stores it.
bool insertHistoryRow(const QString &home)
{
    QFile file(clipFiles().xml);
    return file.open(QIODevice::ReadOnly) && addHistoryRow(home, "XMSC", "Scripts", "Big script", file.readAll());
}

// The view the program shows a clip in at its next start: 0 the XML view, 1 the clip view (its
// preference "viewmode", as the program stores it when it quits).
bool setViewMode(const QString &home, int mode)
{
    const QString path = home + QStringLiteral("/.local/share/Orvenna/Quillbox 6/prefs");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const QByteArray value = QByteArray::number(mode);
    bool ok = false;
    for (const char *sql : {"UPDATE prefs SET prefsvalue = ?, prefsType = '1' WHERE prefskey = 'viewmode'",
                            "INSERT INTO prefs (prefsvalue, prefskey, prefsType) VALUES (?, 'viewmode', '1')"}) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) > 0;
        }
        sqlite3_finalize(statement);
        if (ok)
            break;
    }
    sqlite3_close(db);
    return ok;
}

// -- the screen ---------------------------------------------------------------------------------

int pixelsNear(const QImage &image, QRgb colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++count;
        }
    }
    return count;
}

// The XML view's first screen coloured: its strings and its tags in their built-in colours.
bool showsColouredXml(const QImage &image)
{
    return pixelsNear(image, qRgb(0xD7, 0xB4, 0x3D), 40) >= 40 && pixelsNear(image, qRgb(0x5D, 0x9B, 0x7D), 40) >= 40;
}

// QScintilla's first screen: text on its white page (antialiased: its pixels are greys).
bool showsInk(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(line[x]) < 160 ? 1 : 0;
    }
    return ink >= 300;
}

// -- the programs -------------------------------------------------------------------------------

// One open measured: from the action to the first screen, and the longest wait of a ping.
struct Open {
    bool ok = false;
    QString error;
    double firstScreenMs = 0;
    double longestWaitMs = 0;
    double settledMs = 0; // from the action until the program had fallen quiet
};

// Measures one action on a started program: first screen by the predicate on the region.
Open measure(WatchedProgram &program, const QString &display, const QRect &region,
             const std::function<bool(const QImage &)> &shown, const std::function<bool()> &act)
{
    Open open;
    const quint64 window = WindowPinger::waitForWindowOf(display, program.pid(), 10000);
    if (!window) {
        open.error = QStringLiteral("no window of the program");
        return open;
    }
    WindowPinger pinger(display, window);
    if (!pinger.waitUntilAnswering(5000)) {
        open.error = QStringLiteral("the window does not answer pings");
        return open;
    }
    qbe2e::XDisplay screen(display);
    if (shown && shown(screen.grab(region))) {
        open.error = QStringLiteral("the region shows the text before the action");
        return open;
    }
    const Clock::time_point start = Clock::now();
    if (!act()) {
        open.error = QStringLiteral("the action did not start");
        return open;
    }
    Clock::time_point firstScreen = start;
    while (shown) {
        const bool done = shown(screen.grab(region));
        firstScreen = Clock::now();
        if (done)
            break;
        if (msBetween(start, firstScreen) > 120000 || !program.running()) {
            open.error = QStringLiteral("the first screen never came");
            return open;
        }
        sleepMs(3);
    }
    // The rest of the open (the colouring, the analysis, the memory given back) and the idle
    // trim that follows it. Where no first screen is watched, the open must have begun first
    // (it takes some hundred milliseconds of CPU time).
    program.waitUntilQuiet(500, 30000, shown ? 0 : 200);
    open.settledMs = msBetween(start, Clock::now()) - 500;
    sleepMs(3000);
    open.firstScreenMs = msBetween(start, firstScreen);
    open.longestWaitMs = pinger.longestWaitMs(start, Clock::now());
    // QB_BENCH_WAITS=1: each wait of 50 ms or more, from the action, to stderr (where they fall).
    if (qEnvironmentVariableIsSet("QB_BENCH_WAITS")) {
        fprintf(stderr, "first screen %.0f ms, quiet after %.0f ms; waits of 50 ms or more, from the action:",
                open.firstScreenMs, open.settledMs);
        double lastStart = -1e9;
        for (const WindowPinger::Wait &wait : pinger.waitsOver(50, start, Clock::now())) {
            const double at = msBetween(start, wait.sent);
            if (at - lastStart > 60) // one line a stretch: its first ping is its longest wait
                fprintf(stderr, " %.0f@%.0f", wait.ms, at);
            lastStart = at;
        }
        fprintf(stderr, "\n");
    }
    open.ok = true;
    return open;
}

// -- where things lie ---------------------------------------------------------------------------

struct Layout {
    QString error; // empty: learnt
    QPoint historyFolder; // the source browser's HISTORY row
    QPoint historyRow;    // the clip's row in the history list
    QRect field;          // the XML view's text, on the screen
};

// The program made its databases and preferences at its first start; the probe's build shows
// HISTORY, opens the clip from its row and says where each lies, then quits, so its window is
// back at the same place at the next start.
Layout learnLayout(const QString &display, const cpu_set_t &cores, const QString &home)
{
    Layout layout;
    const std::unique_ptr<WatchedProgram> started = startedProbeBuild(display, cores, home, layout.error);
    if (!started)
        return layout;
    WatchedProgram &program = *started;
    qbe2e::XDisplay screen(display);
    const QJsonObject folder = waitForProbe(QStringLiteral("cellRect"), {QStringLiteral("QBBrowserListBox"), 1, 0}, 20000);
    if (folder.isEmpty()) {
        layout.error = QStringLiteral("no HISTORY in the source browser");
        return layout;
    }
    layout.historyFolder = rectOf(folder).center();
    screen.clickAt(layout.historyFolder);
    const QJsonObject row = waitForProbe(QStringLiteral("cellRect"), {QStringLiteral("QBHistoryClipListBox"), 0, 0}, 20000);
    if (row.isEmpty()) {
        layout.error = QStringLiteral("no row in HISTORY");
        return layout;
    }
    program.waitUntilQuiet(300, 20000);
    layout.historyRow = rectOf(row).center();
    screen.doubleClickAt(layout.historyRow);
    if (waitForProbe(QStringLiteral("textSelection"), {kField}, 120000, [](const QJsonObject &answer) {
            return answer.value(QStringLiteral("textLength")).toDouble() > 10e6;
        }).isEmpty()) {
        layout.error = QStringLiteral("the clip did not open in the XML view");
        return layout;
    }
    layout.field = rectOf(askProbe(QStringLiteral("widgetRect"), {kField}));
    if (layout.field.width() < 100 || layout.field.height() < 100)
        layout.error = QStringLiteral("no XML view");
    program.waitUntilQuiet(500, 60000);
    program.end();
    return layout;
}

void BM_BigClipOpenFromOutside(benchmark::State &state)
{
    if (!WatchedProgram::onXServer()) {
        state.SkipWithError("run it on the X server: QT_QPA_PLATFORM=xcb xvfb-run ... dbus-run-session ...");
        return;
    }
    const bool byHistoryRow = state.range(0) == 1;
    const bool clipView = state.range(1) == 1;
    const ProgramsDesktop desktop;
    const cpu_set_t &cores = desktop.cores;
    const ServerOfItsOwn &server = desktop.server;
    if (server.display().isEmpty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    BenchHome programHome, anchorHome;
    if (!makeProgramHome(programHome.path(), server.display(), cores)) {
        state.SkipWithError("the program did not start and fall idle");
        return;
    }
    if (!insertHistoryRow(programHome.path())) {
        state.SkipWithError("the clip could not be put into the history");
        return;
    }
    const Layout layout = learnLayout(server.display(), cores, programHome.path());
    if (!layout.error.isEmpty()) {
        state.SkipWithError(layout.error.toStdString().c_str());
        return;
    }
    if (clipView && !setViewMode(programHome.path(), 1)) {
        state.SkipWithError("the clip view could not be set");
        return;
    }
    const QRect anchorRegion(80, 10, layout.field.width() - 90, layout.field.height() - 20);

    std::vector<double> firstScreens, anchorScreens, waits, settled;
    PairRatios ratios;
    double longestWait = 0, anchorLongestWait = 0;
    int pairs = 0;
    for (auto _ : state) {
        Open own, anchor;
        const auto runProgram = [&] {
            WatchedProgram program(QStringLiteral("quillbox"), programHome.path());
            program.setDisplay(server.display());
            program.setCores(cores);
            if (!program.start() || !program.waitUntilIdle(60000)) {
                own.error = QStringLiteral("the program did not start and fall idle");
                return;
            }
            qbe2e::XDisplay hands(server.display());
            if (byHistoryRow) {
                hands.clickAt(layout.historyFolder);
                program.waitUntilQuiet(300, 20000);
            }
            WatchedProgram second(QStringLiteral("quillbox"), programHome.path(), {clipFiles().clipFile});
            second.setDisplay(server.display());
            second.setCores(cores);
            // In the clip view the first screen is not watched: only the waits are measured.
            own = measure(program, server.display(), layout.field,
                          clipView ? std::function<bool(const QImage &)>() : showsColouredXml, [&] {
                if (byHistoryRow) {
                    hands.doubleClickAt(layout.historyRow);
                    return true;
                }
                return second.start();
            });
            program.end();
        };
        const auto runAnchor = [&] {
            WatchedProgram program(QStringLiteral("quillbox_qsci_anchor"), anchorHome.path(),
                                   {clipFiles().xml, QString::number(layout.field.width()),
                                    QString::number(layout.field.height())});
            program.setDisplay(server.display());
            program.setCores(cores);
            if (!program.start() || !program.waitUntilIdle(60000)) {
                anchor.error = QStringLiteral("the anchor did not start and fall idle");
                return;
            }
            anchor = measure(program, server.display(), anchorRegion, showsInk,
                             [&] { return ::kill(program.pid(), SIGUSR1) == 0; });
            program.end();
        };
        if (clipView) {
            runProgram();
        } else if (pairs++ % 2 == 0) {
            runAnchor();
            runProgram();
        } else {
            runProgram();
            runAnchor();
        }
        if (!own.ok || (!clipView && !anchor.ok)) {
            state.SkipWithError((own.ok ? anchor.error : own.error).toStdString().c_str());
            return;
        }
        waits.push_back(own.longestWaitMs);
        settled.push_back(own.settledMs);
        longestWait = std::max(longestWait, own.longestWaitMs);
        if (!clipView) {
            firstScreens.push_back(own.firstScreenMs);
            anchorScreens.push_back(anchor.firstScreenMs);
            ratios.ratios.push_back(own.firstScreenMs / anchor.firstScreenMs);
            anchorLongestWait = std::max(anchorLongestWait, anchor.longestWaitMs);
        }
        state.SetIterationTime(std::max(own.firstScreenMs, 1.0) / 1000.0);
    }
    state.counters["max_wait_ms"] = longestWait;
    state.counters["median_max_wait_ms"] = medianOf(waits);
    state.counters["wait_150_met"] = longestWait <= kTestWaitMs ? 1 : 0;
    state.counters["settled_ms"] = medianOf(settled);
    if (clipView) {
        state.counters["goal_met"] = longestWait <= kGoalWaitMs ? 1 : 0;
        state.SetLabel(byHistoryRow ? "clip view, double click on the history row: the waits alone"
                                    : "clip view, second start with the clip file: the waits alone");
        return;
    }
    state.counters["first_screen_ms"] = medianOf(firstScreens);
    state.counters["anchor_first_screen_ms"] = medianOf(anchorScreens);
    ratios.report(state, "x_anchor");
    state.counters["anchor_max_wait_ms"] = anchorLongestWait;
    const double ratio = medianOf(ratios.ratios);
    state.counters["goal_met"] = ratio <= kGoalAnchor && longestWait <= kGoalWaitMs ? 1 : 0;
    state.SetLabel(byHistoryRow ? "double click on the history row; clock: the click to the coloured first screen"
                                : "second start with the clip file; clock: its spawn to the coloured first screen");
}
// Arguments: the road (0 a second start, 1 a double click on the history row) and the view the
// program shows clips in (0 the XML view, 1 the clip view).
BENCHMARK(BM_BigClipOpenFromOutside)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

} // namespace
