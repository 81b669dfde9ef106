/*
 * Lists the clip files of one folder, or the results of a Spotlight search, and carries out the
 * commands, drags and drops on them. Both forms of loadList first stop a running search; then one
 * scans the folder named by the source row and the other starts a new query. Query results arrive
 * later, when the timer shared with the search runs spotlightUpdate, which fills the list afresh.
 * The rows carry their files in extendedInfo, and the commands take them from there. A command
 * that changed the disk asks for a refresh of the list instead of patching single rows.
 */
#include "browser/QBFileClipListBox.h"

#include "app/Debugger.h"
#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/qbClipsFolder.h"
#include "browser/ClipListRows.h"
#include "browser/FileManager.h"
#include "browser/QBFileMenuItem.h"
#include "clips/QBFileClip.h"
#include "clips/QBFileHandler.h"
#include "macos/spotlightSearch.h"
#include "mainwindow/MainWindowPanes.h"
#include "mainwindow/QBDragItem.h"
#include "strings/LocStrings.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/Timer.h"
#include "ui/QBClipListCell.h"
#include "ui/QBCursor.h"
#include "ui/UIMsgBox.h"

#include <QImage>

using toolkit::FolderItem;

namespace {

const QString kClassName = QStringLiteral("QBFileClipListBox");

bool hasKey(const UIListBoxSourcePtr &row, const char *key)
{
    // False for a null row or one without extendedInfo, so callers can pass a row unchecked and
    // call info() after a true answer.
    return row && row->extendedInfo && row->extendedInfo->hasKey(QString::fromLatin1(key));
}

// The same entry on disk: the two paths with the folders above them resolved (an alias names
// itself, not its target). Linux file systems tell letter cases apart, so case counts.
QString entryPath(const QString &path)
{
    // When no canonical path can be had, the plain path is compared instead, so an entry that
    // cannot be resolved still equals itself.
    const QString canonical = toolkit::FileSystemSteps::canonicalEntryPath(path);
    return canonical.isEmpty() ? FolderItem(path).nativePath() : canonical;
}

bool samePlace(const QString &a, const QString &b)
{
    return entryPath(a) == entryPath(b);
}

// The dropped item: the file the "furl" data names, an alias taken as itself.
FolderItem droppedItem(const toolkit::DragItem &drag)
{
    return drag.RawDataAvailable(QStringLiteral("furl")) ? drag.Folder() : FolderItem();
}

bool isFolderItself(const FolderItem &item)
{
    // A link to a folder is an alias file here, not a folder.
    return !item.isAlias() && item.isFolder();
}

} // namespace

QBFileClipListBox::QBFileClipListBox(QWidget *parent)
    : QBClipListBox(parent)
{
    toolkit::MenuHandlers::bind(this, QStringLiteral("FileDelete"), [this] { return _FileDelete_Action(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("FileReveal"), [this] { return _FileReveal_Action(); });
}

QBFileClipListBox::~QBFileClipListBox()
{
    // The timer's action captures this, so the timer has to be off before the object goes.
    spotlightKill();
}

void QBFileClipListBox::customOpen()
{
    // Rows of 40 points, in the order loaded; Finder files may be dropped on the list.
    ClipListRows::setUpList(*this, 40, true);
    sortDirection = 1;
}

void QBFileClipListBox::SetHeaders()
{
    DeleteAllRows();
    setColumnCount(1);
}

// ---------------------------------------------------------------------------------------------
// Loading

FolderItem QBFileClipListBox::listedFolder() const
{
    return FileManager::itemOf(source(), QStringLiteral("folder"));
}

void QBFileClipListBox::loadList()
{
    try {
        spotlightKill();
        loadFilesInListbox();
    } catch (const toolkit::RuntimeException &e) {
        Debugger::LOG(e, kClassName, QStringLiteral("loadSource"));
    } catch (const std::exception &) {
        // Dropped as well: the list keeps what it showed.
    }
}

void QBFileClipListBox::loadFilesInListbox()
{
    const UIListBoxSourcePtr row = source();
    if (!hasKey(row, "folder"))
        return;
    const FolderItem folder = listedFolder();
    if (folder.isNull())
        return;
    // Stored before the scan, so the path is remembered even when the folder turns out to be
    // unreadable.
    Prefs::SetPref(QStringLiteral("lastPath"), folder.nativePath());
    QList<UIListBoxSourcePtr> rows;
    try {
        // The scan has its own catch because an IOException must empty the list, whereas the
        // handlers in loadList leave it as it was.
        rows = FileManager::scanFiles(folder);
    } catch (const toolkit::IOException &e) {
        // A folder that cannot be read (no read rights) shows nothing, not the files of the
        // folder shown before, and the user learns why.
        LoadSource({}, false, false);
        UIMsgBox::ShowMessageBox(e.message());
        return;
    }
    LoadSource(rows, false, false);
}

QString QBFileClipListBox::queryString(const QString &searchText, const QString &clipClass)
{
    QString text = searchText;
    // An apostrophe would end the quoted text in the query and an asterisk is a wildcard, so both
    // are taken out: it's* becomes its.
    text.remove(u'\'').remove(u'*');
    // Without a class the seven extensions are alternatives, bracketed because && binds tighter
    // than || in what follows. Class XMFN gives the single test kMDItemFSName == '*.xmfn'c, where
    // the c makes it ignore case.
    QString query = clipClass.isEmpty()
                        ? QStringLiteral("(kMDItemFSName == '*.xmfn'c||kMDItemFSName == '*.xmcf'c||kMDItemFSName == "
                                         "'*.xmlo'c||kMDItemFSName == '*.xmss'c||kMDItemFSName == '*.xmsc'c||"
                                         "kMDItemFSName == '*.xmfd'c||kMDItemFSName == '*.xmtb'c)")
                        : QStringLiteral("kMDItemFSName == '*.") + clipClass.toLower() + QStringLiteral("'c");
    // For the text note this adds (kMDItemDisplayName=='note*'cwd ||
    // kMDItemTextContent=='note*'cwd): a file matches when a word in its name or in its text
    // begins with note, without regard to case or accents.
    query += QStringLiteral("&&(kMDItemDisplayName=='") + text + QStringLiteral("*'cwd || kMDItemTextContent=='") + text
             + QStringLiteral("*'cwd)");
    return query;
}

void QBFileClipListBox::loadList(const toolkit::DictionaryPtr &filter)
{
    try {
        // The old search ends even if the filter turns out to lack a key; the rows then stay as
        // they are.
        spotlightKill();
        if (!filter || !filter->hasKey(QStringLiteral("searchString")) || !filter->hasKey(QStringLiteral("field"))
            || !filter->hasKey(QStringLiteral("class")))
            return;
        const QString text = filter->value(QStringLiteral("searchString")).toString();
        const qint64 field = filter->value(QStringLiteral("field")).toLongLong();
        const QString clipClass = filter->value(QStringLiteral("class")).toString();
        // One character or none shows the folder listing again, so emptying the search text ends
        // the search. Two characters, such as ab, start a query.
        if (text.size() < 2) {
            loadList();
            return;
        }
        const UIListBoxSourcePtr row = source();
        if (!row)
            return;
        // The rows go at once, so the list is empty until the first results come. sourceArray is
        // cleared too, as rebuild draws the rows from it.
        DeleteAllRows();
        sourceArray.clear();
        FolderItem scope;
        // Field 1 searches the whole clips folder, though the source must still be a folder row.
        // Other values search the folder listed at the moment.
        if (field == 1) {
            if (!hasKey(row, "folder"))
                return;
            scope = qb::GetQuillboxFolderItem();
        } else {
            scope = listedFolder();
            if (scope.isNull())
                return;
        }
        // A new timer for each search, shared with the search object, which arms it. Here it gets
        // just its period and action, and it is kept in a member so that spotlightKill can reach
        // it.
        auto timer = std::make_shared<toolkit::Timer>();
        timer->setPeriod(kRefreshDelayMs);
        timer->setAction([this] { spotlightUpdate(); });
        spotLighttimer = timer;
        spotlight = std::make_shared<spotlightSearch>(queryString(text, clipClass));
        spotlight->SetSearchScope({scope.nativePath()});
        spotlight->spotLighttimer = spotLighttimer;
        if (spotlight->Handle() == 0)
            return;
        // Updates are switched on just for a query that has started, so that later changes can
        // reach the list as well.
        if (spotlight->Execute(platform::MetadataQuery::kWantsUpdates))
            spotlight->EnableUpdates();
    } catch (const toolkit::RuntimeException &e) {
        Debugger::LOG(e, kClassName, QStringLiteral("loadSource"));
    } catch (const std::exception &) {
    }
}

void QBFileClipListBox::spotlightKill()
{
    // The search object is kept after Stop until the next one replaces it, so a non-null spotlight
    // does not mean that a search is running. Turning the timer off is what prevents a late
    // refresh.
    if (spotlight)
        spotlight->Stop();
    // A refresh armed by the stopped query would show its results over the folder listing.
    if (spotLighttimer)
        spotLighttimer->setMode(toolkit::Timer::Mode::Off);
}

void QBFileClipListBox::spotlightUpdate()
{
    if (!spotlight)
        return;
    // Takes the whole result set on each refresh and starts from an empty sourceArray, so repeated
    // refreshes do not pile up the same files.
    const platform::MetadataQuery::Items results = spotlight->Results(-1);
    DeleteAllRows();
    sourceArray.clear();
    // One rebuild for all results: rebuilding after each one, as a single result does, would
    // cost the square of their number and ends in the same rows.
    for (const platform::MetadataQuery::Item &item : results) {
        if (const UIListBoxSourcePtr row = resultRow(item.path))
            sourceArray.append(row);
    }
    rebuild(false);
}

UIListBoxSourcePtr QBFileClipListBox::resultRow(const QString &path)
{
    return path.isEmpty() ? nullptr : FileManager::getFile(FolderItem(path));
}

void QBFileClipListBox::spotlightCarbonHandle(const QString &path, qint64)
{
    // Adds to the rows already listed instead of replacing them, so the same path passed twice is
    // appended twice.
    if (const UIListBoxSourcePtr row = resultRow(path)) {
        sourceArray.append(row);
        rebuild(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Rows

QString QBFileClipListBox::subtitle(const UIListBoxSourcePtr &model)
{
    QString text = hasKey(model, "ModificationDate") ? model->info(QStringLiteral("ModificationDate")).toString() : QString();
    if (hasKey(model, "FileSize"))
        text += QStringLiteral(" (") + model->info(QStringLiteral("FileSize")).toString() + u')';
    return text;
}

void QBFileClipListBox::SetRowItems(const UIListBoxSourcePtr &model)
{
    if (!model || !model->extendedInfo)
        return;
    auto cell = std::make_shared<QBClipListCell>();
    cell->showUnread = false;
    cell->showFavorite = false;
    cell->title = model->title;
    toolkit::PicturePtr icon;
    // The icon for the extension has precedence. The image stored with the row is the fallback
    // when there is none, and a null image leaves the cell without an icon.
    if (hasKey(model, "extension"))
        icon = ClipListRows::iconOfCode(model->info(QStringLiteral("extension")).toString(), true);
    if (!icon && hasKey(model, "icon")) {
        const QImage image = model->info(QStringLiteral("Icon")).value<QImage>();
        if (!image.isNull())
            icon = std::make_shared<toolkit::Picture>(image);
    }
    cell->icon = icon;
    cell->isAlias = model->info(QStringLiteral("alias")).toBool();
    // Marks the row whose file is open in the viewer. The cast singles out a QBFileClip, whose ref
    // is compared as a path, and it gives null also when no clip is shown. An empty ref marks
    // nothing.
    if (const QBClipViewerPane *viewer = clipViewer(); viewer && hasKey(model, "trueItem")) {
        const std::shared_ptr<QBClip> shown = viewer->currentClip();
        if (dynamic_cast<const QBFileClip *>(shown.get())) {
            const QString ref = shown->getRef();
            const FolderItem entry = FileManager::itemOf(model, QStringLiteral("trueItem"));
            cell->showLoaded = !ref.isEmpty() && samePlace(entry.nativePath(), ref);
        }
    }
    cell->subtitle = subtitle(model);
    // Writes to the last row, so this has to be called right after the row was added.
    customCell(LastIndex(), 0, cell);
}

QString QBFileClipListBox::getStateKey(const UIListBoxSourcePtr &model) const
{
    if (!model)
        return QString();
    if (!model->extendedInfo)
        return model->title;
    // The first that is there wins: id, then the name of trueItem, then the title. The name leaves
    // out the folder, so the key stays the same when the folder moves.
    if (hasKey(model, "id"))
        return model->info(QStringLiteral("id")).toString();
    if (hasKey(model, "trueItem"))
        return FileManager::itemOf(model, QStringLiteral("trueItem")).name();
    return model->title;
}

bool QBFileClipListBox::CompareRows(int, int, int, int &)
{
    // Declined: every cell compares equal, so the loaded order stays.
    return false;
}

bool QBFileClipListBox::Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column)
{
    paintSelection(g, row, column);
    return QBClipListBox::Event_CellBackgroundPaint(g, row, column);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool QBFileClipListBox::createContextualMenu(int row, toolkit::MenuItem &base)
{
    try {
        // No row was clicked: the menu gets an empty set of rows and just the refresh delegate,
        // with both state flags off.
        if (row == -1) {
            QBFileMenuItem menu(&base, std::make_shared<Rows>());
            menu.refreshDelegate = [this](const Rows &rows, const QList<int> &numbers) {
                refreshListFromContextualMenu(rows, numbers);
            };
            menu.defaultState = false;
            menu.multipleState = false;
            menu.buildMenu();
            return true;
        }
        const UIListBoxSourcePtr clicked = getListBoxSource(row);
        if (!clicked || !clicked->extendedInfo)
            return true;
        // The menu acts on the whole selection, not just on the clicked row, and gets its own
        // copies of the rows and numbers.
        QBFileMenuItem menu(&base, std::make_shared<Rows>(GetSelectedSource()),
                            std::make_shared<QList<int>>(GetSelectedRows()));
        // The last index in the selection: -1 for no row, 0 for one, 2 for three. So multipleState
        // is on from one row up, and defaultState for exactly one.
        const int ubound = GetSelectedSourceUbound();
        menu.multipleState = ubound >= 0;
        menu.defaultState = ubound == 0;
        menu.isQuillboxFile = ubound == 0 && hasKey(clicked, "file")
                              && QBFileHandler::isQuillboxFileType(FileManager::itemOf(clicked, QStringLiteral("file")));
        const auto bind = [this](void (QBFileClipListBox::*method)(const Rows &, const QList<int> &)) {
            return [this, method](const Rows &rows, const QList<int> &numbers) { (this->*method)(rows, numbers); };
        };
        menu.openClipDelegate = bind(&QBFileClipListBox::openClipFromMenu);
        menu.setClipDelegate = bind(&QBFileClipListBox::setClipFromMenu);
        menu.deleteFileDelegate = bind(&QBFileClipListBox::fisDeleteFolder);
        menu.duplicateFileDelegate = bind(&QBFileClipListBox::fisDuplicateFolder);
        menu.refreshDelegate = bind(&QBFileClipListBox::refreshListFromContextualMenu);
        menu.revealFileDelegate = bind(&QBFileClipListBox::fisRevealFolder);
        menu.buildMenu();
        return true;
    } catch (...) {
        return false;
    }
}

void QBFileClipListBox::Event_EnableMenuItems()
{
    const bool one = GetSelectedSourceUbound() == 0;
    if (toolkit::MenuItem *item = FileDelete())
        item->setEnabled(one);
    if (toolkit::MenuItem *item = FileReveal())
        item->setEnabled(one);
}

bool QBFileClipListBox::_FileDelete_Action()
{
    // The number list is a placeholder: fisDeleteFolder and fisRevealFolder do not read it.
    fisDeleteFolder(GetSelectedSource(), {0});
    return true;
}

bool QBFileClipListBox::_FileReveal_Action()
{
    fisRevealFolder(GetSelectedSource(), {0});
    return true;
}

void QBFileClipListBox::openClip(const UIListBoxSourcePtr &row, int)
{
    if (!hasKey(row, "file"))
        return;
    QBFileHandler::openClip(
        FileManager::itemOf(row, QStringLiteral("file")),
        [this](const std::shared_ptr<QBClip> &clip) { handleOpen(clip); },
        [this](const std::shared_ptr<QBClip> &clip) { handleConvert(clip); }, this);
}

void QBFileClipListBox::setClip(const UIListBoxSourcePtr &row, int)
{
    if (!hasKey(row, "file"))
        return;
    QBFileHandler::setClip(
        FileManager::itemOf(row, QStringLiteral("file")), [this](bool ok, const QString &flavor) { HandleSet(ok, flavor); },
        false);
}

void QBFileClipListBox::setClipAutoPaste(const UIListBoxSourcePtr &row, int)
{
    if (!hasKey(row, "file"))
        return;
    // Differs from setClip in the last argument alone, true instead of false.
    QBFileHandler::setClip(
        FileManager::itemOf(row, QStringLiteral("file")), [this](bool ok, const QString &flavor) { HandleSet(ok, flavor); },
        true);
}

void QBFileClipListBox::openClipFromMenu(const Rows &rows, const QList<int> &numbers)
{
    if (rows.size() == 1)
        openClip(rows.first(), numbers.isEmpty() ? 0 : numbers.first());
}

void QBFileClipListBox::setClipFromMenu(const Rows &rows, const QList<int> &)
{
    if (rows.size() == 1)
        setClip(rows.first(), 0);
}

void QBFileClipListBox::setClipandAutPasteFromMenu(const Rows &rows, const QList<int> &)
{
    if (rows.size() == 1)
        setClipAutoPaste(rows.first(), 0);
}

void QBFileClipListBox::refreshListFromContextualMenu(const Rows &, const QList<int> &)
{
    refreshList(nullptr, -1);
}

// ---------------------------------------------------------------------------------------------
// Delete, duplicate, reveal

void QBFileClipListBox::fisDeleteFolder(const Rows &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    for (const UIListBoxSourcePtr &row : rows) {
        // Works on trueItem, as duplicate and reveal do, while opening and setting a clip use
        // file. A row without it is skipped.
        const FolderItem item = FileManager::itemOf(row, QStringLiteral("trueItem"));
        if (!item.isNull())
            (void)FileManager::moveToTrash(item, true, false);
    }
    // One refresh after the loop, not one per file. It runs even if a move failed, as the result
    // codes are dropped.
    refreshList(nullptr, -1);
}

void QBFileClipListBox::fisDuplicateFolder(const Rows &rows, const QList<int> &)
{
    if (rows.size() != 1)
        return;
    const FolderItem item = FileManager::itemOf(rows.first(), QStringLiteral("trueItem"));
    if (item.isNull())
        return;
    // A null item means that no copy was made, and the list is left as it is.
    if (!FileManager::duplicateFile(item, true).isNull())
        refreshList(nullptr, -1);
}

void QBFileClipListBox::fisRevealFolder(const Rows &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    const FolderItem item = FileManager::itemOf(rows.first(), QStringLiteral("trueItem"));
    if (!item.isNull())
        FileManager::revealFile(item);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

bool QBFileClipListBox::createDrag(int row, toolkit::DragItem &drag)
{
    const int ubound = GetSelectedSourceUbound();
    if (ubound < 0)
        return false;
    // A drop target in the program can read the dragged rows from this static list. It is set
    // before the checks below, so it holds the selection even when the drag is then refused.
    QBDragItem::dragitems = GetSelectedSource();
    if (ubound > 0)
        return getDragItem(drag, FolderItem(), nullptr, QStringLiteral("qbfi"), "True");
    const UIListBoxSourcePtr model = getListBoxSource(row);
    const FolderItem file = FileManager::itemOf(model, QStringLiteral("file"));
    if (file.isNull() || !file.exists())
        return false;
    std::shared_ptr<QBClip> clip;
    // A file of another type is dragged without a clip. One of a Quillbox type that raises
    // NilObjectException when opened as a clip stops the drag.
    if (QBFileHandler::isQuillboxFileType(file)) {
        try {
            clip = std::make_shared<QBFileClip>(file);
        } catch (const toolkit::NilObjectException &) {
            return false;
        }
    }
    return getDragItem(drag, file, clip, QStringLiteral("qbfi"), "True");
}

void QBFileClipListBox::overCursor(toolkit::DragItem &drag, int action)
{
    // The same tests as in dropFolderInFolder, so the cursor refuses what the drop would. Whether
    // the item already lies in the listed folder is not tested until the drop.
    const FolderItem item = droppedItem(drag);
    if (item.isNull() || !item.exists() || isFolderItself(item)) {
        QBCursor::notAllowedIcon();
        return;
    }
    QBCursor::standardDragIcon(action);
}

void QBFileClipListBox::Event_DropObject(toolkit::DragItem &drag, int action)
{
    if (drag.RawDataAvailable(QStringLiteral("furl")))
        dropFolderInFolder(drag, action);
}

void QBFileClipListBox::dropFolderInFolder(toolkit::DragItem &drag, int action)
{
    const FolderItem item = droppedItem(drag);
    // A URL that names nothing on disk is no file to take.
    if (item.isNull() || !item.exists() || isFolderItself(item))
        return;
    const FolderItem target = listedFolder();
    if (target.isNull())
        return;
    // An item dropped on the folder it already lies in stays untouched; otherwise a copy or move
    // would meet the item itself under the same name.
    if (FileManager::sameFolder(item.parent(), target))
        return;
    switch (action) {
    case 1:
    case 2: {
        // Both ask before replacing an item of the same name and report file errors themselves.
        const qint64 result = action == 1 ? FileManager::copyFolderItem(item, target, true, true)
                                          : FileManager::moveFolderItem(item, target, true, true);
        // Three outcomes: 0 refreshes the list, kDeclined means the user said no and passes
        // silently, and other codes show the message for the action.
        if (result == 0)
            refreshList(nullptr, -1);
        else if (result != FileManagerBase::kDeclined)
            UIMsgBox::ShowMessageBox((action == 1 ? locQBBrowser::kErrorCopied : locQBBrowser::kErrorMoved).text());
        break;
    }
    case 3:
        if (FileManager::makeAlias(item, target, true))
            refreshList(nullptr, -1);
        else
            UIMsgBox::ShowMessageBox(locQBBrowser::kErrorAlias.text());
        break;
    default:
        break;
    }
}
