/*
 * Runs other programs in three ways: execute blocks and collects the output, startDetached lets
 * the program go, and startWatched returns once it has started and reports a bad end later. Each
 * gives the child the null device as input, so it reads end of file instead of waiting for typing.
 * Program and arguments are passed separately, so no command shell splits or expands them.
 */
#include "toolkit/Shell.h"

#include <QCoreApplication>
#include <QProcess>

namespace toolkit {

ShellResult Shell::execute(const QString &program, const QStringList &arguments, int timeoutMs,
                           const QString &workingFolder)
{
    ShellResult result;
    if (program.isEmpty()) {
        result.errorMessage = QStringLiteral("No program was given to run.");
        return result;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QIODevice::ReadOnly);
    // The limit applies to the start and to the run separately, so 5000 allows up to about 10
    // seconds in all. A negative value means no limit.
    if (!process.waitForStarted(timeoutMs)) {
        result.errorMessage = QStringLiteral("Could not run \u201c%1\u201d: %2").arg(program, process.errorString());
        process.kill();
        process.waitForFinished(-1);
        return result;
    }

    if (!process.waitForFinished(timeoutMs)) {
        // waitForFinished also returns false for a process that has already ended, so the state
        // tells a real timeout apart. It must be read before kill() changes it.
        result.timedOut = process.state() != QProcess::NotRunning;
        process.kill();
        process.waitForFinished(-1); // reap it: no zombie outlives the call
    }
    // Read after a timeout too, so what the program wrote before it was stopped is kept.
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();

    // Tested before the crash case because a killed process also reports CrashExit. exitCode is
    // set only after a normal exit.
    if (result.timedOut)
        result.errorMessage = QStringLiteral("\u201c%1\u201d did not finish within %2 ms and was stopped.")
                                  .arg(program)
                                  .arg(timeoutMs);
    else if (process.exitStatus() == QProcess::CrashExit)
        result.errorMessage = QStringLiteral("\u201c%1\u201d crashed.").arg(program);
    else
        result.exitCode = process.exitCode();
    return result;
}

bool Shell::startDetached(const QString &program, const QStringList &arguments, QString *error)
{
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("No program was given to run.");
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // True means only that the program started; how it ends is not seen here.
    if (process.startDetached())
        return true;
    if (error)
        *error = QStringLiteral("Could not start \u201c%1\u201d: %2").arg(program, process.errorString());
    return false;
}

bool Shell::startWatched(const QString &program, const QStringList &arguments, std::function<void()> failed)
{
    if (program.isEmpty())
        return false;
    // On the heap because it must outlive this call; the finished handler frees it, or the failed
    // start below does.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // With qApp as context the handler runs in the application's thread and is dropped when the
    // application object goes. An exit code counts only after a normal exit, so a crash is tested
    // separately; failed may be empty.
    QObject::connect(process, &QProcess::finished, qApp,
                     [process, failed = std::move(failed)](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || exitCode != 0) && failed)
                             failed();
                     });
    process->start();
    // A program that cannot be started emits no finished signal, so the process is freed here and
    // the caller learns of it by false, not through failed.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

} // namespace toolkit
