// The cost of one tick of the history recorder's poll timer, which runs every second for the
// whole life of the program: with nothing copied it only asks the pasteboard for its change
// count (through the Cocoa helpers). The in-memory pasteboard stands in for the desktop's.
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/QBClipBoardTimer.h"
#include "platform/PasteboardDouble.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_PollTickIdle(benchmark::State &state)
{
    const auto guard = platform::PasteboardDouble::installNew();
    platform::PasteboardContents contents;
    contents.addData(QStringLiteral("XMSS"), "<fmxmlsnippet type=\"FMObjectList\"><Step id=\"89\"/></fmxmlsnippet>");
    guard->pasteboard->provide(contents);

    QBClipBoardTimer timer(ClipTools::watchedFlavours());
    int received = 0;
    timer.getClipBoardHandler = [&received](const QBClipBoardObjectPtr &) { ++received; };
    // Take in what is on the pasteboard now, so the measured ticks find nothing new.
    ClipTools::islastChangedByHistory = false;
    timer.fire();
    while (timer.runningReads() > 0)
        QCoreApplication::processEvents();
    timer.fire();
    guard->pasteboard->calls = {};

    for (auto _ : state)
        timer.fire();

    const auto &calls = guard->pasteboard->calls;
    if (calls.total() != calls.changeCount || received != 1)
        state.SkipWithError("an idle tick did more than ask for the change count");
}
BENCHMARK(BM_PollTickIdle);

} // namespace
