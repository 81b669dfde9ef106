// Syntax highlighting on the big clip: the highlighter colours every line of the ~10 MB script
// document with the source view's definition; the same with the real thread and its scheduler;
// each beside QScintilla's XML lexer colouring the same text, in pairs in turn (when Debian's
// QScintilla is installed), reporting x_qscintilla (ours over the lexer: the median of the pairs'
// ratios of wall time, with _min, _max and _sums), x_qscintilla_cpu (the sums by processor time)
// and goal_met (the median within 0.8). Also a clip with one 1 MB line (a theme's preview
// picture), reporting the longest single step between two yields, and reading the definition
// from its XML.
#include "BenchSupport.h"
#include "editor/GapBuffer.h"
#include "editor/HighlightDefinition.h"
#include "editor/LineHighlighter.h"
#include "editor/LineManager.h"
#include "editor/Message.h"
#include "editor/MessageCenter.h"
#include "editor/MessageReceiver.h"
#include "editor/ModifiedLineRangeManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#endif

namespace {

std::shared_ptr<HighlightDefinition> loadDefinition()
{
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(sourceViewDefinition()))
        qFatal("The source view's definition did not load");
    return definition;
}

// A field as the highlighter sees it, over a loaded text, with one screen of 40 lines.
class BenchField : public HighlighterHost {
public:
    explicit BenchField(const QString &text) : lines(buffer, 4)
    {
        buffer.setText(text);
        lines.setText(buffer.Length());
    }
    LineManager &private_lines() override { return lines; }
    GapBuffer &TextStorage() override { return buffer; }
    ModifiedLineRangeManager &changedLines() override { return changed; }
    DataRange VisibleLineRange() const override { return DataRange(0, 40); }
    qint64 MaxVisibleLines() const override { return 40; }
    bool EnableLineFoldings() const override { return false; }
    void InvalidateLine(LineIndex) override {}

    GapBuffer buffer;
    LineManager lines;
    ModifiedLineRangeManager changed;
};

// Runs the thread's body on the main stack (its yields do nothing there): the work alone.
class DirectHighlighter : public LineHighlighter {
public:
    using LineHighlighter::LineHighlighter;
    void runNow() { Event_Run(); }
};

// Times the steps between two lines reported: with the body run directly, one line's work.
class StepTimer : public MessageReceiver {
public:
    explicit StepTimer(const void *highlighter)
    {
        MessageCenter::registerForMessage(this, highlighter);
        clock.start();
    }
    ~StepTimer() override { MessageCenter::unregisterReceiver(this); }
    void receiveMessage(Message &message) override
    {
        if (message.Info(1).toInt() != 1)
            return;
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

const QString &scriptText()
{
    static const QString text = QString::fromUtf8(scriptDocument());
    return text;
}

// Our colouring over QScintilla's lexer colouring the same text: the goal.
constexpr double kGoalOverLexer = 0.8;

// QScintilla's XML lexer over the script document, timed one whole colouring at a time; or
// nothing without QScintilla.
class LexerReference {
public:
    LexerReference()
    {
#ifdef QB_HAVE_QSCINTILLA
        m_editor = std::make_unique<QsciScintilla>();
        m_editor->setLexer(&m_lexer);
        m_editor->setText(scriptText());
#endif
    }
    ~LexerReference()
    {
#ifdef QB_HAVE_QSCINTILLA
        m_editor->setLexer(nullptr);
#endif
    }
    // The benchmark's one iteration: kPairs pairs, each the work and the lexer colouring the
    // whole text anew one right after the other, in turn the lexer first and the work first, so
    // that neither always runs on what the other left in the caches. Both are timed by the wall
    // clock and by this thread's processor time (the same work less what other processes of a
    // shared machine took from it). Reports x_qscintilla, the median of the pairs' ratios (wall),
    // with x_qscintilla_min, _max and _sums (the ratio of the sums), x_qscintilla_cpu (of the
    // sums), and goal_met on the median; the benchmark's time is the work's mean.
    static constexpr int kPairs = 11;
    void pairs(benchmark::State &state, const std::function<void()> &work)
    {
        Times own;
        Times lexer;
        PairRatios ratios;
        for (auto _ : state) {
            for (int pair = 0; pair < kPairs; ++pair) {
                const bool workFirst = pair % 2 == 1;
                const double ownFirst = workFirst ? own.add(work) : 0;
                const double lexed = colourWithLexer(lexer);
                const double ours = workFirst ? ownFirst : own.add(work);
                if (lexed > 0)
                    ratios.ratios.push_back(ours / lexed);
            }
            state.SetIterationTime(own.wall / kPairs);
        }
        state.counters["pairs"] = kPairs;
        if (lexer.wall > 0) {
            state.counters["qscintilla_ms"] = 1000 * lexer.wall / kPairs;
            ratios.report(state, "x_qscintilla");
            state.counters["x_qscintilla_sums"] = own.wall / lexer.wall;
            state.counters["x_qscintilla_cpu"] = own.cpu / lexer.cpu;
            state.counters["goal"] = kGoalOverLexer;
            state.counters["goal_met"] = medianOf(ratios.ratios) <= kGoalOverLexer ? 1 : 0;
        }
    }

private:
    struct Times;
    // The lexer colouring the whole text anew; its wall time, 0 without QScintilla.
    double colourWithLexer(Times &lexer)
    {
#ifdef QB_HAVE_QSCINTILLA
        return lexer.add([this] {
            m_editor->SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
            m_editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
            benchmark::DoNotOptimize(m_editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
        });
#else
        (void)lexer;
        return 0;
#endif
    }
    struct Times {
        double wall = 0; // seconds, summed
        double cpu = 0;
        // Runs the work; its wall time in seconds.
        double add(const std::function<void()> &work)
        {
            const double cpuBefore = threadSeconds();
            QElapsedTimer clock;
            clock.start();
            work();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            wall += seconds;
            cpu += threadSeconds() - cpuBefore;
            return seconds;
        }
        static double threadSeconds()
        {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
        }
    };
#ifdef QB_HAVE_QSCINTILLA
    QsciLexerXML m_lexer;
    std::unique_ptr<QsciScintilla> m_editor;
#endif
};

// Each measured in a process of its own (measuredInProcessOfItsOwn): run after the benchmarks
// that show the main window and list a history of 100,000 clips, the colouring's many small
// blocks came from a heap those left fragmented and its turns shared the event loop with their
// windows, and the same colouring measured 0.80 of the lexer instead of 0.67 alone.
void BM_HighlightScriptDocument(benchmark::State &state)
{
    if (measuredInProcessOfItsOwn(state, QStringLiteral("BM_HighlightScriptDocument/")))
        return;
    auto field = std::make_shared<BenchField>(scriptText());
    DirectHighlighter highlighter(field, loadDefinition());
    LexerReference lexer;
    // The line objects are made on the first run, as they are when the clip is first shown;
    // the runs measured colour the whole text again, as a new definition or colours do.
    QElapsedTimer first;
    first.start();
    field->changed.AddRange(0, field->lines.Count());
    highlighter.runNow();
    state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
    lexer.pairs(state, [&] {
        field->changed.AddRange(0, field->lines.Count());
        highlighter.runNow();
    });
    state.counters["lines"] = double(field->lines.Count());
    state.SetBytesProcessed(state.iterations() * LexerReference::kPairs * scriptDocument().size());
    MessageCenter::resetForTesting();
}
BENCHMARK(BM_HighlightScriptDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The lines alone, each from the context the line before ends in: the definition's work without
// the thread's bookkeeping (changed-line list, lines lock, messages).
void BM_HighlightScriptLinesOnly(benchmark::State &state)
{
    auto field = std::make_shared<BenchField>(scriptText());
    const std::shared_ptr<HighlightDefinition> definition = loadDefinition();
    std::vector<TextLinePtr> lines;
    for (LineIndex i = 0; i < field->lines.Count(); ++i)
        lines.push_back(field->lines.getLine(i));
    for (auto _ : state) {
        HighlightContextPtr context;
        for (const TextLinePtr &line : lines)
            context = line->Highlight(definition.get(), field->buffer, context, 0);
    }
    state.SetBytesProcessed(state.iterations() * scriptDocument().size());
}
BENCHMARK(BM_HighlightScriptLinesOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same through the real thread: fibers, the scheduler's turns and the event loop. The clock
// runs from the colouring's start (Run) until the thread has ended; the first run, which makes
// the line objects as the clip's first showing does, is first_ms and outside the pairs.
void BM_HighlightScriptDocumentThread(benchmark::State &state)
{
    if (measuredInProcessOfItsOwn(state, QStringLiteral("BM_HighlightScriptDocumentThread")))
        return;
    auto field = std::make_shared<BenchField>(scriptText());
    LineHighlighter highlighter(field, loadDefinition());
    LexerReference lexer;
    const auto colour = [&] {
        field->changed.AddRange(0, field->lines.Count());
        highlighter.Run();
        while (highlighter.isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    QElapsedTimer first;
    first.start();
    colour();
    state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
    lexer.pairs(state, colour);
    state.SetBytesProcessed(state.iterations() * LexerReference::kPairs * scriptDocument().size());
    MessageCenter::resetForTesting();
}
BENCHMARK(BM_HighlightScriptDocumentThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A theme clip whose preview picture is one line of 1 MB of base64 between short lines.
QString longLineClip()
{
    QString picture;
    picture.reserve(1024 * 1024 + 64);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    quint32 x = 12345;
    while (picture.size() < 1024 * 1024) {
        x = x * 1103515245 + 12345;
        picture += alphabet.at(int((x >> 16) % 64));
    }
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">\n\t<Theme name=\"Preview\" id=\"1\">\n\t\t<PreviewImage>") +
           picture + QStringLiteral("</PreviewImage>\n\t\t<CSS>/* the theme */ a { b: c; }</CSS>\n\t</Theme>\n</fmxmlsnippet>\n");
}

void BM_HighlightOneMegabyteLine(benchmark::State &state)
{
    auto field = std::make_shared<BenchField>(longLineClip());
    DirectHighlighter highlighter(field, loadDefinition());
    qint64 longest = 0;
    for (auto _ : state) {
        StepTimer steps(&highlighter);
        field->changed.AddRange(0, field->lines.Count());
        highlighter.runNow();
        longest = std::max(longest, steps.longest);
    }
    state.counters["longest_step_ms"] = double(longest) / 1e6;
    state.SetBytesProcessed(state.iterations() * 1024 * 1024);
    MessageCenter::resetForTesting();
}
BENCHMARK(BM_HighlightOneMegabyteLine)->Unit(benchmark::kMillisecond);

void BM_LoadHighlightDefinition(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(loadDefinition());
}
BENCHMARK(BM_LoadHighlightDefinition)->Unit(benchmark::kMicrosecond);

} // namespace
