/*
 * Measures work for the benchmarks and sets up what they work on. Another program is started by
 * spawnQuietly and followed to its exit by waitForProcess, which gives its time and peak memory.
 * PairedReference runs such a program beside the benchmark's own work, adds up both times over the
 * iterations, and turns them into counters in report(), which therefore belongs after the loop.
 * Memory is read from the kernel's files under /proc or through the time command. The remaining
 * helpers switch the preferences and history to a bench home, fill that history from the corpus,
 * and build files, SQLite readers and an editor field.
 */
#include "BenchSupport.h"
#include "toolkit/Memory.h"
#include "common/CorpusFolder.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "clips/ClipTools.h"
#include "clips/QBHistoryClip.h"
#include "editor/CodeEditField.h"
#include "editor/HighlightDefinition.h"
#include "stores/QBHistory.h"
#include "viewer/QBColorSyntax.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include <sqlite3.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// POSIX leaves this declaration to the program; spawnQuietly hands it to the child when the caller
// gives no environment.
extern char **environ;

namespace {

// Takes the first word after the field's name: "VmHWM:   5120 kB" gives 5120. The colon is part of
// the match, so a longer name with the same beginning is not taken. The result is 0 when the file
// cannot be opened or lacks the field, as for a process that has already exited.
long statusKilobytes(const QString &file, const char *field)
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

} // namespace

// Returns the child's process id, or 0 when there is nothing to run or the start failed. The child
// belongs to the caller, who has to wait for it, or it stays behind as a zombie.
pid_t spawnQuietly(const QStringList &arguments, char *const environment[])
{
    if (arguments.isEmpty())
        return 0;
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    // These pointers reach into the byte arrays above, so that list is complete before the first
    // one is taken and has to outlive the spawn.
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    // The null pointer marks the end of the argument list; the spawn call gets no count.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment ? environment : environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

namespace {

// The run of a program started at the timer's start: its wall-clock time to its exit and its
// peak while it ran.
ProcessRun waitForProcess(pid_t pid, const QElapsedTimer &timer)
{
    ProcessRun run;
    if (pid <= 0)
        return run;
    // The peak is read from the running program (its own high-water mark since its exec):
    // the rusage of a child also counts the memory of this process, which it began as.
    int status = 0;
    const QString statusFile = QStringLiteral("/proc/%1/status").arg(pid);
    // Polls instead of blocking in waitpid, because the peak can be read only while the program is
    // alive. VmHWM never falls during a run, so the latest reading covers what came before it, and
    // the 0 read from an exited process is dropped by the max.
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0)
            return run;
        run.peakKilobytes = std::max(run.peakKilobytes, statusKilobytes(statusFile, "VmHWM"));
        // Keeps the polling from occupying a core. It is also the grain of the measured time,
        // since an exit is noticed at the next look.
        usleep(500);
    }
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    // A program ended by a signal or with a non-zero code is not ok, though its time and peak are
    // still filled in.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace

ProcessRun runProcess(const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    return waitForProcess(spawnQuietly(arguments), timer);
}

ProcessRun runProcess(const QStringList &arguments, const cpu_set_t &cores)
{
    cpu_set_t own;
    CPU_ZERO(&own);
    // The thread's own cores are read before they are changed, so there is something to restore.
    // If either call fails, the program runs on whatever cores the thread has and nothing is put
    // back.
    const bool pinned = sched_getaffinity(0, sizeof own, &own) == 0 && sched_setaffinity(0, sizeof cores, &cores) == 0;
    // The child takes this thread's cores as it is made; the thread has its own back at once.
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = spawnQuietly(arguments);
    if (pinned)
        sched_setaffinity(0, sizeof own, &own);
    return waitForProcess(pid, timer);
}

// Lets the time command report the peak resident size in kilobytes (%M), which the kernel keeps
// for the whole run, so no sampling is involved. The figure goes to a file because spawnQuietly
// sends both output streams to /dev/null. The time command passes on the program's exit code, so a
// failed program gives 0 here.
long processPeakKilobytes(const QStringList &arguments)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const QString report = dir.filePath(QStringLiteral("peak"));
    QStringList timed{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), report};
    timed += arguments;
    if (!runProcess(timed).ok)
        return 0;
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLong();
}

// Writing 5 to clear_refs sets the process's high-water mark back to its present resident size, so
// the mark read afterwards belongs to this work. With 40000 kB resident before and a mark of 52000
// kB after, the result is 12000. Without the reset the mark could stem from earlier work; the work
// is still run then, but the result is 0.
long addedPeakKilobytes(const std::function<void()> &work)
{
    toolkit::trimHeap(); // what earlier work freed does not hide this work's growth
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool canReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    // QFile buffers the write, and closing passes it to the kernel, so this has to come before the
    // first reading and the work.
    reset.close();
    const long before = statusKilobytes(QStringLiteral("/proc/self/status"), "VmRSS");
    work();
    if (!canReset)
        return 0;
    return std::max(0L, statusKilobytes(QStringLiteral("/proc/self/status"), "VmHWM") - before);
}

// Runs the reference with the benchmark's clock stopped, so its time does not count as the
// benchmark's. A failed run marks the benchmark as skipped and adds nothing to the sums.
bool PairedReference::runReference(benchmark::State &state, ProcessRun &run)
{
    state.PauseTiming();
    run = m_cores ? runProcess(m_arguments, *m_cores) : runProcess(m_arguments);
    // The clock has to run again before SkipWithError may be called below: the library does not
    // allow resuming a skipped benchmark.
    state.ResumeTiming();
    if (!run.ok) {
        state.SkipWithError(QStringLiteral("%1 did not run").arg(m_arguments.value(0)).toStdString().c_str());
        return false;
    }
    m_reference += run.seconds;
    m_peak = std::max(m_peak, run.peakKilobytes);
    ++m_runs;
    return true;
}

// One reference run, then the work, timed here. No ratio is kept for the pair, so report() gives
// the ratio of the sums alone. False tells the caller to leave its loop.
bool PairedReference::iterate(benchmark::State &state, const std::function<void()> &work)
{
    ProcessRun run;
    if (!runReference(state, run))
        return false;
    const auto start = std::chrono::steady_clock::now();
    work();
    m_own += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

// Here the work times itself and returns its seconds. The order changes with the number of ratios
// kept so far: reference first at 0, work first at 1, reference first again at 2. An advantage of
// running second, such as warm caches, is thus spread over both sides.
bool PairedReference::iterateInTurn(benchmark::State &state, const std::function<double()> &work)
{
    const bool workFirst = m_pairs.ratios.size() % 2 == 1;
    const double ownFirst = workFirst ? work() : 0;
    // A work that failed has marked the benchmark as skipped: its timing may not be touched again.
    if (state.error_occurred())
        return false;
    ProcessRun run;
    if (!runReference(state, run))
        return false;
    const double own = workFirst ? ownFirst : work();
    if (state.error_occurred())
        return false;
    m_own += own;
    if (run.seconds > 0)
        m_pairs.ratios.push_back(own / run.seconds);
    return true;
}

// Starts this same executable again for the one benchmark and copies its results into state. The
// environment variable marks the child: there the function returns false and the caller measures
// for itself, which also stops the child from starting another. True means the caller has nothing
// left to measure, even when the run failed. The filter is a regular expression and must match
// exactly one benchmark, so a name that begins another one needs an end anchor.
bool measuredInProcessOfItsOwn(benchmark::State &state, const QString &filter)
{
    static const char *const kAlone = "QB_BENCH_IN_PROCESS_OF_ITS_OWN";
    if (qEnvironmentVariableIsSet(kAlone))
        return false;
    for (auto _ : state) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kAlone), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        // Messages on the error stream go straight through, which leaves only the standard output
        // to be collected and parsed as JSON.
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--benchmark_filter=") + filter, QStringLiteral("--benchmark_format=json"),
                   QStringLiteral("--benchmark_repetitions=1")});
        if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            state.SkipWithError("the benchmark's process of its own did not run");
            break;
        }
        const QJsonArray runs = QJsonDocument::fromJson(run.readAllStandardOutput()).object().value(QStringLiteral("benchmarks")).toArray();
        // Output that is not valid JSON ends here too, since it parses to an empty list.
        if (runs.size() != 1) {
            state.SkipWithError("the benchmark's process of its own ran no benchmark, or more than one");
            break;
        }
        const QJsonObject result = runs.first().toObject();
        if (result.value(QStringLiteral("error_occurred")).toBool()) {
            const std::string message = result.value(QStringLiteral("error_message")).toString().toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        // Every number of the run that is not one of the library's own fields is a counter.
        static const QStringList kOwnFields = {
            QStringLiteral("family_index"), QStringLiteral("per_family_instance_index"), QStringLiteral("repetitions"),
            QStringLiteral("repetition_index"), QStringLiteral("threads"), QStringLiteral("iterations"),
            QStringLiteral("real_time"), QStringLiteral("cpu_time")};
        // Values are assigned, not added up, so after several iterations the counters are those of
        // the last child.
        for (auto field = result.begin(); field != result.end(); ++field) {
            if (field.value().isDouble() && !kOwnFields.contains(field.key()))
                state.counters[field.key().toStdString()] = field.value().toDouble();
        }
        // The run's time is this run's too, for a benchmark timed by hand.
        const QString unit = result.value(QStringLiteral("time_unit")).toString();
        // SetIterationTime expects seconds, while the report uses the benchmark's unit: a
        // real_time of 250 with "ms" becomes 0.25.
        const double perSecond = unit == QLatin1String("ns") ? 1e9 : unit == QLatin1String("us") ? 1e6
                                 : unit == QLatin1String("ms") ? 1e3 : 1.0;
        state.SetIterationTime(result.value(QStringLiteral("real_time")).toDouble() / perSecond);
        const QString label = result.value(QStringLiteral("label")).toString();
        state.SetLabel((label.isEmpty() ? QStringLiteral("measured in a process of its own")
                                        : label + QStringLiteral(" (measured in a process of its own)"))
                           .toStdString());
    }
    return true;
}

// Sorts its own copy, so the caller's values keep their order. An even count gives the mean of the
// middle two: 1, 2, 4, 9 gives 3. No values give 0.
double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median is the main figure because a single disturbed pair hardly moves it; the extremes show
// how far the pairs spread.
void PairRatios::report(benchmark::State &state, const std::string &name) const
{
    if (ratios.empty())
        return;
    state.counters[name] = medianOf(ratios);
    state.counters[name + "_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters[name + "_max"] = *std::max_element(ratios.begin(), ratios.end());
}

// A ratio above 1 means the own work took longer: 3 s against 2 s gives 1.5. Pairs from
// iterateInTurn put their median under the plain name and move the ratio of the sums to "_sums".
// The time is the mean of the reference runs, the peak their largest. Without a reference run no
// counter is set, which also avoids dividing by zero.
void PairedReference::report(benchmark::State &state, const QString &name) const
{
    if (m_runs == 0 || m_reference <= 0)
        return;
    const std::string ratio = QStringLiteral("x_%1").arg(name).toStdString();
    if (m_pairs.ratios.empty()) {
        state.counters[ratio] = m_own / m_reference;
    } else {
        m_pairs.report(state, ratio);
        state.counters[ratio + "_sums"] = m_own / m_reference;
    }
    state.counters[QStringLiteral("%1_ms").arg(name).toStdString()] = 1000.0 * m_reference / m_runs;
    state.counters[QStringLiteral("%1_peak_MB").arg(name).toStdString()] = double(m_peak) / 1024.0;
}

SqliteSteps::SqliteSteps(const QString &file)
{
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed.
        // The null pointer then makes run() return false.
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

SqliteSteps::~SqliteSteps()
{
    sqlite3_close(m_db);
}

// Times a statement from its preparation to its release and adds that to the totals; one that
// cannot be prepared is not counted.
bool SqliteSteps::run(const QByteArray &sql)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt *statement = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        return false;
    const int columns = sqlite3_column_count(statement);
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            // Asking for each value as text makes SQLite decode it, as a real reader would. The
            // length is asked for afterwards, so it is that of the converted text.
            benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
            bytes += sqlite3_column_bytes(statement, i);
        }
    }
    benchmark::DoNotOptimize(bytes);
    // Finalizing returns the error of the last step, so a loop that ended on a failure instead of
    // the last row is reported as false.
    const bool done = sqlite3_finalize(statement) == SQLITE_OK;
    m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++m_runs;
    return done;
}

void enterBenchHome(const BenchHome &home)
{
    const QByteArray path = home.path().toUtf8();
    // Entering the same home again keeps the open stores and what is in them.
    if (qgetenv("XDG_DATA_HOME") == path && qgetenv("HOME") == path && Prefs::prefsInitialized())
        return;
    // The old history and preferences are let go while the environment still names their home;
    // loading comes last, so that it finds the new one.
    QBHistory::shutdown();
    Prefs::DiscardStore();
    qputenv("HOME", path);
    home.useAsDataHome();
    Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
}

// The folder lasts until the process ends, so returned paths stay valid between benchmarks. A
// second call with the same name replaces the contents.
QString writeBenchFile(const QString &name, const QByteArray &bytes)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(name);
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return file;
}

const QString &sourceViewDefinition()
{
    static const QString xml = QBColorSyntax::colorSyntax(0);
    return xml;
}

// Builds a fresh field with the source view's highlighting. A definition that does not load ends
// the process, since timings of a field without it would mean nothing.
std::unique_ptr<CodeEditField> xmlViewField(int width, int height)
{
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(sourceViewDefinition()))
        qFatal("The source view's definition did not load");
    auto field = std::make_unique<CodeEditField>();
    field->resize(width, height);
    field->raiseOpen();
    field->setSyntaxDefinition(definition);
    field->setTabWidth(4);
    field->setIndentVisually(true);
    field->setKeepEntireTextIndented(true);
    field->setEnableLineFoldings(definition->SupportsCodeBlocks());
    field->setTextFont(QStringLiteral("Monaco"));
    field->setTextSize(12);
    field->setDisplayLineNumbers(true);
    return field;
}

bool waitForEvents(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // Wakes the wait now and then, so that the bound holds without events.
    QTimer tick;
    tick.start(20);
    // The condition is looked at before the clock, so one that already holds succeeds even with a
    // timeout of 0. The wait below blocks until an event comes, at the latest the next tick, so
    // the limit may be passed by about 20 ms plus the time the handlers take.
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString corpusFolder()
{
    return qbcorpus::folder();
}

QString corpusMissing()
{
    return QStringLiteral("the FileMaker corpus is not at %1 (no INDEX.tsv there; QB_CORPUS_DIR names another folder)")
        .arg(qbcorpus::expectedFolder());
}

// Saves the corpus's small clips to the current history and returns their ids in the order the
// files are found, which is not sorted. Left out are files above 16384 bytes, files whose text
// gives no clip class, and clips for which save() returns 0.
QList<qint64> recordCorpusClips(const QString &corpus)
{
    QList<qint64> ids;
    QDirIterator files(corpus + QStringLiteral("/files"), {QStringLiteral("*.xml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024)
            continue;
        auto clip = std::make_shared<QBHistoryClip>();
        clip->setClipBoardAsClipBoardString(ClipTools::TextFromClipboardBytes(file.readAll()));
        if (clip->clipClass().isEmpty())
            continue;
        if (const qint64 id = QBHistory::save(clip, false))
            ids << id;
    }
    return ids;
}
