// Debugger: the diagnostic front the rest of Quillbox calls.
//
// InitDebugger names the log file (errorLog) once at start-up. SUPERLOG writes a message or a
// caught exception to the system log (syslog) and then to the log file, and returns after
// both. LOG and dbMSGBOX are the silent hooks that catch blocks call: they take their arguments
// and record nothing, anywhere.
//
// An exception entry reads, each line ended by "\n" (so the file shows an empty line after it):
//   Class: <className>
//   Method: <methodName>
//   Error <number>: <message>
//   Stack:
//   <one line per frame, as the exception reports them>
// Building it lets other cooperative threads run after each stack line (toolkit::Thread::yield),
// before anything is written.
//
// System-log severities: the log levels less 1000 (1001 alert, 1003 error, 1006 informational).
#pragma once

#include "toolkit/RuntimeException.h"

#include <QString>
#include <functional>

namespace Debugger {

// Names the log file after the application (errorLog::SetLogFile) and the system-log identity.
void InitDebugger(const QString &name);

// A message: system log and log file at level 1001.
void SUPERLOG(const QString &message);
// A caught exception: its text (above) to the system log and log file at level 1003.
void SUPERLOG(const toolkit::RuntimeException &exception, const QString &className, const QString &methodName);

// Silent hooks: nothing is written to the log file, the system log or the screen.
void LOG(const QString &message);
void LOG(const toolkit::RuntimeException &exception, const QString &className, const QString &methodName);
void dbMSGBOX(const toolkit::RuntimeException &exception, const QString &className, const QString &methodName);

// The text of an exception entry (the lines above, each followed by "\n").
[[nodiscard]] QString exceptionText(const toolkit::RuntimeException &exception, const QString &className,
                                    const QString &methodName);

// Where SUPERLOG's system-log copy goes: syslog by default. Tests install a recorder; an empty
// function restores syslog. Returns the previous writer (empty when it was syslog).
using SystemLogWriter = std::function<void(int level, const QString &text)>;
SystemLogWriter setSystemLogWriter(SystemLogWriter writer);

} // namespace Debugger
