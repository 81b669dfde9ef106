// QBBrowserDrops: what the source browser does with a drag over its rows and with a drop on them.
//
// While a drag moves over the list, overLay lays the row's drop highlight over the row under the
// pointer (and records that row as the list's targetRow) and overCursor asks for the cursor that
// tells whether that row takes the drag; on Linux the cursor becomes the drag's answer (copy,
// move, link or refused), see QBCursor.
//
// A drop goes to the operation of its drag type (the list's Event_DropObject picks it) and acts
// on the row that the last drag-over recorded, by the row's kind (expandAction: 1 clip folders,
// 2 history, 3 snippet folders):
// - "qbhi" history rows: copied into clip files (a clip folder) or new snippets (a snippet folder).
// - "qbsn" snippet rows: copied into clip files, new unread history clips (the history root), or
//   moved (action 2) or copied (action 1) into a snippet folder; a move keeps the snippets' ids.
// - "qbfi" clip-file rows: copied, moved or linked into a clip folder by the action; imported
//   as new history clips (the history root) or new snippets (a snippet folder).
// - "qbcl" the viewer's clip: saved as a clip file, a history clip or a snippet.
// - "furl" a file from the file manager: copied, moved or linked into a clip folder; a clip file
//   imported into the history root or a snippet folder.
// The dragged rows and clip are those QBDragItem holds; the private types only say which. They
// count only when this process started the drag (the toolkit's private drag data), so another
// program naming those types changes nothing.
//
// One dragged row onto a clip folder opens the save dialog there; several are written under the
// next free "New Clip" names. A clip folder that vanished since the browser was built takes
// nothing: the drop writes nothing and says so. Drops refresh nothing, except a file from the file
// manager put into a clip folder, which selects that folder and rebuilds the browser.
//
// Main thread only.
#pragma once

#include "browser/QBBrowserListBox.h"

class QBBrowserDrops : public QBBrowserDropHandler {
public:
    void dropQBHI(QBBrowserListBox &list, toolkit::DragItem &drag, int action) override;
    void dropQBSN(QBBrowserListBox &list, toolkit::DragItem &drag, int action) override;
    void dropQBFI(QBBrowserListBox &list, toolkit::DragItem &drag, int action) override;
    void dropQBCL(QBBrowserListBox &list, toolkit::DragItem &drag, int action) override;
    void dropFURL(QBBrowserListBox &list, toolkit::DragItem &drag, int action) override;
    void overLay(QBBrowserListBox &list, int x, int y) override;
    void overCursor(QBBrowserListBox &list, int x, int y, int action, toolkit::DragItem &drag) override;

    // The three routes of a file from the file manager, by the drop row's kind.
    void dropFolderInFolder(QBBrowserListBox &list, toolkit::DragItem &drag, int action);
    void dropFolderInHistory(QBBrowserListBox &list, toolkit::DragItem &drag, int action);
    void dropFolderInSnippets(QBBrowserListBox &list, toolkit::DragItem &drag, int action);
};
