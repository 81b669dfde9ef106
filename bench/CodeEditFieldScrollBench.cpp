// Paging through a big clip in the editor field: the first 100,000 lines of the ~10 MB script
// document, shown as the XML view shows it (its generated colour syntax, visual indentation,
// folding, line numbers) and fully coloured before the clock runs. Page Down (the first row a
// page further, as the Page Down key does) and scrolling to the end, each up to the painted
// viewport; beside QScintilla doing the same on the same text, fully coloured by its XML lexer,
// in the same run, when Debian's QScintilla is installed. And Find in a line of five million
// characters (EditorClip.h): from the find's call (the find bar's Return) to the painted
// viewport that shows the match, the view moved sideways to it.
// Counter: painted_ms, the mean time of the paint alone.
#include "BenchSupport.h"
#include "EditorClip.h"
#include "editor/CodeEditField.h"
#include "editor/HighlightDefinition.h"
#include "editor/LineManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#endif

namespace {

using editorclip::colouredField;
using editorclip::Height;
using editorclip::Width;
#ifdef QB_HAVE_QSCINTILLA
using editorclip::colouredScintilla;
#endif

// Runs the step (scroll and paint) for each iteration, after the reset (not timed); reports the
// time of the whole step and, as painted_ms, of the paint alone.
template <typename Reset, typename Scroll, typename Paint>
void measure(benchmark::State &state, Reset reset, Scroll scroll, Paint paint)
{
    double paintedMs = 0;
    for (auto _ : state) {
        reset();
        QElapsedTimer clock;
        clock.start();
        scroll();
        const qint64 scrolled = clock.nsecsElapsed();
        paint();
        const qint64 total = clock.nsecsElapsed();
        paintedMs += double(total - scrolled) / 1e6;
        state.SetIterationTime(double(total) / 1e9);
    }
    state.counters["painted_ms"] = paintedMs / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_FieldPageDown(benchmark::State &state)
{
    CodeEditField &field = colouredField();
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    field.setScrollPosition(0);
    field.render(&surface);
    measure(
        state,
        [&] {
            // From the last page back to the top, outside the clock.
            if (field.ScrollPosition() + 2 * field.MaxVisibleLines() >= field.LineCount() - field.lines().invisibleLines()) {
                field.setScrollPosition(0);
                field.render(&surface);
            }
        },
        [&] { field.setScrollPosition(std::min(field.LineCount(), field.ScrollPosition() + field.MaxVisibleLines())); },
        [&] { field.render(&surface); });
    state.counters["lines"] = double(field.LineCount());
}
BENCHMARK(BM_FieldPageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FieldScrollToEnd(benchmark::State &state)
{
    CodeEditField &field = colouredField();
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    measure(
        state,
        [&] {
            field.setScrollPosition(0);
            field.render(&surface);
        },
        [&] { field.setScrollPosition(field.LineCount()); },
        [&] { field.render(&surface); });
    state.counters["first_row"] = double(field.ScrollPosition());
}
BENCHMARK(BM_FieldScrollToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Each iteration finds the next of the ten markers along the long line, from the text's start,
// and paints the editor.
template <typename Editor, typename Find>
void findInALongLine(benchmark::State &state, Editor &editor, Find find)
{
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    editor.render(&surface);
    int turn = 0;
    measure(
        state, [] {}, [&] { find(QStringLiteral("MARK%1").arg(turn++ % 10)); }, [&] { editor.render(&surface); });
}

void BM_FieldFindInALongLine(benchmark::State &state)
{
    CodeEditField &field = editorclip::colouredLongLineField();
    findInALongLine(state, field, [&](const QString &marker) { field.Find(marker, false, false, false, 0); });
    state.counters["line_characters"] = double(field.lines().getLine(2)->Length());
    state.counters["scroll_x"] = double(field.ScrollPositionX());
}
BENCHMARK(BM_FieldFindInALongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef QB_HAVE_QSCINTILLA
int firstVisibleLine(QsciScintilla &editor)
{
    return int(editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
}

void BM_QScintillaPageDown(benchmark::State &state)
{
    QsciScintilla &editor = colouredScintilla();
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    editor.setFirstVisibleLine(0);
    editor.render(&surface);
    const int page = int(editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    measure(
        state,
        [&] {
            if (firstVisibleLine(editor) + 2 * page >= editor.lines()) {
                editor.setFirstVisibleLine(0);
                editor.render(&surface);
            }
        },
        [&] { editor.setFirstVisibleLine(firstVisibleLine(editor) + page); },
        [&] { editor.render(&surface); });
    state.counters["lines"] = double(editor.lines());
}
BENCHMARK(BM_QScintillaPageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_QScintillaScrollToEnd(benchmark::State &state)
{
    QsciScintilla &editor = colouredScintilla();
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    measure(
        state,
        [&] {
            editor.setFirstVisibleLine(0);
            editor.render(&surface);
        },
        [&] { editor.setFirstVisibleLine(editor.lines()); },
        [&] { editor.render(&surface); });
    state.counters["first_row"] = double(firstVisibleLine(editor));
}
BENCHMARK(BM_QScintillaScrollToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_QScintillaFindInALongLine(benchmark::State &state)
{
    QsciScintilla &editor = editorclip::colouredLongLineScintilla();
    findInALongLine(state, editor,
                    [&](const QString &marker) { editor.findFirst(marker, false, false, false, false, true, 0, 0); });
}
BENCHMARK(BM_QScintillaFindInALongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

} // namespace
