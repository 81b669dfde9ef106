// IdleTick: what the program costs while the user does nothing. The program runs as a whole
// process with the main window showing the HISTORY list of 100,000 clips; once it has listed them
// all and fallen idle, the CPU time of all its threads over a stretch of seconds is read from its
// CPU-time clock (its CLOCK_PROCESS_CPUTIME_ID; not wall time, which follows the machine's load).
// Beside it, in the same run and over the same seconds, runs the bare Qt program of
// bench/reference: a window with one 40-row tree view and a timer that wakes it once a second,
// the least a program polling once a second can cost.
//
// Both are measured once what their start-up left running has ended (kSettleSeconds after idle).
// Counters: program_ms_per_s and bare_ms_per_s (CPU milliseconds per second), program_core_pct
// (the share of one core, the goal: under 0.05 %), goal_met, and x_bare (program over bare).
// Run it on the X server, where the user's program runs:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- ./quillbox_bench --benchmark_filter=IdleTick
// (in a session bus of its own, as on a desktop, where the program finds one).
#include "BenchSupport.h"
#include "ProgramRun.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "toolkit/Database.h"
#include "toolkit/Dictionary.h"

#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClips = 100000;
constexpr int kSecondsPerIteration = 10;
constexpr int kSettleSeconds = 35;
constexpr double kGoalCorePercent = 0.05;

// Runs work with the data folder (and so the stores and the preferences) in home, then puts the
// benchmark run's own back as it was: its environment, its preferences reloaded, its history
// store reopened where it was on its next use.
void inDataHome(const QString &home, const std::function<void()> &work)
{
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
    const bool hadPrefs = Prefs::prefsInitialized();
    QBHistory::shutdown();
    Prefs::DiscardStore();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    work();
    Prefs::SavePrefs();
    Prefs::DiscardStore();
    QBHistory::shutdown();
    qputenv("HOME", oldHome);
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
    if (hadPrefs)
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
}

// A home whose history holds kClips clips: the corpus's small FileMaker clips recorded once
// through the store, then the table copied onto itself until it is full, the copies spread over
// the past month, every fifth unread, every seventeenth a favourite, in fifty windows. Its user
// left the main window showing the HISTORY list. Answers what failed; empty when it is made.
QString makeHistoryHome(const QString &home)
{
    const QString corpus = corpusFolder();
    if (corpus.isEmpty())
        return corpusMissing();
    const QString database = home + QStringLiteral("/.local/share/Orvenna/Quillbox 6/") + QBHistory::kFileName;
    QString failure;
    inDataHome(home, [&] {
        ClipStoreRegistration::install();
        if (recordCorpusClips(corpus).isEmpty()) {
            failure = QStringLiteral("no clip of the corpus at %1 was recorded into the history at %2").arg(corpus, database);
            return;
        }
        toolkit::Database db;
        const auto failed = [&] {
            failure = QStringLiteral("the history at %1 could not be filled: %2").arg(database, db.error());
        };
        if (!db.open(database))
            return failed();
        toolkit::Transaction transaction(db);
        const QString columns = QStringLiteral("flag, unread, preview, window, timestamp, class, data, comment, version, "
                                               "clipboardAsText, listprefs, author, name");
        for (qint64 rows = db.scalar(QStringLiteral("SELECT count(*) FROM cliphistory")).toLongLong(); rows < kClips;
             rows = db.scalar(QStringLiteral("SELECT count(*) FROM cliphistory")).toLongLong()) {
            if (!db.execute(QStringLiteral("INSERT INTO cliphistory (%1) SELECT %1 FROM cliphistory ORDER BY _K1_ID LIMIT ?")
                                .arg(columns),
                            {qMin(rows, kClips - rows)}))
                return failed();
        }
        if (!db.execute(QStringLiteral("UPDATE cliphistory SET flag = (_K1_ID % 17 = 0), unread = (_K1_ID % 5 = 0), "
                                       "window = 'Window ' || (_K1_ID % 50), comment = 'comment ' || _K1_ID, "
                                       "timestamp = datetime('now', 'localtime', '-' || ((? - _K1_ID) / 3) || ' minutes')"),
                        {kClips}))
            return failed();
        if (!transaction.commit())
            return failed();
        toolkit::Dictionary selected;
        selected.setValue(QStringLiteral("HISTORY"), true);
        Prefs::SetPref(QStringLiteral("QBBrowserListBoxSelected"), QVariant::fromValue(selected));
    });
    return failure;
}

void BM_IdleTick(benchmark::State &state)
{
    if (!WatchedProgram::onXServer()) {
        state.SkipWithError("run it on the X server: QT_QPA_PLATFORM=xcb xvfb-run ...");
        return;
    }
    BenchHome programHome, bareHome;
    if (const QString failure = makeHistoryHome(programHome.path()); !failure.isEmpty()) {
        state.SkipWithError(failure.toStdString().c_str());
        return;
    }
    WatchedProgram program(QStringLiteral("quillbox"), programHome.path());
    WatchedProgram bare(QStringLiteral("quillbox_bare_window"), bareHome.path());
    // Listing 100,000 rows takes seconds on a loaded machine; idle is when that is over.
    if (!program.start() || !bare.start() || !bare.waitUntilIdle(60000) || !program.waitUntilIdle(180000)) {
        state.SkipWithError("the program or the bare program did not start and fall idle");
        return;
    }
    // What start-up leaves to end by itself ends first: Qt's pooled threads end 30 s after their
    // last task, the heap samples settle, the recorder takes in the clipboard as it is.
    QThread::sleep(kSettleSeconds);
    double programNs = 0, bareNs = 0, seconds = 0;
    for (auto _ : state) {
        const qint64 programBefore = program.cpuNanoseconds(), bareBefore = bare.cpuNanoseconds();
        QThread::sleep(kSecondsPerIteration);
        const double programSpent = double(program.cpuNanoseconds() - programBefore);
        programNs += programSpent;
        bareNs += double(bare.cpuNanoseconds() - bareBefore);
        seconds += kSecondsPerIteration;
        state.SetIterationTime(programSpent / 1e9); // the program's CPU time per stretch
    }
    if (!program.running() || !bare.running()) {
        state.SkipWithError("the program or the bare program ended while idle");
        return;
    }
    const double programMsPerSecond = programNs / 1e6 / seconds;
    const double bareMsPerSecond = bareNs / 1e6 / seconds;
    const double corePercent = programMsPerSecond / 1000 * 100;
    state.counters["program_ms_per_s"] = programMsPerSecond;
    state.counters["bare_ms_per_s"] = bareMsPerSecond;
    state.counters["program_core_pct"] = corePercent;
    state.counters["bare_core_pct"] = bareMsPerSecond / 1000 * 100;
    state.counters["goal_core_pct"] = kGoalCorePercent;
    state.counters["goal_met"] = corePercent < kGoalCorePercent ? 1 : 0;
    state.counters["x_bare"] = bareMsPerSecond > 0 ? programMsPerSecond / bareMsPerSecond : 0;
    state.counters["program_start_s"] = program.secondsToIdle();
    state.SetLabel("clock: CPU time of all the idle program's threads over 10 s, 35 s after its start fell idle");
}
BENCHMARK(BM_IdleTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
