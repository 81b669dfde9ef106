// QBSession: the back and forward history of the clips shown in the main window's viewer, one per
// process, as a web browser keeps its pages.
//
// Entries are row models titled with the clip's class code whose extendedInfo holds the clip
// under "clip" (the object itself, not a copy). currentIndex names the entry of the clip shown,
// -1 while there is none. The list has no limit and keeps duplicates; it is not saved.
//
//   append(clip)   drops every entry after the current one, adds the clip, makes it current
//   update(clip)   replaces the current entry (the viewer calls it with the clip it leaves);
//                  a stored clip (file, history, snippet) lets go of its parsed document, its
//                  summary and its preview, which open reads again from its store; any other
//                  clip's entries keep its XML as
//                  text, which open parses again; every clip lets go of its indented text and
//                  its analysis (made again when it is shown again)
//   open(index)    shows that entry again through the main window's OpenClipfromSession; false
//                  only when its clip can no longer be loaded (a file or record that is gone);
//                  true without doing anything for an index outside the list or an odd entry
//   openNext / openPrevious   walk from the current entry until an open answers true, so gone
//                  clips are skipped (they stay in the list)
//
// An entry's clip is read as QBClipOpening reads (a big one between events). open answers false
// when the clip was found gone before it returned (every clip below a megabyte is); a big
// clip's read that finds it gone goes on with the walk itself, in the walk's direction. While an
// entry is read, Back and Forward walk on from that entry; any other open ends the read.
//
// The index moves only after open has shown the clip, so the viewer's update, which comes while
// the clip is shown, refreshes the entry being left. Main thread only.
#pragma once

#include "clips/QBClip.h"
#include "ui/UIListBoxSource.h"

#include <QList>
#include <QMetaType>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<QBClip>)

namespace QBSession {

// -- the state (read by tests; changed only by the operations below)
[[nodiscard]] const QList<UIListBoxSourcePtr> &sessionList();
[[nodiscard]] qint64 currentIndex();

void append(const std::shared_ptr<QBClip> &clip);
void update(const std::shared_ptr<QBClip> &clip);
bool open(qint64 index);
void openNext();
void openPrevious();
[[nodiscard]] bool isNext();
[[nodiscard]] bool isPrevious();

// The clip of an entry; null for an entry without one.
[[nodiscard]] std::shared_ptr<QBClip> clipOf(const UIListBoxSourcePtr &entry);

// Where open shows a clip; the main window's OpenClipfromSession unless a test puts another here.
// Empty restores the main window. Returns the previous one.
// It answers whether the clip is shown (false: the viewer kept its clip, the user cancelled).
using OpenDelegate = std::function<bool(const std::shared_ptr<QBClip> &)>;
OpenDelegate setOpenDelegate(OpenDelegate open);

// Empties the history (tests; the program keeps it until it ends).
void reset();

} // namespace QBSession
