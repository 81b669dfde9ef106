// Helpers shared by the benchmark files.
#pragma once

#include "StepWorld.h"

class CodeEditField;

#include <QByteArray>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <sched.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

// Makes the home the one of the stores and the preferences from here on, as a start in it would:
// the history store closed (it reopens there on its next use) and the preferences read from
// there. A benchmark that keeps its state in a home of its own calls it before each use, so a run
// of every benchmark measures each in its own home, whatever ran before it.
void enterBenchHome(const BenchHome &home);

// Runs the event loop, waiting for its events, until done() holds or timeoutMs have passed;
// answers done(). (processEvents with a time does not wait: it returns once nothing is pending.)
bool waitForEvents(const std::function<bool()> &done, int timeoutMs);

// Shows the widget and runs the event loop until its window can paint (30 s at most).
inline void showExposed(QWidget &widget)
{
    widget.show();
    (void)waitForEvents([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }, 30000);
    QCoreApplication::processEvents();
}

// A ~10 MB FileMaker script document (about 280,000 lines), indented as tools save it: the big
// clip every hot path is measured on. Built once per run.
inline QByteArray makeScriptDocument()
{
    QByteArray xml;
    xml.reserve(11 * 1024 * 1024);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fmxmlsnippet type=\"FMObjectList\">\n";
    int step = 0;
    for (int script = 0; xml.size() < 10 * 1024 * 1024; ++script) {
        const QByteArray n = QByteArray::number(script);
        xml += "\t<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"" + n + "\" name=\"Script " + n + "\">\n";
        for (int i = 0; i < 100; ++i, ++step) {
            const QByteArray s = QByteArray::number(step);
            switch (i % 4) {
            case 0:
                xml += "\t\t<Step enable=\"True\" id=\"89\" name=\"# (comment)\">\n\t\t\t<Text>Comment number " + s +
                       " with &amp; and &lt;markup&gt;</Text>\n\t\t</Step>\n";
                break;
            case 1:
                xml += "\t\t<Step enable=\"True\" id=\"141\" name=\"Set Variable\">\n\t\t\t<Value>\n"
                       "\t\t\t\t<Calculation><![CDATA[Let ( [ a = " + s + " ; b = Get ( ScriptParameter ) ] ; "
                       "If ( a < b ; \"x\" ; \"y\" ) )]]></Calculation>\n\t\t\t</Value>\n"
                       "\t\t\t<Repetition>\n\t\t\t\t<Calculation><![CDATA[1]]></Calculation>\n\t\t\t</Repetition>\n"
                       "\t\t\t<Name>$var" + s + "</Name>\n\t\t</Step>\n";
                break;
            case 2:
                xml += "\t\t<Step enable=\"False\" id=\"68\" name=\"If\">\n\t\t\t<Calculation><![CDATA[$var" + s +
                       " = 1]]></Calculation>\n\t\t</Step>\n";
                break;
            default:
                xml += "\t\t<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>\n";
                break;
            }
        }
        xml += "\t</Script>\n";
    }
    xml += "</fmxmlsnippet>\n";
    return xml;
}

inline const QByteArray &scriptDocument()
{
    static const QByteArray xml = makeScriptDocument();
    return xml;
}

// The FileMaker XML of a ~10 MB script clip: scripts of 100 steps each (comments with entities,
// Set Variable steps with a calculation, End If), the size the program must handle.
inline QString makeScriptClipXml()
{
    QString xml;
    xml.reserve(11 * 1024 * 1024);
    xml += QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    int step = 0;
    for (int script = 0; xml.size() < 10 * 1024 * 1024; ++script) {
        xml += QStringLiteral("<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"%1\" name=\"Script %1\">").arg(script);
        for (int i = 0; i < 100; ++i, ++step) {
            switch (i % 3) {
            case 0:
                xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Comment %1 with &amp; and "
                                      "&lt;markup&gt;</Text></Step>")
                           .arg(step);
                break;
            case 1:
                xml += QStringLiteral("<Step enable=\"True\" id=\"141\" name=\"Set Variable\"><Value><Calculation><![CDATA[Let "
                                      "( [ a = %1 ; b = Get ( ScriptParameter ) ] ; If ( a < b ; \"x\" ; \"y\" ) )]]>"
                                      "</Calculation></Value><Name>$var%1</Name></Step>")
                           .arg(step);
                break;
            default:
                xml += QStringLiteral("<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>");
                break;
            }
        }
        xml += QStringLiteral("</Script>");
    }
    xml += QStringLiteral("</fmxmlsnippet>");
    return xml;
}

// Short words, as a long comment or a pasted text holds them, to `characters` characters.
inline QString wordsOfLength(qsizetype characters)
{
    static const QString words = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod "
                                                "tempor incididunt ut labore et dolore magna aliqua ");
    QString text;
    text.reserve(characters + words.size());
    while (text.size() < characters)
        text += words;
    text.truncate(characters);
    return text;
}

// The FileMaker XML of a script-step clip whose one step is a comment of 5,000,000 characters of
// short words: one line of the XML view.
inline QString makeLongCommentStepXml()
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>") +
           wordsOfLength(5'000'000) + QStringLiteral("</Text></Step></fmxmlsnippet>");
}

// A command-line program run as a whole process, for the reference measurements beside the
// program's own (xmllint, sqlite3): its output goes to /dev/null.
// Starts the program (the first argument; a bare name is looked up in PATH) with its output and
// errors thrown away, in the environment given (this process's when none); 0 when it did not start.
pid_t spawnQuietly(const QStringList &arguments, char *const environment[] = nullptr);

struct ProcessRun {
    bool ok = false;        // started and exited with status 0
    double seconds = 0;     // wall-clock time from start to exit
    long peakKilobytes = 0; // the program's peak resident size (its high-water mark, read while it runs)
};
ProcessRun runProcess(const QStringList &arguments);
// The same with the program on the cores given (this thread takes them while it starts it, and
// the program keeps them).
ProcessRun runProcess(const QStringList &arguments, const cpu_set_t &cores);

// The peak resident size of a program's whole run, exact: the program is started by
// /usr/bin/time, a small process of its own, and its peak is the one the system keeps for it
// when it ends (runProcess samples the peak while the program runs, since a child started
// straight from this process inherits this process's peak). 0 when it did not run.
long processPeakKilobytes(const QStringList &arguments);

// The peak resident size that a piece of work adds to this process: the peak is reset before
// it (Linux's clear_refs) and read after it, less the resident size before. 0 where the
// system cannot tell.
long addedPeakKilobytes(const std::function<void()> &work);

// What a process's memory does depends on what ran in it before: blocks earlier benchmarks
// left free are reused instead of touched anew, and their windows and timers keep allocating
// beside the work. A benchmark of memory that calls this first is measured as it is when run
// alone: this executable runs it (the one benchmark the filter names, one repetition) in a new
// process, and the benchmark here reports that run's counters and label. False in that new
// process, where the benchmark goes on to measure; true here once the state is filled (or
// skipped with the reason the run failed).
bool measuredInProcessOfItsOwn(benchmark::State &state, const QString &filter);

// The middle of a set of values (the mean of the two middle ones for an even count).
double medianOf(std::vector<double> values);

// Ratios of pairs, one a run: reported as their median with the smallest and largest.
struct PairRatios {
    std::vector<double> ratios;
    void report(benchmark::State &state, const std::string &name) const;
};

// A reference program (xmllint, sqlite3) measured beside the program's own work: every
// iteration runs the reference first, with the benchmark's timing paused, then times the work,
// so both see the same load of a shared machine. report() gives the counters x_<name> (the
// work's time as a multiple of the reference's, from the sums), <name>_ms (the reference's mean
// time) and <name>_peak_MB (its peak resident size).
// Iterations measured by iterateInTurn are pairs instead: x_<name> is then the median of the
// pairs' ratios, with x_<name>_min and x_<name>_max, and x_<name>_sums the ratio of the sums.
class PairedReference {
public:
    explicit PairedReference(QStringList arguments) : m_arguments(std::move(arguments)) {}
    // The reference runs on these cores (every core the benchmark may use by default).
    void setCores(const cpu_set_t &cores) { m_cores = cores; }
    // False, with the benchmark marked as skipped, when the reference did not run.
    bool iterate(benchmark::State &state, const std::function<void()> &work);
    // One pair: the reference and the work one right after the other, the reference first in
    // the first pair, the work first in the next, and so on in turn, so that neither side is
    // always the one that runs on what the other left behind. The work answers its own time in
    // seconds (what the benchmark's clock covers); the reference runs with the timing paused.
    bool iterateInTurn(benchmark::State &state, const std::function<double()> &work);
    void report(benchmark::State &state, const QString &name) const;
    [[nodiscard]] long referencePeakKilobytes() const { return m_peak; }
    // The work's mean time per iteration, in milliseconds (0 before the first).
    [[nodiscard]] double ownMilliseconds() const { return m_runs ? 1000.0 * m_own / m_runs : 0.0; }

private:
    QStringList m_arguments;
    std::optional<cpu_set_t> m_cores;
    double m_reference = 0; // seconds, summed
    double m_own = 0;
    int m_runs = 0;
    long m_peak = 0;
    PairRatios m_pairs; // iterateInTurn's
    // Runs the reference once with the timing paused and adds it up; false, with the benchmark
    // skipped, when it did not run.
    bool runReference(benchmark::State &state, ProcessRun &run);
};

// The in-process reference of a list: a statement stepped through sqlite3's C API on a read-only
// connection of its own, opened once (warm), each column's text read as the sqlite3 program
// reads it to print it.
struct sqlite3;
class SqliteSteps {
public:
    explicit SqliteSteps(const QString &file);
    SqliteSteps(const SqliteSteps &) = delete;
    SqliteSteps &operator=(const SqliteSteps &) = delete;
    ~SqliteSteps();

    // Prepares, steps and finalizes the statement once; false when it could not run.
    bool run(const QByteArray &sql);
    [[nodiscard]] double seconds() const { return m_seconds; }
    [[nodiscard]] double meanMilliseconds() const { return m_runs ? 1000.0 * m_seconds / m_runs : 0.0; }

private:
    sqlite3 *m_db = nullptr;
    double m_seconds = 0; // summed over the runs
    int m_runs = 0;
};

// Writes the bytes into a file of that name in the run's temporary folder (made once, removed at
// exit) and answers its path; the file a reference program reads.
QString writeBenchFile(const QString &name, const QByteArray &bytes);

// The source view's highlight definition for a clip without a type (the markers, the catch-all
// symbol rules and the six contexts, in the built-in dark colours), as XML, as the XML view
// generates it.
const QString &sourceViewDefinition();

// An editor field set up as the XML view sets it up (that definition, tab width 4, visual
// indentation kept for the whole text, folding, "Monaco" 12, line numbers), opened, width x
// height, repaints let through; no text yet.
std::unique_ptr<CodeEditField> xmlViewField(int width, int height);

// The FileMaker corpus folder, found as the tests find it (tests/common/CorpusFolder.h: the
// folder QB_CORPUS_DIR names, else the shared corpus beside the checkout, wherever the run
// starts); empty when it is not there. corpusMissing() says so, naming the folder looked in.
QString corpusFolder();
QString corpusMissing();

// Records each small FileMaker clip of the corpus (files up to 16 KiB with a known class) once
// through the history store, as the recorder saves them; answers their row ids.
QList<qint64> recordCorpusClips(const QString &corpus);
