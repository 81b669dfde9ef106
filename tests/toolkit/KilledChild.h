// KilledChild: a child process of the test (fork) that does some work, tells the test what it
// has to say (through a pipe), and then waits, as a program does between two of its user's
// actions, until the test kills it (SIGKILL): the moment of the kill is the end of the work, never
// a time. A child still alive when the test ends, however it ends, is killed and reaped then.
//
// The child runs in a copy of the test's process that has only the calling thread: its work
// should stay within this program's own code and the file system.
#pragma once

#include <QByteArray>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace qbtest {

class KilledChild {
public:
    // Starts the child, which runs work and hands its answer to the test; then reads that answer
    // (all of it: until the child has written it and waits).
    explicit KilledChild(const std::function<QByteArray()> &work)
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        std::fflush(nullptr); // the child's copy of unwritten output is never written
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipe[0]);
            const QByteArray answer = work();
            for (qsizetype written = 0; written < answer.size();) {
                const ssize_t n = ::write(pipe[1], answer.constData() + written, size_t(answer.size() - written));
                if (n <= 0)
                    ::_exit(1);
                written += n;
            }
            ::close(pipe[1]);
            for (;;)
                ::pause();
        }
        ::close(pipe[1]);
        if (m_pid > 0) {
            char buffer[4096];
            for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
                m_answer.append(buffer, got);
        }
        ::close(pipe[0]);
    }
    ~KilledChild() { (void)kill(); }
    KilledChild(const KilledChild &) = delete;
    KilledChild &operator=(const KilledChild &) = delete;

    [[nodiscard]] bool started() const { return m_pid > 0; }
    // What the child's work answered.
    [[nodiscard]] const QByteArray &answer() const { return m_answer; }
    // Kills the child (SIGKILL) and waits for its end; true when SIGKILL ended it.
    bool kill()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        const bool ended = ::kill(m_pid, SIGKILL) == 0 && ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t m_pid = -1;
    QByteArray m_answer;
};

} // namespace qbtest
