// A fresh ~10 MB clip (FileMaker's one-line XML) opened in the program itself by the roads a
// user takes, measured from outside, from the user's action: the window's answers to the window
// manager's _NET_WM_PING (WindowPinger, a ping every 10 ms), and the moment the X server shows the
// clip's first screen: its coloured XML in the XML view, its rows in the clip view. Beside it, in
// every iteration of the same run, the anchor: `xmllint --format` of the same XML as a process of
// its own, then QScintilla (Debian's) loading the result and painting its first screen, as a
// window of its own (bench/reference/QsciAnchor.cpp), measured the same way.
//
// Arguments: the road, the view and the shape.
// Roads: 0, a second start of the program handing over the clip file (the clock starts as the
// second process is spawned); 1, a double click on the clip's row in HISTORY (the clock starts as
// the second click goes to the X server); 2, Back (Ctrl+[) from a small clip opened after it;
// 3, Forward (Ctrl+]) from a small clip opened before it, gone back to; 4, a switch of view to the
// view measured (Ctrl+Alt+3 the clip view, Ctrl+Alt+4 the XML view), the clip open and settled in
// the other one. For roads 2 to 4 the clock starts as the key goes to the X server.
// Views: 0 the XML view; 1 the clip view. Shapes: 0 a script clip (scripts of 100 steps, 57,000
// steps in all; the clip view lists the scripts); 1 a long step list (a script-step clip of
// 10 MB, the corpus's own steps repeated, some 57,000 in one list: the clip view lists every
// step). The small clip of roads 2 and 3 is the corpus's field clip, a list of fields in the clip
// view. Each iteration is a pair, in turn the anchor first and the program first; each side is a
// cold start of its program in a home of its own, on an Xvfb of the benchmark's own, on the same
// two cores as that server.
//
// Where the rows and the views lie is learnt once, before the iterations, from the end-to-end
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
//
// BM_BigClipOpenedFiveTimes/{view} opens the long step list five times in one run of the program
// (a double click on its row each time, once the program had fallen quiet after the last) and,
// after each open, once the program has been quiet for a second and three seconds more (the idle
// trim has given back what the open freed), reads its peak resident size (VmHWM) and its resident
// size (VmRSS); the anchor loads the same XML five times in one run of its own, read the same
// way. Counters: peak_MiB_1 and peak_MiB_5 (after the first and the fifth open), rss_MiB_1 and
// rss_MiB_5, and the anchor's anchor_peak_MiB_1 and anchor_peak_MiB_5; medians over the
// iterations.
// Run them as
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session --
//       ./quillbox_bench --benchmark_filter=BigClipOpen
#include "BenchSupport.h"
#include "ProbeCalls.h"
#include "ProgramRun.h"
#include "WindowPinger.h"

#include "common/CorpusSteps.h"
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
constexpr double kMiB = 1024.0 * 1024.0;
const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");

enum Road { SecondStart = 0, DoubleClick = 1, Back = 2, Forward = 3, SwitchOfView = 4 };
enum Shape { ScriptClip = 0, LongStepList = 1 };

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
    QString clipClass;
    QString xml;
    QString clipFile;
    QString error; // empty: made
};

QByteArray clipFileOf(const QString &clipClass, const QByteArray &xml)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FMClipboard><Version>60000100</Version><Class>" + clipClass.toUtf8()
           + "</Class><Clipboard>" + xml + "</Clipboard></FMClipboard>\n";
}

const ClipFiles &clipFiles(int shape)
{
    static const ClipFiles script = [] {
        const QByteArray xml = makeScriptClipXml().toUtf8();
        ClipFiles f;
        f.clipClass = QStringLiteral("XMSC");
        f.xml = writeBenchFile(QStringLiteral("open-script-clip.xml"), xml);
        f.clipFile = writeBenchFile(QStringLiteral("Big script.xmsc"), clipFileOf(f.clipClass, xml));
        return f;
    }();
    static const ClipFiles steps = [] {
        ClipFiles f;
        f.clipClass = QStringLiteral("XMSS");
        const QByteArray xml = qbcorpus::longStepList(corpusFolder(), 10 * 1024 * 1024);
        if (xml.isEmpty()) {
            f.error = corpusMissing();
            return f;
        }
        f.xml = writeBenchFile(QStringLiteral("open-step-list.xml"), xml);
        f.clipFile = writeBenchFile(QStringLiteral("Big steps.xmss"), clipFileOf(f.clipClass, xml));
        return f;
    }();
    return shape == LongStepList ? steps : script;
}

// The corpus's field clip: the small clip shown before or after the big one.
QByteArray smallClipXml()
{
    QFile file(corpusFolder() + QStringLiteral("/files/DanShockley__FmClipTools/Snippets__Fields__fields - default.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The clip as the history's newest row (the list's first), as the recorder stores it, and the
// small field clip as the row below it.
bool insertHistoryRows(const QString &home, const ClipFiles &clip)
{
    QFile file(clip.xml);
    const QByteArray small = smallClipXml();
    return file.open(QIODevice::ReadOnly) && !small.isEmpty()
           && addHistoryRow(home, "XMFD", "Scripts", "Fields", small, 1)
           && addHistoryRow(home, clip.clipClass.toUtf8().constData(), "Scripts", "Big clip", file.readAll());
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

// The clip view's first screen of the step list: its rows' steps in the renderer's colours, the
// comments' green (the corpus's scripts open with comments) and the steps' black.
bool showsSteps(const QImage &image)
{
    return pixelsNear(image, qRgb(0x0F, 0x74, 0x00), 30) >= 40 && pixelsNear(image, qRgb(0, 0, 0), 30) >= 40;
}

// The clip view's first screen of the script list: the scripts' names in the list and the
// steps of the first script in the detail beside it, the steps' black and comments' green.
bool showsScripts(const QImage &image)
{
    return pixelsNear(image, qRgb(0, 0, 0), 30) >= 200;
}

// Whether one pixel in fifty of two grabs of the same region differs: the screen changed.
bool changed(const QImage &before, const QImage &after)
{
    if (before.size() != after.size())
        return true;
    qint64 differing = 0;
    for (int y = 0; y < after.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x)
            differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF) ? 1 : 0;
    }
    return differing * 50 >= qint64(after.width()) * after.height();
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

// A size of a process's status in bytes: VmRSS (resident now) or VmHWM (its peak); 0 when it
// cannot be read.
double statusMiB(pid_t pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() * 1024 / kMiB;
    }
    return 0;
}

// One open measured: from the action to the first screen, and the longest wait of a ping.
struct Open {
    bool ok = false;
    QString error;
    double firstScreenMs = 0;
    double longestWaitMs = 0;
    double settledMs = 0; // from the action until the program had fallen quiet
};

// Measures one action on a started program: the first screen is the region showing what the
// predicate looks for, changed from what it showed before the action (where the screen left may
// look alike: the clip left by Back or Forward, the other view). A region that shows it before
// the action is an error where nothing like it is left on the screen (leftAlike false).
Open measure(WatchedProgram &program, const QString &display, const QRect &region,
             const std::function<bool(const QImage &)> &shown, const std::function<bool()> &act, bool leftAlike = false)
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
    const QImage before = screen.grab(region);
    if (shown && !leftAlike && shown(before)) {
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
        const QImage now = screen.grab(region);
        const bool done = shown(now) && changed(before, now);
        firstScreen = Clock::now();
        if (done)
            break;
        if (msBetween(start, firstScreen) > 120000 || !program.running()) {
            open.error = QStringLiteral("the first screen never came");
            if (const QString shot = qEnvironmentVariable("QB_BENCH_SHOT"); !shot.isEmpty())
                screen.grabScreen().save(shot);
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
    QPoint smallRow;      // the small clip's row below it
    QRect field;          // the XML view's text, on the screen (the clip views lie there too)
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
    const QJsonObject small = waitForProbe(QStringLiteral("cellRect"), {QStringLiteral("QBHistoryClipListBox"), 1, 0}, 20000);
    const QJsonObject row = waitForProbe(QStringLiteral("cellRect"), {QStringLiteral("QBHistoryClipListBox"), 0, 0}, 20000);
    if (row.isEmpty() || small.isEmpty()) {
        layout.error = QStringLiteral("not both rows in HISTORY");
        return layout;
    }
    program.waitUntilQuiet(300, 20000);
    layout.historyRow = rectOf(row).center();
    layout.smallRow = rectOf(small).center();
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

// The benchmark's desktop and the program's home, with the clip in HISTORY and the layout learnt;
// error() says what went wrong.
struct BigClipWorld {
    explicit BigClipWorld(int shape)
        : files(clipFiles(shape))
    {
        if (!WatchedProgram::onXServer()) {
            error = QStringLiteral("run it on the X server: QT_QPA_PLATFORM=xcb xvfb-run ... dbus-run-session ...");
            return;
        }
        if (!files.error.isEmpty()) {
            error = files.error;
            return;
        }
        if (desktop.server.display().isEmpty()) {
            error = QStringLiteral("Xvfb did not start");
            return;
        }
        if (!makeProgramHome(programHome.path(), display(), desktop.cores)) {
            error = QStringLiteral("the program did not start and fall idle");
            return;
        }
        if (!insertHistoryRows(programHome.path(), files)) {
            error = QStringLiteral("the clips could not be put into the history");
            return;
        }
        layout = learnLayout(display(), desktop.cores, programHome.path());
        error = layout.error;
    }
    [[nodiscard]] const QString &display() const { return desktop.server.display(); }
    // The program or the anchor, started on the world's screen and cores; false when it did not
    // start and fall idle.
    bool start(WatchedProgram &program) const
    {
        program.setDisplay(display());
        program.setCores(desktop.cores);
        return program.start() && program.waitUntilIdle(60000);
    }
    [[nodiscard]] QStringList anchorArguments() const
    {
        return {files.xml, QString::number(layout.field.width()), QString::number(layout.field.height())};
    }
    [[nodiscard]] QRect anchorRegion() const
    {
        return QRect(80, 10, layout.field.width() - 90, layout.field.height() - 20);
    }

    const ClipFiles &files;
    const ProgramsDesktop desktop;
    BenchHome programHome, anchorHome;
    Layout layout;
    QString error;
};

// The anchor's open: its spawn is the user's action.
Open anchorOpen(const BigClipWorld &world)
{
    WatchedProgram program(QStringLiteral("quillbox_qsci_anchor"), world.anchorHome.path(), world.anchorArguments());
    Open anchor;
    if (!world.start(program)) {
        anchor.error = QStringLiteral("the anchor did not start and fall idle");
        return anchor;
    }
    anchor = measure(program, world.display(), world.anchorRegion(), showsInk,
                     [&] { return ::kill(program.pid(), SIGUSR1) == 0; });
    program.end();
    return anchor;
}

void BM_BigClipOpenFromOutside(benchmark::State &state)
{
    const int road = int(state.range(0));
    const bool clipView = state.range(1) == 1;
    const int shape = int(state.range(2));
    const BigClipWorld world(shape);
    if (!world.error.isEmpty()) {
        state.SkipWithError(world.error.toStdString().c_str());
        return;
    }
    const Layout &layout = world.layout;
    // The view the clip is shown in: the other one first where the road switches to it (set
    // again before each start: the program stores the view it quits in).
    const int firstView = (road == SwitchOfView) != clipView ? 1 : 0;
    if (!setViewMode(world.programHome.path(), firstView)) {
        state.SkipWithError("the view could not be set");
        return;
    }
    const std::function<bool(const QImage &)> shown =
        !clipView ? showsColouredXml : shape == LongStepList ? showsSteps : showsScripts;

    std::vector<double> firstScreens, anchorScreens, waits, settled;
    PairRatios ratios;
    double longestWait = 0, anchorLongestWait = 0;
    int pairs = 0;
    for (auto _ : state) {
        Open own, anchor;
        const auto runProgram = [&] {
            WatchedProgram program(QStringLiteral("quillbox"), world.programHome.path());
            if (!setViewMode(world.programHome.path(), firstView) || !world.start(program)) {
                own.error = QStringLiteral("the program did not start and fall idle");
                return;
            }
            qbe2e::XDisplay hands(world.display());
            // Each step before the action waits for the program to fall quiet, as a user looks
            // at what it shows before the next.
            const auto doubleClick = [&](QPoint row) {
                hands.doubleClickAt(row);
                program.waitUntilQuiet(500, 60000, 100);
            };
            if (road != SecondStart) {
                hands.clickAt(layout.historyFolder);
                program.waitUntilQuiet(300, 20000);
            }
            if (road == Back) {
                doubleClick(layout.historyRow);
                doubleClick(layout.smallRow);
            } else if (road == Forward) {
                doubleClick(layout.smallRow);
                doubleClick(layout.historyRow);
                hands.key(QStringLiteral("ctrl+bracketleft"));
                program.waitUntilQuiet(500, 60000, 100);
            } else if (road == SwitchOfView) {
                doubleClick(layout.historyRow);
                program.waitUntilQuiet(1000, 60000); // the XML view coloured whole
            }
            WatchedProgram second(QStringLiteral("quillbox"), world.programHome.path(), {world.files.clipFile});
            second.setDisplay(world.display());
            second.setCores(world.desktop.cores);
            own = measure(
                program, world.display(), layout.field, shown,
                [&] {
                    switch (road) {
                    case SecondStart:
                        return second.start();
                    case DoubleClick:
                        hands.doubleClickAt(layout.historyRow);
                        return true;
                    case Back:
                        return hands.key(QStringLiteral("ctrl+bracketleft"));
                    case Forward:
                        return hands.key(QStringLiteral("ctrl+bracketright"));
                    default:
                        return hands.key(clipView ? QStringLiteral("ctrl+alt+3") : QStringLiteral("ctrl+alt+4"));
                    }
                },
                road == Back || road == Forward || road == SwitchOfView);
            program.end();
        };
        if (pairs++ % 2 == 0) {
            anchor = anchorOpen(world);
            runProgram();
        } else {
            runProgram();
            anchor = anchorOpen(world);
        }
        if (!own.ok || !anchor.ok) {
            state.SkipWithError((own.ok ? anchor.error : own.error).toStdString().c_str());
            return;
        }
        waits.push_back(own.longestWaitMs);
        settled.push_back(own.settledMs);
        longestWait = std::max(longestWait, own.longestWaitMs);
        firstScreens.push_back(own.firstScreenMs);
        anchorScreens.push_back(anchor.firstScreenMs);
        ratios.ratios.push_back(own.firstScreenMs / anchor.firstScreenMs);
        anchorLongestWait = std::max(anchorLongestWait, anchor.longestWaitMs);
        state.SetIterationTime(std::max(own.firstScreenMs, 1.0) / 1000.0);
    }
    state.counters["max_wait_ms"] = longestWait;
    state.counters["median_max_wait_ms"] = medianOf(waits);
    state.counters["wait_150_met"] = longestWait <= kTestWaitMs ? 1 : 0;
    state.counters["settled_ms"] = medianOf(settled);
    state.counters["first_screen_ms"] = medianOf(firstScreens);
    state.counters["anchor_first_screen_ms"] = medianOf(anchorScreens);
    ratios.report(state, "x_anchor");
    state.counters["anchor_max_wait_ms"] = anchorLongestWait;
    const double ratio = medianOf(ratios.ratios);
    state.counters["goal_met"] = ratio <= kGoalAnchor && longestWait <= kGoalWaitMs ? 1 : 0;
    static const char *const roads[] = {"second start with the clip file; clock: its spawn",
                                        "double click on the history row; clock: the click",
                                        "Back from a small clip; clock: the key",
                                        "Forward from a small clip; clock: the key",
                                        "switch of view to it, the clip settled in the other; clock: the key"};
    const std::string label = std::string(shape == LongStepList ? "long step list, " : "script clip, ")
                              + (clipView ? "clip view, " : "XML view, ") + roads[std::clamp(road, 0, 4)]
                              + (clipView ? " to the first screen of rows" : " to the coloured first screen");
    state.SetLabel(label);
}
// Arguments: the road (0 a second start, 1 a double click on the history row, 2 Back, 3 Forward,
// 4 a switch of view), the view measured (0 the XML view, 1 the clip view) and the shape (0 the
// script clip, 1 the long step list).
BENCHMARK(BM_BigClipOpenFromOutside)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({2, 1, 1})
    ->Args({3, 1, 1})
    ->Args({4, 1, 1})
    ->Args({4, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// The program's memory over five opens of the same clip in one run, beside the anchor's.
void BM_BigClipOpenedFiveTimes(benchmark::State &state)
{
    const bool clipView = state.range(0) == 1;
    const BigClipWorld world(LongStepList);
    if (!world.error.isEmpty()) {
        state.SkipWithError(world.error.toStdString().c_str());
        return;
    }
    if (!setViewMode(world.programHome.path(), clipView ? 1 : 0)) {
        state.SkipWithError("the view could not be set");
        return;
    }
    constexpr int kOpens = 5;
    std::vector<double> peak1, peak5, rss1, rss5, anchorPeak1, anchorPeak5;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            WatchedProgram program(QStringLiteral("quillbox"), world.programHome.path());
            if (!world.start(program)) {
                state.SkipWithError("the program did not start and fall idle");
                return;
            }
            qbe2e::XDisplay hands(world.display());
            hands.clickAt(world.layout.historyFolder);
            program.waitUntilQuiet(300, 20000);
            for (int open = 1; open <= kOpens; ++open) {
                hands.doubleClickAt(world.layout.historyRow);
                program.waitUntilQuiet(1000, 60000, 200);
                sleepMs(3000); // the idle trim gives back what the open freed
                const double peak = statusMiB(program.pid(), "VmHWM:");
                const double rss = statusMiB(program.pid(), "VmRSS:");
                if (open == 1) {
                    peak1.push_back(peak);
                    rss1.push_back(rss);
                } else if (open == kOpens) {
                    peak5.push_back(peak);
                    rss5.push_back(rss);
                }
                if (qEnvironmentVariableIsSet("QB_BENCH_WAITS"))
                    fprintf(stderr, "open %d: peak %.0f MiB, resident %.0f MiB\n", open, peak, rss);
            }
            program.end();
        }
        {
            WatchedProgram anchor(QStringLiteral("quillbox_qsci_anchor"), world.anchorHome.path(), world.anchorArguments());
            if (!world.start(anchor)) {
                state.SkipWithError("the anchor did not start and fall idle");
                return;
            }
            for (int open = 1; open <= kOpens; ++open) {
                ::kill(anchor.pid(), SIGUSR1);
                anchor.waitUntilQuiet(1000, 60000, 20);
                sleepMs(3000);
                const double peak = statusMiB(anchor.pid(), "VmHWM:");
                if (open == 1)
                    anchorPeak1.push_back(peak);
                else if (open == kOpens)
                    anchorPeak5.push_back(peak);
            }
            anchor.end();
        }
        state.SetIterationTime(msBetween(start, Clock::now()) / 1000.0);
    }
    state.counters["peak_MiB_1"] = medianOf(peak1);
    state.counters["peak_MiB_5"] = medianOf(peak5);
    state.counters["rss_MiB_1"] = medianOf(rss1);
    state.counters["rss_MiB_5"] = medianOf(rss5);
    state.counters["anchor_peak_MiB_1"] = medianOf(anchorPeak1);
    state.counters["anchor_peak_MiB_5"] = medianOf(anchorPeak5);
    state.SetLabel(clipView ? "long step list in the clip view, five double clicks on its row"
                            : "long step list in the XML view, five double clicks on its row");
}
// The argument: the view (0 the XML view, 1 the clip view).
BENCHMARK(BM_BigClipOpenedFiveTimes)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
