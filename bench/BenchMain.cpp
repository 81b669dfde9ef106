// The main of the benchmark executable: a Qt application (offscreen unless the environment chose
// a platform), so that benchmarks may use timers, the event loop and widgets; then Google
// Benchmark. The allocator is set as the program sets it, freed memory given back when idle.
#include "toolkit/Memory.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    toolkit::keepFreedMemoryForReuse();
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
