// ClipListPanes: plugs the clip-file, history and snippet clip lists into the main window's
// clip-list panes. install() sets the window's clip-list factory: a clip-file pane (source type
// 1) holds a QBFileClipListBox (and stops its search when asked), a history pane (type 2) a
// QBHistoryClipListBox, a snippet pane (type 3) a QBSnippetsClipListBox, each filling its pane
// and keeping its column width under its own preference name; every other kind of pane comes from
// the factory installed before, or the window's stand-in. Main thread only.
#pragma once

#include "mainwindow/MainWindowPanes.h"

namespace ClipListPanes {

// Returns the factory it replaced.
MainWindowPanes::ClipListFactory install();

} // namespace ClipListPanes
