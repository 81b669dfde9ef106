/*
 * Sends diagnostic text to two places, first the system log and then the log file. Both SUPERLOG
 * forms go through writeSystemLog, which hands the text to a replaceable writer or, when none is
 * set, to syslog. The writer and the syslog identity live in function-local statics shared by all
 * callers.
 */
#include "app/Debugger.h"

#include "app/errorLog.h"
#include "toolkit/Thread.h"

#include <QByteArray>

#include <syslog.h>

namespace Debugger {
namespace {

SystemLogWriter &systemLogWriter()
{
    static SystemLogWriter writer; // empty: syslog
    return writer;
}

QByteArray &syslogIdentity()
{
    // openlog keeps the pointer it is given, so the identity must outlive every syslog call.
    static QByteArray identity;
    return identity;
}

int syslogPriority(int level)
{
    const int severity = level - 1000;
    // Level 1007 gives 7, LOG_DEBUG, and is used as it is; 1008 gives 8, outside syslog's range,
    // and falls back to LOG_NOTICE.
    if (severity >= LOG_EMERG && severity <= LOG_DEBUG)
        return severity;
    return LOG_NOTICE;
}

void writeSystemLog(int level, const QString &text)
{
    // The call goes through a copy, so a writer that calls setSystemLogWriter does not destroy
    // itself while running.
    if (const SystemLogWriter writer = systemLogWriter()) {
        writer(level, text);
        return;
    }
    // The text goes in as an argument, never as the format: it may hold '%'.
    syslog(syslogPriority(level), "%s", text.toUtf8().constData());
}

} // namespace

void InitDebugger(const QString &name)
{
    errorLog::SetLogFile(name);
    const QByteArray identity = name.toUtf8();
    // An empty or unchanged name leaves the current syslog connection alone.
    if (!identity.isEmpty() && identity != syslogIdentity()) {
        // Closed before the identity changes, because the assignment may free the buffer whose
        // pointer openlog kept.
        closelog();
        syslogIdentity() = identity;
        openlog(syslogIdentity().constData(), LOG_PID, LOG_USER);
    }
}

void SUPERLOG(const QString &message)
{
    writeSystemLog(errorLog::kLevelMessage, message);
    errorLog::Log(errorLog::kLevelMessage, message);
}

void SUPERLOG(const toolkit::RuntimeException &exception, const QString &className, const QString &methodName)
{
    // Built once, so both logs receive the same text.
    const QString text = exceptionText(exception, className, methodName);
    writeSystemLog(errorLog::kLevelError, text);
    errorLog::Log(errorLog::kLevelError, text);
}

// Callers still evaluate their arguments, so building a costly message for this call is not free.
void LOG(const QString &)
{
}

void LOG(const toolkit::RuntimeException &, const QString &, const QString &)
{
}

void dbMSGBOX(const toolkit::RuntimeException &, const QString &, const QString &)
{
}

QString exceptionText(const toolkit::RuntimeException &exception, const QString &className,
                      const QString &methodName)
{
    QString text;
    text += QStringLiteral("Class: ") + className + QLatin1Char('\n');
    text += QStringLiteral("Method: ") + methodName + QLatin1Char('\n');
    text += QStringLiteral("Error ") + QString::number(exception.errorNumber()) + QStringLiteral(": ")
        + exception.message() + QLatin1Char('\n');
    text += QStringLiteral("Stack:\n");
    // The loop walks its own list, which stays unchanged while other threads run at each yield.
    const QStringList stack = exception.stack();
    for (const QString &frame : stack) {
        text += frame + QLatin1Char('\n');
        toolkit::Thread::yield(); // a long stack must not hold up the other cooperative threads
    }
    return text;
}

SystemLogWriter setSystemLogWriter(SystemLogWriter writer)
{
    // A moved-from std::function has an unspecified state, so the assignment that follows must
    // happen even when the new writer is empty.
    SystemLogWriter previous = std::move(systemLogWriter());
    systemLogWriter() = std::move(writer);
    return previous;
}

} // namespace Debugger
