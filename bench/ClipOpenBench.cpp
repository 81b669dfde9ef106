// A fresh big clip (FileMaker's one-line XML) opened in the program itself by the roads a user
// takes, and a key typed into it, measured from outside, from the user's action: the window's
// answers to the window manager's _NET_WM_PING (WindowPinger, a ping every 10 ms), and the moment
// the X server shows the clip's first screen: its coloured XML in the XML view, its rows in the
// clip view; for a key, the key's paint. Beside it, in every iteration of the same run, the
// anchor: `xmllint --format` of the same XML as a process of its own, then QScintilla (Debian's)
// loading the result and painting its first screen, as a window of its own
// (bench/reference/QsciAnchor.cpp), measured the same way.
//
// Arguments: the road, the view and the shape.
// Roads: 0, a second start of the program handing over the clip file (the clock starts as the
// second process is spawned); 1, a double click on the clip's row in HISTORY (the clock starts as
// the second click goes to the X server); 2, Back (Ctrl+[) from a small clip opened after it;
// 3, Forward (Ctrl+]) from a small clip opened before it, gone back to; 4, a switch of view to the
// view measured (Ctrl+Alt+3 the clip view, Ctrl+Alt+4 the XML view), the clip open and settled in
// the other one; 5, a key typed into the clip's longest line, the clip opened and a click put the
// caret into that line before (unmeasured; the anchor's caret is put there by a SIGUSR2). For
// roads 2 to 5 the clock starts as the key goes to the X server.
// Views: 0 the XML view; 1 the clip view; 2 the XML view in a proportional font (the desktop's,
// which a user may pick; the anchor keeps its fixed-pitch font).
// Shapes: 0 a script clip of 10 MB (scripts of 100 steps, 57,000 steps in all; the clip view
// lists the scripts); 1 a long step list (a script-step clip of 10 MB, the corpus's own steps
// repeated, some 57,000 in one list, tests/common/CorpusSteps.h: the clip view lists every step);
// 2 a line of words (a script-step clip whose one step is a comment of 5,000,000 characters of
// short words, one line of the XML view).
// The small clip of roads 2 and 3 is the corpus's field clip, a list of fields in the clip view.
// Each iteration is a pair, in turn the anchor first and the program first; each side is a cold
// start of its program in a home of its own, on an Xvfb of the benchmark's own, on the same two
// cores as that server.
//
// Where the rows, the views and the longest line lie is learnt once, before the iterations, from
// the end-to-end build of the program (quillbox_e2e: the shipped main and a probe on the session
// bus), which then quits; the program measured is quillbox itself, whose window comes back where
// it was (there is no window manager to move it).
//
// Counters: first_screen_ms and anchor_first_screen_ms (medians), x_anchor (the median of the
// pairs' ratios, with its min and max; goal: at most 1.0); last_paint_ms and anchor_last_paint_ms
// (medians: from the action to the last paint that changed the region watched, more than a
// caret's blink, before the program fell quiet; for a key, its paint); max_wait_ms (the longest
// any ping waited, from the action until the program had been quiet for half a second (at most
// 30 s) and three seconds more, the idle trim included; goal: at most 100) and median_max_wait_ms,
// the anchor's anchor_max_wait_ms; goal_met when both goals hold (for a key, key_goal_met: its
// paint and every wait within 100 ms); wait_150_met when max_wait_ms <= 150; settled_ms, the
// median time from the action until the program had fallen quiet (the text coloured, the
// analysis done).
//
// BM_BigClipOpenedFiveTimes/view:{view} opens the long step list five times in one run of the
// program (a double click on its row each time, once the program had fallen quiet after the last)
// and, after each open, once the program has been quiet for a second and three seconds more (the
// idle trim has given back what the open freed), reads its peak resident size (VmHWM) and its
// resident size (VmRSS); the anchor loads the same XML five times in one run of its own, read the
// same way. Counters: peak_MiB_1 and peak_MiB_5 (after the first and the fifth open), rss_MiB_1
// and rss_MiB_5, and the anchor's anchor_peak_MiB_1 and anchor_peak_MiB_5; medians over the
// iterations.
// Run them as
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session --
//       ./quillbox_bench --benchmark_filter=BigClipOpen
// and one combination as, e.g., --benchmark_filter='BigClipOpenFromOutside/road:5/view:0/shape:2/'
// (QB_BENCH_WAITS=1 prints where the long waits fall; QB_BENCH_SHOT=file.png saves the screen
// when a first screen never comes).
#include "BenchSupport.h"
#include "ProbeCalls.h"
#include "ProgramRun.h"
#include "WindowPinger.h"

#include "common/CorpusSteps.h"
#include "e2esupport/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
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

enum Road { SecondStart = 0, DoubleClick = 1, Back = 2, Forward = 3, SwitchOfView = 4, KeyInLongestLine = 5 };
enum View { XmlView = 0, ClipView = 1, ProportionalXmlView = 2 };
enum Shape { ScriptClip = 0, LongStepList = 1, LineOfWords = 2 };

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
    QString clipClass; // the clip type as the history stores it
    QString xml;
    QString clipFile;
    qsizetype textLength = 0; // what the XML view holds at least once the clip is open
    QString error;            // empty: made
};

// The files of the XML of a clip of the class; an empty XML is a corpus not found.
ClipFiles clipFilesOf(const QString &clipClass, const QByteArray &xml, qsizetype textLength, const QString &xmlName,
                      const QString &fileName)
{
    ClipFiles f;
    if (xml.isEmpty()) {
        f.error = corpusMissing();
        return f;
    }
    f.clipClass = clipClass;
    f.textLength = textLength;
    f.xml = writeBenchFile(xmlName, xml);
    f.clipFile = writeBenchFile(fileName, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FMClipboard><Version>60000100</Version><Class>"
                                              + clipClass.toUtf8() + "</Class><Clipboard>" + xml
                                              + "</Clipboard></FMClipboard>\n");
    return f;
}

// The clip of the shape, made at its first use.
const ClipFiles &clipFiles(int shape)
{
    switch (shape) {
    case LongStepList: {
        static const ClipFiles steps =
            clipFilesOf(QStringLiteral("XMSS"), qbcorpus::longStepList(corpusFolder(), 10 * 1024 * 1024), 10'000'000,
                        QStringLiteral("open-step-list.xml"), QStringLiteral("Big steps.xmss"));
        return steps;
    }
    case LineOfWords: {
        static const ClipFiles words = clipFilesOf(QStringLiteral("XMSS"), makeLongCommentStepXml().toUtf8(), 5'000'000,
                                                   QStringLiteral("open-long-comment-clip.xml"),
                                                   QStringLiteral("Long comment.xmss"));
        return words;
    }
    default: {
        static const ClipFiles script = clipFilesOf(QStringLiteral("XMSC"), makeScriptClipXml().toUtf8(), 10'000'000,
                                                    QStringLiteral("open-script-clip.xml"), QStringLiteral("Big script.xmsc"));
        return script;
    }
    }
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
qint64 pixelsChanged(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return qint64(std::max(a.width(), b.width())) * std::max(a.height(), b.height());
    qint64 count = 0;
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

// Whether one pixel in fifty of two grabs of the same region differs: the screen changed.
bool changed(const QImage &before, const QImage &after)
{
    return before.size() != after.size() || pixelsChanged(before, after) * 50 >= qint64(after.width()) * after.height();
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

// What ends an action's wait for its first screen in the region watched: `arrived` tells it from
// the grab now and the grab before the action; `already`, where given, is what the region must
// not show before the action.
struct Sight {
    std::function<bool(const QImage &now, const QImage &before)> arrived;
    std::function<bool(const QImage &)> already;
};

// An open's first screen: the region shows what `shows` looks for and changed from before the
// action. Where the screen left may look alike (the clip left by Back or Forward, the other
// view), it may show it before the action; elsewhere that is an error.
Sight opened(const std::function<bool(const QImage &)> &shows, bool leftAlike)
{
    Sight sight;
    sight.arrived = [shows](const QImage &now, const QImage &before) { return shows(now) && changed(before, now); };
    if (!leftAlike)
        sight.already = shows;
    return sight;
}

// A key's paint: text that moved on the line, more pixels changed than a caret's blink.
Sight keyPainted()
{
    Sight sight;
    sight.arrived = [](const QImage &now, const QImage &before) { return pixelsChanged(now, before) > kTextPaintPixels; };
    return sight;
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

// One action measured: from the action to the first screen and to the last paint, and the
// longest wait of a ping.
struct Open {
    bool ok = false;
    QString error;
    double firstScreenMs = 0;
    double lastPaintMs = 0; // from the action to the last paint of text in the region
    double longestWaitMs = 0;
    double settledMs = 0; // from the action until the program had fallen quiet
};

// Measures one action on a started program: its first screen in the region as the sight tells
// it, and the last paint of text in the region until the program falls quiet.
Open measure(WatchedProgram &program, const QString &display, const QRect &region, const Sight &sight,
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
    const QImage before = screen.grab(region);
    if (sight.already && sight.already(before)) {
        open.error = QStringLiteral("the region shows the text before the action");
        return open;
    }
    const Clock::time_point start = Clock::now();
    if (!act()) {
        open.error = QStringLiteral("the action did not start");
        return open;
    }
    Clock::time_point firstScreen = start;
    QImage last;
    for (;;) {
        last = screen.grab(region);
        const bool done = sight.arrived(last, before);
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
    // trim that follows it, with the region's paints.
    Clock::time_point lastPaint = firstScreen;
    program.waitUntilQuiet(500, 30000, 0, [&] {
        QImage now = screen.grab(region);
        if (pixelsChanged(now, last) > kTextPaintPixels)
            lastPaint = Clock::now();
        last = std::move(now);
    });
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
    QPoint smallRow;      // the small clip's row below it
    QRect field;          // the XML view's text, on the screen (the clip views lie there too)
    QPoint longLine;      // a place in the middle of the clip's longest line, on the screen
    QRect longLineRows;   // that line's row and the rows around it
};

// The program made its databases and preferences at its first start; the probe's build shows
// HISTORY, opens the clip from its row and says where each lies (the clip's longest line too,
// where it is asked for), then quits, so its window is back at the same place at the next start.
Layout learnLayout(const QString &display, const cpu_set_t &cores, const QString &home, qsizetype textLength,
                   bool findLongLine)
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
    for (int row = 0; findLongLine && row < 12 && pitch > 0 && layout.longLine.isNull(); ++row) {
        if (caretAfterClickOnRow(row) < double(textLength) / 2 && caretAfterClickOnRow(row + 1) > double(textLength) / 2) {
            layout.longLine = QPoint(layout.field.center().x(), layout.field.top() + row * pitch + pitch / 2);
            layout.longLineRows = QRect(layout.field.left(), layout.field.top() + (row - 1) * pitch, layout.field.width(), 3 * pitch);
        }
    }
    program.end();
    return layout;
}

// The benchmark's desktop and the program's home, with the clip of the shape in HISTORY, set up
// for the view and the road measured, and the layout learnt; error says what went wrong.
struct BigClipWorld {
    BigClipWorld(int shape, int view, int road)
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
        // The XML view in a proportional font a user may pick (the desktop's), instead of its own.
        if (view == ProportionalXmlView
            && !setPreference(programHome.path(), QStringLiteral("source_font"),
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), 2)) {
            error = QStringLiteral("the source font could not be set");
            return;
        }
        const bool byKey = road == KeyInLongestLine;
        layout = learnLayout(display(), desktop.cores, programHome.path(), files.textLength, byKey);
        error = layout.error;
        if (error.isEmpty() && byKey && layout.longLine.isNull())
            error = QStringLiteral("the clip's longest line was not found on the screen");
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
    // The anchor's caret line (its SIGUSR2 puts it at the top, as far as its few lines scroll)
    // lies among its first rows.
    [[nodiscard]] QRect anchorKeyRegion() const { return QRect(80, 0, layout.field.width() - 90, 140); }

    const ClipFiles &files;
    const ProgramsDesktop desktop;
    BenchHome programHome, anchorHome;
    Layout layout;
    QString error;
};

// The anchor's open (its spawn is the user's action) or, byKey, a key typed into its longest line
// once it is open and its caret put there.
Open anchorRun(const BigClipWorld &world, bool byKey)
{
    WatchedProgram program(QStringLiteral("quillbox_qsci_anchor"), world.anchorHome.path(), world.anchorArguments());
    Open anchor;
    if (!world.start(program)) {
        anchor.error = QStringLiteral("the anchor did not start and fall idle");
        return anchor;
    }
    if (byKey) {
        ::kill(program.pid(), SIGUSR1);
        program.waitUntilQuiet(500, 60000, 200);
        ::kill(program.pid(), SIGUSR2);
        program.waitUntilQuiet(300, 20000);
        qbe2e::XDisplay hands(world.display());
        hands.moveTo(QPoint(world.layout.field.width() / 2, 24)); // the keys go to the window under the pointer
        anchor = measure(program, world.display(), world.anchorKeyRegion(), keyPainted(),
                         [&] { return hands.key(QStringLiteral("q")); });
    } else {
        anchor = measure(program, world.display(), world.anchorRegion(), opened(showsInk, false),
                         [&] { return ::kill(program.pid(), SIGUSR1) == 0; });
    }
    program.end();
    return anchor;
}

void BM_BigClipOpenFromOutside(benchmark::State &state)
{
    const int road = int(state.range(0));
    const int view = int(state.range(1));
    const int shape = int(state.range(2));
    const bool clipView = view == ClipView;
    const bool byKey = road == KeyInLongestLine;
    const BigClipWorld world(shape, view, road);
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
    const Sight sight =
        byKey ? keyPainted()
              : opened(!clipView ? showsColouredXml : shape == ScriptClip ? showsScripts : showsSteps,
                       road == Back || road == Forward || road == SwitchOfView);
    const QRect region = byKey ? layout.longLineRows : layout.field;

    std::vector<double> firstScreens, anchorScreens, lastPaints, anchorLastPaints, waits, settled;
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
            } else if (byKey) {
                // Opened, coloured and the caret put into the longest line before the key.
                doubleClick(layout.historyRow);
                hands.clickAt(layout.longLine);
                program.waitUntilQuiet(300, 20000);
            }
            WatchedProgram second(QStringLiteral("quillbox"), world.programHome.path(), {world.files.clipFile});
            second.setDisplay(world.display());
            second.setCores(world.desktop.cores);
            own = measure(program, world.display(), region, sight, [&] {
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
                case SwitchOfView:
                    return hands.key(clipView ? QStringLiteral("ctrl+alt+3") : QStringLiteral("ctrl+alt+4"));
                case KeyInLongestLine:
                    return hands.key(QStringLiteral("q"));
                default:
                    return false;
                }
            });
            program.end();
        };
        if (pairs++ % 2 == 0) {
            anchor = anchorRun(world, byKey);
            runProgram();
        } else {
            runProgram();
            anchor = anchorRun(world, byKey);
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
        lastPaints.push_back(own.lastPaintMs);
        anchorLastPaints.push_back(anchor.lastPaintMs);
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
    state.counters["last_paint_ms"] = medianOf(lastPaints);
    state.counters["anchor_last_paint_ms"] = medianOf(anchorLastPaints);
    ratios.report(state, "x_anchor");
    state.counters["anchor_max_wait_ms"] = anchorLongestWait;
    if (byKey) {
        // A key: its paint within the answer the window owes, beside the anchor's.
        state.counters["key_goal_met"] = medianOf(firstScreens) <= kGoalWaitMs && longestWait <= kGoalWaitMs ? 1 : 0;
        state.counters["goal_met"] = state.counters["key_goal_met"];
    } else {
        state.counters["goal_met"] = medianOf(ratios.ratios) <= kGoalAnchor && longestWait <= kGoalWaitMs ? 1 : 0;
    }
    static const char *const shapes[] = {"script clip, ", "long step list, ", "line of words, "};
    static const char *const views[] = {"XML view, ", "clip view, ", "XML view in a proportional font, "};
    static const char *const roads[] = {"second start with the clip file; clock: its spawn",
                                        "double click on the history row; clock: the click",
                                        "Back from a small clip; clock: the key",
                                        "Forward from a small clip; clock: the key",
                                        "switch of view to it, the clip settled in the other; clock: the key",
                                        "a key typed into its longest line; clock: the key"};
    const char *const until = byKey      ? " to its paint (first_screen_ms) and to the last paint of the line's rows"
                              : clipView ? " to the first screen of rows"
                                         : " to the coloured first screen";
    state.SetLabel(std::string(shapes[std::clamp(shape, 0, 2)]) + views[std::clamp(view, 0, 2)] + roads[std::clamp(road, 0, 5)]
                   + until);
}
// Arguments: the road (0 a second start, 1 a double click on the history row, 2 Back, 3 Forward,
// 4 a switch of view, 5 a key typed into the clip's longest line), the view measured (0 the XML
// view, 1 the clip view, 2 the XML view in a proportional font) and the shape (0 the script clip,
// 1 the long step list, 2 the line of words).
BENCHMARK(BM_BigClipOpenFromOutside)
    ->ArgNames({"road", "view", "shape"})
    ->Args({SecondStart, XmlView, ScriptClip})
    ->Args({DoubleClick, XmlView, ScriptClip})
    ->Args({SecondStart, ClipView, ScriptClip})
    ->Args({DoubleClick, ClipView, ScriptClip})
    ->Args({SecondStart, ClipView, LongStepList})
    ->Args({DoubleClick, ClipView, LongStepList})
    ->Args({Back, ClipView, LongStepList})
    ->Args({Forward, ClipView, LongStepList})
    ->Args({SwitchOfView, ClipView, LongStepList})
    ->Args({SwitchOfView, XmlView, LongStepList})
    ->Args({SecondStart, XmlView, LineOfWords})
    ->Args({DoubleClick, XmlView, LineOfWords})
    ->Args({KeyInLongestLine, XmlView, LineOfWords})
    ->Args({DoubleClick, ProportionalXmlView, LineOfWords})
    ->Args({KeyInLongestLine, ProportionalXmlView, LineOfWords})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// The program's memory over five opens of the same clip in one run, beside the anchor's.
void BM_BigClipOpenedFiveTimes(benchmark::State &state)
{
    const bool clipView = state.range(0) == ClipView;
    const BigClipWorld world(LongStepList, int(state.range(0)), DoubleClick);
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
BENCHMARK(BM_BigClipOpenedFiveTimes)
    ->ArgName("view")
    ->Arg(XmlView)
    ->Arg(ClipView)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(3);

} // namespace
