// QBClipOpening: the clip the user asked to see, read without holding up the window. Reading a
// clip to show it (a history or snippet row, a clip file, a navigation entry) means parsing its
// XML, a few hundred milliseconds for a 10 MB script: the read runs on a cooperative thread,
// where the parse of a large text yields every few milliseconds (toolkit/Xml.h), so the window
// answers clicks, keys and its window manager meanwhile.
//
// An open: start(context, read). The read runs on its thread at once, before start returns, up
// to its first yield: a clip that needs none (any clip below a megabyte) is read whole then, and
// what the read answers (a Then, which shows the clip) runs before start returns too, as if
// nothing were in between. A big clip's read goes on between events; its Then runs from the
// event loop once the read is done. A Then always runs on the main thread's own stack, never on
// the thread's (it may ask the user something).
//
// One open at a time: start ends the open under way first, and cancel ends it too (showing a
// clip by any other road does: see ClipViewerPane::LoadClip), so the user's latest choice is the
// one shown and a read the user moved past is never shown after it. An open ended so is killed
// at its read's next yield, which unwinds it (its half-parsed tree goes with it); its Then never
// runs. Neither does a Then whose context object is gone.
//
// The read must not show anything (a thread shows no window): it hands what went wrong to its
// Then. An exception other than the kill that leaves the read goes to the threads' unhandled-
// exception handler, and the open ends. Main thread only.
//
// One clip opened again is one tree: the viewer says which clip it shows (setShown). A read
// that finds a big clip's bytes to be those the clip shown was read from takes that clip's
// document instead of parsing them (QBClip, "One clip read again"): the clip opened again by its
// row, by Back or Forward, holds one tree in memory, which is the new clip's alone once the
// viewer shows it and lets go of the one it leaves. Should the clip shown be changed before the
// Then runs, the document taken would not be what the store holds: the open is read again then,
// parsing, before anything is shown.
#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

class QBClip;

namespace toolkit {
class Thread;
}

namespace QBClipOpening {

// What is done with what was read, on the main stack; empty: nothing.
using Then = std::function<void()>;
// Reads on the thread; answers the Then.
using Read = std::function<Then()>;

// Starts an open (see above); answers its number. context: the Then runs only while it lives
// (null: no such object).
quint64 start(QObject *context, Read read);
// Ends the open under way, if any (its Then never runs).
void cancel();
// Whether the open of that number is still being read (its Then has not run, and it was not
// ended). isBusy: whether any is.
[[nodiscard]] bool isUnderWay(quint64 open);
[[nodiscard]] bool isBusy();
// The number of the open still being read; 0 when none is.
[[nodiscard]] quint64 underWay();
// The thread that reads the open under way, while there is one (else null): suspending it holds
// the read where it is, as a machine too busy to go on would (the end-to-end tests' probe does).
[[nodiscard]] toolkit::Thread *readingThread();
// True while a Then runs from the event loop (its clip was read between events), false while
// one runs before start returns: a Then with more to do than showing the clip (storing it as
// read, refreshing badges) may leave that to the event loop's next turn then, so the turn that
// shows a big clip is no longer than it must be.
[[nodiscard]] bool deliveredBetweenEvents();

// -- one clip opened again is one tree (see above)
// The clip the viewer shows now (null: none); held weakly.
void setShown(const std::shared_ptr<QBClip> &clip);
// Whether the caller runs in the read of the open under way, on its thread.
[[nodiscard]] bool readingToShow();
// In such a read: the clip shown, when its document was read from bytes of that digest
// (QBClip::readFromDigest) and has not been changed since; noted on the open, whose Then waits
// for the clip shown to be so still. Null otherwise.
[[nodiscard]] std::shared_ptr<QBClip> shownClipReadFrom(const QByteArray &digest);

} // namespace QBClipOpening
