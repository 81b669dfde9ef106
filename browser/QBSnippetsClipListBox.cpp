#include "browser/QBSnippetsClipListBox.h"

#include "app/Debugger.h"
#include "app/MainMenuBar.h"
#include "browser/ClipListRows.h"
#include "browser/QBHistoryMenu.h"
#include "mainwindow/MainWindowPanes.h"
#include "mainwindow/QBDragItem.h"
#include "stores/QBSnippets.h"
#include "strings/LocStrings.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/RuntimeException.h"
#include "ui/QBClipListCell.h"

#include <QDateTime>

QBSnippetsClipListBox::QBSnippetsClipListBox(QWidget *parent)
    : QBClipListBox(parent)
{
    toolkit::MenuHandlers::bind(this, QStringLiteral("FileDelete"), [this] { return _FileDelete_Action(); });
}

QBSnippetsClipListBox::~QBSnippetsClipListBox() = default;

void QBSnippetsClipListBox::customOpen()
{
    setHierarchical(false);
    setColumnsResizable(true);
    setHasHeading(false);
    setColumnSortDirection(0, 0);
    setDefaultRowHeight(70);
    setScrollBarVertical(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setEnableDrag(true);
    setSelectionType(SelectionType::Multiple);
    doSort = false;
    createIcons();
    SetHeaders();
    sortColumn = 4;
    sortDirection = -1;
    // Files dragged over the library get the not-allowed cursor; nothing is dropped here.
    AcceptRawDataDrop(QStringLiteral("furl"));
}

void QBSnippetsClipListBox::SetHeaders()
{
    DeleteAllRows();
    setColumnCount(1);
}

void QBSnippetsClipListBox::loadList()
{
    loadList(std::make_shared<toolkit::Dictionary>());
}

void QBSnippetsClipListBox::loadList(const toolkit::DictionaryPtr &filter)
{
    try {
        const UIListBoxSourcePtr folder = source();
        if (!folder)
            return;
        LoadSource(QBSnippets::getClips(folder, filter ? filter : std::make_shared<toolkit::Dictionary>()), false, false);
    } catch (const toolkit::RuntimeException &e) {
        Debugger::LOG(e, QStringLiteral("QBSnippetsClipListBox"), QStringLiteral("loadSource"));
    }
}

void QBSnippetsClipListBox::SetRowItems(const UIListBoxSourcePtr &model)
{
    if (!model || !model->extendedInfo)
        return;
    const toolkit::Dictionary &info = *model->extendedInfo;
    auto cell = std::make_shared<QBClipListCell>();
    cell->title = model->title;
    cell->icon = getIcon(model);
    if (const QBClipViewerPane *viewer = clipViewer()) {
        const auto shown = std::dynamic_pointer_cast<QBSnippetsClip>(viewer->currentClip());
        const std::optional<qint64> id = ClipListRows::recordId(model);
        cell->showLoaded = shown && id && *id == shown->getRef().toLongLong();
    }
    cell->subtitle = ClipListRows::subtitle(info);
    cell->info = ClipListRows::infoText(info);
    customCell(LastIndex(), 0, cell);
}

QString QBSnippetsClipListBox::getStateKey(const UIListBoxSourcePtr &model) const
{
    if (!model)
        return QString();
    if (const std::optional<qint64> id = ClipListRows::recordId(model))
        return QString::number(*id);
    return model->title;
}

toolkit::PicturePtr QBSnippetsClipListBox::getIcon(const UIListBoxSourcePtr &model)
{
    return ClipListRows::icon(model, false);
}

QString QBSnippetsClipListBox::getType(const UIListBoxSourcePtr &model)
{
    const QString code = model && model->extendedInfo
                             ? model->extendedInfo->value(QStringLiteral("class")).toString().toUpper()
                             : QString();
    const struct {
        const char *code;
        const LocString &name;
    } names[] = {
        {"XMLO", locQBClipStrings::kXMLO}, {"XML2", locQBClipStrings::kXMLO}, {"XMSS", locQBClipStrings::kXMSS},
        {"XMSC", locQBClipStrings::kXMSC}, {"XMFN", locQBClipStrings::kXMFN}, {"XMTB", locQBClipStrings::kXMTB},
        {"XMFD", locQBClipStrings::kXMFD}, {"XMTH", locQBClipStrings::kXMTH}, {"XMVL", locQBClipStrings::kXMVL},
    };
    for (const auto &entry : names) {
        if (code == QLatin1String(entry.code))
            return entry.name.text();
    }
    return QString();
}

bool QBSnippetsClipListBox::CompareRows(int row1, int row2, int column, int &result)
{
    const UIListBoxSourcePtr a = getListBoxSource(row1), b = getListBoxSource(row2);
    if (!a || !b || !a->extendedInfo || !b->extendedInfo)
        return false;
    if (column == 4) {
        if (!a->extendedInfo->hasKey(QStringLiteral("timestamp")) || !b->extendedInfo->hasKey(QStringLiteral("timestamp")))
            return false;
        result = a->extendedInfo->value(QStringLiteral("timestamp")).toDateTime()
                         > b->extendedInfo->value(QStringLiteral("timestamp")).toDateTime()
                     ? 1
                     : -1;
        return true;
    }
    if (column == 1) {
        result = getType(a) <= getType(b) ? 1 : -1;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Commands

void QBSnippetsClipListBox::Event_EnableMenuItems()
{
    if (toolkit::MenuItem *item = FileDelete())
        item->setEnabled(GetSelectedSourceUbound() == 0);
}

bool QBSnippetsClipListBox::_FileDelete_Action()
{
    deleteClip(GetSelectedSource(), {});
    return true;
}

bool QBSnippetsClipListBox::createContextualMenu(int row, toolkit::MenuItem &base)
{
    const auto selected = std::make_shared<QList<UIListBoxSourcePtr>>(GetSelectedSource());
    QBHistoryMenu menu(&base, selected);
    const auto bind = [this](void (QBSnippetsClipListBox::*command)(const QList<UIListBoxSourcePtr> &, const QList<int> &)) {
        return [this, command](const QList<UIListBoxSourcePtr> &rows, const QList<int> &numbers) {
            (this->*command)(rows, numbers);
        };
    };
    const UIListBoxSourcePtr model = row != -1 ? getListBoxSource(row) : nullptr;
    if (model && model->extendedInfo) {
        menu.defaultState = GetSelectedSourceUbound() == 0;
        menu.openClipDelegate = bind(&QBSnippetsClipListBox::openClipFromContextualMenu);
        menu.setClipDelegate = bind(&QBSnippetsClipListBox::setClipInClipboard);
        menu.deleteDelegate = bind(&QBSnippetsClipListBox::deleteClip);
        menu.duplicateDelegate = bind(&QBSnippetsClipListBox::duplicateClip);
        menu.saveClipDelegate = bind(&QBSnippetsClipListBox::exportClip);
        menu.refreshDelegate = bind(&QBSnippetsClipListBox::refreshListFromContextualMenu);
    } else {
        menu.refreshDelegate = bind(&QBSnippetsClipListBox::refreshListFromContextualMenu);
        menu.defaultState = false;
        menu.multipleState = false;
    }
    menu.buildMenu();
    return true;
}

void QBSnippetsClipListBox::openClip(const UIListBoxSourcePtr &row, int)
{
    if (const std::optional<qint64> id = ClipListRows::recordId(row))
        handleOpen(QBSnippets::getClipAsSnippetsClip(*id));
}

void QBSnippetsClipListBox::openClipFromContextualMenu(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (!rows.isEmpty())
        openClip(rows.first(), -1);
}

void QBSnippetsClipListBox::setClipInClipboard(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    if (const std::optional<qint64> id = ClipListRows::recordId(rows.first()))
        ClipListRows::putOnPasteboard(this, QBSnippets::getClipAsSnippetsClip(*id));
}

void QBSnippetsClipListBox::duplicateClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    const std::optional<qint64> id = ClipListRows::recordId(rows.first());
    if (!id)
        return;
    const QBSnippetsClipPtr clip = QBSnippets::getClipAsSnippetsClip(*id);
    // A snippet deleted meanwhile would come back as an empty snippet.
    if (ClipListRows::isGone(clip))
        return;
    clip->id = 0;
    if (clip->saveClip(true))
        refreshList(rows.first(), -1);
}

void QBSnippetsClipListBox::deleteClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    bool deleted = false;
    for (const UIListBoxSourcePtr &row : rows) {
        if (const std::optional<qint64> id = ClipListRows::recordId(row))
            deleted = QBSnippets::Delete(QBSnippets::getClipAsSnippetsClip(*id)) || deleted;
    }
    if (deleted)
        refreshList(rows.first(), -1);
}

void QBSnippetsClipListBox::refreshListFromContextualMenu(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (!rows.isEmpty())
        refreshList(rows.first(), -1);
}

void QBSnippetsClipListBox::exportClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    ClipListRows::exportRows(rows, [](qint64 id) -> std::shared_ptr<QBClip> { return QBSnippets::getClipAsSnippetsClip(id); });
}

bool QBSnippetsClipListBox::createDrag(int row, toolkit::DragItem &drag)
{
    if (GetSelectedSourceUbound() < 0)
        return false;
    QBDragItem::dragitems = GetSelectedSource();
    if (GetSelectedSourceUbound() > 0)
        return getDragItem(drag, toolkit::FolderItem(), nullptr, QStringLiteral("qbsn"), "True");
    const std::optional<qint64> id = ClipListRows::recordId(getListBoxSource(row));
    if (!id)
        return false;
    const QBSnippetsClipPtr clip = QBSnippets::getClipAsSnippetsClip(*id);
    // A snippet deleted meanwhile is no clip to drag; writeDragFile refuses it.
    const toolkit::FolderItem file = ClipListRows::writeDragFile(clip);
    if (file.isNull())
        return false;
    return getDragItem(drag, file, clip, QStringLiteral("qbsn"), "True");
}
