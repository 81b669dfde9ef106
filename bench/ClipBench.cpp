// A 10 MB script-step clip (about 37,000 steps in FileMaker's own one-line form): classifying
// its text and constructing the clip from it, analysing it (the analyzer's fiber driven by the
// event loop until the clip reports it finished), the plain libxml2 parse of its bytes beside
// `xmllint --noout`, and the whole road of the recorder (parse, classify, analyse with every
// step rendered, free), as a whole process beside xmllint and warm in this process beside
// libxml2, so one run shows the time ratios and the peak memory of both.
#include "BenchSupport.h"
#include "clipboard/QBClipBoardObject.h"
#include "clips/ClipTools.h"
#include "clips/QBClip.h"
#include "toolkit/Memory.h"
#include "toolkit/RegEx.h"
#include "viewer/QBClipManipulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <malloc.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Blocks of If / Set Variable / comment / End If steps until the text reaches `bytes`.
const QString &scriptStepText(qsizetype bytes = 10 * 1024 * 1024)
{
    static const QString text = [bytes] {
        QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
        xml.reserve(bytes + 4096);
        for (int i = 0; xml.size() < bytes; ++i) {
            xml += QStringLiteral("<Step enable=\"True\" id=\"68\" name=\"If\"><Calculation><![CDATA[$count < %1]]></Calculation></Step>").arg(i);
            xml += QStringLiteral("<Step enable=\"True\" id=\"141\" name=\"Set Variable\"><Value><Calculation><![CDATA[$count + %1]]>"
                                  "</Calculation></Value><Repetition><Calculation><![CDATA[1]]></Calculation></Repetition>"
                                  "<Name>$count</Name></Step>").arg(i);
            xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Step block %1 of the benchmark</Text></Step>").arg(i);
            xml += QStringLiteral("<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>");
        }
        xml += QStringLiteral("</fmxmlsnippet>");
        return xml;
    }();
    return text;
}

void BM_ClassifyAndConstructClip(benchmark::State &state)
{
    const QString &text = scriptStepText();
    for (auto _ : state) {
        auto clip = std::make_shared<QBClip>();
        const bool installed = clip->setClipboard(text, false);
        benchmark::DoNotOptimize(installed);
        benchmark::DoNotOptimize(clip->clipType());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ClassifyAndConstructClip)->Unit(benchmark::kMillisecond);

void BM_AnalyseScriptStepClip(benchmark::State &state)
{
    ensureStepWorld(); // the steps are rendered, as the recorder's analysis renders them
    const QString &text = scriptStepText();
    auto clip = std::make_shared<QBClip>();
    if (!clip->setClipboard(text, false)) {
        state.SkipWithError("the benchmark clip was not accepted");
        return;
    }
    for (auto _ : state) {
        clip->updateClipObjects();
        while (!clip->isFinished)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(clip->clipObjects.size());
    }
    state.counters["steps"] = double(clip->clipObjects.size());
}
BENCHMARK(BM_AnalyseScriptStepClip)->Unit(benchmark::kMillisecond);

// The clip's text as the file the reference programs read (UTF-8, as on the pasteboard).
const QString &scriptStepFile()
{
    static const QString path = writeBenchFile(QStringLiteral("steps.xml"), scriptStepText().toUtf8());
    return path;
}

QStringList xmllintArguments()
{
    return {QStringLiteral("xmllint"), QStringLiteral("--noout"), scriptStepFile()};
}

// The parse alone: libxml2 on the same bytes, in this process, beside xmllint.
void BM_ScriptClipLibxmlParse(benchmark::State &state)
{
    const QByteArray bytes = scriptStepText().toUtf8();
    PairedReference xmllint(xmllintArguments());
    for (auto _ : state) {
        const bool ran = xmllint.iterate(state, [&bytes] {
            xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        });
        if (!ran)
            return;
    }
    xmllint.report(state, QStringLiteral("xmllint"));
}
BENCHMARK(BM_ScriptClipLibxmlParse)->Unit(benchmark::kMillisecond);

// What the recorder does with a new copy, in this process: the pasteboard's bytes made into a
// clip as the recorder makes one (parse and classify), analysed with every step rendered, and
// freed again.
void recordScriptClip(const QByteArray &bytes)
{
    QBClipBoardObject snapshot;
    snapshot.ClipboardFlavour = QStringLiteral("XMSS");
    snapshot.ClipboardContent = bytes;
    auto clip = std::make_shared<QBClip>();
    if (!snapshot.handContentTo(*clip, true))
        return;
    clip->updateClipObjects();
    while (!clip->isFinished)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    benchmark::DoNotOptimize(clip->clipInfo.size());
}

// The history's store as a reference: an empty database of the history file's schema (its tables
// and indexes as the program made them), into which the sqlite3 program inserts the clip's bytes
// as one row, the way the recorder's save stores them; the row goes again between runs.
class HistoryInsertReference {
public:
    HistoryInsertReference(const QString &historyFile, const QString &clipFile)
        : m_file(QDir::temp().filePath(QStringLiteral("quillbox-bench-insert-%1.sqlite").arg(QCoreApplication::applicationPid())))
    {
        QFile::remove(m_file);
        sqlite3 *history = nullptr;
        sqlite3 *reference = nullptr;
        if (sqlite3_open_v2(historyFile.toUtf8().constData(), &history, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_open(m_file.toUtf8().constData(), &reference) == SQLITE_OK) {
            sqlite3_stmt *schema = nullptr;
            const char *sql = "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                              "ORDER BY type = 'index'";
            m_ok = sqlite3_prepare_v2(history, sql, -1, &schema, nullptr) == SQLITE_OK;
            while (m_ok && sqlite3_step(schema) == SQLITE_ROW)
                m_ok = sqlite3_exec(reference, reinterpret_cast<const char *>(sqlite3_column_text(schema, 0)), nullptr,
                                    nullptr, nullptr) == SQLITE_OK;
            sqlite3_finalize(schema);
        }
        sqlite3_close(history);
        sqlite3_close(reference);
        QString quoted = clipFile;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        m_insert = {QStringLiteral("sqlite3"), m_file,
                    QStringLiteral("INSERT INTO cliphistory (class, data, comment, version, window, clipboardAsText, "
                                   "author, name, flag, unread, preview, timestamp) VALUES ('XMSS', readfile('%1'), '', "
                                   "'', '', '', '', 'Script Steps', 0, 1, '', datetime('now', 'localtime'))")
                        .arg(quoted)};
    }
    ~HistoryInsertReference() { QFile::remove(m_file); }

    [[nodiscard]] bool ok() const { return m_ok; }
    // The sqlite3 program's insert, as a whole process; then the row goes (not timed).
    ProcessRun insert()
    {
        const ProcessRun run = runProcess(m_insert);
        sqlite3 *reference = nullptr;
        if (sqlite3_open(m_file.toUtf8().constData(), &reference) == SQLITE_OK)
            sqlite3_exec(reference, "DELETE FROM cliphistory", nullptr, nullptr, nullptr);
        sqlite3_close(reference);
        return run;
    }

private:
    QString m_file;
    QStringList m_insert;
    bool m_ok = false;
};

// The rows that runs of the road leave in a history file: removed again, outside any clock.
class RoadRows {
public:
    explicit RoadRows(QString historyFile) : m_file(std::move(historyFile)), m_before(newest()) {}
    void drop() const
    {
        sqlite3 *history = nullptr;
        if (sqlite3_open(m_file.toUtf8().constData(), &history) == SQLITE_OK) {
            sqlite3_stmt *gone = nullptr;
            if (sqlite3_prepare_v2(history, "DELETE FROM cliphistory WHERE _K1_ID > ?", -1, &gone, nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(gone, 1, m_before);
                sqlite3_step(gone);
            }
            sqlite3_finalize(gone);
        }
        sqlite3_close(history);
    }

private:
    [[nodiscard]] qint64 newest() const
    {
        qint64 id = 0;
        sqlite3 *history = nullptr;
        if (QFile::exists(m_file)
            && sqlite3_open_v2(m_file.toUtf8().constData(), &history, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *max = nullptr;
            if (sqlite3_prepare_v2(history, "SELECT max(_K1_ID) FROM cliphistory", -1, &max, nullptr) == SQLITE_OK
                && sqlite3_step(max) == SQLITE_ROW)
                id = sqlite3_column_int64(max, 0);
            sqlite3_finalize(max);
        }
        sqlite3_close(history);
        return id;
    }

    QString m_file;
    qint64 m_before;
};

// The recorder's road compared like with like, both ways in one run.
// Whole process against whole process: quillbox_record_road (the road as a program of its own:
// start, read the file as pasteboard bytes, make the clip, analyse it, save it to the history
// with its text, as the recorder does, free it, end) beside its anchor: `xmllint --noout` on
// the same file plus the sqlite3 program inserting the same bytes into a table of the
// history's schema. The benchmark's clock covers the road's process alone, from its start to
// its exit (the anchor, the other roads and the rows' removal are outside it). Each iteration
// is one pair, the road and its anchor run one right after the other, in turn road first and
// anchor first, so that both see the same load, and the pairs run back to back;
// x_xmllint_sqlite3 is the median of the pairs' ratios, with _min and _max (goal: at most 1.5,
// goal_time, goal_met), and x_xmllint the median against xmllint alone; sqlite3_ms and xmllint_ms are the anchor's means.
// x_xmllint_peak is the road's whole peak resident size as a multiple of xmllint's;
// road_peak_MB and xmllint_peak_MB are the two peaks. The road is the
// recorder's when the analysis ends while the snapshot waits for the poll timer's hand-over
// tick: one insert with the text. x_xmllint_sqlite3_text_after (text_after_ms) is the
// recorder's other order, for an analysis that outlasts that wait: the insert at the tick,
// then the text stored into the row when the analysis ends. Each side's row leaves its file
// again outside the clock. The road the goals were set for is the one without the history
// (parse, classify, analyse and render): x_xmllint_nosave and x_xmllint_peak_nosave are its
// time and peak as multiples of xmllint's (nosave_ms, nosave_peak_MB); the peak's goal is at
// most 1.3 (goal_peak, goal_peak_met). These other roads run
// after all the pairs, in five rounds, each beside an anchor run of its own (medians again).
// Warm against warm, in this process, in the same rounds: the road (warm_ms) beside libxml2
// parsing the same bytes (libxml2_ms), each on memory its earlier rounds mapped (the road's
// tree keeps its large blocks for the next parse; malloc keeps what libxml2's tree freed);
// x_libxml2 is their ratio, warm_peak_MB what the road adds to this process's peak from a
// trimmed heap.
void BM_RecordScriptClip(benchmark::State &state)
{
    state.SetLabel("clock: the road's whole process, start to exit; x_xmllint_sqlite3: median of pairs, "
                   "road against xmllint --noout plus sqlite3 inserting the bytes, in turn");
    ensureStepWorld();
    const QByteArray bytes = scriptStepText().toUtf8();
    const QStringList road{QStringLiteral(QB_RECORD_ROAD), scriptStepFile()};
    const QStringList xmllint = xmllintArguments();
    const QStringList roadWithoutSave{road.at(0), QStringLiteral("--no-save"), road.at(1)};
    const QStringList roadTextAfter{road.at(0), QStringLiteral("--text-after"), road.at(1)};
    // The road's process inherits this process's data home; one run first leaves its strings
    // database there, as the program finds its own at every start after the first.
    const QString historyFile = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvenna/Quillbox 6/QuillboxClipDB");
    const RoadRows roadRows(historyFile);
    const auto dropRows = qScopeGuard([&roadRows] { roadRows.drop(); });
    if (!runProcess(road).ok) {
        state.SkipWithError("quillbox_record_road did not run");
        return;
    }
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    const auto restoreTrim = qScopeGuard([] { toolkit::keepFreedMemoryForReuse(); });
    xmlFreeDoc(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET));
    roadRows.drop();
    HistoryInsertReference store(historyFile, scriptStepFile());
    if (!store.ok()) {
        state.SkipWithError("the history's schema could not be copied for the sqlite3 reference");
        return;
    }
    double roadSeconds = 0, noSaveSeconds = 0, textAfterSeconds = 0, xmllintSeconds = 0, sqliteSeconds = 0, warmSeconds = 0, parseSeconds = 0;
    PairRatios withStore, againstXmllint, textAfterRatios, noSaveRatios;
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); };
    const auto failed = [&state](const ProcessRun &reference, const ProcessRun &inserted, bool roadsRan) {
        if (reference.ok && inserted.ok && roadsRan)
            return false;
        state.SkipWithError(!reference.ok ? "xmllint did not run"
                            : !inserted.ok ? "sqlite3 did not insert the clip"
                                           : "quillbox_record_road did not run");
        return true;
    };
    // The pairs, back to back: nothing else runs between them to leave the disk busy for one
    // side of the next pair.
    for (auto _ : state) {
        const bool roadFirst = withStore.ratios.size() % 2 == 1;
        ProcessRun own;
        if (roadFirst) {
            own = runProcess(road);
            state.PauseTiming();
            roadRows.drop();
        } else {
            state.PauseTiming();
        }
        const ProcessRun reference = runProcess(xmllint);
        const ProcessRun inserted = store.insert();
        if (!roadFirst) {
            state.ResumeTiming();
            own = runProcess(road);
            state.PauseTiming();
            roadRows.drop();
        }
        if (failed(reference, inserted, own.ok)) {
            state.ResumeTiming();
            return;
        }
        sqliteSeconds += inserted.seconds;
        roadSeconds += own.seconds;
        xmllintSeconds += reference.seconds;
        withStore.ratios.push_back(own.seconds / (reference.seconds + inserted.seconds));
        againstXmllint.ratios.push_back(own.seconds / reference.seconds);
        state.ResumeTiming();
    }
    // The other roads and the warm ones afterwards, each round beside an anchor of its own.
    constexpr int kOtherRounds = 5;
    for (int round = 0; round < kOtherRounds; ++round) {
        const bool roadsFirst = round % 2 == 1;
        ProcessRun unsaved, textAfter, reference, inserted;
        if (roadsFirst) {
            unsaved = runProcess(roadWithoutSave);
            textAfter = runProcess(roadTextAfter);
            roadRows.drop();
        }
        reference = runProcess(xmllint);
        inserted = store.insert();
        if (!roadsFirst) {
            unsaved = runProcess(roadWithoutSave);
            textAfter = runProcess(roadTextAfter);
            roadRows.drop();
        }
        if (failed(reference, inserted, unsaved.ok && textAfter.ok))
            return;
        noSaveSeconds += unsaved.seconds;
        textAfterSeconds += textAfter.seconds;
        textAfterRatios.ratios.push_back(textAfter.seconds / (reference.seconds + inserted.seconds));
        noSaveRatios.ratios.push_back(unsaved.seconds / reference.seconds);
        const auto warmStart = Clock::now();
        recordScriptClip(bytes);
        const auto parseStart = Clock::now();
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
        const auto parseEnd = Clock::now();
        warmSeconds += seconds(warmStart, parseStart);
        parseSeconds += seconds(parseStart, parseEnd);
    }
    const double runs = double(state.iterations());
    if (runs == 0 || xmllintSeconds <= 0 || parseSeconds <= 0)
        return;
    againstXmllint.report(state, "x_xmllint");
    state.counters["sqlite3_ms"] = 1000.0 * sqliteSeconds / runs;
    withStore.report(state, "x_xmllint_sqlite3");
    state.counters["road_ms"] = 1000.0 * roadSeconds / runs;
    state.counters["text_after_ms"] = 1000.0 * textAfterSeconds / kOtherRounds;
    textAfterRatios.report(state, "x_xmllint_sqlite3_text_after");
    state.counters["nosave_ms"] = 1000.0 * noSaveSeconds / kOtherRounds;
    noSaveRatios.report(state, "x_xmllint_nosave");
    state.counters["goal_time"] = 1.5;
    state.counters["goal_met"] = medianOf(withStore.ratios) <= 1.5 ? 1 : 0;
    state.counters["xmllint_ms"] = 1000.0 * xmllintSeconds / runs;
    state.counters["pairs"] = runs;
    const long roadPeak = processPeakKilobytes(road);
    roadRows.drop();
    const long xmllintPeak = processPeakKilobytes(xmllint);
    state.counters["road_peak_MB"] = double(roadPeak) / 1024.0;
    state.counters["xmllint_peak_MB"] = double(xmllintPeak) / 1024.0;
    if (xmllintPeak > 0)
        state.counters["x_xmllint_peak"] = double(roadPeak) / double(xmllintPeak);
    state.counters["goal_peak"] = 1.3;
    const long noSavePeak = processPeakKilobytes(roadWithoutSave);
    state.counters["nosave_peak_MB"] = double(noSavePeak) / 1024.0;
    if (xmllintPeak > 0) {
        state.counters["x_xmllint_peak_nosave"] = double(noSavePeak) / double(xmllintPeak);
        // The peak's goal is the road's without the history, as the time's was set for it.
        state.counters["goal_peak_met"] = double(noSavePeak) / double(xmllintPeak) <= 1.3 ? 1 : 0;
    }
    state.counters["warm_ms"] = 1000.0 * warmSeconds / kOtherRounds;
    state.counters["libxml2_ms"] = 1000.0 * parseSeconds / kOtherRounds;
    state.counters["x_libxml2"] = warmSeconds / parseSeconds;
    state.counters["warm_peak_MB"] = double(addedPeakKilobytes([&bytes] { recordScriptClip(bytes); })) / 1024.0;
}
BENCHMARK(BM_RecordScriptClip)->Unit(benchmark::kMillisecond)->Iterations(11);

// Replace All in the XML view on the 10 MB clip, as the view runs it: the shown text goes back
// into the clip, the manipulator replaces in the clip's indented text and installs the result,
// and the view takes the new document indented. Beside it, replace_only_ms: the replacement
// alone on the same text (the part of the work the user asked for); x_replace is the ratio.
// Goal: the road within one indentation and two parses of the clip (x_replace under 40).
void BM_ReplaceAll10MB(benchmark::State &state)
{
    const QString &text = scriptStepText();
    const QString find = QStringLiteral("$count");
    const QString replacement = QStringLiteral("$total");
    double replaceOnlyMs = 0, roadMs = 0;
    qint64 replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The clip as the view opened it: the field shows its indented text.
        auto clip = std::make_shared<QBClip>();
        if (!clip->setClipboard(text, false)) {
            state.SkipWithError("the benchmark clip was not accepted");
            return;
        }
        QString shown = clip->clipBoardAsString();
        {
            toolkit::RegExOptions options;
            options.caseSensitive = true;
            toolkit::RegEx regex(QBClipManipulator::cleanup(find), options);
            regex.ReplacementPattern = QBClipManipulator::cleanup(replacement);
            QElapsedTimer timer;
            timer.start();
            qsizetype count = 0;
            benchmark::DoNotOptimize(regex.ReplaceAll(shown, &count).size());
            replaceOnlyMs += double(timer.nsecsElapsed()) / 1e6;
        }
        QBClipManipulator manipulator;
        manipulator.setClip(clip);
        state.ResumeTiming();

        QElapsedTimer road;
        road.start();
        if (!clip->setClipboard(shown, true)) {
            state.SkipWithError("the shown text was refused");
            return;
        }
        replaced = manipulator.replaceAll(find, replacement, false, false, false, false, false, true);
        shown = ClipTools::AutoIndent(clip->clipBoardAsClipBoardString());
        benchmark::DoNotOptimize(shown.size());
        roadMs += double(road.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        clip.reset(); // freed outside the timing, as the view keeps it
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["replacements"] = double(replaced);
    state.counters["replace_only_ms"] = n ? replaceOnlyMs / n : 0;
    state.counters["x_replace"] = replaceOnlyMs > 0 ? roadMs / replaceOnlyMs : 0;
}
BENCHMARK(BM_ReplaceAll10MB)->Unit(benchmark::kMillisecond);

// A 60 KB clip that declares a 1,000-character entity and uses it 2,400 times inside
// attributes (the clip that once took seconds on every road): refused on the clip-text road
// and shown as it came by the indentation, both in a few milliseconds at most.
void BM_HostileEntityClip(benchmark::State &state)
{
    QString uses;
    for (int i = 0; i < 40; ++i)
        uses += QStringLiteral("&e;");
    QString xml = QStringLiteral("<!DOCTYPE fmxmlsnippet [<!ENTITY e \"%1\">]><fmxmlsnippet type=\"FMObjectList\">")
                      .arg(QString(1000, u'x'));
    for (int i = 0; i < 60; ++i)
        xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"%1\"><Text>%2</Text></Step>").arg(uses).arg(i);
    xml += QStringLiteral("</fmxmlsnippet>");
    for (auto _ : state) {
        auto clip = std::make_shared<QBClip>();
        benchmark::DoNotOptimize(clip->setClipboard(xml, false));
        benchmark::DoNotOptimize(ClipTools::AutoIndent(xml).size());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_HostileEntityClip)->Unit(benchmark::kMicrosecond);

} // namespace
