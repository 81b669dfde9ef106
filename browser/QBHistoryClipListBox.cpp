#include "browser/QBHistoryClipListBox.h"

#include "app/Debugger.h"
#include "app/MainMenuBar.h"
#include "browser/ClipListRows.h"
#include "browser/QBHistoryMenu.h"
#include "mainwindow/QBClipListController.h"
#include "mainwindow/QBDragItem.h"
#include "mainwindow/MainWindowPanes.h"
#include "stores/QBHistory.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/RuntimeException.h"
#include "ui/QBClipListCell.h"

#include <QScrollBar>

QBHistoryClipListBox::QBHistoryClipListBox(QWidget *parent)
    : QBClipListBox(parent)
{
    m_pageTimer.setSingleShot(true);
    m_pageTimer.setInterval(0);
    QObject::connect(&m_pageTimer, &QTimer::timeout, this, [this] { addNextPage(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("FileDelete"), [this] { return _FileDelete_Action(); });
}

QBHistoryClipListBox::~QBHistoryClipListBox() = default;

void QBHistoryClipListBox::customOpen()
{
    setHierarchical(false);
    setColumnsResizable(false);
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
    sortColumn = 0;
    sortDirection = -1;
    // Files dragged over the history get the not-allowed cursor; nothing is dropped here.
    AcceptRawDataDrop(QStringLiteral("furl"));
}

void QBHistoryClipListBox::SetHeaders()
{
    DeleteAllRows();
    setColumnCount(1);
}

// ---------------------------------------------------------------------------------------------
// Loading

void QBHistoryClipListBox::loadList()
{
    loadList(std::make_shared<toolkit::Dictionary>());
}

void QBHistoryClipListBox::loadList(const toolkit::DictionaryPtr &filter)
{
    try {
        const UIListBoxSourcePtr folder = source();
        if (!folder)
            return;
        const toolkit::DictionaryPtr search = filter ? filter : std::make_shared<toolkit::Dictionary>();
        const qint64 keep = placeToKeep();
        // The first page, then as many more as the user's place needs.
        UIListBoxSourceArray rows = QBHistory::getClipsPage(folder, search, 0, kFirstPage);
        bool more = rows.size() == kFirstPage;
        while (more && keep > 0 && ClipListRows::recordId(rows.last()).value_or(0) > keep) {
            const UIListBoxSourceArray page =
                QBHistory::getClipsPage(folder, search, ClipListRows::recordId(rows.last()).value_or(0), kPageSize);
            rows += page;
            more = page.size() == kPageSize;
        }
        m_pageTimer.stop();
        m_pageSource.reset();
        LoadSource(rows, false, false);
        if (more && !rows.isEmpty()) {
            m_pageSource = folder;
            m_pageFilter = search;
            m_below = ClipListRows::recordId(rows.last()).value_or(0);
            m_pageTimer.start();
        }
    } catch (const toolkit::RuntimeException &e) {
        Debugger::LOG(e, QStringLiteral("QBHistoryClipListBox"), QStringLiteral("loadSource"));
    }
}

qint64 QBHistoryClipListBox::placeToKeep() const
{
    qint64 lowest = 0;
    const auto consider = [&lowest](qint64 id) {
        if (id > 0 && (lowest == 0 || id < lowest))
            lowest = id;
    };
    if (const int count = ListCount(); count > 0) {
        const int shown = RowHeight() > 0 ? viewport()->height() / RowHeight() + 1 : 1;
        const int last = qMin(count - 1, qMax(0, ScrollPosition()) + shown);
        consider(ClipListRows::recordId(getListBoxSource(last)).value_or(0));
    }
    if (selectedForPrefs) {
        for (const QVariant &key : selectedForPrefs->keys()) {
            bool ok = false;
            const qint64 id = key.toString().toLongLong(&ok);
            if (ok)
                consider(id);
        }
    }
    return lowest;
}

void QBHistoryClipListBox::addNextPage()
{
    if (!m_pageSource)
        return;
    const UIListBoxSourcePtr folder = m_pageSource;
    try {
        UIListBoxSourceArray page = QBHistory::getClipsPage(folder, m_pageFilter, m_below, kPageSize);
        if (page.size() < kPageSize)
            m_pageSource.reset();
        if (page.isEmpty())
            return;
        m_below = ClipListRows::recordId(page.last()).value_or(0);
        sourceArray += page;
        expandArray(&page, 0, false);
        if (m_pageSource)
            m_pageTimer.start();
    } catch (const toolkit::RuntimeException &e) {
        m_pageSource.reset();
        Debugger::LOG(e, QStringLiteral("QBHistoryClipListBox"), QStringLiteral("loadSource"));
    }
}

void QBHistoryClipListBox::finishLoading()
{
    while (m_pageSource) {
        m_pageTimer.stop();
        addNextPage();
    }
    m_pageTimer.stop();
}

void QBHistoryClipListBox::restoreSort()
{
    setColumnSortDirection(0, sortDirection);
    setSortedColumn(0);
}

// ---------------------------------------------------------------------------------------------
// Rows

void QBHistoryClipListBox::SetRowItems(const UIListBoxSourcePtr &model)
{
    if (!model || !model->extendedInfo)
        return;
    const toolkit::Dictionary &info = *model->extendedInfo;
    auto cell = std::make_shared<QBClipListCell>();
    cell->showUnread = ClipListRows::isTrue(model, "unread");
    cell->showFavorite = ClipListRows::isTrue(model, "flag");
    cell->title = model->title;
    cell->icon = getIcon(model);
    if (const QBClipViewerPane *viewer = clipViewer()) {
        const auto shown = std::dynamic_pointer_cast<QBHistoryClip>(viewer->currentClip());
        const std::optional<qint64> id = ClipListRows::recordId(model);
        cell->showLoaded = shown && id && *id == shown->getRef().toLongLong();
    }
    cell->subtitle = ClipListRows::subtitle(info);
    cell->info = ClipListRows::infoText(info);
    customCell(LastIndex(), 0, cell);
}

QString QBHistoryClipListBox::getStateKey(const UIListBoxSourcePtr &model) const
{
    if (!model)
        return QString();
    if (const std::optional<qint64> id = ClipListRows::recordId(model))
        return QString::number(*id);
    return model->title;
}

toolkit::PicturePtr QBHistoryClipListBox::getIcon(const UIListBoxSourcePtr &model)
{
    return ClipListRows::icon(model, true);
}

// ---------------------------------------------------------------------------------------------
// Commands

void QBHistoryClipListBox::Event_EnableMenuItems()
{
    if (toolkit::MenuItem *item = FileDelete())
        item->setEnabled(GetSelectedSourceUbound() == 0);
}

bool QBHistoryClipListBox::_FileDelete_Action()
{
    deleteClip(GetSelectedSource(), {});
    return true;
}

bool QBHistoryClipListBox::createContextualMenu(int row, toolkit::MenuItem &base)
{
    const auto selected = std::make_shared<QList<UIListBoxSourcePtr>>(GetSelectedSource());
    QBHistoryMenu menu(&base, selected);
    const auto bind = [this](void (QBHistoryClipListBox::*command)(const QList<UIListBoxSourcePtr> &, const QList<int> &)) {
        return [this, command](const QList<UIListBoxSourcePtr> &rows, const QList<int> &numbers) {
            (this->*command)(rows, numbers);
        };
    };
    const UIListBoxSourcePtr model = row != -1 ? getListBoxSource(row) : nullptr;
    if (model && model->extendedInfo) {
        menu.defaultState = GetSelectedSourceUbound() == 0;
        menu.showMarkMenu = true;
        menu.openClipDelegate = bind(&QBHistoryClipListBox::openClipFromContextualMenu);
        menu.setClipDelegate = bind(&QBHistoryClipListBox::setClipInClipboard);
        menu.deleteDelegate = bind(&QBHistoryClipListBox::deleteClip);
        menu.duplicateDelegate = bind(&QBHistoryClipListBox::duplicateClip);
        menu.saveClipDelegate = bind(&QBHistoryClipListBox::exportClip);
        menu.refreshDelegate = bind(&QBHistoryClipListBox::refreshListFromContextualMenu);
        menu.unreadDelegate = bind(&QBHistoryClipListBox::markAsUnread);
        menu.favoritesDelegate = bind(&QBHistoryClipListBox::markAsFavorites);
    } else {
        menu.refreshDelegate = bind(&QBHistoryClipListBox::refreshListFromContextualMenu);
        menu.defaultState = false;
        menu.multipleState = false;
    }
    menu.buildMenu();
    return true;
}

void QBHistoryClipListBox::updateBadges(bool reload)
{
    if (QBClipListController *controller = clipListBoxController(); controller && controller->updateHistoryBadgesHandler)
        controller->updateHistoryBadgesHandler(reload);
}

void QBHistoryClipListBox::openClip(const UIListBoxSourcePtr &row, int index)
{
    const std::optional<qint64> id = ClipListRows::recordId(row);
    if (!id)
        return;
    const QBHistoryClipPtr clip = QBHistory::getClipAsHistoryClip(*id);
    handleOpen(clip);
    if (!QBHistory::markAsUnread(clip, false))
        return;
    row->extendedInfo->setValue(QStringLiteral("unread"), false);
    setListBoxSource(row, index);
    // The cell was made at the load; it loses its dot now, before the badge refresh reloads.
    if (index != -1) {
        if (const auto cell = std::dynamic_pointer_cast<QBClipListCell>(cellAt(index, 0))) {
            cell->showUnread = false;
            InvalidateCell(index, 0);
        }
    }
    updateBadges(false);
}

void QBHistoryClipListBox::openClipFromContextualMenu(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (!rows.isEmpty())
        openClip(rows.first(), -1);
}

void QBHistoryClipListBox::setClipInClipboard(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    if (const std::optional<qint64> id = ClipListRows::recordId(rows.first()))
        ClipListRows::putOnPasteboard(this, QBHistory::getClipAsHistoryClip(*id));
}

void QBHistoryClipListBox::duplicateClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (rows.size() != 1)
        return;
    const std::optional<qint64> id = ClipListRows::recordId(rows.first());
    if (!id)
        return;
    const QBHistoryClipPtr clip = QBHistory::getClipAsHistoryClip(*id);
    // A record deleted meanwhile would come back as an empty clip.
    if (ClipListRows::isGone(clip))
        return;
    clip->id = 0;
    if (clip->saveClip(true))
        refreshList(rows.first(), -1);
}

void QBHistoryClipListBox::deleteClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    bool deleted = false;
    for (const UIListBoxSourcePtr &row : rows) {
        if (const std::optional<qint64> id = ClipListRows::recordId(row))
            deleted = QBHistory::Delete(QBHistory::getClipAsHistoryClip(*id)) || deleted;
    }
    if (!deleted)
        return;
    refreshList(rows.first(), -1);
    updateBadges(true);
}

void QBHistoryClipListBox::refreshListFromContextualMenu(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (!rows.isEmpty())
        refreshList(rows.first(), -1);
}

void QBHistoryClipListBox::markAsUnread(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    const bool anyUnread = std::any_of(rows.begin(), rows.end(), [](const UIListBoxSourcePtr &row) {
        return ClipListRows::isTrue(row, "unread");
    });
    for (const UIListBoxSourcePtr &row : rows) {
        if (const std::optional<qint64> id = ClipListRows::recordId(row))
            QBHistory::markAsUnread(QBHistory::getClipAsHistoryClip(*id), !anyUnread);
    }
    refreshList(rows.first(), -1);
    updateBadges(false);
}

void QBHistoryClipListBox::markAsFavorites(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    const bool anyOther = std::any_of(rows.begin(), rows.end(), [](const UIListBoxSourcePtr &row) {
        return row && row->extendedInfo && row->extendedInfo->hasKey(QStringLiteral("flag"))
               && !row->extendedInfo->value(QStringLiteral("flag")).toBool();
    });
    for (const UIListBoxSourcePtr &row : rows) {
        if (const std::optional<qint64> id = ClipListRows::recordId(row))
            QBHistory::markAsFavorite(QBHistory::getClipAsHistoryClip(*id), anyOther);
    }
    refreshList(rows.first(), -1);
}

void QBHistoryClipListBox::exportClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &)
{
    ClipListRows::exportRows(rows, [](qint64 id) -> std::shared_ptr<QBClip> { return QBHistory::getClipAsHistoryClip(id); });
}

// ---------------------------------------------------------------------------------------------
// Dragging rows out

bool QBHistoryClipListBox::createDrag(int row, toolkit::DragItem &drag)
{
    if (GetSelectedSourceUbound() < 0)
        return false;
    QBDragItem::dragitems = GetSelectedSource();
    if (GetSelectedSourceUbound() > 0)
        return getDragItem(drag, toolkit::FolderItem(), nullptr, QStringLiteral("qbhi"), "True");
    const std::optional<qint64> id = ClipListRows::recordId(getListBoxSource(row));
    if (!id)
        return false;
    const QBHistoryClipPtr clip = QBHistory::getClipAsHistoryClip(*id);
    // A record deleted meanwhile is no clip to drag; writeDragFile refuses it.
    const toolkit::FolderItem file = ClipListRows::writeDragFile(clip);
    if (file.isNull())
        return false;
    return getDragItem(drag, file, clip, QStringLiteral("qbhi"), "True");
}
