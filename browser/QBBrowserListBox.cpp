/*
 * Turns row models into the painted rows of the tree and routes every expansion, rename, menu
 * command and drop by the model's expandAction. An expansion asks getChildrenForExpandRow for the
 * children; addNewRow then adds a list row for a model and SetRowItems gives that last row its
 * cell. Commands on folders change the disk or the store first, and rebuild the list only when
 * that succeeded. A drag-over leaves its row in targetRow, which the drop needs and then clears.
 * On closing, Event_Close gathers the remembered folders before the base class runs, and
 * customClose puts them back and writes the preferences.
 */
#include "browser/QBBrowserListBox.h"

#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "browser/FileManager.h"
#include "browser/QBBrowserDrops.h"
#include "browser/QBFolderMenuItem.h"
#include "browser/QBSnippetsFolderMenu.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "strings/FileManagerLocalization.h"
#include "toolkit/DragItem.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/Graphics.h"
#include "toolkit/MenuItem.h"
#include "ui/QBBrowserCell.h"
#include "ui/QBBrowserOverlay.h"
#include "ui/QBBrowserTitleCell.h"
#include "ui/QBTheme.h"

#include <QLineEdit>
#include <QSet>
#include <limits>

namespace {

const QString kState = QStringLiteral("QBBrowserListBoxState");
const QString kSelected = QStringLiteral("QBBrowserListBoxSelected");
const QColor kPaneColour(0x2A, 0x33, 0x3C);

// The folder item under key in the row's details; null when absent or not an item.
toolkit::FolderItem itemOf(const UIListBoxSourcePtr &model, const QString &key)
{
    if (!model)
        return {};
    const QVariant value = model->info(key);
    // The type must match exactly: a missing key gives an invalid value, and that, like a value of
    // another type, ends as a null item instead of being converted.
    if (value.metaType() != QMetaType::fromType<toolkit::FolderItem>())
        return {};
    return value.value<toolkit::FolderItem>();
}

// A browser cell that draws a picture instead of one of the theme's icons.
class PictureBrowserCell : public QBBrowserCell {
public:
    PictureBrowserCell(const QString &title, int badge, int level, toolkit::PicturePtr picture)
        : QBBrowserCell(title, badge, level, -1)
    {
        // The base constructor has already run with icon number -1, so the picture set here is the
        // last word on the icon.
        icon = std::move(picture);
    }
};

std::shared_ptr<QBBrowserDropHandler> &installedDropHandler()
{
    // Being local to the function, the slot is built on first use, so install and instance work
    // however early they are called. It is handed out by reference so that install can replace its
    // content.
    static std::shared_ptr<QBBrowserDropHandler> handler;
    return handler;
}

} // namespace

// -- the drop handler

QBBrowserDropHandler &QBBrowserDropHandler::instance()
{
    // The default handler is built once and stays for the rest of the run, so falling back to it
    // after a null install needs no setup.
    static QBBrowserDrops drops;
    const std::shared_ptr<QBBrowserDropHandler> &handler = installedDropHandler();
    return handler ? *handler : static_cast<QBBrowserDropHandler &>(drops);
}

std::shared_ptr<QBBrowserDropHandler> QBBrowserDropHandler::install(std::shared_ptr<QBBrowserDropHandler> handler)
{
    // The caller receives ownership of the previous handler and can install it again later. If the
    // result is dropped and nobody else holds that handler, it is destroyed, and a reference taken
    // earlier from instance() no longer points to anything.
    return std::exchange(installedDropHandler(), std::move(handler));
}

// -- the list

QBBrowserListBox::QBBrowserListBox(QWidget *parent)
    : UIListBoxwithCustomCell(parent)
{
}

QBBrowserListBox::~QBBrowserListBox() = default;

void QBBrowserListBox::customOpen()
{
    setHierarchical(true);
    setColumnsResizable(false);
    setHasHeading(false);
    setColumnSortDirection(0, 0);
    setDefaultRowHeight(-1);
    setScrollBarVertical(true);
    setSelectionType(SelectionType::Single);
    // A preference that is absent or holds something other than a dictionary gives null, and the
    // list then opens without that part of its remembered state.
    const auto asDictionary = [](const QVariant &stored) -> toolkit::DictionaryPtr {
        if (stored.metaType() != QMetaType::fromType<toolkit::Dictionary>())
            return nullptr;
        return std::make_shared<toolkit::Dictionary>(stored.value<toolkit::Dictionary>());
    };
    if (toolkit::DictionaryPtr state = asDictionary(Prefs::GetPref(kState)))
        LoadInitialState(state);
    if (toolkit::DictionaryPtr selected = asDictionary(Prefs::GetPref(kSelected)))
        LoadInitialSelection(selected);
    // Event_DropObject tests for these same five types. A new drag type needs an entry here as
    // well as a branch there, and one in offers too if it is private to this process.
    for (const char *type : {"furl", "qbhi", "qbsn", "qbfi", "qbcl"})
        AcceptRawDataDrop(QLatin1String(type));
}

void QBBrowserListBox::Event_Close()
{
    // Closing opens every folder to keep only the remembered rows that still exist; rows that
    // come in above the selected one are no change of the user's selection. Folders on disk are
    // not opened for it (a link back up would open without end, a large tree take seconds): a
    // remembered folder row stays while its folder is there.
    m_rememberedFolders.clear();
    if (state) {
        for (const QVariant &key : state->keys()) {
            // Clip folders are keyed by absolute path, so the leading slash tells them from
            // snippet ids and titles: "/home/clips/Work" is looked up on disk, "42" is not.
            const QString path = key.toString();
            if (path.startsWith(u'/') && toolkit::FolderItem(path).isFolder())
                m_rememberedFolders.append(path);
        }
    }
    isRefreshing = true;
    // From here getChildrenForExpandRow gives clip folders no children, and the recount of history
    // badges is skipped.
    m_closing = true;
    // customClose has to run inside this call: it reads m_rememberedFolders, which is emptied
    // right after.
    UIListBoxwithCustomCell::Event_Close();
    m_closing = false;
    isRefreshing = false;
    m_rememberedFolders.clear();
}

void QBBrowserListBox::customClose()
{
    // Clip folders open empty during closing, so the rows inside them are never found and their
    // keys would be lost from the state. Those whose folder is still on disk are put back before
    // the state is written.
    if (state) {
        for (const QString &path : std::as_const(m_rememberedFolders))
            state->setValue(path, true);
    }
    if (state)
        Prefs::SetPref(kState, QVariant::fromValue(*state));
    // Without a selection to store, the preference keeps its earlier value.
    if (selectedForPrefs)
        Prefs::SetPref(kSelected, QVariant::fromValue(*selectedForPrefs));
}

// -- rows

QString QBBrowserListBox::getStateKey(const UIListBoxSourcePtr &model) const
{
    if (!model)
        return {};
    switch (model->expandAction) {
    case 1: {
        // The true item is the entry as listed, so an alias and the folder it leads to keep
        // separate states. A row without one, such as the BROWSER root, falls back to its title.
        const QVariant trueItem = model->info(QStringLiteral("trueItem"));
        if (trueItem.isValid())
            return trueItem.value<toolkit::FolderItem>().nativePath();
        return model->title;
    }
    case 3: {
        // The id keeps two snippet folders of the same name apart and survives a rename. Any
        // stored id counts, so 0 gives the key "0"; the title serves only when there is no id.
        const QVariant id = model->info(QStringLiteral("id"));
        return id.isValid() ? QString::number(id.toLongLong()) : model->title;
    }
    default:
        return model->title;
    }
}

bool QBBrowserListBox::addNewRow(const UIListBoxSourcePtr &model)
{
    if (!model)
        return false;
    // A model becomes an expandable row when it already has children or is marked as a folder.
    // keepLoopsClosed relies on this: clearing the mark on a child without values makes it a plain
    // row. The list's own text stays blank because the custom cell carries the title.
    if (checkArray(&model->values) || model->folder)
        AddFolder(QStringLiteral(" "));
    else
        AddRow(QStringLiteral(" "));
    return true;
}

void QBBrowserListBox::SetRowItems(const UIListBoxSourcePtr &model)
{
    if (!model)
        return;
    // The row meant is the one added last, so this has to follow addNewRow before another row is
    // added.
    const int row = LastIndex();
    // The list counts the roots as level 1, so the model's level is the cell's.
    const int level = model->level;
    UICustomCellPtr cell;
    switch (model->type) {
    case 0:
        cell = std::make_shared<QBBrowserTitleCell>(model->title, model->counter, level);
        break;
    case 1:
        setRowPicture(row, transPicture());
        cell = std::make_shared<QBBrowserCell>(model->title, model->counter, level, fisGetFolderIcon(model));
        break;
    case 2: {
        setRowPicture(row, transPicture());
        // -1 means that the details name no theme icon. The row then takes the picture stored
        // under "icon", or the blank one if that is missing too.
        const int iconType = hisGetFolderIcon(model);
        if (iconType == -1)
            cell = std::make_shared<PictureBrowserCell>(model->title, model->counter, level, hisGetFolderIconObsolete(model));
        else
            cell = std::make_shared<QBBrowserCell>(model->title, model->counter, level, iconType);
        break;
    }
    case 3:
        setRowPicture(row, transPicture());
        // Snippet folders use icon 1, the number fisGetFolderIcon gives a clip folder that is no
        // alias.
        cell = std::make_shared<QBBrowserCell>(model->title, model->counter, level, 1);
        break;
    // A model of another type keeps its blank list row and gets no cell.
    default:
        return;
    }
    customCell(row, 0, cell);
}

void QBBrowserListBox::rebuild(bool keepState)
{
    // The height is read from the theme before the rows are made anew, so that they are laid out
    // at the current size.
    setDefaultRowHeight(QBTheme::sideBarRowHeight());
    UIListBoxwithCustomCell::rebuild(keepState);
}

void QBBrowserListBox::GotFocus()
{
    setDefaultRowHeight(QBTheme::sideBarRowHeight());
}

void QBBrowserListBox::LostFocus()
{
    setDefaultRowHeight(QBTheme::sideBarRowHeight());
}

bool QBBrowserListBox::cellPaint(toolkit::Graphics &g, int, int)
{
    g.setForeColor(kPaneColour);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// -- children

UIListBoxSourceArray *QBBrowserListBox::getChildrenForExpandRow(int row)
{
    // The result points into the row's model, so it holds only while that model lives and its
    // values are not replaced by a later expansion. Null means that the row has nothing to expand.
    const UIListBoxSourcePtr model = getListBoxSource(row);
    if (!model)
        return nullptr;
    switch (model->expandAction) {
    case 1:
        model->values = m_closing ? UIListBoxSourceArray() : fisExpandFolder(model);
        // Loops must be marked before the children are handed over, since addNewRow decides from
        // the folder mark whether a row can open.
        keepLoopsClosed(row, model->values);
        return &model->values;
    case 3:
        // Only the SNIPPETS root has children; a snippet folder itself answers null.
        if (model->type != 0)
            return nullptr;
        model->values = QBSnippets::getFolders();
        return &model->values;
    case 2:
        // The counts are brought up to date before the children become rows, so their cells are
        // drawn with the current numbers.
        recountHiddenHistoryChildren(model);
        return &model->values;
    default:
        return &model->values;
    }
}

void QBBrowserListBox::keepLoopsClosed(int row, UIListBoxSourceArray &children) const
{
    // The real paths of the folders open at the row and above it.
    QSet<QString> open;
    // Walks upward from the row and takes just the rows that lie on its path to the root. With
    // levels 1, 2, 3, 2, 3 from the top and the last row opened, it takes that 3 and the 2 above
    // it, skips the next 3 and 2 as parts of another branch, takes the 1 and stops. The huge
    // starting level makes sure that the opened row itself is taken.
    int level = std::numeric_limits<int>::max();
    for (int at = row; at >= 0 && level > 1; --at) {
        const int depth = getLevel(at);
        if (depth >= level)
            continue;
        level = depth;
        const toolkit::FolderItem folder = itemOf(getListBoxSource(at), QStringLiteral("folder"));
        const QString real = folder.isNull() ? QString() : toolkit::FileSystemSteps::canonicalTargetPath(folder.nativePath());
        // An empty path must stay out of the set: it would match every child whose own path cannot
        // be resolved and close them all.
        if (!real.isEmpty())
            open.insert(real);
    }
    if (open.isEmpty())
        return;
    // A child that leads to one of them would show the same folders again inside themselves,
    // without end: it is listed, but never opens.
    for (const UIListBoxSourcePtr &child : children) {
        // For an alias this is the target, and its canonical path has links resolved, so both
        // routes to a folder compare equal. If Clips/Work holds an alias to Clips, opening Work
        // collects Clips and Work, and the alias is found in the set.
        const toolkit::FolderItem folder = itemOf(child, QStringLiteral("folder"));
        if (child && child->folder && !folder.isNull() && open.contains(toolkit::FileSystemSteps::canonicalTargetPath(folder.nativePath())))
            child->folder = false;
    }
}

UIListBoxSourceArray QBBrowserListBox::fisExpandFolder(const UIListBoxSourcePtr &model)
{
    const toolkit::FolderItem folder = itemOf(model, QStringLiteral("folder"));
    if (folder.isNull())
        return {};
    // Assigned before the scan, so that a change of an alias target met during it already reaches
    // this list's handler.
    FileManager::folderChangedHandler = folderChangedHandler;
    return FileManager::scanFolder(folder);
}

// -- history rows

int QBBrowserListBox::hisGetFolderIcon(const UIListBoxSourcePtr &model) const
{
    if (!model || !model->extendedInfo)
        return -1;
    const QVariant icon = model->info(QStringLiteral("icontype"));
    return icon.isValid() ? icon.toInt() : -1;
}

toolkit::PicturePtr QBBrowserListBox::hisGetFolderIconObsolete(const UIListBoxSourcePtr &model) const
{
    if (model) {
        const QVariant icon = model->info(QStringLiteral("icon"));
        if (icon.metaType() == QMetaType::fromType<toolkit::PicturePtr>())
            return icon.value<toolkit::PicturePtr>();
    }
    return transPicture();
}

toolkit::PicturePtr QBBrowserListBox::transPicture() const
{
    return std::make_shared<toolkit::Picture>(1, 1);
}

void QBBrowserListBox::updateHistoryBadges(bool reselect)
{
    for (int row = 0; row < ListCount(); ++row) {
        const UIListBoxSourcePtr model = getListBoxSource(row);
        if (!model || model->expandAction != 2)
            continue;
        // Children that are not shown are counted when they are shown again: a clip recorded
        // while HISTORY is collapsed costs one count, not fifteen.
        if (!Expanded(row) && checkArray(&model->values))
            m_historyChildrenStale = true;
        // The new count goes into the model as well as the cell, so a cell made from this model
        // later shows the same number.
        model->counter = int(QBHistory::countUnread(model));
        setListBoxSource(model, row);
        // Cells take their count when they are built, so a changed count means a new cell: a title
        // cell for the root, an ordinary one for a smart folder.
        if (model->type == 0) {
            customCell(row, 0, std::make_shared<QBBrowserTitleCell>(model->title, model->counter, model->level));
        } else if (model->type == 2) {
            setRowPicture(row, transPicture());
            customCell(row, 0,
                       std::make_shared<QBBrowserCell>(model->title, model->counter, model->level, hisGetFolderIcon(model)));
        }
    }
    // -1 for both row and column repaints the whole list once, after all counts are set.
    InvalidateCell(-1, -1);
    if (!reselect)
        return;
    const UIListBoxSourceArray &selected = GetSelectedSource();
    // The emptiness test must come first, because first() may not be called on an empty list. A
    // selection in another tree is left alone, since its content does not depend on history
    // counts.
    if (!selected.isEmpty() && selected.first() && selected.first()->expandAction == 2)
        pushChangeHandler();
}

void QBBrowserListBox::recountHiddenHistoryChildren(const UIListBoxSourcePtr &model)
{
    // At close the list opens every folder only to prune its remembered rows.
    if (!m_historyChildrenStale || m_closing)
        return;
    // The const view keeps the loop from detaching the list, which would copy it if it is shared.
    for (const UIListBoxSourcePtr &child : std::as_const(model->values)) {
        if (child)
            child->counter = int(QBHistory::countUnread(child));
    }
    // Further expansions cost no counting until a badge refresh again passes over a collapsed
    // history row.
    m_historyChildrenStale = false;
}

// -- editing in place

void QBBrowserListBox::callEditCell(const UIListBoxSourcePtr &model, int row)
{
    if (row == -1 || !model)
        return;
    // The editing state is set and announced before the editor opens, so isEdit is already true
    // for whatever opening it sets off.
    iseditStored = true;
    if (editHandler)
        editHandler(model, true);
    // The list's own text is just a blank, so the title has to be copied in for the editor to
    // start with the present name. Event_CellLostFocus puts the blank back.
    setCell(row, 0, model->title);
    setCellType(row, 0, TypeEditable);
    EditCell(row, 0);
    if (QLineEdit *editor = ActiveCell())
        editor->selectAll();
}

void QBBrowserListBox::Event_CellLostFocus(int row, int column)
{
    iseditStored = false;
    // The typed text exists only in the cell, so it is read before the cell is blanked again.
    const QString text = Cell(row, column);
    setCellType(row, column, TypeNormal);
    setCell(row, column, QStringLiteral(" "));
    const UIListBoxSourcePtr model = getListBoxSource(row);
    if (model && text.compare(model->title, Qt::CaseInsensitive) != 0) {
        if (model->expandAction == 1)
            fisRenameFolder(model, row, text);
        else if (model->expandAction == 3)
            sniRenameFolder(model, row, text);
    }
    // The rename may have rebuilt the list, but the shared pointer keeps this model alive for the
    // handler. The end of editing is announced even when nothing was renamed; the model is null if
    // the row has none.
    if (editHandler)
        editHandler(model, false);
}

void QBBrowserListBox::Event_DoubleClick(int, int, int, int)
{
    if (ListIndex() == -1)
        return;
    setTextSize(QBTheme::sideBarFontSize());
    const int row = ListIndex();
    const UIListBoxSourcePtr model = getListBoxSource(row);
    if (!model)
        return;
    // Type 1 or 3 means a folder below the root, so the roots and all history rows ignore a double
    // click.
    if ((model->expandAction == 1 && model->type == 1) || (model->expandAction == 3 && model->type == 3))
        callEditCell(model, row);
}

void QBBrowserListBox::refreshList(const UIListBoxSourcePtr &, int)
{
    // Both arguments are ignored; they are there so that the method fits the menu delegates.
    rebuild(true);
}

void QBBrowserListBox::deselectAll()
{
    for (int row = 0; row < ListCount(); ++row)
        setSelected(row, false);
}

// -- File menu

void QBBrowserListBox::Event_EnableMenuItems()
{
    // Reveal and Delete act on a folder of the clips folder: a history or snippets row has no
    // file of its own, and on one they did nothing.
    const UIListBoxSourceArray &selected = GetSelectedSource();
    // A root has no true item, so the two commands stay disabled on it even though the BROWSER
    // root does have a folder.
    const bool oneFile = selected.size() == 1 && selected.first()
        && !itemOf(selected.first(), QStringLiteral("TrueItem")).isNull();
    if (toolkit::MenuItem *reveal = FileReveal())
        reveal->setEnabled(oneFile);
    if (toolkit::MenuItem *remove = FileDelete())
        remove->setEnabled(oneFile);
}

bool QBBrowserListBox::_FileDelete_Action()
{
    if (!GetSelectedSource().isEmpty())
        fisDeleteFolder(GetSelectedSource().first(), 0);
    return true;
}

bool QBBrowserListBox::_FileReveal_Action()
{
    if (!GetSelectedSource().isEmpty())
        fisRevealFolder(GetSelectedSource().first(), 0);
    return true;
}

// -- context menus

bool QBBrowserListBox::createContextualMenu(int row, toolkit::MenuItem &base)
{
    const UIListBoxSourcePtr model = getListBoxSource(row);
    if (row == -1 || !model)
        return false;
    // Wraps a method in the form the menus call. Calling through a member pointer still honours
    // virtual methods, so a subclass's fisCreateFolder or sniCreateFolder is the one that runs.
    const auto bind = [this](void (QBBrowserListBox::*operation)(const UIListBoxSourcePtr &, int)) {
        return [this, operation](const UIListBoxSourcePtr &source, int at) { (this->*operation)(source, at); };
    };
    if (model->expandAction == 1) {
        QBFolderMenuItem menu(&base, model, row);
        menu.newFolderDelegate = bind(&QBBrowserListBox::fisCreateFolder);
        menu.renameFolderDelegate = bind(&QBBrowserListBox::callEditCell);
        menu.revealFolderDelegate = bind(&QBBrowserListBox::fisRevealFolder);
        menu.duplicateFolderDelegate = bind(&QBBrowserListBox::fisDuplicateFolder);
        menu.makeAliasDelegate = bind(&QBBrowserListBox::fisMakeAlias);
        menu.deleteFolderDelegate = bind(&QBBrowserListBox::fisDeleteFolder);
        menu.refreshDelegate = bind(&QBBrowserListBox::refreshList);
        menu.disableHeader = model->type == 0;
        // Built last, once the delegates and disableHeader are in place.
        menu.buildMenu();
        return true;
    }
    if (model->expandAction == 3) {
        QBSnippetsFolderMenu menu(&base, model, row);
        menu.newFolderDelegate = bind(&QBBrowserListBox::sniCreateFolder);
        menu.renameFolderDelegate = bind(&QBBrowserListBox::callEditCell);
        menu.deleteFolderDelegate = bind(&QBBrowserListBox::sniDeleteFolder);
        menu.refreshDelegate = bind(&QBBrowserListBox::refreshList);
        menu.disableHeader = model->type == 0;
        menu.buildMenu();
        return true;
    }
    // History rows have no menu of their own.
    return false;
}

// -- drags

bool QBBrowserListBox::Event_DragRow(toolkit::DragItem &drag, int row)
{
    return createDrag(row, drag);
}

bool QBBrowserListBox::createDrag(int row, toolkit::DragItem &drag)
{
    const UIListBoxSourcePtr model = getListBoxSource(row);
    // Only clip folders below the root can be dragged; snippet folders and history rows have no
    // folder on disk to offer.
    if (row == -1 || !model || model->expandAction != 1 || model->type == 0)
        return false;
    // For an alias row this is the target, so the drag carries the target and not the alias. A
    // folder that has gone since it was listed starts no drag.
    const toolkit::FolderItem folder = itemOf(model, QStringLiteral("folder"));
    if (folder.isNull() || !folder.exists())
        return false;
    drag.setFolder(folder);
    return true;
}

bool QBBrowserListBox::Event_DragOver(int x, int y, toolkit::DragItem &drag, int action)
{
    // overLay comes first because it records targetRow, the row whose cursor overCursor then
    // chooses.
    QBBrowserDropHandler::instance().overLay(*this, x, y);
    QBBrowserDropHandler::instance().overCursor(*this, x, y, action, drag);
    return false;
}

void QBBrowserListBox::Event_DragExit(toolkit::DragItem &, int)
{
    // Forgetting the row lets the next drag highlight it again at once, even over the same row.
    targetRow = -1;
    if (overlayCanvas)
        overlayCanvas->hide();
}

bool QBBrowserListBox::offers(const toolkit::DragItem &drag, const QString &type)
{
    // The row types only point at what QBDragItem holds, which is ours only for our own drags.
    for (const char *own : {"qbhi", "qbsn", "qbfi", "qbcl"}) {
        if (type.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return drag.PrivateRawDataAvailable(type);
    }
    return drag.RawDataAvailable(type);
}

void QBBrowserListBox::Event_DropObject(toolkit::DragItem &drag, int action)
{
    // Without a row recorded by a drag-over there is nothing to act on, and the drop is ignored.
    if (targetRow == -1)
        return;
    // The first match wins, so the order matters when a drag offers several types: "furl" comes
    // last, and clip-file rows that also travel as files are still handled as "qbfi".
    if (offers(drag, QStringLiteral("qbhi")))
        dropQBHI(drag, action);
    else if (offers(drag, QStringLiteral("qbsn")))
        dropQBSN(drag, action);
    else if (offers(drag, QStringLiteral("qbfi")))
        dropQBFI(drag, action);
    else if (offers(drag, QStringLiteral("qbcl")))
        dropQBCL(drag, action);
    else if (offers(drag, QStringLiteral("furl")))
        dropFURL(drag, action);
    // Cleared only after the drop, because the handlers take their row from it.
    targetRow = -1;
    if (overlayCanvas)
        overlayCanvas->hide();
}

void QBBrowserListBox::dropQBHI(toolkit::DragItem &drag, int action)
{
    // The handler is looked up at each call here and in the other drop methods, so a newly
    // installed one takes effect with the next drop.
    QBBrowserDropHandler::instance().dropQBHI(*this, drag, action);
}

void QBBrowserListBox::dropQBSN(toolkit::DragItem &drag, int action)
{
    QBBrowserDropHandler::instance().dropQBSN(*this, drag, action);
}

void QBBrowserListBox::dropQBFI(toolkit::DragItem &drag, int action)
{
    QBBrowserDropHandler::instance().dropQBFI(*this, drag, action);
}

void QBBrowserListBox::dropQBCL(toolkit::DragItem &drag, int action)
{
    QBBrowserDropHandler::instance().dropQBCL(*this, drag, action);
}

void QBBrowserListBox::dropFURL(toolkit::DragItem &drag, int action)
{
    QBBrowserDropHandler::instance().dropFURL(*this, drag, action);
}

// -- clip folders on disk

void QBBrowserListBox::refreshChildrenAndEdit(int row, const std::function<bool(const UIListBoxSourcePtr &)> &matches)
{
    if (row < 0 || row >= ListCount())
        return;
    // Children are fetched only when a row expands, so an open row has to be closed first or it
    // would go on showing the old ones.
    if (Expanded(row))
        setExpanded(row, false);
    setExpanded(row, true);
    for (int at = row; at < ListCount(); ++at) {
        const UIListBoxSourcePtr model = getListBoxSource(at);
        if (model && matches(model)) {
            callEditCell(model, at);
            return;
        }
    }
}

void QBBrowserListBox::fisCreateFolder(const UIListBoxSourcePtr &model, int row)
{
    if (!model || row == -1)
        return;
    const toolkit::FolderItem parent = itemOf(model, QStringLiteral("folder"));
    if (parent.isNull())
        return;
    const toolkit::FolderItem created = FileManager::getNextNewFolderItem(parent, kNewFolderName);
    if (created.isNull())
        return;
    // CreateFolder and moveToTrash answer 0 for success; duplicateFile and renameFolder answer a
    // null item for failure.
    if (FileManager::CreateFolder(created, true, true) != 0)
        return;
    rebuild(true);
    // Folder names differ by letter case on this file system: only the very folder made is edited.
    refreshChildrenAndEdit(row, [&created](const UIListBoxSourcePtr &candidate) {
        return FileManager::sameFolder(itemOf(candidate, QStringLiteral("folder")), created);
    });
}

void QBBrowserListBox::fisDeleteFolder(const UIListBoxSourcePtr &model, int row)
{
    if (!model || row == -1)
        return;
    // Delete, duplicate and rename act on the true item, so on an alias row they touch the alias
    // and leave its target alone.
    const toolkit::FolderItem trueItem = itemOf(model, QStringLiteral("TrueItem"));
    if (trueItem.isNull())
        return;
    if (FileManager::moveToTrash(trueItem, true, true) == 0)
        rebuild(true);
}

void QBBrowserListBox::fisDuplicateFolder(const UIListBoxSourcePtr &model, int row)
{
    if (!model || row == -1)
        return;
    const toolkit::FolderItem trueItem = itemOf(model, QStringLiteral("TrueItem"));
    if (trueItem.isNull())
        return;
    if (!FileManager::duplicateFile(trueItem, true).isNull())
        rebuild(true);
}

void QBBrowserListBox::fisMakeAlias(const UIListBoxSourcePtr &model, int row)
{
    if (!model || row == -1)
        return;
    const toolkit::FolderItem folder = itemOf(model, QStringLiteral("folder"));
    if (folder.isNull())
        return;
    const QString base = folder.name() + FileManagerLocalization::kDefaultAliasName.text();
    // The alias is placed beside the folder, not inside it, under the next free name. On an alias
    // row the folder is the target, so the new alias lands next to the target.
    const toolkit::FolderItem alias = FileManager::getNextNewFolderItem(folder.parent(), base);
    if (alias.isNull())
        return;
    if (FileManager::makeAlias(folder, alias, false))
        rebuild(true);
}

void QBBrowserListBox::fisRenameFolder(const UIListBoxSourcePtr &model, int row, const QString &newName)
{
    if (!model || row == -1)
        return;
    const toolkit::FolderItem trueItem = itemOf(model, QStringLiteral("TrueItem"));
    if (trueItem.isNull())
        return;
    const toolkit::FolderItem renamed = FileManager::renameFolder(trueItem, newName, true);
    // A failed rename leaves the title and details as they were, so the row goes on showing the
    // old name.
    if (renamed.isNull())
        return;
    // The model and cell take the new name at once; the rebuild that follows then works from a row
    // that already matches the disk, and getStateKey gives the new path.
    model->title = newName;
    auto info = std::make_shared<toolkit::Dictionary>();
    info->setValue(QStringLiteral("folder"), QVariant::fromValue(renamed));
    info->setValue(QStringLiteral("trueItem"), QVariant::fromValue(renamed));
    if (renamed.isAlias())
        info->setValue(QStringLiteral("alias"), true);
    model->extendedInfo = info;
    setListBoxSource(model, row);
    if (const auto cell = std::dynamic_pointer_cast<UICustomCell>(cellAt(row, 0))) {
        cell->setTitle(newName);
        customCell(row, 0, cell);
    }
    rebuild(true);
}

void QBBrowserListBox::fisRevealFolder(const UIListBoxSourcePtr &model, int)
{
    if (!model || !model->extendedInfo || !model->extendedInfo->hasKey(QStringLiteral("TrueItem")))
        return;
    FileManager::revealFile(itemOf(model, QStringLiteral("TrueItem")));
}

int QBBrowserListBox::fisGetFolderIcon(const UIListBoxSourcePtr &model) const
{
    if (!model || !model->extendedInfo)
        return -1;
    if (itemOf(model, QStringLiteral("folder")).isNull())
        return -1;
    return model->extendedInfo->hasKey(QStringLiteral("alias")) ? 2 : 1;
}

// -- snippet folders

void QBBrowserListBox::sniCreateFolder(const UIListBoxSourcePtr &model, int row)
{
    if (!model || row == -1)
        return;
    // The store takes no parent, as snippet folders are not nested. An id of 0 means that no
    // folder was made.
    const qint64 id = QBSnippets::addFolder(kNewFolderName);
    if (id == 0)
        return;
    rebuild(true);
    refreshChildrenAndEdit(row, [id](const UIListBoxSourcePtr &candidate) {
        const QVariant candidateId = candidate->info(QStringLiteral("id"));
        // The id finds the new folder even if others share its name. The expandAction test is
        // needed because clip-folder rows also carry an "id", their node number, which may equal
        // this one.
        return candidate->extendedInfo && candidateId.isValid() && candidateId.toLongLong() == id
               && candidate->expandAction == 3;
    });
}

void QBBrowserListBox::sniDeleteFolder(const UIListBoxSourcePtr &model, int row)
{
    if (!model || row == -1)
        return;
    const QVariant id = model->info(QStringLiteral("id"));
    if (!id.isValid())
        return;
    if (QBSnippets::deleteFolder(id.toLongLong()))
        rebuild(true);
}

void QBBrowserListBox::sniRenameFolder(const UIListBoxSourcePtr &model, int row, const QString &newName)
{
    if (!model || row == -1)
        return;
    const QVariant idValue = model->info(QStringLiteral("id"));
    // 0 is the id of the SNIPPETS root, which has no record to rename.
    if (!idValue.isValid() || idValue.toLongLong() == 0)
        return;
    const qint64 id = idValue.toLongLong();
    if (!QBSnippets::renameFolder(newName, id))
        return;
    model->title = newName;
    // The details are built anew with the same id, so the key from getStateKey does not change and
    // the folder's remembered state still fits after the rename.
    auto info = std::make_shared<toolkit::Dictionary>();
    info->setValue(QStringLiteral("name"), newName);
    info->setValue(QStringLiteral("id"), id);
    model->extendedInfo = info;
    setListBoxSource(model, row);
    if (const auto cell = std::dynamic_pointer_cast<UICustomCell>(cellAt(row, 0))) {
        cell->setTitle(newName);
        customCell(row, 0, cell);
    }
    rebuild(true);
}
