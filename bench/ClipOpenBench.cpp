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
// (the clock starts as the second click goes to the X server); 2, a key typed into the clip's
// longest line, the clip opened and a click put the caret into that line before (unmeasured; the
// clock starts as the key goes to the X server, the anchor's caret put there by a SIGUSR2). The
// second argument is the view the program shows clips in: 0 the XML view; 1 the clip view, where
// only the waits are measured (the script list has no anchor), without the anchor's runs; 2 the
// XML view in a proportional font (the desktop's, which a user may pick; the anchor keeps its
// fixed-pitch font). The
// third is the clip: 0 the 10 MB script clip; 1 a script-step clip whose one step is a comment of
// 5,000,000 characters of short words, one line of the XML view. Each iteration is a pair, in turn
// the anchor first and the program first; each side is a cold start of its program in a home of
// its own, on an Xvfb of the benchmark's own, on the same two cores as that server.
//
// Where the rows and the XML view lie is learnt once, before the iterations, from the end-to-end
// build of the program (quillbox_e2e: the shipped main and a probe on the session bus), which
// then quits; the program measured is quillbox itself, whose window comes back where it was
// (there is no window manager to move it).
//
// Counters: first_screen_ms and anchor_first_screen_ms (medians), x_anchor (the median of the
// pairs' ratios, with its min and max; goal: at most 1.0); last_paint_ms and
// anchor_last_paint_ms (medians: from the action to the last paint that changed the region
// watched, more than a caret's blink, before the program fell quiet; for a key, its paint);
// max_wait_ms (the longest any ping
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
#include <QFontDatabase>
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

// The clip as FileMaker's XML (what the history row holds and xmllint reads) and as a clip file,
// of each shape: the script clip, and the step clip with its one long comment.
struct ClipFiles {
    QString xml;
    QString clipFile;
    QString type; // the clip type as the history stores it
};

// The files of FileMaker's XML of a clip of the type.
ClipFiles clipFilesOf(const QString &xml, const QString &type, const QString &xmlName, const QString &fileName)
{
    const QByteArray bytes = xml.toUtf8();
    ClipFiles f;
    f.type = type;
    f.xml = writeBenchFile(xmlName, bytes);
    f.clipFile = writeBenchFile(fileName, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FMClipboard><Version>60000100</Version>"
                                          "<Class>" + type.toUtf8() + "</Class><Clipboard>" + bytes +
                                          "</Clipboard></FMClipboard>\n");
    return f;
}

const ClipFiles &clipFiles(int shape)
{
    static const ClipFiles files[2] = {
        clipFilesOf(makeScriptClipXml(), QStringLiteral("XMSC"), QStringLiteral("open-script-clip.xml"),
                    QStringLiteral("Big script.xmsc")),
        clipFilesOf(makeLongCommentStepXml(), QStringLiteral("XMSS"), QStringLiteral("open-long-comment-clip.xml"),
                    QStringLiteral("Long comment.xmss")),
    };
    return files[shape];
}

// The clip as the history's one row, as the recorder stores it.
bool insertHistoryRow(const QString &home, const ClipFiles &clip)
{
    QFile file(clip.xml);
    return file.open(QIODevice::ReadOnly) &&
           addHistoryRow(home, clip.type.toUtf8().constData(), "Scripts", "Big clip", file.readAll());
}

// A preference as the program stores it when it quits: its text and its type code (1 an
// integer, 2 a string).
bool setPreference(const QString &home, const QString &key, const QString &text, int type)
{
    const QString path = home + QStringLiteral("/.local/share/Orvenna/Quillbox 6/prefs");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const QByteArray value = text.toUtf8();
    const QByteArray name = key.toUtf8();
    const QByteArray code = QByteArray::number(type);
    bool ok = false;
    for (const char *sql : {"UPDATE prefs SET prefsvalue = ?1, prefsType = ?3 WHERE prefskey = ?2",
                            "INSERT INTO prefs (prefsvalue, prefskey, prefsType) VALUES (?1, ?2, ?3)"}) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 3, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) > 0;
        }
        sqlite3_finalize(statement);
        if (ok)
            break;
    }
    sqlite3_close(db);
    return ok;
}

// The view the program shows a clip in at its next start: 0 the XML view, 1 the clip view (its
// preference "viewmode").
bool setViewMode(const QString &home, int mode)
{
    return setPreference(home, QStringLiteral("viewmode"), QString::number(mode), 1);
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

// How many pixels differ between two grabs of one region (all of them when the sizes differ).
int pixelsChanged(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += (p[x] & 0xFFFFFF) != (q[x] & 0xFFFFFF) ? 1 : 0;
    }
    return count;
}

// More pixels than a caret's blink changes (a thick caret, 2 x 20): a paint of text.
constexpr int kTextPaintPixels = 120;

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
    double lastPaintMs = 0; // from the action to the last paint of text in the region
    double longestWaitMs = 0;
    double settledMs = 0; // from the action until the program had fallen quiet
};

// Measures one action on a started program: first screen by the predicate on the region (given
// the grab of the region before the action too), and the last paint of text in the region until
// the program falls quiet.
using Shown = std::function<bool(const QImage &now, const QImage &before)>;
Open measure(WatchedProgram &program, const QString &display, const QRect &region, const Shown &shown,
             const std::function<bool()> &act)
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
    const QImage before = shown ? screen.grab(region) : QImage();
    if (shown && shown(before, before)) {
        open.error = QStringLiteral("the region shows the text before the action");
        return open;
    }
    const Clock::time_point start = Clock::now();
    if (!act()) {
        open.error = QStringLiteral("the action did not start");
        return open;
    }
    Clock::time_point firstScreen = start;
    QImage last = before;
    while (shown) {
        last = screen.grab(region);
        const bool done = shown(last, before);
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
    // trim that follows it, with the region's paints. Where no first screen is watched, the
    // open must have begun first (it takes some hundred milliseconds of CPU time).
    Clock::time_point lastPaint = firstScreen;
    program.waitUntilQuiet(500, 30000, shown ? 0 : 200, shown ? std::function<void()>([&] {
        QImage now = screen.grab(region);
        if (pixelsChanged(now, last) > kTextPaintPixels)
            lastPaint = Clock::now();
        last = std::move(now);
    }) : std::function<void()>());
    open.settledMs = msBetween(start, Clock::now()) - 500;
    sleepMs(3000);
    open.firstScreenMs = msBetween(start, firstScreen);
    open.lastPaintMs = msBetween(start, lastPaint);
    open.longestWaitMs = pinger.longestWaitMs(start, Clock::now());
    // QB_BENCH_WAITS=1: each wait of 50 ms or more, from the action, to stderr (where they fall).
    if (qEnvironmentVariableIsSet("QB_BENCH_WAITS")) {
        fprintf(stderr, "first screen %.0f ms, last paint %.0f ms, quiet after %.0f ms; waits of 50 ms or more, from the action:",
                open.firstScreenMs, open.lastPaintMs, open.settledMs);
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
    QPoint longLine;      // a place in the middle of the clip's longest line, on the screen
    QRect longLineRows;   // that line's row and the rows around it
};

// The program made its databases and preferences at its first start; the probe's build shows
// HISTORY, opens the clip from its row and says where each lies, then quits, so its window is
// back at the same place at the next start.
Layout learnLayout(const QString &display, const cpu_set_t &cores, const QString &home, qsizetype textLength)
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
    const QJsonObject opened = waitForProbe(QStringLiteral("textSelection"), {kField}, 120000, [&](const QJsonObject &answer) {
        return answer.value(QStringLiteral("textLength")).toDouble() >= double(textLength);
    });
    if (opened.isEmpty()) {
        layout.error = QStringLiteral("the clip did not open in the XML view");
        return layout;
    }
    layout.field = rectOf(askProbe(QStringLiteral("widgetRect"), {kField}));
    if (layout.field.width() < 100 || layout.field.height() < 100)
        layout.error = QStringLiteral("no XML view");
    program.waitUntilQuiet(500, 60000);
    // The longest line's row: the one a click in the middle of which puts the caret near the
    // start of the text while a click on the row below puts it near its end.
    const int pitch = int(opened.value(QStringLiteral("pitch")).toDouble());
    const auto caretAfterClickOnRow = [&](int row) {
        const QPoint at(layout.field.center().x(), layout.field.top() + row * pitch + pitch / 2);
        screen.clickAt(at);
        program.waitUntilQuiet(200, 5000);
        return askProbe(QStringLiteral("textSelection"), {kField}).value(QStringLiteral("start")).toDouble();
    };
    for (int row = 0; row < 12 && pitch > 0 && layout.longLine.isNull(); ++row) {
        if (caretAfterClickOnRow(row) < double(textLength) / 2 && caretAfterClickOnRow(row + 1) > double(textLength) / 2) {
            layout.longLine = QPoint(layout.field.center().x(), layout.field.top() + row * pitch + pitch / 2);
            layout.longLineRows = QRect(layout.field.left(), layout.field.top() + (row - 1) * pitch, layout.field.width(), 3 * pitch);
        }
    }
    program.end();
    return layout;
}

void BM_BigClipOpenFromOutside(benchmark::State &state)
{
    if (!WatchedProgram::onXServer()) {
        state.SkipWithError("run it on the X server: QT_QPA_PLATFORM=xcb xvfb-run ... dbus-run-session ...");
        return;
    }
    const bool byKey = state.range(0) == 2;
    const bool byHistoryRow = state.range(0) == 1 || byKey;
    const bool clipView = state.range(1) == 1;
    // The XML view in a proportional font a user may pick (the desktop's), instead of its own.
    const bool proportional = state.range(1) == 2;
    const ClipFiles &clip = clipFiles(int(state.range(2)));
    // What the XML view holds at least once the clip is open.
    const qsizetype textLength = state.range(2) == 1 ? 5'000'000 : 10'000'000;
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
    if (!insertHistoryRow(programHome.path(), clip)) {
        state.SkipWithError("the clip could not be put into the history");
        return;
    }
    if (proportional && !setPreference(programHome.path(), QStringLiteral("source_font"),
                                       QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), 2)) {
        state.SkipWithError("the source font could not be set");
        return;
    }
    const Layout layout = learnLayout(server.display(), cores, programHome.path(), textLength);
    if (!layout.error.isEmpty()) {
        state.SkipWithError(layout.error.toStdString().c_str());
        return;
    }
    if (byKey && layout.longLine.isNull()) {
        state.SkipWithError("the clip's longest line was not found on the screen");
        return;
    }
    if (clipView && !setViewMode(programHome.path(), 1)) {
        state.SkipWithError("the clip view could not be set");
        return;
    }
    const QRect anchorRegion(80, 10, layout.field.width() - 90, layout.field.height() - 20);
    // The anchor's caret line (its SIGUSR2 puts it at the top, as far as its few lines scroll)
    // lies among its first rows.
    const QRect anchorKeyRegion(80, 0, layout.field.width() - 90, 140);
    // A key's paint: text that moved on the line.
    const Shown textPainted = [](const QImage &now, const QImage &before) {
        return pixelsChanged(now, before) > kTextPaintPixels;
    };
    const Shown colouredXml = [](const QImage &now, const QImage &) { return showsColouredXml(now); };
    const Shown ink = [](const QImage &now, const QImage &) { return showsInk(now); };

    std::vector<double> firstScreens, anchorScreens, lastPaints, anchorLastPaints, waits, settled;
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
            if (byKey) {
                // Opened, coloured and the caret put into the longest line before the key.
                hands.doubleClickAt(layout.historyRow);
                program.waitUntilQuiet(500, 60000, 200);
                hands.clickAt(layout.longLine);
                program.waitUntilQuiet(300, 20000);
                own = measure(program, server.display(), layout.longLineRows, textPainted,
                              [&] { return hands.key(QStringLiteral("q")); });
                program.end();
                return;
            }
            WatchedProgram second(QStringLiteral("quillbox"), programHome.path(), {clip.clipFile});
            second.setDisplay(server.display());
            second.setCores(cores);
            // In the clip view the first screen is not watched: only the waits are measured.
            own = measure(program, server.display(), layout.field, clipView ? Shown() : colouredXml, [&] {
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
                                   {clip.xml, QString::number(layout.field.width()),
                                    QString::number(layout.field.height())});
            program.setDisplay(server.display());
            program.setCores(cores);
            if (!program.start() || !program.waitUntilIdle(60000)) {
                anchor.error = QStringLiteral("the anchor did not start and fall idle");
                return;
            }
            if (byKey) {
                ::kill(program.pid(), SIGUSR1);
                program.waitUntilQuiet(500, 60000, 200);
                ::kill(program.pid(), SIGUSR2);
                program.waitUntilQuiet(300, 20000);
                qbe2e::XDisplay hands(server.display());
                hands.moveTo(QPoint(layout.field.width() / 2, 24)); // the keys go to the window under the pointer
                anchor = measure(program, server.display(), anchorKeyRegion, textPainted,
                                 [&] { return hands.key(QStringLiteral("q")); });
                program.end();
                return;
            }
            anchor = measure(program, server.display(), anchorRegion, ink,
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
            lastPaints.push_back(own.lastPaintMs);
            anchorLastPaints.push_back(anchor.lastPaintMs);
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
    state.counters["last_paint_ms"] = medianOf(lastPaints);
    state.counters["anchor_last_paint_ms"] = medianOf(anchorLastPaints);
    ratios.report(state, "x_anchor");
    state.counters["anchor_max_wait_ms"] = anchorLongestWait;
    const double ratio = medianOf(ratios.ratios);
    if (byKey) {
        // A key: its paint within the answer the window owes, beside the anchor's.
        state.counters["key_goal_met"] = medianOf(firstScreens) <= kGoalWaitMs && longestWait <= kGoalWaitMs ? 1 : 0;
        state.counters["goal_met"] = state.counters["key_goal_met"];
        state.SetLabel(std::string("a key typed into the clip's longest line") + (proportional ? " in a proportional font" : "") +
                       "; clock: the key to its paint (first_screen_ms) and to the last paint of the line's rows");
        return;
    }
    state.counters["goal_met"] = ratio <= kGoalAnchor && longestWait <= kGoalWaitMs ? 1 : 0;
    state.SetLabel(std::string(byHistoryRow ? "double click on the history row" : "second start with the clip file") +
                   (proportional ? " (the XML view in a proportional font)" : "") +
                   (byHistoryRow ? "; clock: the click to the coloured first screen" : "; clock: its spawn to the coloured first screen"));
}
// Arguments: the road (0 a second start, 1 a double click on the history row, 2 a key typed into
// the clip's longest line), the view the program shows clips in (0 the XML view, 1 the clip view,
// 2 the XML view in a proportional font) and the clip (0 the 10 MB script clip, 1 the step clip of
// one comment of 5,000,000 characters of short words).
BENCHMARK(BM_BigClipOpenFromOutside)
    ->ArgNames({"road", "view", "clip"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({2, 0, 1})
    ->Args({1, 2, 1})
    ->Args({2, 2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

} // namespace
