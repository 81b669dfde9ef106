// A 10 MB script-step clip (about 37,000 steps in FileMaker's own one-line form): classifying
// its text and constructing the clip from it, analysing it (the analyzer's fiber driven by the
// event loop until the clip reports it finished), and the whole road of the recorder (parse,
// classify, analyse with every step rendered, free) beside the plain libxml2 parse of the same
// bytes and `xmllint --noout` on them as a whole process, so one run shows the ratio
// (x_xmllint) and the peak memory of both (peak_MB).
#include "BenchSupport.h"
#include "clips/ClipTools.h"
#include "clips/QBClip.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <QFile>
#include <chrono>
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
    ensureStepWorld(); // the steps are rendered, as the recorder's analysis renders them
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

// The clip's text as the file the reference programs read (UTF-8, as on the pasteboard).
const QString &scriptStepFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("steps.xml"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(scriptStepText().toUtf8());
        return file;
    }();
    return path;
}

// The reference: xmllint reading the same clip, start to exit.
void BM_ScriptClipXmllint(benchmark::State &state)
{
    const QString &file = scriptStepFile();
    double total = 0;
    long peak = 0;
    for (auto _ : state) {
        const ProcessRun run = runProcess({QStringLiteral("xmllint"), QStringLiteral("--noout"), file});
        if (!run.ok) {
            state.SkipWithError("xmllint did not run (Debian package libxml2-utils)");
            return;
        }
        state.SetIterationTime(run.seconds);
        total += run.seconds;
        peak = std::max(peak, run.peakKilobytes);
    }
    noteReference(QStringLiteral("xmllint"), total / double(state.iterations()));
    noteReference(QStringLiteral("xmllint_peak"), double(peak));
    state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_ScriptClipXmllint)->Unit(benchmark::kMillisecond)->UseManualTime();

// The parse alone: libxml2 on the same bytes, in this process.
void BM_ScriptClipLibxmlParse(benchmark::State &state)
{
    const QByteArray bytes = scriptStepText().toUtf8();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportRatio(state, QStringLiteral("xmllint"), total / double(state.iterations()));
}
BENCHMARK(BM_ScriptClipLibxmlParse)->Unit(benchmark::kMillisecond);

// What the recorder does with a new copy: the clip made from the pasteboard text (parse and
// classify), analysed with every step rendered, and freed again.
void recordScriptClip(const QString &text)
{
    auto clip = std::make_shared<QBClip>();
    if (!clip->setClipboard(text, false))
        return;
    clip->updateClipObjects();
    while (!clip->isFinished)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    benchmark::DoNotOptimize(clip->clipInfo.size());
}

void BM_RecordScriptClip(benchmark::State &state)
{
    ensureStepWorld();
    const QString &text = scriptStepText();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        recordScriptClip(text);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportRatio(state, QStringLiteral("xmllint"), total / double(state.iterations()));
    const long peak = addedPeakKilobytes([&text] { recordScriptClip(text); });
    state.counters["peak_MB"] = double(peak) / 1024.0;
    reportRatio(state, QStringLiteral("xmllint_peak"), double(peak));
}
BENCHMARK(BM_RecordScriptClip)->Unit(benchmark::kMillisecond);

} // namespace
