// KilledChild: a child process of the test (fork) that does some work, tells the test what it
// has to say (through a pipe), and then waits, as a program does between two of its user's
// actions, until the test kills it (SIGKILL): the moment of the kill is the end of the work, never
// a time. A child still alive when the test ends, however it ends, is killed and reaped then.
//
// The child runs in a copy of the test's process that has only the calling thread: its work
// should stay within this program's own code and the file system.
#pragma once

#include <QByteArray>
#include <QList>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace qbtest {

// Forks a child that runs `child` with the writing end of a pipe, then waits until it is killed;
// answers its pid (none when below 1) and gives the test the reading end in `from`.
inline pid_t forkTelling(const std::function<void(int to)> &child, int &from)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    std::fflush(nullptr); // the child's copy of unwritten output is never written
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        child(pipe[1]);
        for (;;)
            ::pause();
    }
    ::close(pipe[1]);
    if (pid > 0)
        from = pipe[0];
    else
        ::close(pipe[0]);
    return pid;
}

// Kills the child (SIGKILL) and waits for its end; true when SIGKILL ended it. The pid is spent.
inline bool killAndReap(pid_t &pid)
{
    if (pid <= 0)
        return false;
    int status = 0;
    const bool ended = ::kill(pid, SIGKILL) == 0 && ::waitpid(pid, &status, 0) == pid;
    pid = -1;
    return ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class KilledChild {
public:
    // Starts the child, which runs work and hands its answer to the test; then reads that answer
    // (all of it: until the child has written it and waits).
    explicit KilledChild(const std::function<QByteArray()> &work)
    {
        int from = -1;
        m_pid = forkTelling(
            [&work](int to) {
                const QByteArray answer = work();
                for (qsizetype written = 0; written < answer.size();) {
                    const ssize_t n = ::write(to, answer.constData() + written, size_t(answer.size() - written));
                    if (n <= 0)
                        ::_exit(1);
                    written += n;
                }
                ::close(to);
            },
            from);
        if (m_pid <= 0)
            return;
        char buffer[4096];
        for (ssize_t got; (got = ::read(from, buffer, sizeof buffer)) > 0;)
            m_answer.append(buffer, got);
        ::close(from);
    }
    ~KilledChild() { (void)kill(); }
    KilledChild(const KilledChild &) = delete;
    KilledChild &operator=(const KilledChild &) = delete;

    [[nodiscard]] bool started() const { return m_pid > 0; }
    // What the child's work answered.
    [[nodiscard]] const QByteArray &answer() const { return m_answer; }
    // Kills the child (SIGKILL) and waits for its end; true when SIGKILL ended it.
    bool kill() { return killAndReap(m_pid); }

private:
    pid_t m_pid = -1;
    QByteArray m_answer;
};

// KilledWriter: a child process of the test (fork) that works on and on, telling the test a line
// as each step of its work is done (through a pipe), until the test kills it (SIGKILL) in the
// middle of a later step: the kill falls wherever the work is at that moment, as a crash does.
// What the child told before it died is read after the kill. A child still alive when the test
// ends is killed and reaped then.
//
// The child runs in a copy of the test's process that has only the calling thread, and threads
// of its own that its work starts.
class KilledWriter {
public:
    // Tells the test one line (without its line end) once a step is done.
    using Tell = std::function<void(const QByteArray &line)>;

    // Starts the child, which runs work until it is killed.
    explicit KilledWriter(const std::function<void(const Tell &tell)> &work)
    {
        m_pid = forkTelling(
            [&work](int to) {
                work([to](const QByteArray &line) {
                    // One write a line: a line is told whole or not at all.
                    const QByteArray bytes = line + '\n';
                    if (::write(to, bytes.constData(), size_t(bytes.size())) != bytes.size())
                        ::_exit(1);
                });
            },
            m_from);
    }
    ~KilledWriter()
    {
        (void)kill();
    }
    KilledWriter(const KilledWriter &) = delete;
    KilledWriter &operator=(const KilledWriter &) = delete;

    [[nodiscard]] bool started() const { return m_pid > 0; }
    // Reads until the child has told that many lines (or ended); true when it has.
    bool waitForLines(int lines)
    {
        while (m_told.size() < lines) {
            if (!readSome())
                return false;
        }
        return true;
    }
    // Kills the child (SIGKILL), waits for its end, and reads every line it told before; true
    // when SIGKILL ended it.
    bool kill()
    {
        const bool killed = killAndReap(m_pid);
        while (readSome()) {
        }
        if (m_from >= 0)
            ::close(m_from);
        m_from = -1;
        return killed;
    }
    // The lines told so far.
    [[nodiscard]] const QList<QByteArray> &told() const { return m_told; }

private:
    bool readSome()
    {
        if (m_from < 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(m_from, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_partial.append(buffer, got);
        for (qsizetype end; (end = m_partial.indexOf('\n')) >= 0;) {
            m_told.append(m_partial.left(end));
            m_partial.remove(0, end + 1);
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_from = -1;      // the pipe's end the test reads
    QByteArray m_partial; // the start of a line not ended yet
    QList<QByteArray> m_told;
};

} // namespace qbtest
