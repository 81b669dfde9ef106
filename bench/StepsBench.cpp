// The script step renderer over whole scripts: the 433-step CrossCheck script of the corpus
// (found as the tests find it; without it those benchmarks say where it was looked for) and a
// generated script of about 10 MB. Each is rendered text
// only (the analysis of a clip: text and runs, pictures not drawn) and with every picture drawn
// (what a list does for the rows it shows).
#include "BenchSupport.h"
#include "clips/ClipTools.h"
#include "clips/QBScriptStepsObject.h"
#include "steps/QBScriptStepRenderer.h"
#include "toolkit/Xml.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

void ensureWorld()
{
    ensureStepWorld();
}

// Steps of the kinds real scripts are made of, with their options.
QString generatedStep(int i)
{
    const QString n = QString::number(i);
    switch (i % 10) {
    case 0:
    case 1:
        return QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Comment number ") + n +
               QStringLiteral(" explaining the next part of the script</Text></Step>");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("<Step enable=\"True\" id=\"141\" name=\"Set Variable\"><Value><Calculation><![CDATA[Let ( [ a = ") +
               n + QStringLiteral(" ; b = Get ( ScriptParameter ) ] ; If ( a < b ; \"x\" ; \"y\" ) )]]></Calculation></Value>"
                                  "<Repetition><Calculation><![CDATA[1]]></Calculation></Repetition><Name>$var") +
               n + QStringLiteral("</Name></Step>");
    case 5:
        return QStringLiteral("<Step enable=\"True\" id=\"68\" name=\"If\"><Calculation><![CDATA[$var") + n +
               QStringLiteral(" = 1 and not IsEmpty ( Contacts::Email )]]></Calculation></Step>");
    case 6:
        return QStringLiteral("<Step enable=\"True\" id=\"76\" name=\"Set Field\"><Calculation><![CDATA[$var") + n +
               QStringLiteral("]]></Calculation><Field table=\"Contacts\" id=\"12\" name=\"Email\"></Field></Step>");
    case 7:
        return QStringLiteral("<Step enable=\"False\" id=\"1\" name=\"Perform Script\"><Calculation><![CDATA[$var") + n +
               QStringLiteral("]]></Calculation><Script id=\"3\" name=\"Sub script\"></Script></Step>");
    case 8:
        return QStringLiteral("<Step enable=\"True\" id=\"16\" name=\"Go to Record/Request/Page\"><NoInteract state=\"True\">"
                              "</NoInteract><RowPageLocation value=\"ByCalculation\"></RowPageLocation><Calculation>"
                              "<![CDATA[$rn]]></Calculation></Step>");
    default:
        return QStringLiteral("<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>");
    }
}

// Generated steps up to about minimumSize characters.
QString generatedScript(qsizetype minimumSize)
{
    QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    for (int i = 0; xml.size() < minimumSize; ++i)
        xml += generatedStep(i);
    return xml + QStringLiteral("</fmxmlsnippet>");
}

const QString kCorpusScript = QStringLiteral("/files/fmIDE__Script-fmIDE-Go-to-Thing-from-CrossCheck/fmxmlsnippet.xml");

// The corpus's script; empty when the corpus is not there.
QString corpusScript()
{
    const QString corpus = corpusFolder();
    QFile file(corpus + kCorpusScript);
    if (corpus.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return ClipTools::TextFromClipboardBytes(file.readAll());
}

// The corpus's script, or the generated one of about 10 MB; null when the corpus is not there.
const toolkit::XmlDocument *document(bool large)
{
    static const QString corpusText = corpusScript();
    static const toolkit::XmlDocument corpus(corpusText.isEmpty() ? QStringLiteral("<fmxmlsnippet/>") : corpusText);
    static const toolkit::XmlDocument tenMegabytes(generatedScript(10 * 1024 * 1024));
    if (large)
        return &tenMegabytes;
    return corpusText.isEmpty() ? nullptr : &corpus;
}

// Renders every step of the document; with pictures, every preview is drawn too. The step
// objects are made per pass, as an analysis makes them.
void renderAll(benchmark::State &state, bool large, bool pictures)
{
    ensureWorld();
    const toolkit::XmlDocument *script = document(large);
    if (!script) {
        const QString corpus = corpusFolder();
        const std::string why = corpus.isEmpty() ? corpusMissing().toStdString()
                                                 : "the corpus has no " + (corpus + kCorpusScript).toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    const toolkit::XmlNodeList steps = script->xpath(QStringLiteral("/fmxmlsnippet/Step"));
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const toolkit::XmlNode &node : steps) {
            QBScriptStepsObject step(node);
            step.refresh();
            bytes += step.clipInfo.size();
            if (pictures) {
                const QImage picture = step.preview();
                benchmark::DoNotOptimize(picture.constBits());
            }
        }
    }
    state.counters["steps"] = steps.size();
    state.SetItemsProcessed(state.iterations() * steps.size());
    benchmark::DoNotOptimize(bytes);
}

void BM_StepsCorpusScriptText(benchmark::State &state)
{
    renderAll(state, false, false);
}
BENCHMARK(BM_StepsCorpusScriptText)->Unit(benchmark::kMillisecond);

void BM_StepsCorpusScriptPictures(benchmark::State &state)
{
    renderAll(state, false, true);
}
BENCHMARK(BM_StepsCorpusScriptPictures)->Unit(benchmark::kMillisecond);

void BM_StepsTenMegabyteScriptText(benchmark::State &state)
{
    renderAll(state, true, false);
}
BENCHMARK(BM_StepsTenMegabyteScriptText)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StepsTenMegabyteScriptPictures(benchmark::State &state)
{
    renderAll(state, true, true);
}
BENCHMARK(BM_StepsTenMegabyteScriptPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
