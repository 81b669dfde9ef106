/*
 * Starts programs as child processes in a home, on an X server and on cores chosen for them, and
 * judges from their CPU-time clock when they have settled. WatchedProgram's state turns on m_pid:
 * start sets it, and whichever of waitUntilIdle, waitForExit and end collects the exit status sets
 * it back to 0, after which the object may be started again. waitUntilIdle fills m_samples,
 * counted from m_startNs, and derives its three figures from them. The history helpers work on the
 * same home folder: makeProgramHome has to come first, since addHistoryRow opens only a database
 * that is already there.
 */
#include "ProgramRun.h"
#include "BenchSupport.h"

#include "toolkit/Memory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <sqlite3.h>

#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char **environ;

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs spawn with this thread's cores set to cores (a child takes its parent's cores as it is
// made), then puts the thread's own cores back.
template <typename Spawn>
auto onCores(const std::optional<cpu_set_t> &cores, Spawn spawn)
{
    cpu_set_t own;
    CPU_ZERO(&own);
    // True only if the old cores were read and the new ones set; otherwise spawn runs on the cores
    // the thread has, and there is nothing to put back.
    const bool pinned = cores && sched_getaffinity(0, sizeof own, &own) == 0
                        && sched_setaffinity(0, sizeof *cores, &*cores) == 0;
    auto result = spawn();
    if (pinned)
        sched_setaffinity(0, sizeof own, &own);
    return result;
}

} // namespace

cpu_set_t benchmarkCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    // Counts down from the highest core: with 0 to 7 allowed it takes 7, then 6.
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && taken < 2; --cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return taken > 0 ? chosen : allowed;
}

ThreadsOffCores::ThreadsOffCores(const cpu_set_t &cores)
{
    cpu_set_t others;
    CPU_ZERO(&others);
    sched_getaffinity(0, sizeof others, &others);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &cores))
            CPU_CLR(cpu, &others);
    }
    // Nothing is left to move to, and the kernel refuses an empty set. m_moved stays empty, so the
    // destructor changes nothing.
    if (CPU_COUNT(&others) == 0)
        return;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // Linux lists each thread of the process here as a folder named by its thread id.
    for (const QString &name : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const pid_t thread = pid_t(name.toInt());
        cpu_set_t before;
        CPU_ZERO(&before);
        if (thread > 0 && sched_getaffinity(thread, sizeof before, &before) == 0
            && sched_setaffinity(thread, sizeof others, &others) == 0)
            m_moved.emplace_back(thread, before);
    }
}

ThreadsOffCores::~ThreadsOffCores()
{
    for (const auto &[thread, before] : m_moved)
        sched_setaffinity(thread, sizeof before, &before);
}

ServerOfItsOwn::ServerOfItsOwn(std::optional<cpu_set_t> cores)
    : m_server(std::make_unique<QProcess>())
{
    // The server names the display it took on the descriptor it is given (its output).
    m_server->setProgram(QStringLiteral("Xvfb"));
    // With -noreset the server does not reset itself when its last client leaves, as happens
    // between two measured programs.
    m_server->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-noreset")});
    m_server->setStandardErrorFile(QProcess::nullDevice());
    onCores(cores, [this] {
        m_server->start();
        return m_server->waitForStarted(15000);
    });
    QByteArray line;
    // The number may arrive in pieces, so it counts only once its newline is there: "10" followed
    // by "2\n" is display :102, not :10. The loop also stops when the server ends or is silent for
    // 15 s, and then the display name stays empty unless a whole number was read.
    while (!line.contains('\n') && m_server->state() == QProcess::Running && m_server->waitForReadyRead(15000))
        line += m_server->readAllStandardOutput();
    bool isNumber = false;
    const int number = line.trimmed().toInt(&isNumber);
    if (isNumber)
        m_display = QStringLiteral(":%1").arg(number);
}

ServerOfItsOwn::~ServerOfItsOwn()
{
    if (m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(5000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
}

namespace {

cpu_set_t coresWithTheHeapGivenBack()
{
    // Runs while the first member is initialised, so before the server starts. The cores are also
    // chosen before offCores narrows the set this process may use, from which benchmarkCores
    // picks.
    toolkit::trimHeap();
    return benchmarkCores();
}

} // namespace

ProgramsDesktop::ProgramsDesktop()
    : cores(coresWithTheHeapGivenBack())
    , server(cores)
    , offCores(cores)
{
}

WatchedProgram::WatchedProgram(const QString &program, const QString &home, QStringList arguments)
    : m_program(besideBenchmark(program))
    , m_home(home)
    , m_arguments(std::move(arguments))
{
}

WatchedProgram::~WatchedProgram()
{
    end();
}

QString WatchedProgram::besideBenchmark(const QString &program)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
}

bool WatchedProgram::onXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

bool WatchedProgram::start()
{
    // One process at a time: a second would overwrite the pid by which the first is ended and
    // collected.
    if (m_pid > 0)
        return false;
    // The environment of the benchmark, with the home and the XDG folders in the program's home.
    QDir().mkpath(m_home + QStringLiteral("/run"));
    // The XDG rules ask for a runtime folder open to its owner alone, and Qt checks its
    // permissions.
    QFile::setPermissions(m_home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QList<QPair<QByteArray, QString>> variables{
        {"HOME", m_home},
        {"XDG_DATA_HOME", m_home + QStringLiteral("/.local/share")},
        {"XDG_CONFIG_HOME", m_home + QStringLiteral("/.config")},
        {"XDG_STATE_HOME", m_home + QStringLiteral("/.local/state")},
        {"XDG_CACHE_HOME", m_home + QStringLiteral("/.cache")},
        {"XDG_RUNTIME_DIR", m_home + QStringLiteral("/run")},
    };
    if (!m_display.isEmpty())
        variables.append({"DISPLAY", m_display});
    std::vector<QByteArray> environment;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        const QByteArray name = entry.left(entry.indexOf('='));
        bool replaced = false;
        // An inherited entry of the same name is left out, because getenv would find it before the
        // one appended below.
        for (const auto &[homeName, value] : variables)
            replaced = replaced || name == homeName;
        if (!replaced)
            environment.push_back(entry);
    }
    for (const auto &[name, value] : variables)
        environment.push_back(name + '=' + value.toLocal8Bit());
    // These pointers lead into the byte arrays of environment, so they are taken only once that
    // list is complete, and it has to outlive the spawn.
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    m_samples.clear();
    // Read before the spawn, so that making the process counts towards the time to idle.
    m_startNs = monotonicNs();
    m_pid = onCores(m_cores, [&] { return spawnQuietly(QStringList{m_program} + m_arguments, envp.data()); });
    return m_pid > 0;
}

bool WatchedProgram::running() const
{
    // Signal 0 delivers nothing; it only asks whether the process exists.
    return m_pid > 0 && ::kill(m_pid, 0) == 0;
}

qint64 WatchedProgram::cpuNanoseconds() const
{
    if (m_pid <= 0)
        return 0;
    // The process's CPU-time clock (its CLOCK_PROCESS_CPUTIME_ID): every thread, ended ones too.
    clockid_t clock = 0;
    timespec spent{};
    if (clock_getcpuclockid(m_pid, &clock) != 0 || clock_gettime(clock, &spent) != 0)
        return 0;
    return qint64(spent.tv_sec) * 1'000'000'000 + spent.tv_nsec;
}

bool WatchedProgram::waitUntilQuiet(int quietMs, int timeoutMs, int busyMs, const std::function<void()> &meanwhile) const
{
    const qint64 before = cpuNanoseconds();
    std::vector<Sample> samples; // wall time from the call, CPU time
    const qint64 start = monotonicNs();
    const qint64 deadline = start + qint64(timeoutMs) * 1'000'000;
    while (monotonicNs() < deadline && running()) {
        const qint64 cpu = cpuNanoseconds();
        // Until the action has used its busyMs no sample is taken, so the quiet before it begins
        // cannot pass for the quiet after it. With busyMs 0 sampling starts at once.
        if (cpu - before < qint64(busyMs) * 1'000'000) {
            usleep(10000);
            continue;
        }
        samples.push_back({monotonicNs() - start, cpu});
        const Sample &last = samples.back();
        // Finds the newest sample at least quietMs old: for 500 ms and a last sample at 1200 ms,
        // the one at or just before 700 ms. Older ones could only show more CPU time, so the
        // search stops there; if none is old enough, sampling goes on.
        for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
            if (last.wallNs - it->wallNs >= qint64(quietMs) * 1'000'000) {
                if (last.cpuNs - it->cpuNs < 10'000'000)
                    return true;
                break;
            }
        }
        if (meanwhile)
            meanwhile();
        usleep(meanwhile ? 3000 : 10000);
    }
    return false;
}

bool WatchedProgram::waitUntilIdle(int timeoutMs)
{
    const qint64 quietNs = qint64(kQuietMs) * 1'000'000;
    // The limit runs from start(), as the sample times do.
    const qint64 deadline = m_startNs + qint64(timeoutMs) * 1'000'000;
    qint64 cpu = 0;
    while (monotonicNs() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The pid is collected and the system may give it to another process, so end() must
            // not signal it any more.
            m_pid = 0; // it ended
            return false;
        }
        // A clock that cannot be read gives 0; keeping the largest value stops the samples from
        // falling, which the differences below rely on.
        cpu = std::max(cpu, cpuNanoseconds());
        const qint64 now = monotonicNs();
        m_samples.push_back({now - m_startNs, cpu});
        const Sample &latest = m_samples.back();
        // Idle only once the samples span the whole quiet time.
        if (latest.wallNs - m_samples.front().wallNs >= quietNs) {
            // The sample kQuietMs ago (or the nearest one after it).
            auto from = std::lower_bound(m_samples.begin(), m_samples.end(), latest.wallNs - quietNs,
                                         [](const Sample &s, qint64 wall) { return s.wallNs < wall; });
            if (from != m_samples.end() && latest.cpuNs - from->cpuNs < kQuietCpuNs) {
                // Takes the first sample within 3 ms of the final CPU time. With 850 ms used at
                // 2.4 s, that is the first with 847 ms or more, say at 1.3 s, which becomes the
                // time to idle. It never lies after from, which meets the same condition.
                const auto done = std::find_if(m_samples.begin(), m_samples.end(), [&](const Sample &s) {
                    return s.cpuNs >= latest.cpuNs - kQuietCpuNs;
                });
                m_secondsToIdle = double(done->wallNs) / 1e9;
                m_cpuSecondsToIdle = double(done->cpuNs) / 1e9;
                m_secondsToFirstPause = m_secondsToIdle;
                const qint64 pauseNs = qint64(kPauseMs) * 1'000'000;
                // Looks for the earliest sample followed by 100 ms with under 1 ms of CPU: 210 ms
                // used at 0.4 s and 210.4 ms at 0.5 s give a first pause of 0.4 s. Samples with no
                // CPU time yet are passed over, as work has not begun. If none fits, the time to
                // idle set above stands.
                for (auto sample = m_samples.begin(); sample != done; ++sample) {
                    const auto later = std::lower_bound(sample, m_samples.end(), sample->wallNs + pauseNs,
                                                        [](const Sample &s, qint64 wall) { return s.wallNs < wall; });
                    if (sample->cpuNs > 0 && later != m_samples.end() && later->cpuNs - sample->cpuNs < kPauseCpuNs) {
                        m_secondsToFirstPause = double(sample->wallNs) / 1e9;
                        break;
                    }
                }
                return true;
            }
        }
        usleep(kSampleUs);
    }
    return false;
}

bool WatchedProgram::waitForExit(int timeoutMs)
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // Two polls for each millisecond. False can mean a timeout, a bad status or a death by signal;
    // pid() tells them apart, being still set only after a timeout.
    for (int i = 0; i < timeoutMs * 2; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = 0;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        usleep(500);
    }
    return false;
}

bool WatchedProgram::end()
{
    if (m_pid <= 0)
        return false;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // 500 polls of 10 ms give it about 5 s to close by itself.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = 0;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        usleep(10000);
    }
    ::kill(m_pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait may block; it also clears the ended child from the
    // process table.
    waitpid(m_pid, &status, 0);
    m_pid = 0;
    return false;
}

QString historyFileIn(const QString &home)
{
    // Has to agree with the XDG_DATA_HOME that start() sets.
    return home + QStringLiteral("/.local/share/Orvenna/Quillbox 6/QuillboxClipDB");
}

bool addHistoryRow(const QString &home, const char *classCode, const char *window, const char *name, const QByteArray &xml,
                   int minutesAgo)
{
    sqlite3 *db = nullptr;
    // Without the create flag a missing history is an error, not a new empty database. SQLite may
    // hand out a handle even on failure, hence the close below.
    if (sqlite3_open_v2(QFile::encodeName(historyFileIn(home)).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *insert = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "INSERT INTO cliphistory (flag, unread, preview, window, timestamp, class, data, comment, "
                                 "version, clipboardAsText, author, name) VALUES (0, 1, '', ?, "
                                 "datetime('now', 'localtime', ?), ?, ?, '', '1', '', 'bench', ?)",
                                 -1, &insert, nullptr)
              == SQLITE_OK;
    // An age of 5 gives "-5 minutes", which SQLite's datetime adds to the local time.
    const QByteArray age = QByteArray::number(-minutesAgo) + " minutes";
    // The chain stops at the first failure, so nothing is bound to a statement that was not
    // prepared. An INSERT has succeeded when its step gives SQLITE_DONE.
    ok = ok && sqlite3_bind_text(insert, 1, window, -1, SQLITE_STATIC) == SQLITE_OK
         && sqlite3_bind_text(insert, 2, age.constData(), int(age.size()), SQLITE_TRANSIENT) == SQLITE_OK
         && sqlite3_bind_text(insert, 3, classCode, -1, SQLITE_STATIC) == SQLITE_OK
         && sqlite3_bind_text(insert, 4, xml.constData(), int(xml.size()), SQLITE_TRANSIENT) == SQLITE_OK
         && sqlite3_bind_text(insert, 5, name, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(insert) == SQLITE_DONE;
    // Comes before the close, which SQLite refuses while a statement is open; a null statement is
    // accepted.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

bool makeProgramHome(const QString &home, const QString &display, const cpu_set_t &cores)
{
    WatchedProgram first(QStringLiteral("quillbox"), home);
    first.setDisplay(display);
    first.setCores(cores);
    if (!first.start() || !first.waitUntilIdle(60000))
        return false;
    // The databases are free for addHistoryRow once the program has ended. How it ended does not
    // change the result.
    first.end();
    return true;
}
