// QBUnreadableClip: what the user is told of a clip that cannot be read, on every road that
// brings one to be shown (a history or snippet row, a clip file, Get, a second start's file, Back
// and Forward, Revert): one box, whose main text says that the clip or file cannot be read and
// whose informative text says what is wrong and where ("The XML cannot be read at line 932:
// ..."), and one log line that names the clip and says the same. A clip that cannot be read is
// never shown in its place: the clip shown before stays.
//
// Main thread only (the box is modal). A read on a cooperative thread keeps what went wrong in
// the clip it made (QBClip::textRefusal, QBFileClip::lastError) and tells from the main stack.
#pragma once

#include <QString>

class QBClip;

namespace QBUnreadableClip {

// The main text of the box for a clip that is no file: "The clip cannot be read."
[[nodiscard]] QString message();

// The box (caution icon, OK) and the log line; detail may be empty (no informative text). where:
// the clip as the log names it (describe, a file's path).
void tell(const QString &message, const QString &detail, const QString &where);

// For a clip whose text could not be read (QBClip::isUnreadable): tells why, with message(), and
// answers true. Any other clip: tells nothing and answers false.
bool tellIfUnreadable(const QBClip &clip);

// The clip as the log names it: "history row 12", "snippet 3", a clip file's path, else "a clip".
[[nodiscard]] QString describe(const QBClip &clip);

} // namespace QBUnreadableClip
