// Cocoa: the few Cocoa run-time calls that Quillbox makes without a wrapper class: look up a
// class or a selector by name, send a message without arguments, build an NSRange, and keep the
// autorelease pool that start-up creates. The general pasteboard's change count is read through
// it: ClassRef("NSPasteboard"), "generalPasteboard" to it, then "changeCount" to the answer.
//
// On this platform the run time is platform::ObjCRuntime, which always has its functions, so
// the lookups never fail for a missing run-time function; they fail only for unknown names.
#pragma once

#include "platform/AutoreleaseTimer.h"

#include <QString>
#include <QtGlobal>

namespace Cocoa {

// Where the run-time functions live on the original platform (kept for messages).
inline const QString kLibraryPath = QStringLiteral("/System/Library/Frameworks/Cocoa.framework/Cocoa");

struct NSRange {
    quint64 location = 0;
    quint64 length = 0;
};

// Loads the application kit; when it can be used, (re)creates the autorelease timer. Start-up
// calls it once, before the updater and the pasteboard timer start.
void Initialize();
// The timer made by Initialize; null before (or when the kit could not be loaded).
[[nodiscard]] AutoreleaseTimer *AutoreleasePool();
// Drops the timer (tests start over with it).
void Shutdown();

// The class of the name; raises CocoaUnregisteredClassException when there is none.
[[nodiscard]] qint64 ClassRef(const QString &name);
// The selector of the name; raises CocoaUnregisteredSelectorException when none is given.
[[nodiscard]] qint64 Selector(const QString &name);
// Sends the message without arguments; the raw answer, 0 when the send fails. Never raises.
qint64 SendMessage(qint64 receiver, qint64 selector);
[[nodiscard]] NSRange NSMakeRange(quint32 location, quint32 length);

} // namespace Cocoa
