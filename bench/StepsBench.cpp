// The script step renderer over whole scripts: the 433-step CrossCheck script of the corpus
// (QB_CORPUS_DIR, else ../shared/corpus beside the working folder; a generated script of the
// same mix when neither is there) and a generated script of about 10 MB. Each is rendered text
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

QString generatedScript(qsizetype minimumSize, int minimumSteps)
{
    QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    for (int i = 0; xml.size() < minimumSize || i < minimumSteps; ++i)
        xml += generatedStep(i);
    return xml + QStringLiteral("</fmxmlsnippet>");
}

QString corpusScript()
{
    QString dir = qEnvironmentVariable("QB_CORPUS_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral("../shared/corpus");
    QFile file(dir + QStringLiteral("/files/fmIDE__Script-fmIDE-Go-to-Thing-from-CrossCheck/fmxmlsnippet.xml"));
    if (file.open(QIODevice::ReadOnly))
        return ClipTools::TextFromClipboardBytes(file.readAll());
    return generatedScript(0, 433);
}

const toolkit::XmlDocument &document(bool large)
{
    static const toolkit::XmlDocument corpus(corpusScript());
    static const toolkit::XmlDocument tenMegabytes(generatedScript(10 * 1024 * 1024, 0));
    return large ? tenMegabytes : corpus;
}

// Renders every step of the document; with pictures, every preview is drawn too. The step
// objects are made per pass, as an analysis makes them.
void renderAll(benchmark::State &state, bool large, bool pictures)
{
    ensureWorld();
    const toolkit::XmlNodeList steps = document(large).xpath(QStringLiteral("/fmxmlsnippet/Step"));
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
