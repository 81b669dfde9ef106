// What the process keeps after the big roads, measured from outside as a user's system monitor
// does (the resident size): at the start (the world set up, a small clip in use), right after a
// 10 MB script clip went through the recorder's road, was read from its clip file and loaded
// into the editor's text model and everything of it was freed (the small clip in use again),
// and once the program has been idle long enough to give freed memory back. The goal: idle
// within 1.5 times the start. Run it alone (--benchmark_filter=BM_BigClipMemory) so that the
// start is the program's.
// The price of giving memory back is measured beside the history's lists
// (BM_HistoryAllRowsAfterIdle); what the idle check itself costs by BM_IdleCheckOfTheHeap.
#include "BenchSupport.h"
#include "clips/QBClip.h"
#include "clips/QBFileClip.h"
#include "editor/GapBuffer.h"
#include "editor/LineManager.h"
#include "toolkit/Memory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kMB = 1024.0 * 1024.0;

double residentMB()
{
    return double(toolkit::residentBytes()) / kMB;
}

// A small script clip (about 4 KB), the one in use before and after the big one.
QString smallClipXml()
{
    QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Script includeInMenu=\"True\" "
                                 "runFullAccess=\"False\" id=\"1\" name=\"Small\">");
    for (int i = 0; i < 30; ++i)
        xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Comment %1</Text></Step>").arg(i);
    xml += QStringLiteral("</Script></fmxmlsnippet>");
    return xml;
}

void analyse(QBClip &clip)
{
    clip.updateClipObjects();
    while (!clip.isFinished)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The clip in use and the editor's text model over its XML.
struct InUse {
    std::shared_ptr<QBClip> clip;
    GapBuffer buffer;
    LineManager lines{buffer, 4};

    void show(std::shared_ptr<QBClip> shown)
    {
        clip = std::move(shown);
        buffer.setText(clip->clipBoardAsString());
        lines.setText(buffer.Length());
    }
};

void BM_BigClipMemoryGivenBackWhenIdle(benchmark::State &state)
{
    ensureStepWorld(); // the steps are rendered, as the recorder's analysis renders them
    QTemporaryDir dir;
    const toolkit::FolderItem file = toolkit::FolderItem(dir.path()).child(QStringLiteral("Large.xmsc"));
    {
        auto writer = std::make_shared<QBFileClip>();
        writer->setClipboard(makeScriptClipXml(), false);
        writer->theFile = file;
        if (!writer->saveClip(true)) {
            state.SkipWithError("the clip file could not be written");
            return;
        }
    }
    InUse inUse;
    auto small = std::make_shared<QBClip>();
    small->setClipboard(smallClipXml(), false);
    analyse(*small);
    inUse.show(small);
    toolkit::trimHeap(); // the start as a program that has been idle since it started
    const double start = residentMB();

    double freed = 0;
    double idle = 0;
    double idleSeconds = 0;
    for (auto _ : state) {
        {
            // The recorder's road: the copy parsed, classified, analysed with every step rendered.
            auto recorded = std::make_shared<QBClip>();
            recorded->setClipboard(makeScriptClipXml(), false);
            analyse(*recorded);
            // Opened from its clip file, analysed and shown in the editor's text model.
            auto opened = std::make_shared<QBFileClip>(file, true);
            analyse(*opened);
            inUse.show(opened);
            benchmark::DoNotOptimize(inUse.lines.Count());
        }
        inUse.show(small); // the big clip is gone
        freed = residentMB();
        // Idle: the event loop runs with nothing to do, as the program waits for the user.
        QDeadlineTimer deadline(10000);
        QElapsedTimer clock;
        clock.start();
        while (!deadline.hasExpired() && residentMB() > start * 1.5)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        idleSeconds = double(clock.elapsed()) / 1000.0;
        idle = residentMB();
    }
    state.counters["start_MB"] = start;
    state.counters["freed_MB"] = freed;
    state.counters["idle_MB"] = idle;
    state.counters["idle_x_start"] = idle / start;
    state.counters["idle_after_s"] = idleSeconds;
}
BENCHMARK(BM_BigClipMemoryGivenBackWhenIdle)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the idle check costs the event loop once a second: one look at the heap, right after
// the big clip's road left its freed memory in it.
void BM_IdleCheckOfTheHeap(benchmark::State &state)
{
    ensureStepWorld();
    {
        auto recorded = std::make_shared<QBClip>();
        recorded->setClipboard(makeScriptClipXml(), false);
        analyse(*recorded);
    }
    toolkit::IdleTrimmer trimmer;
    for (auto _ : state)
        benchmark::DoNotOptimize(trimmer.sample(toolkit::heapSample()));
}
BENCHMARK(BM_IdleCheckOfTheHeap)->Unit(benchmark::kMicrosecond);

} // namespace
