// Keys on the editor field with a big clip (the first lines of the big script document,
// EditorClip.h) in the source view's colours, fully coloured before the first measure, beside
// QScintilla coloured by its XML lexer doing the same on the same text, in the same iteration,
// when Debian's QScintilla is installed.
//
// What the clock covers: from the key posted to the shown window, through the program's own
// event loop (the key's handling, the highlighter's turns, the repaint requests), to the end of
// the first window repaint whose paint showed the final state: the key's edit or scroll done and
// every line on screen coloured (for the field: no line on screen is waiting for its
// highlighter thread; QScintilla's lexer styles the lines a paint shows within that paint). The same key
// on both sides; End scrolls to the end without moving the caret in both (QScintilla's End is
// bound to its scroll-to-end command, as the field's End does).
//
// BM_FieldKeyToPaintedView: a character typed at the start, the middle and the end of the text,
// a Return, a Backspace that joins two lines, Page Down and End, on 100,000 lines. Each
// iteration's edit is taken back (Undo) or its scroll reset outside the measured time.
// BM_FieldFirstKeyAfterLoad: the first character typed after a text is loaded (and coloured),
// at the start, the middle and the end, on 100,000 and 200,000 lines; each iteration loads anew.
// BM_FieldKeyInALongLine: a character typed in the middle of a line of five million characters
// (EditorClip.h), which the highlighter colours and the view measures again.
// BM_FieldKeyInALongLineOfWords: the same in a line of five million characters of short words
// (about 1.6 million words), in the XML view's fixed-pitch font and in a proportional one.
// BM_FieldOpenALongLineOfWords: that text loaded, to the repaint that shows the line coloured,
// with the longest wait of an event meanwhile (see there).
//
// Counters: ms (the field's mean), worst_ms, qscintilla_ms, x_qscintilla (field over QScintilla,
// from the sums), goal_met (the mean within one frame, 16 ms).
#include "BenchSupport.h"
#include "EditorClip.h"
#include "editor/CodeEditField.h"
#include "editor/LineManager.h"
#include "editor/ModifiedLineRangeManager.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#endif

namespace {

constexpr double kGoalMs = 16.0;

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

// Posts the key's press and release to the widget: they are handled in the event loop's order.
void postKey(QWidget *target, Qt::Key key)
{
    const QString text = key == Qt::Key_X ? QStringLiteral("x") : key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// Runs the event loop until done() holds and a few turns in a row find no event (the field's
// indentation slices and the highlighter's turns come from zero timers), unmeasured.
void settle(const std::function<bool()> &done)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QElapsedTimer bound;
    bound.start();
    int quiet = 0;
    while (quiet < 3 && bound.elapsed() < 60000) {
        const bool handled = dispatcher->processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        quiet = handled || !done() ? 0 : quiet + 1;
    }
}

// Follows an editor's repaints after a key: each paint of the painted widget is followed by the
// check of what it showed; the window's repaint request (in which the window paints its dirty
// widgets and hands them to the window system) that held a paint showing the final state ends
// the clock.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget &painted, std::function<bool()> finalState)
        : m_painted(painted), m_window(*painted.window()), m_final(std::move(finalState))
    {
        m_painted.installEventFilter(this);
        if (&m_window != &m_painted)
            m_window.installEventFilter(this);
        m_clock.start();
    }
    ~PaintWatch() override
    {
        m_painted.removeEventFilter(this);
        m_window.removeEventFilter(this);
    }

    // Runs the event loop until the final state is shown; the time it took, in ms, or a negative
    // number when it did not come within a minute.
    double waitForFinalPaint()
    {
        while (m_doneAt < 0 && m_clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return m_doneAt < 0 ? -1.0 : double(m_doneAt) / 1e6;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_painted && event->type() == QEvent::Paint && !m_inPaint) {
            m_inPaint = true;
            watched->event(event);
            m_inPaint = false;
            if (!m_shownFinal && m_final())
                m_shownFinal = true;

            if (m_shownFinal && !m_inRequest && m_doneAt < 0)
                m_doneAt = m_clock.nsecsElapsed(); // painted outside a window request
            return true;
        }
        if (watched == &m_window && event->type() == QEvent::UpdateRequest && !m_inRequest) {
            m_inRequest = true;
            watched->event(event);
            m_inRequest = false;
            if (m_shownFinal && m_doneAt < 0)
                m_doneAt = m_clock.nsecsElapsed();
            return true;
        }
        return false;
    }

private:
    QWidget &m_painted;
    QWidget &m_window;
    std::function<bool()> m_final;
    QElapsedTimer m_clock;
    qint64 m_doneAt = -1;
    bool m_shownFinal = false;
    bool m_inPaint = false;
    bool m_inRequest = false;
};

// One editor as the measuring loop drives it.
struct Editor {
    QWidget *window = nullptr;  // the top-level widget the key goes to
    QWidget *painted = nullptr; // the widget that paints the text
    std::function<void(Case)> place;
    std::function<qint64(Case)> observed; // what the key changes
    std::function<bool()> screenColoured; // every line on screen is coloured
    std::function<bool()> idle;           // no background work left
    std::function<void(Case)> restore;
};

// Presses the case's key once on the editor (placed and settled before, unmeasured); the time
// from the key to its final paint in ms, negative on a failure (with the error set).
double pressOnce(benchmark::State &state, Editor &e, Case c)
{
    e.place(c);
    settle(e.idle);
    const qint64 before = e.observed(c);
    double ms;
    {
        PaintWatch watch(*e.painted, [&] { return e.observed(c) != before && e.screenColoured(); });
        postKey(e.window, keyOf(c));
        ms = watch.waitForFinalPaint();
    }
    if (ms < 0) {
        state.SkipWithError("the key's final paint never came");
        return ms;
    }
    return ms;
}

struct Sums {
    double field = 0;
    double scintilla = 0;
    double worst = 0;
    int runs = 0;
    void report(benchmark::State &state) const
    {
        const double mean = runs ? field / runs : 0;
        state.counters["ms"] = mean;
        state.counters["worst_ms"] = worst;
        state.counters["goal_ms"] = kGoalMs;
        state.counters["goal_met"] = runs && mean < kGoalMs ? 1 : 0;
        if (scintilla > 0) {
            state.counters["qscintilla_ms"] = scintilla / runs;
            state.counters["x_qscintilla"] = field / scintilla;
        }
    }
};

// -- the field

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

// No line on screen waits for the highlighter.
bool fieldScreenColoured(CodeEditField &f)
{
    const DataRange &visible = f.VisibleLineRange();
    const LineIndex first = visible.Offset();
    const LineIndex last = first + std::max<qint64>(f.MaxVisibleLines(), visible.Length());

    for (const DataRange &r : f.modifiedLines().ranges()) {
        if (r.Offset() <= last && r.Offset() + r.Length() > first)
            return false;
    }
    for (LineIndex i = first; i <= last && i < f.LineCount(); ++i) {
        const TextLinePtr line = f.lines().getLine(i);
        if (line && line->Length() > 0 && !line->isHighlighted())
            return false;
    }
    return true;
}

Editor fieldEditor(CodeEditField &f)
{
    Editor e;
    e.window = &f;
    e.painted = &f;
    e.place = [&f](Case c) { placeField(f, c); };
    e.observed = [&f](Case c) { return scrolls(c) ? f.ScrollPosition() : f.TextLength(); };
    e.screenColoured = [&f] { return fieldScreenColoured(f); };
    e.idle = [&f] { return !f.HighLighterTaskBusy(); };
    e.restore = [&f](Case c) {
        if (scrolls(c))
            f.setScrollPosition(0);
        else
            f.Undo();
    };
    return e;
}

#ifdef QB_HAVE_QSCINTILLA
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

Editor scintillaEditor(QsciScintilla &s)
{
    // End scrolls to the end and leaves the caret, as it does in the field.
    s.SendScintilla(QsciScintillaBase::SCI_ASSIGNCMDKEY, QsciScintillaBase::SCK_END, QsciScintillaBase::SCI_SCROLLTOEND);
    Editor e;
    e.window = &s;
    e.painted = s.viewport();
    e.place = [&s](Case c) { placeScintilla(s, c); };
    e.observed = [&s](Case c) { return qint64(scrolls(c) ? s.firstVisibleLine() : s.length()); };
    // Its lexer styles what a paint shows within that paint.
    e.screenColoured = [] { return true; };
    e.idle = [] { return true; };
    e.restore = [&s](Case c) {
        if (scrolls(c))
            s.setFirstVisibleLine(0);
        else
            s.undo();
    };
    return e;
}
#endif

// Each iteration presses the case's key on the field and then on QScintilla (when there is
// one), each prepared first by load (when set) or put back after by its restore; the field's
// time is the iteration's.
void pressInTurns(benchmark::State &state, Case c, Editor &field, Editor *reference,
                  const std::function<void(Editor &)> &load)
{
    Sums sums;
    for (auto _ : state) {
        double ms[2] = {0, 0};
        Editor *editors[2] = {&field, reference};
        for (int i = 0; i < 2 && editors[i]; ++i) {
            if (load)
                load(*editors[i]);
            ms[i] = pressOnce(state, *editors[i], c);
            if (ms[i] < 0)
                break;
            if (!load)
                editors[i]->restore(c);
        }
        if (ms[0] < 0 || ms[1] < 0)
            break;
        state.SetIterationTime(ms[0] / 1000);
        sums.field += ms[0];
        sums.scintilla += ms[1];
        sums.worst = std::max(sums.worst, ms[0]);
        ++sums.runs;
    }
    settle(field.idle);
    sums.report(state);
}

// Presses the case's key in turns on the coloured field and on QScintilla (when there is one)
// holding the same text, both shown for the run.
#ifdef QB_HAVE_QSCINTILLA
void pressOnShown(benchmark::State &state, Case c, CodeEditField &f, QsciScintilla &s)
#else
void pressOnShown(benchmark::State &state, Case c, CodeEditField &f)
#endif
{
    showExposed(f);
    Editor field = fieldEditor(f);
    Editor *reference = nullptr;
#ifdef QB_HAVE_QSCINTILLA
    showExposed(s);
    Editor scintilla = scintillaEditor(s);
    reference = &scintilla;
#endif
    pressInTurns(state, c, field, reference, nullptr);
    f.hide();
#ifdef QB_HAVE_QSCINTILLA
    s.hide();
#endif
}

void BM_FieldKeyToPaintedView(benchmark::State &state)
{
    CodeEditField &f = editorclip::colouredField();
#ifdef QB_HAVE_QSCINTILLA
    pressOnShown(state, Case(state.range(0)), f, editorclip::colouredScintilla());
#else
    pressOnShown(state, Case(state.range(0)), f);
#endif
    state.counters["lines"] = double(f.LineCount());
}

void cases(benchmark::internal::Benchmark *b)
{
    b->ArgName("case");
    for (int c = int(Case::TypeStart); c <= int(Case::End); ++c)
        b->Arg(c);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FieldKeyToPaintedView)->Apply(cases);

void BM_FieldKeyInALongLine(benchmark::State &state)
{
    CodeEditField &f = editorclip::colouredLongLineField();
#ifdef QB_HAVE_QSCINTILLA
    pressOnShown(state, Case::TypeMiddle, f, editorclip::colouredLongLineScintilla());
#else
    pressOnShown(state, Case::TypeMiddle, f);
#endif
    state.counters["line_characters"] = double(f.lines().getLine(f.LineCount() / 2)->Length());
}
BENCHMARK(BM_FieldKeyInALongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FieldKeyInALongLineOfWords(benchmark::State &state)
{
    CodeEditField &f = editorclip::colouredLongLineOfWordsField(state.range(0) == 1);
#ifdef QB_HAVE_QSCINTILLA
    pressOnShown(state, Case::TypeMiddle, f, editorclip::colouredLongLineOfWordsScintilla());
#else
    pressOnShown(state, Case::TypeMiddle, f);
#endif
    state.counters["line_characters"] = double(f.lines().getLine(f.LineCount() / 2)->Length());
}
// Argument: the field's font (0 the XML view's fixed-pitch font, 1 a proportional one).
BENCHMARK(BM_FieldKeyInALongLineOfWords)->ArgName("font")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The line of words loaded into a shown field in the source view's set-up, beside QScintilla
// loading the same text: the clock runs from the load to the first repaint of the window that
// shows the long line coloured (coloured_ms), and on to the moment the field has nothing left to
// do (settled_ms: the colouring done, the indentation slices run, the longest line's estimated
// widths measured); meanwhile a zero timer that stands for the user's events records the longest
// an event waited (longest_wait_ms; goal: at most 100). Each iteration loads anew.
void BM_FieldOpenALongLineOfWords(benchmark::State &state)
{
    const bool proportional = state.range(0) == 1;
    const QString &text = editorclip::longLineOfWordsText();
    std::unique_ptr<CodeEditField> f = xmlViewField(editorclip::Width, editorclip::Height);
    if (proportional)
        f->setTextFont(editorclip::proportionalFont());
    showExposed(*f);
#ifdef QB_HAVE_QSCINTILLA
    std::unique_ptr<QsciScintilla> s = editorclip::newScintilla();
    showExposed(*s);
#endif
    std::vector<double> coloured, settled, waits, scintilla;
    for (auto _ : state) {
        f->setText(QString());
        settle([&] { return !f->HighLighterTaskBusy(); });
        // The longest wait of a queued event: a zero timer's longest gap between two firings.
        QElapsedTimer gap;
        double longest = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        const LineIndex longLine = 2;
        double colouredMs = -1;
        {
            PaintWatch watch(*f, [&] {
                const TextLinePtr line = f->lines().getLine(longLine);
                return line && line->isHighlighted() && !f->HighLighterTaskBusy();
            });
            QElapsedTimer clock;
            clock.start();
            gap.start();
            tick.start();
            f->setText(text);
            colouredMs = watch.waitForFinalPaint();
            // The zero timer keeps the loop busy: done is waited for alone.
            waitForEvents([&] {
                const TextLinePtr line = f->lines().getLine(longLine);
                return !f->HighLighterTaskBusy() && line && !line->hasEstimatedWidths();
            }, 60000);
            settled.push_back(double(clock.nsecsElapsed()) / 1e6);
            tick.stop();
            settle([&] { return !f->HighLighterTaskBusy(); }); // the indentation slices, unmeasured
        }
        if (colouredMs < 0) {
            state.SkipWithError("the long line never showed coloured");
            return;
        }
        coloured.push_back(colouredMs);
        waits.push_back(longest);
        state.SetIterationTime(colouredMs / 1000);
#ifdef QB_HAVE_QSCINTILLA
        s->setText(QString());
        settle([] { return true; });
        {
            PaintWatch watch(*s->viewport(), [] { return true; });
            s->setText(text); // its load holds the window until it is done
            scintilla.push_back(watch.waitForFinalPaint());
        }
#endif
    }
    state.counters["coloured_ms"] = medianOf(coloured);
    state.counters["settled_ms"] = medianOf(settled);
    state.counters["longest_wait_ms"] = *std::max_element(waits.begin(), waits.end());
    state.counters["median_longest_wait_ms"] = medianOf(waits);
    state.counters["goal_met"] = *std::max_element(waits.begin(), waits.end()) <= 100 ? 1 : 0;
    if (!scintilla.empty())
        state.counters["qscintilla_ms"] = medianOf(scintilla);
    state.SetLabel(proportional ? "a proportional font; clock: the load to the window's repaint that shows the line coloured"
                                : "the XML view's font; clock: the load to the window's repaint that shows the line coloured");
}
BENCHMARK(BM_FieldOpenALongLineOfWords)->ArgName("font")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The first key after a load: each iteration loads the text anew into both editors (coloured
// and settled, unmeasured), then types one character where the case says.
void BM_FieldFirstKeyAfterLoad(benchmark::State &state)
{
    const QString text = editorclip::firstLines(int(state.range(1)));
    std::unique_ptr<CodeEditField> f = xmlViewField(editorclip::Width, editorclip::Height);
    showExposed(*f);
    Editor field = fieldEditor(*f);
    Editor *reference = nullptr;
#ifdef QB_HAVE_QSCINTILLA
    std::unique_ptr<QsciScintilla> s = editorclip::newScintilla();
    showExposed(*s);
    Editor scintilla = scintillaEditor(*s);
    reference = &scintilla;
#endif
    pressInTurns(state, Case(state.range(0)), field, reference, [&](Editor &e) {
        if (&e == &field) {
            f->setText(text);
            settle(field.idle);
        }
#ifdef QB_HAVE_QSCINTILLA
        if (&e == &scintilla) {
            s->setText(text);
            s->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        }
#endif
    });
    state.counters["lines"] = double(f->LineCount());
}
BENCHMARK(BM_FieldFirstKeyAfterLoad)
    ->ArgNames({"case", "lines"})
    ->ArgsProduct({{int(Case::TypeStart), int(Case::TypeMiddle), int(Case::TypeEnd)}, {100000, 200000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
