// A program of this build (the program itself, or the bare Qt program of bench/reference) run as
// a whole process in a home of its own, and watched from outside through /proc: the CPU time of
// all its threads, and the moment it falls idle. The start-up and idle benchmarks measure the
// program and its bare reference this way, so both are measured alike, as the user runs them.
//
// Idle: the program has used less than kQuietCpuNs of CPU over the last kQuietMs. Its time to
// idle is the wall time from the start to the first moment at which it had used all but
// kQuietCpuNs of the CPU time it has at idle, so the quiet wait itself is not counted. Its first
// pause ends the stretch of work that follows the start without a break (see below).
//
// A program can be given an X server of its own (ServerOfItsOwn) and a set of cores: then what
// ran before in the benchmark (windows, selections, the server's caches) and where the system
// puts it are the same for the program and for its reference.
#pragma once

#include <QString>
#include <QStringList>

#include <sched.h>
#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QProcess;

// An Xvfb of its own (the screen of the GUI benchmarks, 1600x1000x24), for the programs a
// benchmark starts; it ends with the object. Its server runs on the cores given, if any.
class ServerOfItsOwn {
public:
    explicit ServerOfItsOwn(std::optional<cpu_set_t> cores = std::nullopt);
    ~ServerOfItsOwn();
    ServerOfItsOwn(const ServerOfItsOwn &) = delete;
    ServerOfItsOwn &operator=(const ServerOfItsOwn &) = delete;

    // ":N" once the server has started; empty when it could not start.
    [[nodiscard]] const QString &display() const { return m_display; }

private:
    std::unique_ptr<QProcess> m_server;
    QString m_display;
};

// While it lives, every thread of this process runs off the cores given (on the others it may
// use), so that work earlier benchmarks left running here does not share them with the programs
// measured there; it puts each thread's cores back when it goes. Does nothing when no other core
// is allowed.
class ThreadsOffCores {
public:
    explicit ThreadsOffCores(const cpu_set_t &cores);
    ~ThreadsOffCores();
    ThreadsOffCores(const ThreadsOffCores &) = delete;
    ThreadsOffCores &operator=(const ThreadsOffCores &) = delete;

private:
    std::vector<std::pair<pid_t, cpu_set_t>> m_moved; // thread id, its cores before
};

// Two cores of those this process may run on (the last two; one when only one is allowed), for
// the programs a benchmark compares, so each side runs where the other does.
[[nodiscard]] cpu_set_t benchmarkCores();

// The X server and the cores of the programs a benchmark compares: two cores (benchmarkCores),
// an Xvfb of their own on them, and this process's threads off them while it lives; the heap
// that earlier benchmarks freed here is given back first. Then what ran before in the benchmark
// and where the system would put the programs are the same for each side in every run.
struct ProgramsDesktop {
    ProgramsDesktop();
    const cpu_set_t cores;
    const ServerOfItsOwn server; // its display() is empty when it could not start
    const ThreadsOffCores offCores;
};

class WatchedProgram {
public:
    static constexpr int kQuietMs = 1000;
    static constexpr qint64 kQuietCpuNs = 3'000'000;
    static constexpr int kSampleUs = 2000;
    static constexpr int kPauseMs = 100;
    static constexpr qint64 kPauseCpuNs = 1'000'000;

    // program: a file name beside the benchmark executable; home: HOME and the XDG folders
    // point into it (made when missing).
    WatchedProgram(const QString &program, const QString &home, QStringList arguments = {});
    ~WatchedProgram(); // ends the program (SIGTERM, then SIGKILL after a few seconds)
    WatchedProgram(const WatchedProgram &) = delete;
    WatchedProgram &operator=(const WatchedProgram &) = delete;

    // Before start: the X server it draws on (DISPLAY; the benchmark's own by default) and the
    // cores it runs on (every core the benchmark may use by default).
    void setDisplay(const QString &display) { m_display = display; }
    void setCores(const cpu_set_t &cores) { m_cores = cores; }

    // Starts it; false when it could not be started.
    bool start();
    // Waits until it is idle, at most timeoutMs; false when it did not fall idle or ended.
    bool waitUntilIdle(int timeoutMs);
    // Waits until it has used at least busyMs of CPU time since the call (an action it was given
    // has begun: a second start hands a file over some while after it was spawned), and then less
    // than 10 ms over the last quietMs (2%: the idle program's heap samples and timers stay
    // below); false after timeoutMs or when it ended. `meanwhile`, where given, is called between
    // the samples, which are then taken every 3 ms (a watch of the screen).
    bool waitUntilQuiet(int quietMs, int timeoutMs, int busyMs = 0, const std::function<void()> &meanwhile = nullptr) const;
    // Ends it and waits for its end; true when it ended of its own accord on SIGTERM with status 0.
    bool end();
    // Waits for it to end of its own accord, at most timeoutMs (then it is left running); true
    // when it ended with status 0. The end is seen within a millisecond.
    bool waitForExit(int timeoutMs);

    [[nodiscard]] bool running() const;
    [[nodiscard]] pid_t pid() const { return m_pid; }
    // Its CPU time so far, all threads, in nanoseconds (0 once it has ended).
    [[nodiscard]] qint64 cpuNanoseconds() const;
    // From the start to idle (see above), after waitUntilIdle succeeded.
    [[nodiscard]] double secondsToIdle() const { return m_secondsToIdle; }
    [[nodiscard]] double cpuSecondsToIdle() const { return m_cpuSecondsToIdle; }
    // From the start to the end of its first stretch of work: the first moment after which it
    // used less than kPauseCpuNs over kPauseMs. Later work (a timer's first tick) is not in it.
    [[nodiscard]] double secondsToFirstPause() const { return m_secondsToFirstPause; }

    // The path of a program beside the benchmark executable.
    [[nodiscard]] static QString besideBenchmark(const QString &program);
    // True when the benchmarks draw on an X server (QT_QPA_PLATFORM=xcb with a DISPLAY).
    [[nodiscard]] static bool onXServer();

private:
    struct Sample {
        qint64 wallNs = 0;
        qint64 cpuNs = 0;
    };

    QString m_program;
    QString m_home;
    QStringList m_arguments;
    QString m_display;
    std::optional<cpu_set_t> m_cores;
    pid_t m_pid = 0;
    qint64 m_startNs = 0;
    std::deque<Sample> m_samples; // since the start, while waiting for idle
    double m_secondsToIdle = 0;
    double m_cpuSecondsToIdle = 0;
    double m_secondsToFirstPause = 0;
};

// The program's history file in a home of its own.
[[nodiscard]] QString historyFileIn(const QString &home);
// Adds a row to that history as the recorder stores it (not read yet, by "bench", at the time of
// the call or minutesAgo before it), while the program does not run; false when it could not.
bool addHistoryRow(const QString &home, const char *classCode, const char *window, const char *name, const QByteArray &xml,
                   int minutesAgo = 0);
// The program's first start in the home, on the X server and cores given, which makes its
// databases and preferences: started, until idle, and ended; false when it did not start and
// fall idle.
bool makeProgramHome(const QString &home, const QString &display, const cpu_set_t &cores);
