// The XML wrapper on a clip of the size the program must handle: a ~10 MB FileMaker script
// document, indented as tools save it (so the white-space walk has work to do).
#include "BenchSupport.h"
#include "toolkit/Xml.h"

#include <benchmark/benchmark.h>

using toolkit::XmlDocument;
using toolkit::XmlNode;
using toolkit::XmlWriteOptions;

namespace {

const XmlDocument &parsedScriptDocument()
{
    // Parsed once, on first use, and shared by the benchmarks that only read. They fetch it before
    // their loops, so the parse stays out of their timings.
    static const XmlDocument doc(scriptDocument());
    return doc;
}

// The document is constructed and destroyed inside the loop, so each iteration pays for freeing
// the tree as well as building it.
void BM_XmlParseBytes(benchmark::State &state)
{
    const QByteArray &xml = scriptDocument();
    for (auto _ : state) {
        XmlDocument doc(xml);
        benchmark::DoNotOptimize(doc.documentElement());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_XmlParseBytes)->Unit(benchmark::kMillisecond);

void BM_XmlParseString(benchmark::State &state)
{
    // Decoded before the loop, so only parsing from a QString is timed, not the conversion from
    // UTF-8.
    const QString text = QString::fromUtf8(scriptDocument());
    for (auto _ : state) {
        XmlDocument doc(text);
        benchmark::DoNotOptimize(doc.documentElement());
    }
    // Counts the UTF-8 bytes rather than the string's UTF-16 size, which keeps the rate comparable
    // with BM_XmlParseBytes.
    state.SetBytesProcessed(state.iterations() * scriptDocument().size());
}
BENCHMARK(BM_XmlParseString)->Unit(benchmark::kMillisecond);

void BM_XmlSerialise(benchmark::State &state)
{
    const XmlDocument &doc = parsedScriptDocument();
    XmlWriteOptions options;
    options.declaration = false;
    options.expandEmptyElements = true;
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray out = doc.toUtf8(options);
        // The same document and options give the same output each time, so the last size stands
        // for every iteration.
        size = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_XmlSerialise)->Unit(benchmark::kMillisecond);

// The double slash makes the search visit the whole tree, and the result holds every match.
void BM_XmlXPathAllSteps(benchmark::State &state)
{
    const XmlDocument &doc = parsedScriptDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.xpath("//Step").size());
}
BENCHMARK(BM_XmlXPathAllSteps)->Unit(benchmark::kMillisecond);

// An absolute path goes down level by level, and the predicate drops other steps before their
// children are looked at.
void BM_XmlXPathPredicate(benchmark::State &state)
{
    const XmlDocument &doc = parsedScriptDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.xpath("/fmxmlsnippet/Script/Step[@id='141']/Value/Calculation").size());
}
BENCHMARK(BM_XmlXPathPredicate)->Unit(benchmark::kMillisecond);

// The counting happens inside the XPath expression, so the caller gets a string and no list of
// nodes.
void BM_XmlXPathString(benchmark::State &state)
{
    const XmlDocument &doc = parsedScriptDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.xpathString("count(//Step[@enable='False'])"));
}
BENCHMARK(BM_XmlXPathString)->Unit(benchmark::kMillisecond);

// How the analyzers read a script: every child of every script by index.
void BM_XmlChildWalk(benchmark::State &state)
{
    const XmlDocument &doc = parsedScriptDocument();
    for (auto _ : state) {
        // Sums the lengths of the id texts, not the number of steps: ids 141 and 89 add 5. Using
        // the sum keeps the attribute reads from being optimised away.
        qint64 steps = 0;
        const XmlNode root = doc.documentElement();
        const int scripts = root.childCount();
        for (int i = 0; i < scripts; ++i) {
            const XmlNode script = root.child(i);
            const int count = script.childCount();
            for (int j = 0; j < count; ++j)
                steps += script.child(j).attribute("id").size();
        }
        benchmark::DoNotOptimize(steps);
    }
}
BENCHMARK(BM_XmlChildWalk)->Unit(benchmark::kMillisecond);

} // namespace
