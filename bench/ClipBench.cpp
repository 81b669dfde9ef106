// A 10 MB script-step clip (about 37,000 steps in FileMaker's own one-line form): classifying
// its text and constructing the clip from it, and analysing it (the analyzer's fiber driven by
// the event loop until the clip reports it finished).
#include "clips/ClipTools.h"
#include "clips/QBClip.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Blocks of If / Set Variable / comment / End If steps until the text reaches `bytes`.
const QString &scriptStepText(qsizetype bytes = 10 * 1024 * 1024)
{
    static const QString text = [bytes] {
        QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
        xml.reserve(bytes + 4096);
        for (int i = 0; xml.size() < bytes; ++i) {
            xml += QStringLiteral("<Step enable=\"True\" id=\"68\" name=\"If\"><Calculation><![CDATA[$count < %1]]></Calculation></Step>").arg(i);
            xml += QStringLiteral("<Step enable=\"True\" id=\"141\" name=\"Set Variable\"><Value><Calculation><![CDATA[$count + %1]]>"
                                  "</Calculation></Value><Repetition><Calculation><![CDATA[1]]></Calculation></Repetition>"
                                  "<Name>$count</Name></Step>").arg(i);
            xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Step block %1 of the benchmark</Text></Step>").arg(i);
            xml += QStringLiteral("<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>");
        }
        xml += QStringLiteral("</fmxmlsnippet>");
        return xml;
    }();
    return text;
}

void BM_ClassifyAndConstructClip(benchmark::State &state)
{
    const QString &text = scriptStepText();
    for (auto _ : state) {
        auto clip = std::make_shared<QBClip>();
        const bool installed = clip->setClipboard(text, false);
        benchmark::DoNotOptimize(installed);
        benchmark::DoNotOptimize(clip->clipType());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ClassifyAndConstructClip)->Unit(benchmark::kMillisecond);

void BM_AnalyseScriptStepClip(benchmark::State &state)
{
    const QString &text = scriptStepText();
    auto clip = std::make_shared<QBClip>();
    if (!clip->setClipboard(text, false)) {
        state.SkipWithError("the benchmark clip was not accepted");
        return;
    }
    for (auto _ : state) {
        clip->updateClipObjects();
        while (!clip->isFinished)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(clip->clipObjects.size());
    }
    state.counters["steps"] = double(clip->clipObjects.size());
}
BENCHMARK(BM_AnalyseScriptStepClip)->Unit(benchmark::kMillisecond);

} // namespace
