// Keys on the editor field with a 100,000-line clip (the first 100,000 lines of the big script
// document, EditorClip.h) in the source view's colours, fully coloured before the first measure: a character
// typed at the start, the middle and the end of the text, a Return, a Backspace that joins two
// lines, Page Down and End (Ctrl+End in QScintilla), each from the key event sent to the widget to the painted viewport
// (the widget rendered into a picture of its size); and QScintilla, coloured by its XML lexer,
// doing the same on the same text in the same run, when Debian's QScintilla is installed.
//
// Each iteration's edit is taken back (Undo) or its scroll reset outside the measured time, so
// every iteration starts from the same text and view. Counter: ms, the mean per key.
#include "BenchSupport.h"
#include "EditorClip.h"
#include "editor/CodeEditField.h"
#include "editor/HighlightDefinition.h"
#include "editor/LineManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#endif

namespace {

using editorclip::Height;
using editorclip::Width;

// What a case does: where the caret goes first, the key, and how the text or view is put back.
enum class Case { TypeStart, TypeMiddle, TypeEnd, Return, JoinLines, PageDown, End };

Qt::Key keyOf(Case c)
{
    switch (c) {
    case Case::Return: return Qt::Key_Return;
    case Case::JoinLines: return Qt::Key_Backspace;
    case Case::PageDown: return Qt::Key_PageDown;
    case Case::End: return Qt::Key_End;
    default: return Qt::Key_X;
    }
}

bool scrolls(Case c)
{
    return c == Case::PageDown || c == Case::End;
}

void sendKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QString text = key == Qt::Key_X ? QStringLiteral("x") : key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

CodeEditField &field()
{
    return editorclip::colouredField();
}

// Puts the caret where the case types, with the view where a user would have it.
void placeField(CodeEditField &f, Case c)
{
    const LineIndex middle = f.LineCount() / 2;
    TextPos at = 0;
    switch (c) {
    case Case::TypeStart:
    case Case::PageDown:
    case Case::End: at = 0; break;
    case Case::TypeEnd: at = f.TextLength(); break;
    case Case::JoinLines: at = f.LineOffset(middle); break;
    default: at = f.LineOffset(middle) + f.GetLine(middle).size() / 2; break;
    }
    f.changeSelection(at, 0, false);
    if (scrolls(c))
        f.setScrollPosition(0);
}

// The measuring loop of both editors: the key and the paint measured, the check that the key
// did what it should, and the way back, unmeasured.
void measureKeys(benchmark::State &state, QWidget &editor, const std::function<void()> &place,
                 const std::function<void()> &press, const std::function<qint64()> &observed,
                 const std::function<void()> &restore, qint64 lines)
{
    QImage surface(Width, Height, QImage::Format_ARGB32_Premultiplied);
    place();
    editor.render(&surface);
    double sumMs = 0;
    for (auto _ : state) {
        const qint64 before = observed();
        QElapsedTimer clock;
        clock.start();
        press();
        editor.render(&surface);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (observed() == before) {
            state.SkipWithError("the key changed nothing");
            break;
        }
        state.SetIterationTime(ms / 1000);
        sumMs += ms;
        benchmark::DoNotOptimize(surface.constBits());
        restore();
        place();
        editor.render(&surface);
    }
    state.counters["ms"] = sumMs / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["lines"] = double(lines);
}

void BM_FieldKeyToPaintedView(benchmark::State &state)
{
    const auto c = Case(state.range(0));
    CodeEditField &f = field();
    measureKeys(
        state, f, [&] { placeField(f, c); }, [&] { sendKey(&f, keyOf(c)); },
        [&] { return scrolls(c) ? f.ScrollPosition() : f.TextLength(); },
        [&] {
            if (scrolls(c))
                f.setScrollPosition(0);
            else
                f.Undo();
        },
        f.LineCount());
}

void cases(benchmark::internal::Benchmark *b)
{
    b->ArgName("case");
    for (int c = int(Case::TypeStart); c <= int(Case::End); ++c)
        b->Arg(c);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FieldKeyToPaintedView)->Apply(cases);

#ifdef QB_HAVE_QSCINTILLA
QsciScintilla &scintilla()
{
    return editorclip::colouredScintilla();
}

void placeScintilla(QsciScintilla &e, Case c)
{
    const int middle = e.lines() / 2;
    switch (c) {
    case Case::TypeStart:
    case Case::PageDown:
    case Case::End: e.setCursorPosition(0, 0); break;
    case Case::TypeEnd: e.setCursorPosition(e.lines() - 1, e.lineLength(e.lines() - 1)); break;
    case Case::JoinLines: e.setCursorPosition(middle, 0); break;
    default: e.setCursorPosition(middle, e.lineLength(middle) / 2); break;
    }
    if (scrolls(c))
        e.setFirstVisibleLine(0);
}

void BM_QScintillaKeyToPaintedView(benchmark::State &state)
{
    const auto c = Case(state.range(0));
    QsciScintilla &e = scintilla();
    measureKeys(
        state, e, [&] { placeScintilla(e, c); },
        // QScintilla scrolls to the end with Ctrl+End (its End goes to the end of the line).
        [&] { sendKey(&e, keyOf(c), c == Case::End ? Qt::ControlModifier : Qt::NoModifier); },
        [&] { return qint64(scrolls(c) ? e.firstVisibleLine() : e.length()); },
        [&] {
            if (scrolls(c))
                e.setFirstVisibleLine(0);
            else
                e.undo();
        },
        e.lines());
}
BENCHMARK(BM_QScintillaKeyToPaintedView)->Apply(cases);
#endif

} // namespace
