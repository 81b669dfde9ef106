// The code editor's text model on the big clip: loading the ~10 MB script document into the gap
// buffer and the line table (beside QScintilla's setText of the same text, in the same run, when
// Debian's QScintilla is installed), typing and deleting one character at the start, the middle
// and the end, typing a Return, and finding the line of an offset. The load benchmarks report
// the memory the model takes (growth of the resident set) and the process's peak.
#include "BenchSupport.h"
#include "editor/GapBuffer.h"
#include "editor/LineManager.h"

#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#endif

namespace {

const QString &scriptText()
{
    static const QString text = QString::fromUtf8(scriptDocument());
    return text;
}

// A field's text model: the buffer and the table over it, loaded with the script document.
struct Model {
    GapBuffer buffer;
    LineManager lines{buffer, 4};
    Model()
    {
        buffer.setText(scriptText());
        lines.setText(buffer.Length());
    }
    // One edit as the editor makes it: the buffer first, then the table.
    void replace(TextPos offset, TextPos length, const QString &text)
    {
        buffer.replace(offset, length, text);
        lines.replace(offset, length, text, true);
    }
};

// Resident and peak memory of the process in MB, from /proc/self/status.
double statusMB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void reportMemory(benchmark::State &state, double rssBefore)
{
    state.counters["model_MB"] = statusMB("VmRSS:") - rssBefore;
    state.counters["peak_MB"] = statusMB("VmHWM:");
}

void BM_EditorLoadScript(benchmark::State &state)
{
    const QString &text = scriptText();
    const double before = statusMB("VmRSS:");
    auto model = std::make_unique<Model>();
    for (auto _ : state) {
        model->buffer.setText(text);
        model->lines.setText(model->buffer.Length());
        benchmark::DoNotOptimize(model->lines.Count());
    }
    reportMemory(state, before);
    state.counters["lines"] = double(model->lines.Count());
    state.SetBytesProcessed(state.iterations() * scriptDocument().size());
}
BENCHMARK(BM_EditorLoadScript)->Unit(benchmark::kMillisecond);

#ifdef QB_HAVE_QSCINTILLA
void BM_QScintillaSetText(benchmark::State &state)
{
    const QString &text = scriptText();
    const double before = statusMB("VmRSS:");
    auto editor = std::make_unique<QsciScintilla>();
    for (auto _ : state) {
        editor->setText(text);
        benchmark::DoNotOptimize(editor->lines());
    }
    reportMemory(state, before);
    state.counters["lines"] = double(editor->lines());
    state.SetBytesProcessed(state.iterations() * scriptDocument().size());
}
BENCHMARK(BM_QScintillaSetText)->Unit(benchmark::kMillisecond);
#endif

// Where an edit happens: 0 start, 1 middle, 2 end of the text.
TextPos placeOf(const Model &m, int where)
{
    return where == 0 ? 0 : where == 1 ? m.buffer.Length() / 2 : m.buffer.Length();
}

void BM_EditorTypeCharacter(benchmark::State &state)
{
    Model m;
    TextPos caret = placeOf(m, int(state.range(0)));
    m.replace(caret, 0, QStringLiteral("w")); // the first edit after a load grows the gap once
    ++caret;
    const QString letter = QStringLiteral("x");
    for (auto _ : state) {
        m.replace(caret, 0, letter);
        ++caret;
    }
}
BENCHMARK(BM_EditorTypeCharacter)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"at"})->Unit(benchmark::kMicrosecond);

void BM_EditorDeleteCharacter(benchmark::State &state)
{
    Model m;
    const int where = int(state.range(0));
    m.replace(placeOf(m, where) - (where == 2 ? 1 : 0), 1, QString());
    for (auto _ : state) {
        // Backspace: the character before the caret (at the start, the one after it).
        const TextPos caret = placeOf(m, where);
        const TextPos offset = where == 0 ? 0 : caret - 1;
        m.replace(offset, 1, QString());
    }
}
BENCHMARK(BM_EditorDeleteCharacter)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"at"})->Unit(benchmark::kMicrosecond);

void BM_EditorTypeReturn(benchmark::State &state)
{
    Model m;
    TextPos caret = m.buffer.Length() / 2;
    m.replace(caret, 0, QStringLiteral("w"));
    ++caret;
    const QString lineEnd = m.lines.lineEnding();
    for (auto _ : state) {
        m.replace(caret, 0, lineEnd);
        caret += lineEnd.size();
    }
    state.counters["lines"] = double(m.lines.Count());
}
BENCHMARK(BM_EditorTypeReturn)->Unit(benchmark::kMicrosecond);

void BM_EditorLineOfOffset(benchmark::State &state)
{
    Model m;
    QRandomGenerator rng(7);
    const TextPos length = m.buffer.Length();
    // An edit in the middle leaves a pending step in the line starts, as typing does.
    m.replace(length / 2, 0, QStringLiteral("w"));
    for (auto _ : state)
        benchmark::DoNotOptimize(m.lines.getLineNumberForOffset(TextPos(rng.bounded(int(length))), 0));
}
BENCHMARK(BM_EditorLineOfOffset)->Unit(benchmark::kMicrosecond);

} // namespace
