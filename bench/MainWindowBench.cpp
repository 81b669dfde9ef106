// Start-up against a bare Qt window with one 40-row tree view, both on the X server (the paint
// path the user sees; offscreen the bare window costs next to nothing and the ratio means
// little, so these benchmarks refuse to run there). The goal: at most 2 times the bare window
// (aim for 1.5) in process, at most 1.5 times the bare program's wall time from start to idle.
// Run them as
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- ./quillbox_bench --benchmark_filter='MainWindow|StartToIdle'
// (in a session bus of its own, as on a desktop: without one, each start of the program has the
// bus library start one through the X server first).
//
// MainWindowStartupPainted (in this process): from nothing to the main window made, shown,
// painted and the event loop idle (nothing left to do: about to wait for events), against the
// bare window made, shown and painted the same way, in the same iteration. Warm: the first,
// unmeasured round pays for fonts, styles and the preferences file. "ratio" is main over bare.
//
// StartToIdle (whole processes): the program started in a home of its own (started once before,
// so its databases and preferences exist) until it has fallen idle, against the bare Qt program
// of bench/reference started the same way, in the same iteration. Both draw on an X server the
// benchmark starts for them, and run on the same two cores as that server, so the figure does
// not depend on the benchmarks run before it. Each iteration is a pair, run in turn bare program
// first and program first; "ratio" is the median of the pairs' wall times to idle, the program's
// over the bare program's, with ratio_min and ratio_max (ratio_sums from the summed times), and
// "cpu_ratio" the same for their CPU time to idle (the load-independent figure). The program's
// recorder takes in the clipboard at its first tick, a second after the start, so its idle comes
// after that; "first_pause_ratio" compares the first stretches of work alone (from the start to
// the first 100 ms without work).
#include "BenchSupport.h"
#include "ProgramRun.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/QBSession.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <utility>

namespace {

constexpr double kGoal = 2;
constexpr double kAim = 1.5;
constexpr double kStartToIdleGoal = 1.5;

std::unique_ptr<BenchHome> &home()
{
    static std::unique_ptr<BenchHome> h;
    return h;
}

void prepare()
{
    if (!home())
        home() = std::make_unique<BenchHome>();
    // A window another benchmark left open, and its history, are not this start's.
    MainWindow::discard();
    QCoreApplication::processEvents();
    enterBenchHome(*home());
    QBSession::reset();
}

// Runs the event loop until it has nothing left to do and is about to wait for events.
void runUntilIdle()
{
    QEventLoop loop;
    const QMetaObject::Connection idle =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                         [&loop] { loop.quit(); });
    loop.exec();
    QObject::disconnect(idle);
}

// A bare window with one 40-row tree view, shown and painted until idle; answers the nanoseconds
// that took (the window is closed afterwards, outside the time).
qint64 bareWindowRound()
{
    QElapsedTimer t;
    t.start();
    auto window = std::make_unique<QMainWindow>();
    auto *model = new QStandardItemModel(0, 2, window.get());
    model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Date")});
    for (int row = 0; row < 40; ++row)
        model->appendRow({new QStandardItem(QStringLiteral("Clip %1").arg(row + 1)),
                          new QStandardItem(QStringLiteral("18 Dec 2026, 01:%1").arg(row, 2, 10, QLatin1Char('0')))});
    auto *tree = new QTreeView(window.get());
    tree->setModel(model);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    window->setCentralWidget(tree);
    window->resize(1040, 700);
    showExposed(*window);
    window->repaint();
    runUntilIdle();
    const qint64 elapsed = t.nsecsElapsed();
    window.reset();
    QCoreApplication::processEvents();
    return elapsed;
}

// The main window made, opened, shown and painted until idle; answers the nanoseconds that took
// (the window is dropped afterwards, outside the time).
qint64 mainWindowRound()
{
    QElapsedTimer t;
    t.start();
    MainWindow &window = MainWindow::instance();
    showExposed(window);
    window.repaint();
    runUntilIdle();
    const qint64 elapsed = t.nsecsElapsed();
    MainWindow::discard();
    QCoreApplication::processEvents();
    return elapsed;
}

void reportRatio(benchmark::State &state, double ratio, double goal = kGoal)
{
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    state.counters["aim"] = kAim;
    state.counters["goal_met"] = ratio > 0 && ratio <= goal ? 1 : 0;
}

void BM_MainWindowStartupPainted(benchmark::State &state)
{
    if (!WatchedProgram::onXServer()) {
        state.SkipWithError("run it on the X server: QT_QPA_PLATFORM=xcb xvfb-run ...");
        return;
    }
    prepare();
    (void)bareWindowRound();
    (void)mainWindowRound();
    double bare = 0, main = 0;
    for (auto _ : state) {
        const qint64 b = bareWindowRound();
        const qint64 m = mainWindowRound();
        bare += double(b);
        main += double(m);
        state.SetIterationTime(double(m) / 1e9);
    }
    state.counters["bare_ms"] = benchmark::Counter(bare / 1e6 / double(state.iterations()));
    state.counters["main_ms"] = benchmark::Counter(main / 1e6 / double(state.iterations()));
    reportRatio(state, bare > 0 ? main / bare : 0);
    state.SetLabel("clock: main window made, shown, painted, event loop idle (in process, warm)");
}
BENCHMARK(BM_MainWindowStartupPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartToIdle(benchmark::State &state)
{
    if (!WatchedProgram::onXServer()) {
        state.SkipWithError("run it on the X server: QT_QPA_PLATFORM=xcb xvfb-run ...");
        return;
    }
    // Both programs draw on a server of their own, on the same two cores as the server: the
    // windows, selections and caches that earlier benchmarks left on the benchmark's server,
    // and the cores the system would pick, are then the same for both sides in every run.
    // The threads of this process (the sampling one included) keep off those cores.
    // What earlier benchmarks left in this process stays off those cores, and their freed heap
    // goes back to the system.
    const ProgramsDesktop desktop;
    const cpu_set_t &cores = desktop.cores;
    const ServerOfItsOwn &server = desktop.server;
    if (server.display().isEmpty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    BenchHome programHome, bareHome;
    const auto watched = [&](const QString &program, const BenchHome &home) {
        auto run = std::make_unique<WatchedProgram>(program, home.path());
        run->setDisplay(server.display());
        run->setCores(cores);
        return run;
    };
    // The first start makes the databases and the preferences; it is not measured.
    {
        const auto first = watched(QStringLiteral("quillbox"), programHome);
        if (!first->start() || !first->waitUntilIdle(60000)) {
            state.SkipWithError("the program did not start and fall idle");
            return;
        }
        first->end();
    }
    double program = 0, bare = 0, programCpu = 0, bareCpu = 0, programPause = 0, barePause = 0;
    PairRatios wall, cpu;
    int pairs = 0;
    for (auto _ : state) {
        // A pair: the two programs one right after the other, in turn the bare one first and
        // the program first, so that neither always starts on what the other left warm.
        const auto reference = watched(QStringLiteral("quillbox_bare_window"), bareHome);
        const auto own = watched(QStringLiteral("quillbox"), programHome);
        WatchedProgram *turn[] = {reference.get(), own.get()};
        if (pairs++ % 2 == 1)
            std::swap(turn[0], turn[1]);
        for (WatchedProgram *process : turn) {
            if (!process->start() || !process->waitUntilIdle(60000)) {
                state.SkipWithError(process == reference.get() ? "the bare program did not start and fall idle"
                                                                : "the program did not start and fall idle");
                return;
            }
            process->end();
        }
        program += own->secondsToIdle();
        bare += reference->secondsToIdle();
        programPause += own->secondsToFirstPause();
        barePause += reference->secondsToFirstPause();
        programCpu += own->cpuSecondsToIdle();
        bareCpu += reference->cpuSecondsToIdle();
        if (reference->secondsToIdle() > 0)
            wall.ratios.push_back(own->secondsToIdle() / reference->secondsToIdle());
        if (reference->cpuSecondsToIdle() > 0)
            cpu.ratios.push_back(own->cpuSecondsToIdle() / reference->cpuSecondsToIdle());
        state.SetIterationTime(own->secondsToIdle());
    }
    const double n = double(state.iterations());
    state.counters["program_ms"] = program * 1000 / n;
    state.counters["bare_ms"] = bare * 1000 / n;
    state.counters["program_cpu_ms"] = programCpu * 1000 / n;
    state.counters["bare_cpu_ms"] = bareCpu * 1000 / n;
    state.counters["program_first_pause_ms"] = programPause * 1000 / n;
    state.counters["bare_first_pause_ms"] = barePause * 1000 / n;
    state.counters["first_pause_ratio"] = barePause > 0 ? programPause / barePause : 0;
    // The goal is judged on the median of the pairs' wall ratios (ratio, with ratio_min and
    // ratio_max); ratio_sums is the ratio of the summed times.
    wall.report(state, "ratio");
    cpu.report(state, "cpu_ratio");
    state.counters["ratio_sums"] = bare > 0 ? program / bare : 0;
    reportRatio(state, medianOf(wall.ratios), kStartToIdleGoal);
    state.SetLabel("clock: exec of the program to its idle, whole process on an Xvfb of its own; ratio: median of pairs in turn");
}
BENCHMARK(BM_StartToIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

} // namespace
