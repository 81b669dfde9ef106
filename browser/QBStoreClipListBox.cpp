/*
 * Holds what the clip lists over a record store share: cells, the context menu, drags and the
 * commands. Rows name their records by id, and a command fetches the clip through the subclass's
 * loadClip, so it works on what the store gives at that moment and not on the row's texts.
 * Duplicating and deleting refresh the list first and then call a hook, duplicated or deleted,
 * where a subclass can update what else depends on the records.
 */
#include "browser/QBStoreClipListBox.h"

#include "app/MainMenuBar.h"
#include "browser/ClipListRows.h"
#include "browser/QBHistoryMenu.h"
#include "clips/QBClipOpening.h"
#include "clips/QBHistoryClip.h"
#include "clips/QBSnippetsClip.h"
#include "mainwindow/MainWindowPanes.h"
#include "mainwindow/QBDragItem.h"
#include "toolkit/Graphics.h"
#include "toolkit/MenuHandlers.h"
#include "ui/QBClipListCell.h"

QBStoreClipListBox::QBStoreClipListBox(QWidget *parent)
    : QBClipListBox(parent)
{
    toolkit::MenuHandlers::bind(this, QStringLiteral("FileDelete"), [this] { return _FileDelete_Action(); });
}

QBStoreClipListBox::~QBStoreClipListBox() = default;

void QBStoreClipListBox::setUpList(bool columnsResizable, int sortColumnToKeep)
{
    // Files dragged over the list get the not-allowed cursor; nothing is dropped here.
    ClipListRows::setUpList(*this, 70, columnsResizable);
    sortColumn = sortColumnToKeep;
    sortDirection = -1;
}

void QBStoreClipListBox::SetHeaders()
{
    DeleteAllRows();
    setColumnCount(1);
}

// The record id comes first because titles can repeat: two clips with the same name still get
// different keys. The title serves only rows without an id.
QString QBStoreClipListBox::getStateKey(const UIListBoxSourcePtr &model) const
{
    if (!model)
        return QString();
    if (const std::optional<qint64> id = ClipListRows::recordId(model))
        return QString::number(*id);
    return model->title;
}

std::shared_ptr<QBClipListCell> QBStoreClipListBox::newCell(const UIListBoxSourcePtr &model,
                                                            const toolkit::PicturePtr &icon) const
{
    // Callers must test for null: a model without extendedInfo gets no cell.
    if (!model || !model->extendedInfo)
        return nullptr;
    auto cell = std::make_shared<QBClipListCell>();
    cell->title = model->title;
    cell->icon = icon;
    if (const QBClipViewerPane *viewer = clipViewer()) {
        const std::shared_ptr<QBClip> shown = viewer->currentClip();
        const std::optional<qint64> id = ClipListRows::recordId(model);
        // Equal ids are not enough, since history and snippets number their records separately:
        // with history clip 12 in the viewer, snippet 12 must not be marked. isOwnKind settles
        // that before the ids are compared.
        cell->showLoaded = shown && id && isOwnKind(*shown) && *id == shown->getRef().toLongLong();
    }
    // Made when the row is first drawn: most rows of a long list never are.
    cell->textsOnDemand = [model](QBClipListCell &made) {
        made.subtitle = ClipListRows::subtitle(model);
        made.info = ClipListRows::infoText(model);
    };
    return cell;
}

bool QBStoreClipListBox::Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column)
{
    // The selection goes first, so that anything the base class paints lies over it.
    paintSelection(g, row, column);
    return QBClipListBox::Event_CellBackgroundPaint(g, row, column);
}

void QBStoreClipListBox::Event_EnableMenuItems()
{
    // The upper bound is one less than the number of selected rows: -1 for none, 0 for one, 1 for
    // two. The File menu's Delete is thus enabled for exactly one row.
    if (toolkit::MenuItem *item = FileDelete())
        item->setEnabled(GetSelectedSourceUbound() == 0);
}

bool QBStoreClipListBox::_FileDelete_Action()
{
    deleteClip(GetSelectedSource(), {});
    return true;
}

// The menu acts on the selected rows; the clicked row only decides whether the clip commands are
// offered at all.
bool QBStoreClipListBox::buildMenu(int row, toolkit::MenuItem &base, const std::function<void(QBHistoryMenu &)> &extend)
{
    QBHistoryMenu menu(&base, std::make_shared<Rows>(GetSelectedSource()));
    menu.refreshDelegate = command(&QBStoreClipListBox::refreshListFromContextualMenu);
    const UIListBoxSourcePtr model = row != -1 ? getListBoxSource(row) : nullptr;
    if (model && model->extendedInfo) {
        menu.defaultState = GetSelectedSourceUbound() == 0;
        menu.openClipDelegate = command(&QBStoreClipListBox::openClipFromContextualMenu);
        menu.setClipDelegate = command(&QBStoreClipListBox::setClipInClipboard);
        menu.deleteDelegate = command(&QBStoreClipListBox::deleteClip);
        menu.duplicateDelegate = command(&QBStoreClipListBox::duplicateClip);
        menu.saveClipDelegate = command(&QBStoreClipListBox::exportClip);
        // Runs after the common delegates are set, so it may replace them, and before buildMenu,
        // which reads them.
        if (extend)
            extend(menu);
    } else {
        // With both states off and no Mark submenu, Refresh is the only item left enabled.
        menu.defaultState = false;
        menu.multipleState = false;
    }
    menu.buildMenu();
    return true;
}

void QBStoreClipListBox::openClip(const UIListBoxSourcePtr &row, int)
{
    const std::optional<qint64> id = ClipListRows::recordId(row);
    if (!id)
        return;
    // Read between events when it is big (QBClipOpening); shown while this list lives.
    QBClipOpening::start(this, [this, record = *id]() -> QBClipOpening::Then {
        std::shared_ptr<QBClip> clip = loadClip(record);
        return [this, clip] { handleOpen(clip); };
    });
}

void QBStoreClipListBox::openClipFromContextualMenu(const Rows &rows, const QList<int> &)
{
    if (!rows.isEmpty())
        openClip(rows.first(), -1);
}

void QBStoreClipListBox::setClipInClipboard(const Rows &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    if (const std::optional<qint64> id = ClipListRows::recordId(rows.first()))
        ClipListRows::putOnPasteboard(this, loadClip(*id));
}

void QBStoreClipListBox::duplicateClip(const Rows &rows, const QList<int> &)
{
    // The menu offers it for exactly one row.
    if (rows.size() != 1)
        return;
    const std::optional<qint64> id = ClipListRows::recordId(rows.first());
    if (!id)
        return;
    const std::shared_ptr<QBClip> clip = loadClip(*id);
    // The record may have been deleted since the row was loaded; there is then nothing to copy.
    if (ClipListRows::isGone(clip))
        return;
    // Id 0 makes the store insert the clip as a new record.
    if (auto *history = dynamic_cast<QBHistoryClip *>(clip.get()))
        history->id = 0;
    else if (auto *snippet = dynamic_cast<QBSnippetsClip *>(clip.get()))
        snippet->id = 0;
    else
        return;
    // A failed save ends here, so neither the refresh nor the hook reports a copy that was not
    // stored.
    if (!clip->saveClip(true))
        return;
    refreshList(rows.first(), -1);
    duplicated(*clip);
}

void QBStoreClipListBox::deleteClip(const Rows &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    bool any = false;
    for (const UIListBoxSourcePtr &row : rows) {
        // deleteRecord must stand left of the ||. The other way round, the first success would
        // short-circuit the rest and leave the remaining rows undeleted. Results of false, true,
        // false give true.
        if (const std::optional<qint64> id = ClipListRows::recordId(row))
            any = deleteRecord(loadClip(*id)) || any;
    }
    // When no record was deleted, the list is not reloaded and the hook is not called.
    if (!any)
        return;
    refreshList(rows.first(), -1);
    deleted();
}

void QBStoreClipListBox::refreshListFromContextualMenu(const Rows &rows, const QList<int> &)
{
    if (!rows.isEmpty())
        refreshList(rows.first(), -1);
}

void QBStoreClipListBox::exportClip(const Rows &rows, const QList<int> &)
{
    // The export gets a loader instead of clips, so the subclass's loadClip decides which store an
    // id is read from.
    ClipListRows::exportRows(rows, [this](qint64 id) { return loadClip(id); });
}

bool QBStoreClipListBox::createDrag(int row, toolkit::DragItem &drag)
{
    if (GetSelectedSourceUbound() < 0)
        return false;
    // This is shared state, replaced before the file is written; it holds the new selection even
    // when the drag is then refused.
    QBDragItem::dragitems = GetSelectedSource();
    // Several rows travel without a file or clip, so dragitems is what names them. A single row
    // goes on to load its clip and write a file for it.
    if (GetSelectedSourceUbound() > 0)
        return getDragItem(drag, toolkit::FolderItem(), nullptr, dragType(), "True");
    const std::optional<qint64> id = ClipListRows::recordId(getListBoxSource(row));
    if (!id)
        return false;
    const std::shared_ptr<QBClip> clip = loadClip(*id);
    // A record deleted meanwhile is no clip to drag; writeDragFile refuses it.
    const toolkit::FolderItem file = ClipListRows::writeDragFile(clip);
    if (file.isNull())
        return false;
    return getDragItem(drag, file, clip, dragType(), "True");
}
