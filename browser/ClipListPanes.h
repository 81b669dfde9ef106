// ClipListPanes: plugs the history and the snippet clip lists into the main window's clip-list
// panes. install() sets the window's clip-list factory: a history pane (source type 2) holds a
// QBHistoryClipListBox, a snippet pane (type 3) a QBSnippetsClipListBox, each filling its pane
// and keeping its column width under its own preference name; every other kind of pane comes from
// the factory installed before, or the window's stand-in. Main thread only.
#pragma once

#include "mainwindow/MainWindowPanes.h"

namespace ClipListPanes {

// Returns the factory it replaced.
MainWindowPanes::ClipListFactory install();

} // namespace ClipListPanes
