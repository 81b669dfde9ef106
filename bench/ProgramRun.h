// A program of this build (the program itself, or the bare Qt program of bench/reference) run as
// a whole process in a home of its own, and watched from outside through /proc: the CPU time of
// all its threads, and the moment it falls idle. The start-up and idle benchmarks measure the
// program and its bare reference this way, so both are measured alike, as the user runs them.
//
// Idle: the program has used less than kQuietCpuNs of CPU over the last kQuietMs. Its time to
// idle is the wall time from the start to the first moment at which it had used all but
// kQuietCpuNs of the CPU time it has at idle, so the quiet wait itself is not counted. Its first
// pause ends the stretch of work that follows the start without a break (see below).
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <deque>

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

    // Starts it; false when it could not be started.
    bool start();
    // Waits until it is idle, at most timeoutMs; false when it did not fall idle or ended.
    bool waitUntilIdle(int timeoutMs);
    // Ends it and waits for its end; true when it ended of its own accord on SIGTERM with status 0.
    bool end();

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
    pid_t m_pid = 0;
    qint64 m_startNs = 0;
    std::deque<Sample> m_samples; // since the start, while waiting for idle
    double m_secondsToIdle = 0;
    double m_cpuSecondsToIdle = 0;
    double m_secondsToFirstPause = 0;
};
