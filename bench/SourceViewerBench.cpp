// The XML source view opening a fresh ~10 MB script clip (FileMaker's one-line form) to the
// last paint of its first screen, as the program does it, from the user's action: the clock
// starts with the clip's XML in hand as bytes (as the history row or the clipboard gives it), the
// clip is read as every clip shown is read (QBClipOpening: its parse on a cooperative thread, a
// piece at a time between turns of the event loop), then setContent (the colouring of the clip's
// type, the clip's XML written out indented, a piece at a time between turns of the event loop
// for a clip this big), the event loop run until the field shows the whole text, then the paint
// of the whole view. Every iteration opens a new clip, so no tree and no indented text is kept
// from before.
// Beside, in every iteration of the same run, the road a user of other tools takes: `xmllint
// --format` of the same XML as a whole process, then QScintilla (Debian's, when installed)
// loading the formatted text and painting its first screen.
// Counters: open_ms (from the action to the text shown: the parse included) and paint_ms (the
// view's paint), the reference's xmllint_ms, qsci_load_ms and qsci_paint_ms, each a mean per
// iteration; x_reference, the view's whole time as a multiple of the reference's; max_block_ms,
// the longest the GUI thread was held at once during any open (the start of the read, one turn
// of the event loop, the paint); goal_met when x_reference <= 1.0 and max_block_ms <= 100.
#include "BenchSupport.h"
#include "clips/QBClip.h"
#include "clips/QBClipOpening.h"
#include "mainwindow/QBSession.h"
#include "toolkit/Memory.h"
#include "viewer/QBSourceViewerControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#include "reference/ScintillaFont.h"
#endif

namespace {

constexpr int Width = 900;
constexpr int Height = 700;

// The least of a clip viewer pane that the source view reads: the clip it shows.
class BenchPane : public clipContainer {
public:
    std::shared_ptr<QBClip> shown;
    // Shows the clip as the viewer pane's LoadClip does for the navigation history: the clip
    // left is updated in it, the new one appended.
    void show(const std::shared_ptr<QBClip> &clip)
    {
        QBSession::update(shown);
        shown = clip;
        QBSession::append(clip);
    }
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

// The clip's XML as a file: what xmllint reads, and the bytes each fresh clip is made of. No copy
// of the XML stays in the process meanwhile, as none stays in the program once the clipboard's
// bytes are handed over.
const QString &scriptClipFile()
{
    static const QString path = writeBenchFile(QStringLiteral("script-clip.xml"), makeScriptClipXml().toUtf8());
    return path;
}

QByteArray readScriptClipFile()
{
    QFile file(scriptClipFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

// A fresh clip of the benchmark's XML, parsed as the recorder gives it to the viewer: from the
// clipboard's UTF-8 bytes, with no decoded copy; the bytes go once the clip holds its tree.
std::shared_ptr<QBClip> freshScriptClip()
{
    auto clip = std::make_shared<QBClip>();
    if (!clip->setClipboardUtf8(readScriptClipFile(), false))
        return nullptr;
    return clip;
}

constexpr double kGoalReference = 1.0;
constexpr double kGoalBlockMs = 100;

void BM_SourceViewOpenToFirstPaint(benchmark::State &state)
{
    ensureStepWorld(); // the preferences the view's field opens with
    BenchPane pane;
    auto view = std::make_unique<QBSourceViewerControl>(&pane);
    view->setBounds(0, 0, Width, Height);
    view->bindPane(&pane);
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
#ifdef QB_HAVE_QSCINTILLA
    auto scintilla = std::make_unique<QsciScintilla>();
    scintilla->resize(Width, Height);
    scintilla->setFont(scintillaFont());
    scintilla->setMarginLineNumbers(0, true);
#endif
    double openMs = 0, paintMs = 0, xmllintMs = 0, qsciLoadMs = 0, qsciPaintMs = 0, maxBlockMs = 0;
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
        // The clip's XML as the store or the clipboard hands it over.
        const QByteArray bytes = readScriptClipFile();
        pane.shown = nullptr;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer held;
        held.start();
        bool opened = false;
        QBClipOpening::start(nullptr, [&]() -> QBClipOpening::Then {
            auto clip = std::make_shared<QBClip>();
            if (!clip->setClipboardUtf8(bytes, false))
                clip.reset();
            return [&, clip] {
                opened = true;
                pane.shown = clip;
                if (clip)
                    view->setContent();
            };
        });
        maxBlockMs = std::max(maxBlockMs, msSince(held));
        while (!opened || view->xmlField()->isLoading()) {
            held.restart();
            QCoreApplication::processEvents();
            maxBlockMs = std::max(maxBlockMs, msSince(held));
        }
        if (!pane.shown) {
            state.SkipWithError("the benchmark clip was not accepted");
            break;
        }
        openMs += msSince(clock);
        clock.restart();
        view->render(&surface);
        const double paint = msSince(clock);
        paintMs += paint;
        maxBlockMs = std::max(maxBlockMs, paint);
        benchmark::DoNotOptimize(surface.constBits());
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["open_ms"] = openMs / n;
    state.counters["paint_ms"] = paintMs / n;
    state.counters["xmllint_ms"] = xmllintMs / n;
    state.counters["qsci_load_ms"] = qsciLoadMs / n;
    state.counters["qsci_paint_ms"] = qsciPaintMs / n;
    state.counters["max_block_ms"] = maxBlockMs;
    const double reference = xmllintMs + qsciLoadMs + qsciPaintMs;
    const double ratio = reference > 0 ? (openMs + paintMs) / reference : 0;
    if (reference > 0)
        state.counters["x_reference"] = ratio;
    state.counters["goal_met"] = reference > 0 && ratio <= kGoalReference && maxBlockMs <= kGoalBlockMs ? 1 : 0;
    state.counters["lines"] = double(view->xmlField()->LineCount());
    state.SetBytesProcessed(state.iterations() * QFileInfo(scriptClipFile()).size());
}
BENCHMARK(BM_SourceViewOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);


// Runs the event loop until the view shows the whole text of the clip it was given.
void waitUntilShown(QBSourceViewerControl &view)
{
    while (view.xmlField()->isLoading())
        QCoreApplication::processEvents();
}

// A small script clip (about 4 KB), the one shown before and after the big one.
std::shared_ptr<QBClip> smallScriptClip()
{
    QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Script includeInMenu=\"True\" "
                                 "runFullAccess=\"False\" id=\"1\" name=\"Small\">");
    for (int i = 0; i < 30; ++i)
        xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Comment %1</Text></Step>").arg(i);
    xml += QStringLiteral("</Script></fmxmlsnippet>");
    auto clip = std::make_shared<QBClip>();
    clip->setClipboard(xml, false);
    return clip;
}

// The memory of the XML view opening a fresh ~10 MB script clip: the peak resident size the
// open adds (the clip parsed as the recorder hands it over, then opened to the last paint and
// coloured), beside the reference's, `xmllint --format` of the same XML as a whole process plus
// what QScintilla's load and first paint of its output add to this process. Then the big clip
// is replaced by a 4 KB one and the program left idle, as a user leaves it: what the idle trim
// gives back. Each clip is shown as the viewer pane shows it, through the navigation history,
// and the big one analysed as the pane analyses it, so that what the history keeps counts.
// Counters: view_peak_MB, reference_peak_MB (xmllint_peak_MB + qsci_peak_MB), x_reference and
// goal_met (at most 2); text_MB, the clip's text as the view holds it (4 bytes a character),
// and x_text, the peak as a multiple of it (goal 4); analysis_peak_MB, what the pane's analysis
// of the big clip then adds to the peak; start_MB (the small clip shown, the heap
// trimmed), after_MB (right after the small clip replaced the big one), idle_MB once the idle
// trim gave memory back, idle_after_s, and idle_goal_met when idle_MB is within 64 MB of start.
// It runs in a process of its own, so a full run reports what a run of it alone reports.
void BM_SourceViewOpenPeakMemory(benchmark::State &state)
{
    // The windows, timers and free blocks that earlier benchmarks leave in this process change
    // what the view adds to its peak and what the idle trim can give back.
    if (measuredInProcessOfItsOwn(state, QStringLiteral("^BM_SourceViewOpenPeakMemory/")))
        return;
    constexpr double kMB = 1024.0;
    ensureStepWorld();
    BenchPane pane;
    auto view = std::make_unique<QBSourceViewerControl>(&pane);
    view->setBounds(0, 0, Width, Height);
    view->bindPane(&pane);
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    const std::shared_ptr<QBClip> small = smallScriptClip();
    double viewPeak = 0, xmllintPeak = 0, qsciPeak = 0, textMB = 0, startMB = 0, afterMB = 0, idleMB = 0, idleSeconds = 0,
           analysisPeak = 0;
    for (auto _ : state) {
        xmllintPeak = double(processPeakKilobytes({QStringLiteral("xmllint"), QStringLiteral("--format"), scriptClipFile()})) / kMB;
        {
            double unused = 0;
            QString formatted = xmllintFormat(unused);
#ifdef QB_HAVE_QSCINTILLA
            auto scintilla = std::make_unique<QsciScintilla>();
            scintilla->resize(Width, Height);
            qsciPeak = double(addedPeakKilobytes([&] {
                           scintilla->setText(formatted);
                           scintilla->render(&surface);
                       })) / kMB;
#endif
        }
        QBSession::reset();
        pane.shown = nullptr;
        pane.show(small);
        view->setContent();
        waitUntilShown(*view);
        toolkit::trimHeap();
        startMB = double(toolkit::residentBytes()) / (kMB * kMB);
        viewPeak = double(addedPeakKilobytes([&] {
                       pane.show(freshScriptClip());
                       view->setContent();
                       waitUntilShown(*view);
                       view->render(&surface);
                       while (view->xmlField()->HighLighterTaskBusy())
                           QCoreApplication::processEvents();
                   })) / kMB;
        textMB = double(view->xmlField()->TextLength()) * 4 / (kMB * kMB);
        // The pane analyses what it shows (outside the peak above, which is the view's): what the
        // analysis adds to the peak while the clip is open, its objects and its working copies.
        analysisPeak = double(addedPeakKilobytes([&] {
                           pane.shown->updateClipObjects();
                           while (!pane.shown->isFinished)
                               QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
                       })) / kMB;
        pane.show(small);
        view->setContent();
        waitUntilShown(*view);
        afterMB = double(toolkit::residentBytes()) / (kMB * kMB);
        // Idle: the event loop runs with nothing to do, as the program waits for the user.
        QDeadlineTimer deadline(15000);
        QElapsedTimer clock;
        clock.start();
        while (!deadline.hasExpired() && double(toolkit::residentBytes()) / (kMB * kMB) > startMB + 64)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        idleSeconds = double(clock.elapsed()) / 1000.0;
        idleMB = double(toolkit::residentBytes()) / (kMB * kMB);
    }
    QBSession::reset();
    const double reference = xmllintPeak + qsciPeak;
    state.counters["view_peak_MB"] = viewPeak;
    state.counters["xmllint_peak_MB"] = xmllintPeak;
    state.counters["qsci_peak_MB"] = qsciPeak;
    state.counters["reference_peak_MB"] = reference;
    if (reference > 0)
        state.counters["x_reference"] = viewPeak / reference;
    state.counters["goal_met"] = reference > 0 && viewPeak <= 2 * reference ? 1 : 0;
    state.counters["text_MB"] = textMB;
    if (textMB > 0)
        state.counters["x_text"] = viewPeak / textMB;
    state.counters["analysis_peak_MB"] = analysisPeak;
    state.counters["start_MB"] = startMB;
    state.counters["after_MB"] = afterMB;
    state.counters["idle_MB"] = idleMB;
    state.counters["idle_after_s"] = idleSeconds;
    state.counters["idle_goal_met"] = idleMB <= startMB + 64 ? 1 : 0;
}
BENCHMARK(BM_SourceViewOpenPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
