// The start-up probe of the main window: from nothing to the main window shown and painted
// (its panes, toolbar and menu bar), measured against a bare Qt window with one list made and
// painted the same way, in the same run. Each iteration times both; "ratio" is the main window's
// time over the bare window's (the goal: at most 2). Warm: the first, unmeasured round pays for
// fonts, styles and the preferences file. Run it on the X server for the real paint path:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" ./quillbox_bench --benchmark_filter=MainWindow
#include "BenchSupport.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "mainwindow/MainWindow.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QMainWindow>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<BenchHome> &home()
{
    static std::unique_ptr<BenchHome> h;
    return h;
}

void prepare()
{
    if (home())
        return;
    home() = std::make_unique<BenchHome>();
    home()->useAsDataHome();
    if (!Prefs::prefsInitialized())
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
}

// A bare window with one list, shown and painted; answers the nanoseconds that took (the
// window is closed afterwards, outside the time).
qint64 bareWindowRound()
{
    QElapsedTimer t;
    t.start();
    auto window = std::make_unique<QMainWindow>();
    auto *list = new QListWidget(window.get());
    for (const char *row : {"Clip Files", "History", "Snippets"})
        list->addItem(QString::fromLatin1(row));
    window->setCentralWidget(list);
    window->resize(1040, 700);
    showExposed(*window);
    window->repaint();
    QCoreApplication::processEvents();
    const qint64 elapsed = t.nsecsElapsed();
    window.reset();
    QCoreApplication::processEvents();
    return elapsed;
}

// The main window made, opened, shown and painted; answers the nanoseconds that took (the
// window is dropped afterwards, outside the time).
qint64 mainWindowRound()
{
    QElapsedTimer t;
    t.start();
    MainWindow &window = MainWindow::instance();
    showExposed(window);
    window.repaint();
    QCoreApplication::processEvents();
    const qint64 elapsed = t.nsecsElapsed();
    MainWindow::discard();
    QCoreApplication::processEvents();
    return elapsed;
}

void BM_MainWindowStartupPainted(benchmark::State &state)
{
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
    state.counters["ratio"] = benchmark::Counter(bare > 0 ? main / bare : 0);
}
BENCHMARK(BM_MainWindowStartupPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
