// The XML source view opening the bench's ~10 MB script clip (FileMaker's one-line form) to its
// first painted screen, as the pane does it: setContent (the clip's XML written out and indented,
// the highlight definition of its type, the text loaded) and the first paint of the whole view;
// beside, in every iteration of the same run, the road a user of other tools takes: `xmllint
// --format` of the same XML as a whole process, then QScintilla (Debian's, when installed)
// loading the formatted text and painting its first screen.
// Counters: open_ms and paint_ms (the view), xmllint_ms, qsci_load_ms and qsci_paint_ms (the
// reference road), each a mean per iteration; x_reference is the view's whole time as a multiple
// of the reference road's.
#include "BenchSupport.h"
#include "clips/QBClip.h"
#include "viewer/QBSourceViewerControl.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#endif

namespace {

constexpr int Width = 900;
constexpr int Height = 700;

// The least of a clip viewer pane that the source view reads: the clip it shows.
class BenchPane : public clipContainer {
public:
    std::shared_ptr<QBClip> shown;
    std::shared_ptr<QBClip> clip() const override { return shown; }
    bool LoadClip(const std::shared_ptr<QBClip> &c, int, bool) override
    {
        shown = c;
        return true;
    }
    int viewMode() const override { return XMLView; }
    QWidget *currentViewer() const override { return nullptr; }
    bool AskToSaveWhenChanged() override { return true; }
    void Copy(bool) override {}
    void setInfoView(QBInspectorPane *) override {}
    void HandleSetDirty(bool) override {}
    void AdjustViewerPosition() override {}
    void switchView(int) override {}
    void ToggleSearchHeader(bool) override {}
    void ReplaceAll(QBClipSearchHeader &) override {}
};

const QString &scriptClipXml()
{
    static const QString xml = makeScriptClipXml();
    return xml;
}

// The clip's XML as the file xmllint reads.
const QString &scriptClipFile()
{
    static const QString path = writeBenchFile(QStringLiteral("script-clip.xml"), scriptClipXml().toUtf8());
    return path;
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// xmllint --format of the file, as a whole process; empty when it did not run.
QString xmllintFormat(double &ms)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(QStringLiteral("xmllint"), {QStringLiteral("--format"), scriptClipFile()});
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return {};
    const QString formatted = QString::fromUtf8(process.readAllStandardOutput());
    ms += msSince(clock);
    return formatted;
}

void BM_SourceViewOpenToFirstPaint(benchmark::State &state)
{
    ensureStepWorld(); // the preferences the view's field opens with
    auto clip = std::make_shared<QBClip>();
    if (!clip->setClipboard(scriptClipXml(), false)) {
        state.SkipWithError("the benchmark clip was not accepted");
        return;
    }
    BenchPane pane;
    pane.shown = clip;
    auto view = std::make_unique<QBSourceViewerControl>(&pane);
    view->setBounds(0, 0, Width, Height);
    view->bindPane(&pane);
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
#ifdef QB_HAVE_QSCINTILLA
    auto scintilla = std::make_unique<QsciScintilla>();
    scintilla->resize(Width, Height);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    scintilla->setFont(font);
    scintilla->setMarginLineNumbers(0, true);
#endif
    double openMs = 0, paintMs = 0, xmllintMs = 0, qsciLoadMs = 0, qsciPaintMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString formatted = xmllintFormat(xmllintMs);
        if (formatted.isEmpty()) {
            state.SkipWithError("xmllint --format did not run");
            break;
        }
#ifdef QB_HAVE_QSCINTILLA
        QElapsedTimer reference;
        reference.start();
        scintilla->setText(formatted);
        qsciLoadMs += msSince(reference);
        reference.restart();
        scintilla->render(&surface);
        qsciPaintMs += msSince(reference);
#endif
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        view->setContent();
        openMs += msSince(clock);
        clock.restart();
        view->render(&surface);
        paintMs += msSince(clock);
        benchmark::DoNotOptimize(surface.constBits());
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["open_ms"] = openMs / n;
    state.counters["paint_ms"] = paintMs / n;
    state.counters["xmllint_ms"] = xmllintMs / n;
    state.counters["qsci_load_ms"] = qsciLoadMs / n;
    state.counters["qsci_paint_ms"] = qsciPaintMs / n;
    const double reference = xmllintMs + qsciLoadMs + qsciPaintMs;
    if (reference > 0)
        state.counters["x_reference"] = (openMs + paintMs) / reference;
    state.counters["lines"] = double(view->xmlField()->LineCount());
    state.SetBytesProcessed(state.iterations() * scriptClipXml().size());
}
BENCHMARK(BM_SourceViewOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
