// QuitFromOutside: Ctrl+Q to the end, as the user sees it, on a desktop with a clipboard manager.
// The program runs as a whole process on an X server of its own with openbox and, by the first
// argument, no clipboard manager (0) or xfce4-clipman (1: it owns CLIPBOARD_MANAGER and never
// takes a clipboard handed to it; xfsettingsd, whose manager takes one, takes PRIMARY back from
// the program at once, so the state measured here cannot be made with it). A word is selected
// in the search field, so the program owns the PRIMARY selection and nothing needs saving. Where
// the field lies is learnt first from the end-to-end build's probe.
//
// The clock starts at the Ctrl+Q sent through XTest and stops when the process has ended (its
// status read with waitpid, polled every half millisecond); the counter unmapped_ms is the time
// to the moment the main window is no longer viewable. Before the quit handed the clipboard over
// within a short bound, xfce4-clipman held every quit with a selection for Qt's five-second wait:
// the windows went at once, the process (its tray icon, the bus name a second start forwards to)
// stayed. Figures (5 iterations, alone): before, manager 0: 31 ms (unmapped 6 ms), manager 1:
// 5,032 ms (unmapped 6 ms); after, manager 0: 38 ms (10 ms), manager 1: 23 ms (6 ms).
// Run it on the X server, in a session bus of its own:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- ./quillbox_bench --benchmark_filter=QuitFromOutside
#include "BenchSupport.h"
#include "ProbeCalls.h"
#include "ProgramRun.h"
#include "StepWorld.h"

#include "e2esupport/XDisplay.h"

#include <QDBusConnection>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const QString kSearchField = QStringLiteral("WindowSearchField");

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (condition())
            return true;
        sleepMs(5);
    }
    return condition();
}

// A program of the desktop (the window manager, a clipboard manager) on the display, with the
// home's HOME; it ends with the object.
class DesktopProgram {
public:
    DesktopProgram(const QString &program, const QStringList &arguments, const QString &display, const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        m_process.waitForStarted();
    }
    ~DesktopProgram()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

struct Places {
    QString error; // empty: learnt
    QRect searchField;
};

Places learnPlaces(const QString &display, const cpu_set_t &cores, const QString &home)
{
    Places places;
    const std::unique_ptr<WatchedProgram> started = startedProbeBuild(display, cores, home, places.error);
    if (!started)
        return places;
    WatchedProgram &program = *started;
    places.searchField = rectOf(waitForProbe(QStringLiteral("widgetRect"), {kSearchField}, 20000));
    if (places.searchField.width() < 20)
        places.error = QStringLiteral("no search field");
    program.end();
    return places;
}

// The program's viewable top-level windows (their titles name it).
QList<quint64> shownWindows(const qbe2e::XDisplay &screen)
{
    QList<quint64> shown;
    for (const qbe2e::XClient &client : screen.clients()) {
        if (client.viewable && client.title.contains(QLatin1String("Quillbox")))
            shown.append(client.id);
    }
    return shown;
}

void BM_QuitFromOutside(benchmark::State &state)
{
    if (!WatchedProgram::onXServer() || !QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("run it on the X server in a session bus: QT_QPA_PLATFORM=xcb xvfb-run ... dbus-run-session ...");
        return;
    }
    const int manager = int(state.range(0));
    const ProgramsDesktop desktop;
    if (desktop.server.display().isEmpty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const QString display = desktop.server.display();
    BenchHome home;
    DesktopProgram windowManager(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, display, home.path());
    qbe2e::XDisplay screen(display);
    if (!waitUntil([&] { return screen.hasWindowManager(); }, 15000)) {
        state.SkipWithError("openbox did not start");
        return;
    }
    std::unique_ptr<DesktopProgram> clipboardManager;
    if (manager == 1)
        clipboardManager = std::make_unique<DesktopProgram>(QStringLiteral("xfce4-clipman"), QStringList(), display, home.path());
    if (clipboardManager && !waitUntil([&] { return screen.selectionOwner("CLIPBOARD_MANAGER") != 0; }, 15000)) {
        state.SkipWithError("the clipboard manager did not start");
        return;
    }
    if (!makeProgramHome(home.path(), display, desktop.cores)) {
        state.SkipWithError("the program did not start and fall idle");
        return;
    }
    const Places places = learnPlaces(display, desktop.cores, home.path());
    if (!places.error.isEmpty()) {
        state.SkipWithError(places.error.toStdString().c_str());
        return;
    }
    double unmappedMs = 0;
    for (auto _ : state) {
        WatchedProgram program(QStringLiteral("quillbox"), home.path());
        program.setDisplay(display);
        program.setCores(desktop.cores);
        if (!program.start() || !program.waitUntilIdle(60000)) {
            state.SkipWithError("the program did not start and fall idle");
            return;
        }
        const QList<quint64> windows = shownWindows(screen);
        // A word typed and selected in the field: the program's PRIMARY (tried again when the
        // window took the first click or keys before the field had the focus).
        bool selected = false;
        for (int attempt = 0; attempt < 5 && !selected; ++attempt) {
            screen.clickAt(places.searchField.center());
            program.waitUntilIdle(5000);
            screen.key(QStringLiteral("ctrl+a"));
            screen.type(QStringLiteral("note"));
            program.waitUntilIdle(5000);
            const quint64 primaryBefore = screen.selectionOwner("PRIMARY");
            screen.doubleClickAt(QPoint(places.searchField.center().x() - 10, places.searchField.center().y()));
            selected = waitUntil([&] {
                const quint64 owner = screen.selectionOwner("PRIMARY");
                return owner != 0 && owner != primaryBefore;
            }, 2000);
        }
        if (!selected) {
            state.SkipWithError("the selected word did not make the program's PRIMARY");
            return;
        }
        program.waitUntilIdle(20000);
        const Clock::time_point pressed = Clock::now();
        screen.key(QStringLiteral("ctrl+q"));
        Clock::time_point unmapped{};
        bool ended = false;
        while (Clock::now() - pressed < std::chrono::seconds(20)) {
            if (unmapped == Clock::time_point{} && shownWindows(screen).isEmpty() && !windows.isEmpty())
                unmapped = Clock::now();
            if (program.waitForExit(1)) {
                ended = true;
                break;
            }
        }
        const Clock::time_point end = Clock::now();
        if (!ended) {
            state.SkipWithError("the program did not end within 20 s of Ctrl+Q");
            return;
        }
        if (unmapped == Clock::time_point{})
            unmapped = end;
        state.SetIterationTime(std::chrono::duration<double>(end - pressed).count());
        unmappedMs += std::chrono::duration<double, std::milli>(unmapped - pressed).count();
    }
    state.counters["unmapped_ms"] = benchmark::Counter(unmappedMs / double(state.iterations()));
}

BENCHMARK(BM_QuitFromOutside)
    ->ArgName("manager")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
