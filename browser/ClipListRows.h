// ClipListRows: what the history and the snippet clip lists do alike with their rows: the texts
// of a row's cell, the clip-type icon, the row's record id, the export of rows as clip files, the
// temporary clip file of a one-row drag, and putting a clip on the pasteboard through the main
// window's get/set controller.
//
// Rows are the stores' list rows (QBHistory::getClips, QBSnippets::getClips): a UIListBoxSource
// whose extendedInfo holds "id", "class", "timestamp", "window", "comment" and "info". A row
// without extendedInfo or without "id" names no record; every command passes over it.
//
// A record deleted after the list was loaded still loads, as an empty clip carrying only its id
// (the stores never answer "none"). isGone tells such a clip apart, so that nothing exports or
// drags it as an empty clip file.
//
// Drag files live in a folder of this process's own (mode 0700, removed at quit), each under a
// name no other drag used: "New Clip.XMFD", "New Clip 2.XMFD" ... Main thread only.
#pragma once

#include "toolkit/FolderItem.h"
#include "toolkit/Picture.h"
#include "ui/UIListBoxSource.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QBClip;
class QBClipListBox;
class QBFileClip;
class QWidget;

namespace toolkit {
class MadeFolder;
}

namespace ClipListRows {

// The record id of the row's "id"; none for no row, no extendedInfo or no "id".
[[nodiscard]] std::optional<qint64> recordId(const UIListBoxSourcePtr &row);
// True when the row has the Boolean key and it is true.
[[nodiscard]] bool isTrue(const UIListBoxSourcePtr &row, const char *key);

// The short date and short time of the user's locale joined by ", " when "timestamp" is there,
// then a blank and the window name when "window" is there (the blank also after no time).
[[nodiscard]] QString subtitle(const toolkit::Dictionary &info);
// The same of a row; a store's row whose details are not made yet answers from its fields.
[[nodiscard]] QString subtitle(const UIListBoxSourcePtr &row);
// The comment, then a line feed when there is "info" and the text is not empty, then "info".
[[nodiscard]] QString infoText(const toolkit::Dictionary &info);
[[nodiscard]] QString infoText(const UIListBoxSourcePtr &row);

// The clip-list icon of the row's "class" (any case); with menus the custom-menu and menu-set
// codes get theirs too (the history list), without them those get the blank picture (the snippet
// list). Any other code, no class, no details or no row: a new blank 1 x 1 picture of depth 1.
[[nodiscard]] toolkit::PicturePtr icon(const UIListBoxSourcePtr &row, bool withMenus);
// The row's "class" as stored (its clip type code); empty for none.
[[nodiscard]] QString classCode(const UIListBoxSourcePtr &row);
// The clip-list icon of a clip type code or clip file extension (any case; "xmlo" and "xml2"
// share one); null for any other code and, without menus, for the two menu codes.
[[nodiscard]] toolkit::PicturePtr iconOfCode(const QString &code, bool withMenus);

// The set-up every clip list shares when it opens: a flat list of one column without heading or
// sort order of its own (rows stay in the order loaded), rows of rowHeight points, a vertical
// scroll bar, no focus ring, rows dragged out and several selectable, its row pictures built,
// and "furl" drags accepted (the file list takes them; the other lists show the not-allowed
// cursor). The list's own sortColumn and sortDirection are left to it.
void setUpList(QBClipListBox &list, int rowHeight, bool columnsResizable);

// True when the clip is missing or holds no document: its record is gone.
[[nodiscard]] bool isGone(const std::shared_ptr<QBClip> &clip);

// A new file clip carrying the clip (no file yet).
[[nodiscard]] std::shared_ptr<QBFileClip> fileCopy(const std::shared_ptr<QBClip> &clip);
// Writes a file-clip copy of the clip into the folder under the first free "New Clip" name with
// the extension; the file, or the null item when the folder is missing, no name was free or the
// write failed. With a record (the folder's own, a folder the program made), the file is
// recorded there as the program's.
toolkit::FolderItem writeClipFile(const std::shared_ptr<QBClip> &clip, const toolkit::FolderItem &folder,
                                  const QString &extension, toolkit::MadeFolder *record = nullptr);

using ClipLoader = std::function<std::shared_ptr<QBClip>(qint64 id)>;

// Exports the rows' records as clip files: one row through the save dialog, several into a
// chosen folder under "New Clip[ n].<class in lower case>" names, in the rows' order. Rows
// without a record, and records gone meanwhile, are passed over. A file that cannot be written
// is reported (one message box for the whole export), the others are still written.
void exportRows(const QList<UIListBoxSourcePtr> &rows, const ClipLoader &load);

// The folder of the drag files ("quillbox-drag-XXXXXX" in the temporary folder, its owner's
// alone): made on first use, in the program's record (MadeFolder) with the files the drags put
// there, and removed with them at the quit (only those: a file anyone else put there keeps it);
// the null item when it cannot be made.
[[nodiscard]] toolkit::FolderItem dragFolder();
// Writes the clip as a clip file under a new name in dragFolder, named "New Clip" + "." + its
// class code; the file, or the null item when it could not be written.
[[nodiscard]] toolkit::FolderItem writeDragFile(const std::shared_ptr<QBClip> &clip);

// Puts the clip on the pasteboard through the get/set controller of the list's main window,
// never pasting it into FileMaker: the controller's autopaste is left false.
void putOnPasteboard(QWidget *list, const std::shared_ptr<QBClip> &clip);

} // namespace ClipListRows
