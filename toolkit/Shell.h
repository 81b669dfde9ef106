// Shell: runs a command-line tool and waits for it, or starts a program that runs on its own.
//
// Promise: the program gets exactly the arguments given, one string per argument; no shell ever
// reads them, so spaces, quotes, '$' or ';' in an argument are passed literally. The call
// blocks until the program ends or the timeout passes (then the program is killed). The
// program's standard input is empty; its standard output and error are collected whole.
// Failures to start, crashes and timeouts come back in the result, never as exceptions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace toolkit {

struct ShellResult {
    int exitCode = -1;         // the program's exit code; -1 when it did not run to its end
    QByteArray standardOutput;
    QByteArray standardError;
    bool timedOut = false;
    QString errorMessage;      // why the program did not run to its end; empty when it did

    // Ran to its end and answered 0.
    [[nodiscard]] bool succeeded() const { return errorMessage.isEmpty() && exitCode == 0; }
    // Standard output as UTF-8 text.
    [[nodiscard]] QString outputText() const { return QString::fromUtf8(standardOutput); }
};

class Shell {
public:
    static constexpr int DefaultTimeoutMs = 30000;

    // Runs program (a path, or a name looked up in PATH) with arguments. workingFolder empty:
    // the current folder. timeoutMs -1: no limit.
    [[nodiscard]] static ShellResult execute(const QString &program, const QStringList &arguments,
                                             int timeoutMs = DefaultTimeoutMs,
                                             const QString &workingFolder = {});
    // Starts program (a path, or a name looked up in PATH) with arguments and returns at once,
    // without waiting for it: for programs that run on their own (an editor). True when it
    // started; otherwise false, with the reason in error when one is given.
    static bool startDetached(const QString &program, const QStringList &arguments, QString *error = nullptr);
    // Starts program as startDetached does and watches it from the event loop: failed runs when
    // it ends with an error (a non-zero exit code or a crash). The process has no parent, so one
    // still running at quit (an opener waiting on the browser it started) is not killed with the
    // program. False when it could not be started (failed does not run then).
    static bool startWatched(const QString &program, const QStringList &arguments, std::function<void()> failed);
};

} // namespace toolkit
