// ClipTools (pasteboard part): the functions around the general pasteboard that the poll timer,
// the pasteboard reader, the clip viewer and the status-bar menu share: the change test, the
// availability tests and the source name stamped on each snapshot. (The part of ClipTools that
// works on clip XML is clips/ClipTools.h.)
//
// Change test: both callers (the poll timer, kind true; the clip viewer's menu update, kind
// false) share one remembered change count. Each call takes the change in for both, and a call
// whose kind differs from the previous call's always answers true, so neither caller loses a
// change that the other one took in. The very first call of kind true answers true, because the
// kind remembered at launch is false.
//
// Main thread and cooperative threads only: the module state is written by the change test on
// the main thread and by updateClipboardInfo on read threads; they never run at once.
#pragma once

#include <QString>
#include <QStringList>

namespace ClipTools {

// -- module state
inline bool islastChangedByHistory = false; // the kind given to the previous change test
inline qint64 lastClipboardChangeCount = 0; // the change count seen by the previous change test
inline QString WindowName;                  // the last known source name

// The watched pasteboard types in read order: "XMLO", "XMTB", "XMFD", "XMSC", "XMSS", "XMFN",
// "XML2", "dyn.ah62d4rv4gk8u", "XMTH", "dyn.agk8u", "XMVL", "utxt".
[[nodiscard]] const QStringList &watchedFlavours();

// Whether the pasteboard changed since the previous call (see above). Reads the change count
// through the Cocoa helpers: class "NSPasteboard", "generalPasteboard", then "changeCount".
[[nodiscard]] bool ClipboardChanged(bool byHistory);
// Whether one of the watched types is on the pasteboard (tested in read order).
[[nodiscard]] bool isClipAvailable();
// Whether raw data of the type is on the pasteboard. Failures of the pasteboard pass on.
[[nodiscard]] bool isFlavorAvailable(const QString &type);
// Takes the name of the file that the FileMaker activated last has in context into
// WindowName; with no such name, WindowName keeps the last known one.
void updateClipboardInfo();

} // namespace ClipTools
