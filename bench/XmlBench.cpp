// The XML wrapper on a clip of the size the program must handle: a ~10 MB FileMaker script
// document, indented as tools save it (so the white-space walk has work to do).
#include "toolkit/Xml.h"

#include <benchmark/benchmark.h>

using toolkit::XmlDocument;
using toolkit::XmlNode;
using toolkit::XmlWriteOptions;

namespace {

QByteArray makeScriptDocument()
{
    QByteArray xml;
    xml.reserve(11 * 1024 * 1024);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fmxmlsnippet type=\"FMObjectList\">\n";
    int step = 0;
    for (int script = 0; xml.size() < 10 * 1024 * 1024; ++script) {
        const QByteArray n = QByteArray::number(script);
        xml += "\t<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"" + n + "\" name=\"Script " + n + "\">\n";
        for (int i = 0; i < 100; ++i, ++step) {
            const QByteArray s = QByteArray::number(step);
            switch (i % 4) {
            case 0:
                xml += "\t\t<Step enable=\"True\" id=\"89\" name=\"# (comment)\">\n\t\t\t<Text>Comment number " + s +
                       " with &amp; and &lt;markup&gt;</Text>\n\t\t</Step>\n";
                break;
            case 1:
                xml += "\t\t<Step enable=\"True\" id=\"141\" name=\"Set Variable\">\n\t\t\t<Value>\n"
                       "\t\t\t\t<Calculation><![CDATA[Let ( [ a = " + s + " ; b = Get ( ScriptParameter ) ] ; "
                       "If ( a < b ; \"x\" ; \"y\" ) )]]></Calculation>\n\t\t\t</Value>\n"
                       "\t\t\t<Repetition>\n\t\t\t\t<Calculation><![CDATA[1]]></Calculation>\n\t\t\t</Repetition>\n"
                       "\t\t\t<Name>$var" + s + "</Name>\n\t\t</Step>\n";
                break;
            case 2:
                xml += "\t\t<Step enable=\"False\" id=\"68\" name=\"If\">\n\t\t\t<Calculation><![CDATA[$var" + s +
                       " = 1]]></Calculation>\n\t\t</Step>\n";
                break;
            default:
                xml += "\t\t<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>\n";
                break;
            }
        }
        xml += "\t</Script>\n";
    }
    xml += "</fmxmlsnippet>\n";
    return xml;
}

const QByteArray &scriptDocument()
{
    static const QByteArray xml = makeScriptDocument();
    return xml;
}

const XmlDocument &parsedScriptDocument()
{
    static const XmlDocument doc(scriptDocument());
    return doc;
}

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
    const QString text = QString::fromUtf8(scriptDocument());
    for (auto _ : state) {
        XmlDocument doc(text);
        benchmark::DoNotOptimize(doc.documentElement());
    }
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
        size = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_XmlSerialise)->Unit(benchmark::kMillisecond);

void BM_XmlXPathAllSteps(benchmark::State &state)
{
    const XmlDocument &doc = parsedScriptDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.xpath("//Step").size());
}
BENCHMARK(BM_XmlXPathAllSteps)->Unit(benchmark::kMillisecond);

void BM_XmlXPathPredicate(benchmark::State &state)
{
    const XmlDocument &doc = parsedScriptDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.xpath("/fmxmlsnippet/Script/Step[@id='141']/Value/Calculation").size());
}
BENCHMARK(BM_XmlXPathPredicate)->Unit(benchmark::kMillisecond);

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
