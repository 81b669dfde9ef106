// errorLog: the application's plain-text log file.
//
// One file per application, named after the application, in the Logs folder
// (toolkit::SpecialFolder::Logs(), ~/.local/state/Orvenna/Logs). The file is only ever appended
// to: each line is opened, written (UTF-8, "\n" line end) and closed on its own, so nothing
// stays open, two entries never interleave, and a crash loses at most the entry being written.
//
// An entry is one line "<local date and time> TAB <level> TAB <text>"; a text with line ends
// continues on further physical lines. Levels: 1001 message, 1003 error, 1006 opening/closing.
// A run begins with the marker line "**********" and an empty line (newSession).
//
// Size: before a line would take the file above kLargestLogBytes, the file becomes "<name>.1"
// (replacing an older one) and a new file begins, so the log never fills the disk, whoever makes
// the program write.
//
// Failure policy: nothing here ever throws. Before SetLogFile names the file every entry is
// dropped; a failed write loses that entry only, and the next one tries again. The Logs folder
// is created when it is missing: a log that is never written would hide every later failure.
#pragma once

#include <QString>
#include <QtGlobal>

namespace errorLog {

inline constexpr int kLevelMessage = 1001;
inline constexpr int kLevelError = 1003;
inline constexpr int kLevelOpenClose = 1006;
// The size at which the log file is set aside for a new one.
inline constexpr qint64 kLargestLogBytes = qint64(8) * 1024 * 1024;

// Names the log file: the file `name` in the Logs folder. Opens and creates nothing; a second
// call replaces the location. A name that is empty, ".", ".." or holds a "/" names no file
// (entries are dropped), so the log can never be written outside the Logs folder.
void SetLogFile(const QString &name);
// The full path of the log file, or the empty text while none is named.
[[nodiscard]] QString logFile();
// Unsets the location again: later entries are dropped (for tests and for a clean shutdown).
void ForgetLogFile();

// Writes the start-of-run marker: "**********" and an empty line.
void newSession();
// Writes one entry: date and time, TAB, level in decimal, TAB, message.
void Log(int level, const QString &message);
// Appends line and a line end to the log file.
void writeLine(const QString &line);

// The date and time text at the head of each entry ("2024-05-01 14:03:09", local time).
[[nodiscard]] QString timestampText();

} // namespace errorLog
