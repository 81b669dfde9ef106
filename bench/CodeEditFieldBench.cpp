// The editor field on the big clip: the ~10 MB script document loaded as the XML view loads it
// (its highlight definition, visual indentation kept for the whole text, then the text) and its
// first screen painted, beside QScintilla's setText and first paint of the same text in the same
// run, when Debian's QScintilla is installed; and the time until that screen shows in colour.
// Counters: load_ms (the text set) and first_paint_ms (the first paint after it), each a mean
// over the iterations.
#include "BenchSupport.h"
#include "editor/CodeEditField.h"
#include "editor/HighlightDefinition.h"
#include "editor/LineManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#include "reference/ScintillaFont.h"
#endif

namespace {

constexpr int Width = 900;
constexpr int Height = 700;

const QString &scriptText()
{
    static const QString text = QString::fromUtf8(scriptDocument());
    return text;
}

// Times one step of an iteration into a running sum of milliseconds.
template <typename F>
void timed(double &sumMs, F &&step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    sumMs += double(clock.nsecsElapsed()) / 1e6;
}

void report(benchmark::State &state, double loadMs, double paintMs)
{
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["load_ms"] = loadMs / n;
    state.counters["first_paint_ms"] = paintMs / n;
    state.SetBytesProcessed(state.iterations() * scriptDocument().size());
}

void BM_FieldLoadAndFirstPaint(benchmark::State &state)
{
    std::unique_ptr<CodeEditField> field = xmlViewField(Width, Height);
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    double loadMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        timed(loadMs, [&] { field->setText(scriptText()); });
        timed(paintMs, [&] { field->render(&surface); });
        benchmark::DoNotOptimize(surface.constBits());
    }
    report(state, loadMs, paintMs);
    state.counters["lines"] = double(field->LineCount());
    state.counters["lines_painted"] = double(field->VisibleLineRange().Length());
}
BENCHMARK(BM_FieldLoadAndFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same, until the first screen shows in colour: the event loop runs (the highlighter colours
// the lines on screen first) until every painted line is coloured, and then the screen is painted
// again. coloured_ms: from the end of the load to the end of the coloured paint.
void BM_FieldLoadAndFirstColouredPaint(benchmark::State &state)
{
    std::unique_ptr<CodeEditField> field = xmlViewField(Width, Height);
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    double loadMs = 0;
    double paintMs = 0;
    double colouredMs = 0;
    for (auto _ : state) {
        timed(loadMs, [&] { field->setText(scriptText()); });
        timed(colouredMs, [&] {
            timed(paintMs, [&] { field->render(&surface); });
            const DataRange shown = field->VisibleLineRange();
            const auto coloured = [&] {
                for (LineIndex i = shown.Offset(); i < shown.EndOffset() && i < field->LineCount(); ++i) {
                    if (!field->lines().getLine(i)->isHighlighted())
                        return false;
                }
                return true;
            };
            while (!coloured())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            field->render(&surface);
        });
        benchmark::DoNotOptimize(surface.constBits());
    }
    report(state, loadMs, paintMs);
    state.counters["coloured_ms"] = colouredMs / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_FieldLoadAndFirstColouredPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#ifdef QB_HAVE_QSCINTILLA
void BM_QScintillaLoadAndFirstPaint(benchmark::State &state)
{
    auto editor = std::make_unique<QsciScintilla>();
    editor->resize(Width, Height);
    editor->setFont(scintillaFont());
    editor->setMarginLineNumbers(0, true);
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    double loadMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        timed(loadMs, [&] { editor->setText(scriptText()); });
        timed(paintMs, [&] { editor->render(&surface); });
        benchmark::DoNotOptimize(surface.constBits());
    }
    report(state, loadMs, paintMs);
    state.counters["lines"] = double(editor->lines());
}
BENCHMARK(BM_QScintillaLoadAndFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

} // namespace
