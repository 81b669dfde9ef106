/*
 * Carries out drag and drop on the rows of a QBBrowserListBox: feedback while the drag hovers,
 * then the file operation or record save on the drop. overLay stores the hovered row in
 * list.targetRow, and the drop methods read it back through dropRow, so overLay must have run and
 * the row numbers must still hold when the drop arrives. The row's expandAction then decides the
 * outcome: a clip folder gets files on disk, while history and snippet folders get saved clips.
 * What is dragged comes from the static QBDragItem fields for the application's own rows and
 * clips, and from the DragItem for outside files. overCursor works apart from this, finding its
 * row from the mouse position and changing nothing but the cursor.
 */
#include "browser/QBBrowserDrops.h"

#include "browser/ClipListRows.h"
#include "browser/FileManager.h"
#include "clips/QBClipExtends.h"
#include "clips/QBFileClip.h"
#include "clips/QBFileHandler.h"
#include "mainwindow/QBDragItem.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "strings/LocStrings.h"
#include "toolkit/DragItem.h"
#include "toolkit/RuntimeException.h"
#include "ui/QBBrowserOverlay.h"
#include "ui/QBCursor.h"
#include "ui/UIMsgBox.h"

#include <QDateTime>

using toolkit::FolderItem;

namespace {

// The values of a row's expandAction that the cursor choice and the drop methods branch on. A
// history row needs type 0 as well before it takes a drop of rows or clips.
constexpr int kClipFolderRow = 1;
constexpr int kHistoryRow = 2;
constexpr int kSnippetFolderRow = 3;
constexpr int kScrollBarWidth = 17;

// Answers the row that overLay marked last, not the row under the mouse at the moment of the drop.
// A targetRow of -1 gives null, which the callers treat as no target.
UIListBoxSourcePtr dropRow(const QBBrowserListBox &list)
{
    return list.targetRow < 0 ? nullptr : list.getListBoxSource(int(list.targetRow));
}

// The snippet folder of a snippet-folder row; 0, the top level, without "id".
qint64 folderIdOf(const UIListBoxSourcePtr &row)
{
    return row ? row->info(QStringLiteral("id")).toLongLong() : 0;
}

// The folder a clip-folder row shows; the null item when the row has none. A folder that is
// gone from disk takes nothing: the user is told and the null item answered.
FolderItem targetFolder(const UIListBoxSourcePtr &row)
{
    // A row without a folder ends quietly, while a folder that has vanished or become a file is
    // reported. Callers therefore need only test for the null item and show no message of their
    // own.
    const FolderItem folder = FileManager::itemOf(row, QStringLiteral("folder"));
    if (folder.isNull())
        return {};
    if (!folder.exists() || !folder.isFolder()) {
        UIMsgBox::ShowMessageBox(QString(locQBBrowser::kFolderGone).arg(folder.name()));
        return {};
    }
    return folder;
}

bool isClipFile(const FolderItem &item)
{
    // The null test must come first, because the calls after it need a real item; the file type is
    // looked at last, once the item is known to exist and not to be a folder.
    return !item.isNull() && item.exists() && !item.isFolder() && QBFileHandler::isQuillboxFileType(item);
}

// The clips of the dragged rows, in order, to `use`: the rows end at the first that names no
// record; a record gone meanwhile ends them too when stopAtGone, else it is passed over.
void forEachDraggedClip(const std::function<std::shared_ptr<QBClip>(qint64)> &load, bool stopAtGone,
                        const std::function<void(const std::shared_ptr<QBClip> &)> &use)
{
    // Works on its own copy of the list, so a change to QBDragItem::dragitems while a clip is
    // loaded or used cannot upset the loop.
    const QList<UIListBoxSourcePtr> rows = QBDragItem::dragitems;
    for (const UIListBoxSourcePtr &row : rows) {
        const std::optional<qint64> id = ClipListRows::recordId(row);
        if (!id)
            return;
        const std::shared_ptr<QBClip> clip = load(*id);
        // With rows for records 5, 6 and 7, where 6 is gone, stopAtGone hands on only 5; without
        // it 5 and 7 are handed on. History drags pass true, snippet drags false.
        if (ClipListRows::isGone(clip)) {
            if (stopAtGone)
                return;
            continue;
        }
        use(clip);
    }
}

// The dragged store rows as clip files in folder: one through the save dialog opened there,
// several under the next free "New Clip" names of their classes.
void writeDraggedClipFiles(const FolderItem &folder, const std::function<std::shared_ptr<QBClip>(qint64)> &load,
                           bool stopAtGone)
{
    // Exactly one row leads to the dialog, and a record that is gone then ends the drop without a
    // message. An empty list falls through to the loop below, which does nothing.
    if (QBDragItem::dragitems.size() == 1) {
        const std::optional<qint64> id = ClipListRows::recordId(QBDragItem::dragitems.first());
        if (!id)
            return;
        const std::shared_ptr<QBClip> clip = load(*id);
        if (!ClipListRows::isGone(clip))
            QBFileHandler::saveAsClip(ClipListRows::fileCopy(clip), folder);
        return;
    }
    forEachDraggedClip(load, stopAtGone, [&](const std::shared_ptr<QBClip> &clip) {
        (void)ClipListRows::writeClipFile(clip, folder, clip->clipClass().toLower());
    });
}

std::shared_ptr<QBClip> loadHistoryClip(qint64 id)
{
    return QBHistory::getClipAsHistoryClip(id);
}

std::shared_ptr<QBClip> loadSnippet(qint64 id)
{
    return QBSnippets::getClipAsSnippetsClip(id);
}

std::shared_ptr<QBHistoryClip> historyCopy(const std::shared_ptr<QBClip> &clip)
{
    // The null pointer carries only its type, which selects the form of Copy that yields a history
    // clip; snippetCopy does the same for snippets.
    return QBClipExtends::Copy(clip, static_cast<const QBHistoryClip *>(nullptr));
}

std::shared_ptr<QBSnippetsClip> snippetCopy(const std::shared_ptr<QBClip> &clip)
{
    return QBClipExtends::Copy(clip, static_cast<const QBSnippetsClip *>(nullptr));
}

// A clip file imported into the history root or a snippet folder: a new history clip, or a new
// snippet of folderId named after the file, dated now. A file that cannot be read raises
// toolkit::NilObjectException after the reader's own message.
void importClipFile(const FolderItem &file, bool intoHistory, qint64 folderId)
{
    const auto fileClip = std::make_shared<QBFileClip>(file);
    if (intoHistory) {
        const std::shared_ptr<QBHistoryClip> clip = historyCopy(fileClip);
        // Set after the copy and before the save, so the stored clip bears the time of the import
        // instead of a time taken over from the file.
        clip->clipTimeStamp = QDateTime::currentDateTime();
        (void)clip->saveClip(true);
        return;
    }
    const std::shared_ptr<QBSnippetsClip> clip = snippetCopy(fileClip);
    clip->clipTimeStamp = QDateTime::currentDateTime();
    // Folder and name belong to the snippet and not to the file's content, so both are filled in
    // here before saveClip stores the record. A folderId of 0 puts it at the top level.
    clip->folderid = folderId;
    clip->SnippetsName = FileManager::getFileNameWithoutExtension(file.name());
    (void)clip->saveClip(true);
}

// Copies, moves (action 2) or links (action 3) item into folder; false when the operation
// failed (after its message). A declined replacement counts as done.
bool fileItemInto(const FolderItem &item, const FolderItem &folder, int action)
{
    if (action == toolkit::DragItem::ActionMove || action == toolkit::DragItem::ActionCopy) {
        const bool move = action == toolkit::DragItem::ActionMove;
        const qint64 result = move ? FileManager::moveFolderItem(item, folder, true, true)
                                   : FileManager::copyFolderItem(item, folder, true, true);
        // Done and declined both leave before the message box, since a user who declined needs no
        // error; only done answers true. Any other result code is reported below.
        if (result == FileManager::kDone || result == FileManager::kDeclined)
            return result == FileManager::kDone;
        UIMsgBox::ShowMessageBox(move ? locQBBrowser::kErrorMoved : locQBBrowser::kErrorCopied);
        return false;
    }
    // The link is made inside folder under the item's own name, so a name already taken there
    // makes makeAlias fail and brings up the message. An action that is none of the three answers
    // false without one.
    if (action == toolkit::DragItem::ActionLink) {
        if (FileManager::makeAlias(item, folder, true))
            return true;
        UIMsgBox::ShowMessageBox(locQBBrowser::kErrorAlias);
    }
    return false;
}

} // namespace

// -- feedback

void QBBrowserDrops::overLay(QBBrowserListBox &list, int x, int y)
{
    QBBrowserOverlay *overlay = list.overlayCanvas;
    if (!overlay)
        return;
    const int row = list.RowFromXY(x, y);
    const UICustomCellPtr cell = row < 0 ? nullptr : list.cellAt(row, 0);
    if (!cell) {
        // Clearing the target along with the highlight makes a drop outside the rows do nothing,
        // because dropRow then answers null.
        list.targetRow = -1;
        overlay->hide();
        return;
    }
    // Mouse moves within one row stop here, so the picture is painted again only when the target
    // changes.
    if (row == list.targetRow)
        return;
    list.targetRow = row;
    const int rowHeight = list.RowHeight();
    // Integer division snaps the mouse position to the top of its row: with rows 20 high and y at
    // 47, 47 / 20 is 2 and the band starts at 40. The test for a positive height keeps the
    // division from failing on zero.
    const int bandTop = rowHeight > 0 ? rowHeight * (y / rowHeight) : 0;
    int width = list.Width();
    // When the rows together are taller than the list, the band leaves room for the scroll bar.
    // With 20 rows of 20 in a list 300 high, 400 exceeds 300 and a width of 200 becomes 183; rows
    // that fit exactly keep the full width.
    if (list.Height() < list.ListCount() * rowHeight)
        width -= kScrollBarWidth;
    overlay->overlayPicture = cell->cellPaintOver(width, rowHeight);
    overlay->y = bandTop;
    overlay->Refresh();
    // Shown last, once picture and position are set, so the band does not appear with those of the
    // previous row.
    if (overlay->isHidden())
        overlay->show();
}

// Only advises the user: the drop methods make their own checks and do not consult the cursor. A
// rule changed here therefore has to be changed in the matching drop method too. Outside the rows
// the cursor stays as it is.
void QBBrowserDrops::overCursor(QBBrowserListBox &list, int x, int y, int action, toolkit::DragItem &drag)
{
    const int row = list.RowFromXY(x, y);
    if (row < 0)
        return;
    const UIListBoxSourcePtr model = list.getListBoxSource(row);
    if (!model) {
        QBCursor::notAllowedIcon();
        return;
    }
    // True as soon as the drag offers one of the listed types. A drag can offer several at once,
    // so the order in which the cases below ask decides which cursor wins.
    const auto offers = [&drag](std::initializer_list<const char *> types) {
        for (const char *type : types) {
            if (QBBrowserListBox::offers(drag, QLatin1String(type)))
                return true;
        }
        return false;
    };
    // A file from elsewhere that a history row or a snippet folder can import.
    const auto offersClipFile = [&drag] {
        return isClipFile(drag.Folder());
    };
    switch (model->expandAction) {
    case kClipFolderRow:
        // The clip types are asked for before "furl", so a history row that also carries a file
        // shows the copy cursor whatever the action: dropping it writes a new file and leaves the
        // record alone.
        if (offers({"qbhi", "qbsn", "qbcl"}))
            QBCursor::copyIcon();
        else if (offers({"furl", "xmfi"}))
            QBCursor::standardDragIcon(action);
        else
            QBCursor::notAllowedIcon();
        return;
    case kHistoryRow:
        // History rows never drop on the history; one dragged row also carries its clip file,
        // which must not make it look welcome there.
        if (offers({"qbhi"}))
            QBCursor::notAllowedIcon();
        else if (offers({"furl"})) {
            if (model->type == 0 && offersClipFile())
                QBCursor::copyIcon();
            else
                QBCursor::notAllowedIcon();
        } else if (offers({"qbfi", "qbsn", "qbcl"}) && model->type == 0) {
            QBCursor::copyIcon();
        } else {
            QBCursor::notAllowedIcon();
        }
        return;
    case kSnippetFolderRow:
        // Snippets can be moved or copied between folders but not linked, in step with dropQBSN,
        // which ignores other actions. The remaining sources are copied in as new snippets, hence
        // the plain copy cursor.
        if (offers({"qbsn"}))
            QBCursor::standardDragNoAliasIcon(action);
        else if (offers({"furl"}))
            offersClipFile() ? QBCursor::copyIcon() : QBCursor::notAllowedIcon();
        else if (offers({"qbfi", "qbhi", "qbcl"}))
            QBCursor::copyIcon();
        else
            QBCursor::notAllowedIcon();
        return;
    default:
        QBCursor::notAllowedIcon();
    }
}

// -- drops of rows and clips

void QBBrowserDrops::dropQBHI(QBBrowserListBox &list, toolkit::DragItem &, int)
{
    if (QBDragItem::dragitems.isEmpty())
        return;
    const UIListBoxSourcePtr row = dropRow(list);
    if (!row)
        return;
    // Only clip folders and snippet folders are handled; history clips dropped on a history row
    // fall through without effect.
    if (row->expandAction == kClipFolderRow) {
        const FolderItem folder = targetFolder(row);
        if (!folder.isNull())
            writeDraggedClipFiles(folder, loadHistoryClip, true);
    } else if (row->expandAction == kSnippetFolderRow) {
        // Here a row without an "id" is refused, whereas dropQBSN, dropQBFI and dropQBCL read a
        // missing "id" as the top level.
        if (!row->info(QStringLiteral("id")).isValid())
            return;
        const qint64 folderId = folderIdOf(row);
        forEachDraggedClip(loadHistoryClip, true, [folderId](const std::shared_ptr<QBClip> &clip) {
            const std::shared_ptr<QBSnippetsClip> snippet = snippetCopy(clip);
            snippet->folderid = folderId;
            (void)snippet->saveClip(true);
        });
    }
}

void QBBrowserDrops::dropQBSN(QBBrowserListBox &list, toolkit::DragItem &, int action)
{
    const UIListBoxSourcePtr row = dropRow(list);
    if (!row || QBDragItem::dragitems.isEmpty())
        return;
    if (row->expandAction == kClipFolderRow) {
        const FolderItem folder = targetFolder(row);
        if (!folder.isNull())
            writeDraggedClipFiles(folder, loadSnippet, false);
    } else if (row->expandAction == kHistoryRow) {
        if (row->type != 0)
            return;
        forEachDraggedClip(loadSnippet, false, [](const std::shared_ptr<QBClip> &snippet) {
            // Saves a copy as a new, unread history clip dated now; the dragged snippet itself is
            // not changed.
            const std::shared_ptr<QBHistoryClip> clip = historyCopy(snippet);
            clip->clipTimeStamp = QDateTime::currentDateTime();
            clip->unread = true;
            (void)clip->saveClip(true);
        });
    } else if (row->expandAction == kSnippetFolderRow) {
        if (action != toolkit::DragItem::ActionMove && action != toolkit::DragItem::ActionCopy)
            return;
        const qint64 folderId = folderIdOf(row);
        const bool move = action == toolkit::DragItem::ActionMove;
        forEachDraggedClip(loadSnippet, false, [folderId, move](const std::shared_ptr<QBClip> &clip) {
            // loadSnippet answers the base type, so the cast is needed to reach folderid and id. A
            // clip of another class is passed over.
            auto *snippet = dynamic_cast<QBSnippetsClip *>(clip.get());
            if (!snippet)
                return;
            // Moving snippet 12 to folder 5 saves it with id 12 and folderid 5, so the record
            // changes its folder; copying saves the same content with id 0 and folderid 5.
            snippet->folderid = folderId;
            if (!move)
                snippet->id = 0; // stored as a new snippet; the dragged one stays where it was
            (void)snippet->saveClip(true);
        });
    }
}

void QBBrowserDrops::dropQBFI(QBBrowserListBox &list, toolkit::DragItem &, int action)
{
    const UIListBoxSourcePtr row = dropRow(list);
    if (!row)
        return;
    // Stays the null item for history and snippet targets, which need no folder on disk. Past the
    // checks below the row is one of the three known kinds, and the loop relies on that.
    FolderItem folder;
    if (row->expandAction == kClipFolderRow) {
        folder = targetFolder(row);
        if (folder.isNull())
            return;
    } else if (row->expandAction == kHistoryRow) {
        if (row->type != 0)
            return;
    } else if (row->expandAction != kSnippetFolderRow) {
        return;
    }
    const qint64 folderId = folderIdOf(row);
    const QList<UIListBoxSourcePtr> rows = QBDragItem::dragitems;
    for (const UIListBoxSourcePtr &dragged : rows) {
        // A row without a file ends the whole drop, unlike a file of the wrong type, which is
        // merely skipped further down.
        const FolderItem file = FileManager::itemOf(dragged, QStringLiteral("file"));
        if (file.isNull())
            return;
        if (row->expandAction == kClipFolderRow) {
            // A file that already lies in the target folder ends the drop, the remaining rows
            // included. The canonical paths are compared, so a target reached through a link is
            // recognised as well.
            if (FileManager::sameFolder(file.parent(), folder))
                return;
            (void)fileItemInto(file, folder, action);
            // The outcome of the file operation is not looked at, so after a failure and its
            // message the next file still gets its turn.
            continue;
        }
        if (!isClipFile(file))
            continue;
        try {
            // folderId is read only for snippets; a history target makes importClipFile ignore it.
            importClipFile(file, row->expandAction == kHistoryRow, folderId);
        } catch (const toolkit::NilObjectException &) {
            return; // the reader has said why; the clips stored before stay
        }
    }
}

void QBBrowserDrops::dropQBCL(QBBrowserListBox &list, toolkit::DragItem &, int)
{
    // Holding a shared pointer keeps the clip alive during the save dialog, even if
    // QBDragItem::dragClip is reset meanwhile. This drop carries a single clip and does not look
    // at dragitems.
    const std::shared_ptr<QBClip> dragged = QBDragItem::dragClip;
    const UIListBoxSourcePtr row = dropRow(list);
    if (!dragged || !row)
        return;
    if (row->expandAction == kClipFolderRow) {
        const FolderItem folder = targetFolder(row);
        if (!folder.isNull())
            QBFileHandler::saveAsClip(ClipListRows::fileCopy(dragged), folder);
    } else if (row->expandAction == kHistoryRow) {
        if (row->type != 0)
            return;
        const std::shared_ptr<QBHistoryClip> clip = historyCopy(dragged);
        clip->clipTimeStamp = QDateTime::currentDateTime();
        clip->unread = true;
        (void)clip->saveClip(true);
    } else if (row->expandAction == kSnippetFolderRow) {
        const std::shared_ptr<QBSnippetsClip> clip = snippetCopy(dragged);
        clip->clipTimeStamp = QDateTime::currentDateTime();
        clip->folderid = folderIdOf(row);
        (void)clip->saveClip(true);
    }
}

// -- files from the file manager

void QBBrowserDrops::dropFURL(QBBrowserListBox &list, toolkit::DragItem &drag, int action)
{
    const UIListBoxSourcePtr row = dropRow(list);
    if (!row)
        return;
    // Each of these methods fetches the target again through dropRow, so list.targetRow must not
    // change between this test and the call.
    if (row->expandAction == kClipFolderRow)
        dropFolderInFolder(list, drag, action);
    else if (row->expandAction == kHistoryRow)
        dropFolderInHistory(list, drag, action);
    else if (row->expandAction == kSnippetFolderRow)
        dropFolderInSnippets(list, drag, action);
}

void QBBrowserDrops::dropFolderInFolder(QBBrowserListBox &list, toolkit::DragItem &drag, int action)
{
    const UIListBoxSourcePtr row = dropRow(list);
    const FolderItem item = drag.Folder();
    if (!row || row->info(QStringLiteral("folder")).isNull() || item.isNull() || !item.exists())
        return;
    const FolderItem parent = item.parent();
    // An item with no parent, or one that is its own parent, lies in no folder it could be taken
    // from, so it is refused.
    if (parent.isNull() || parent == item)
        return;
    const FolderItem folder = targetFolder(row);
    // Dropping an item on the folder it is already in does nothing. This is settled before
    // fileItemInto, so no replace question comes up for an item meeting itself.
    if (folder.isNull() || FileManager::sameFolder(parent, folder))
        return;
    // The operation may ask first (replace?), and meanwhile the folder watcher may rebuild the
    // list: the target is found again by its key, not by the row number it had.
    const QString targetKey = list.getStateKey(row);
    // On a failure or a declined question, the selection and the rows stay as they are.
    if (!fileItemInto(item, folder, action))
        return;
    list.deselectAll();
    for (int i = 0; i < list.ListCount(); ++i) {
        // If the target is no longer in the list, no row matches and the selection stays empty;
        // the rebuild still runs.
        if (list.getStateKey(list.getListBoxSource(i)) == targetKey) {
            list.setSelected(i, true);
            break;
        }
    }
    list.rebuild(true);
}

void QBBrowserDrops::dropFolderInHistory(QBBrowserListBox &list, toolkit::DragItem &drag, int)
{
    const UIListBoxSourcePtr row = dropRow(list);
    // Of the history rows only the root has no details: smart folders take no file.
    if (!row || row->extendedInfo)
        return;
    const FolderItem item = drag.Folder();
    // Folders, missing items and files of other types are dropped without a message; an accepted
    // file is read and stays where it is, whatever the action.
    if (!isClipFile(item))
        return;
    try {
        importClipFile(item, true, 0);
    } catch (const toolkit::NilObjectException &) {
        UIMsgBox::ShowMessageBox(locQBBrowser::kErrorMoved);
    }
}

void QBBrowserDrops::dropFolderInSnippets(QBBrowserListBox &list, toolkit::DragItem &drag, int)
{
    const UIListBoxSourcePtr row = dropRow(list);
    if (!row)
        return;
    const FolderItem item = drag.Folder();
    if (!isClipFile(item))
        return;
    try {
        // folderIdOf answers 0 for a row without an "id", so the snippet then lands at the top
        // level. The catch is needed because importClipFile raises when the file cannot be read.
        importClipFile(item, false, folderIdOf(row));
    } catch (const toolkit::NilObjectException &) {
        UIMsgBox::ShowMessageBox(locQBBrowser::kErrorMoved);
    }
}
