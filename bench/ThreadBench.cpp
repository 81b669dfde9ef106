// The cost of one yield round trip: from a thread's yield() through the scheduler (which picks
// the next thread) and back into a fiber, with the event loop turning as the application's does.
#include "toolkit/Thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "quillbox_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Threads that do nothing but yield; each benchmark iteration is one pass of the event loop,
// and the counter reports the time per yield round trip.
void BM_ThreadYieldRoundTrip(benchmark::State &state)
{
    ensureApplication();
    const int threadCount = int(state.range(0));
    long long yields = 0;
    std::vector<std::unique_ptr<toolkit::Thread>> threads;
    for (int i = 0; i < threadCount; ++i) {
        auto thread = std::make_unique<toolkit::Thread>();
        thread->setBody([&yields] {
            for (;;) {
                ++yields;
                toolkit::Thread::yield();
            }
        });
        thread->Run();
        threads.push_back(std::move(thread));
    }
    QCoreApplication::processEvents(); // the first turn makes the fibers
    yields = 0;
    for (auto _ : state)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.counters["per_yield"] = benchmark::Counter(double(yields), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(yields);
    threads.clear(); // kills and unwinds every fiber
}
BENCHMARK(BM_ThreadYieldRoundTrip)->Arg(1)->Arg(2)->Arg(8);

// Starting a thread whose body returns at once and running it to its end: stack mapping,
// fiber creation, one switch in and out, stack release.
void BM_ThreadStartToEnd(benchmark::State &state)
{
    ensureApplication();
    toolkit::Thread thread;
    thread.setBody([] {});
    for (auto _ : state) {
        thread.Run();
        while (thread.isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
BENCHMARK(BM_ThreadStartToEnd);

} // namespace
