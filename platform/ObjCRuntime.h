// ObjCRuntime: the stand-in for the Objective-C run time (objc_getClass, sel_registerName,
// objc_msgSend, NSApplicationLoad) behind Quillbox's Cocoa helpers. It knows the classes that
// Quillbox sends raw messages to, and answers them from this platform layer:
//   NSPasteboard       +generalPasteboard  the general pasteboard object
//                      -changeCount        Pasteboard::general().changeCount()
//   NSAutoreleasePool  +alloc              a new pool object
//                      -init               the same object
// References are non-zero integers and 0 is nil. Like the real run time, any other message, and
// any message to nil, answers 0; selectors are registered for every non-empty name.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform::ObjCRuntime {

using Ref = qint64;

// The class of that name; 0 when there is none.
[[nodiscard]] Ref getClass(const QByteArray &name);
// The selector of that name, registered on first use; 0 only for the empty name.
[[nodiscard]] Ref registerSelector(const QByteArray &name);
// Sends the message without arguments and answers its raw result.
Ref sendMessage(Ref receiver, Ref selector);
// Prepares the application kit for use; true when it can be used.
bool applicationLoad();

} // namespace platform::ObjCRuntime
