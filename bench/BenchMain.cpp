// The main of the benchmark executable: a Qt application (offscreen unless the environment chose
// a platform), so that benchmarks may use timers, the event loop and widgets; then Google
// Benchmark. The allocator is set as the program sets it, freed memory given back when idle.
#include "toolkit/Memory.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    toolkit::keepFreedMemoryForReuse();
    // The state the program keeps of itself (its log, its record of the temporary files it makes
    // while a clip is saved) in a folder of the run's own, never in the home of whoever runs it.
    QTemporaryDir state;
    if (state.isValid())
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    toolkit::giveBackFreedMemoryWhenIdle(&app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
