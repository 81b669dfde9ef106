#include "browser/QBHistoryClipListBox.h"

#include "app/Debugger.h"
#include "browser/ClipListRows.h"
#include "browser/QBHistoryMenu.h"
#include "clips/QBClipOpening.h"
#include "mainwindow/QBClipListController.h"
#include "mainwindow/MainWindowPanes.h"
#include "stores/QBHistory.h"
#include "toolkit/RuntimeException.h"
#include "ui/QBClipListCell.h"

#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>

QBHistoryClipListBox::QBHistoryClipListBox(QWidget *parent)
    : QBStoreClipListBox(parent)
{
    m_pageTimer.setSingleShot(true);
    m_pageTimer.setInterval(0);
    // A hidden list (another folder shown, the window closed) waits with its pages until it shows.
    QObject::connect(&m_pageTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            addNextPage();
    });
}

void QBHistoryClipListBox::showEvent(QShowEvent *event)
{
    QBStoreClipListBox::showEvent(event);
    startPages();
}

void QBHistoryClipListBox::startPages()
{
    // The next page waits until the rows read so far are on the screen.
    if (m_pageSource)
        afterNextPaint([this] {
            if (m_pageSource && !m_pageTimer.isActive())
                m_pageTimer.start();
        });
}

QBHistoryClipListBox::~QBHistoryClipListBox() = default;

void QBHistoryClipListBox::customOpen()
{
    setUpList(false, 0);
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
        // Only a reload of the same clips (the same condition) keeps the user's place; another
        // folder or search starts at its newest clips.
        const QBDataSource::Condition query = QBHistory::queryBuilder(folder, search);
        const bool sameClips = query.clause() == m_lastClause && query.values == m_lastValues;
        m_lastClause = query.clause();
        m_lastValues = query.values;
        m_textsSeen = QBHistory::clipTextsSaved(); // the rows read now hold every text stored so far
        m_rowChangesSeen = QBHistory::rowChanges();
        m_rowsUndoneSeen = QBHistory::rowsUndone();
        const qint64 keep = sameClips ? placeToKeep() : 0;
        startReading(folder, search);
        // The first page, then as many more as the user's place needs.
        bool more = false;
        UIListBoxSourceArray rows = readPage(folder, search, kFirstPage, more);
        while (more && keep > 0 && m_below > keep)
            rows += readPage(folder, search, kPageSize, more);
        m_pageTimer.stop();
        m_pageSource.reset();
        setCommitsHeld(false);
        m_icons.clear();
        LoadSource(rows, false, false);
        // The first screen is painted once, with its scroll bar.
        layOutNow();
        if (more) {
            m_pageSource = folder;
            m_pageFilter = search;
            startPages();
        } else {
            resumeReleases();
        }
    } catch (const toolkit::RuntimeException &e) {
        Debugger::LOG(e, QStringLiteral("QBHistoryClipListBox"), QStringLiteral("loadSource"));
    } catch (const std::exception &) {
        // Dropped as well: the list keeps what it showed.
    }
}

void QBHistoryClipListBox::startReading(const UIListBoxSourcePtr &folder, const toolkit::DictionaryPtr &search)
{
    m_below = 0;
    // The recent folder's ten newest clips are one short read, searched or not.
    const bool recent = folder->extendedInfo && folder->extendedInfo->hasKey(QStringLiteral("recent"));
    const bool searching = !recent && !QBHistory::searchText(search).isEmpty();
    m_scanOldest = searching ? std::max<qint64>(QBHistory::oldestClipId(), 1) : 0;
    m_scanTop = searching ? QBHistory::newestClipId() + 1 : 0;
}

UIListBoxSourceArray QBHistoryClipListBox::readPage(const UIListBoxSourcePtr &folder, const toolkit::DictionaryPtr &search,
                                                    int limit, bool &more)
{
    if (m_scanOldest == 0) {
        UIListBoxSourceArray rows = QBHistory::getClipsPage(folder, search, m_below, limit);
        more = rows.size() == limit;
        if (!rows.isEmpty())
            m_below = ClipListRows::recordId(rows.last()).value_or(0);
        return rows;
    }
    // A search looks at every clip's texts: it reads a stretch of ids at a time, sized to a
    // short turn of the event loop, so that the keys typed meanwhile (which start a new search)
    // are not held up by a whole scan of a long history.
    const qint64 below = m_below > 0 ? m_below : m_scanTop;
    const qint64 from = std::max(m_scanOldest, below - m_scanStretch);
    QElapsedTimer clock;
    clock.start();
    UIListBoxSourceArray rows = QBHistory::getClipsPage(folder, search, below, limit, from);
    if (rows.size() == limit) {
        m_below = ClipListRows::recordId(rows.last()).value_or(from);
        more = true;
        return rows;
    }
    // The whole stretch was read: the next one is sized by what this one took.
    const qint64 took = std::max<qint64>(clock.nsecsElapsed(), 1);
    const qint64 read = below - from;
    if (read >= m_scanStretch / 2)
        m_scanStretch = std::clamp<qint64>(read * kStretchNs / took, std::max<qint64>(m_scanStretch / 4, kMinStretch),
                                           std::min<qint64>(m_scanStretch * 4, kMaxStretch));
    m_below = from;
    more = from > m_scanOldest;
    return rows;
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
        bool more = false;
        UIListBoxSourceArray page = readPage(folder, m_pageFilter, kPageSize, more);
        if (!more) {
            m_pageSource.reset();
            resumeReleases(); // the rows the list showed before go now
        }
        if (page.isEmpty()) {
            if (m_pageSource) {
                m_pageTimer.start(); // a stretch of a search without a hit
                return;
            }
            setCommitsHeld(false);
            if (ListCount() == 0)
                viewport()->update(); // the list is done: having no rows is its answer now
            return;
        }
        sourceArray += page;
        // The view hears of the pages once as many rows wait as it knows: each time it is told,
        // it lays out and repaints the whole list, so it is told a few times, not once a page.
        setCommitsHeld(true);
        expandArray(&page, 0, false);
        const int known = committedRowCount();
        if (!m_pageSource || ListCount() - known >= known)
            setCommitsHeld(false);
        if (m_pageSource)
            m_pageTimer.start();
    } catch (const toolkit::RuntimeException &e) {
        setCommitsHeld(false);
        m_pageSource.reset();
        resumeReleases();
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

bool QBHistoryClipListBox::addRecordedClips()
{
    try {
        const UIListBoxSourcePtr folder = source();
        // The recent folder keeps its ten newest clips: a new one pushes the oldest out.
        if (!folder || (folder->extendedInfo && folder->extendedInfo->hasKey(QStringLiteral("recent"))))
            return false;
        const auto unfiltered = std::make_shared<toolkit::Dictionary>();
        const QBDataSource::Condition query = QBHistory::queryBuilder(folder, unfiltered);
        if (query.clause() != m_lastClause || query.values != m_lastValues)
            return false; // a search was loaded last
        if (QBHistory::rowsUndone() != m_rowsUndoneSeen)
            return false; // a row shown may be gone, its id another clip's now
        const int count = ListCount();
        qint64 newest = 0;
        if (count > 0) {
            const std::optional<qint64> top = ClipListRows::recordId(getListBoxSource(0));
            const std::optional<qint64> bottom = ClipListRows::recordId(getListBoxSource(count - 1));
            if (!top || !bottom)
                return false;
            newest = *top;
            // Nothing but new rows since: the rows shown still are the folder's. A time folder
            // loses clips as the day passes.
            const bool timed = folder->extendedInfo && folder->extendedInfo->hasKey(QStringLiteral("timefilter"));
            if ((QBHistory::rowChanges() != m_rowChangesSeen || timed) && !followMarks(folder, unfiltered, *bottom, *top))
                return false;
        }
        m_rowChangesSeen = QBHistory::rowChanges();
        const UIListBoxSourceArray recorded = QBHistory::getClipsAbove(folder, unfiltered, newest);
        if (!recorded.isEmpty()) {
            // Told to the view at once, also while pages of the load still come.
            setCommitsHeld(false);
            int at = 0;
            for (const UIListBoxSourcePtr &model : recorded) {
                InsertRow(at, QString());
                model->level = 1;
                setListBoxSource(model, LastIndex());
                SetRowItems(model);
                ++at;
            }
            // In place: a new array would copy every row's model (100,000 reference counts, each
            // a miss of the cache), where the rows already there only move along.
            sourceArray.insert(0, recorded.size(), nullptr);
            std::copy(recorded.cbegin(), recorded.cend(), sourceArray.begin());
            selectedRowsMoved();
        }
        // A recorded clip's plain text is stored once its analysis is done, after its row.
        const QList<qint64> texts = QBHistory::clipTextsSavedSince(m_textsSeen);
        m_textsSeen = QBHistory::clipTextsSaved();
        for (const qint64 id : texts)
            readRowAgain(id, folder, unfiltered);
        return true;
    } catch (const toolkit::RuntimeException &e) {
        Debugger::LOG(e, QStringLiteral("QBHistoryClipListBox"), QStringLiteral("addRecordedClips"));
        return false;
    }
}

bool QBHistoryClipListBox::followMarks(const UIListBoxSourcePtr &folder, const toolkit::DictionaryPtr &search,
                                       qint64 lowest, qint64 highest)
{
    const int count = ListCount();
    bool ok = false;
    const QList<QBHistory::RowMarks> marks = QBHistory::getMarks(folder, search, lowest, highest, &ok);
    if (!ok || marks.size() != count)
        return false; // clips went, or no longer belong to the folder
    QList<int> changed;
    for (int row = 0; row < count; ++row) {
        const UIListBoxSourcePtr model = getListBoxSource(row);
        if (ClipListRows::recordId(model) != marks.at(row).id)
            return false;
        if (ClipListRows::isTrue(model, "unread") != marks.at(row).unread
            || ClipListRows::isTrue(model, "flag") != marks.at(row).flag)
            changed.append(row);
    }
    for (const int row : std::as_const(changed)) {
        const UIListBoxSourcePtr model = getListBoxSource(row);
        model->extendedInfo->setValue(QStringLiteral("unread"), marks.at(row).unread);
        model->extendedInfo->setValue(QStringLiteral("flag"), marks.at(row).flag);
        if (const auto cell = std::dynamic_pointer_cast<QBClipListCell>(cellAt(row, 0))) {
            cell->showUnread = marks.at(row).unread;
            cell->showFavorite = marks.at(row).flag;
            InvalidateCell(row, 0);
        }
    }
    return true;
}

void QBHistoryClipListBox::readRowAgain(qint64 id, const UIListBoxSourcePtr &folder, const toolkit::DictionaryPtr &search)
{
    // The rows stand newest first.
    int low = 0, high = ListCount() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const qint64 at = ClipListRows::recordId(getListBoxSource(middle)).value_or(0);
        if (at == id) {
            const UIListBoxSourceArray fresh = QBHistory::getClipsPage(folder, search, id + 1, 1);
            if (fresh.size() != 1 || ClipListRows::recordId(fresh.first()) != id || middle >= sourceArray.size())
                return;
            const UIListBoxSourcePtr &model = fresh.first();
            model->level = 1;
            setListBoxSource(model, middle);
            setCell(middle, model);
            sourceArray[middle] = model;
            InvalidateCell(middle, 0);
            return;
        }
        if (at > id)
            low = middle + 1;
        else
            high = middle - 1;
    }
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
    setCell(LastIndex(), model);
}

void QBHistoryClipListBox::setCell(int row, const UIListBoxSourcePtr &model)
{
    // The rows of a load share the pictures of their few clip types.
    const QString code = ClipListRows::classCode(model);
    auto icon = m_icons.constFind(code);
    if (icon == m_icons.cend())
        icon = m_icons.insert(code, getIcon(model));
    const std::shared_ptr<QBClipListCell> cell = newCell(model, icon.value());
    if (!cell)
        return;
    cell->showUnread = ClipListRows::isTrue(model, "unread");
    cell->showFavorite = ClipListRows::isTrue(model, "flag");
    customCell(row, 0, cell);
}

toolkit::PicturePtr QBHistoryClipListBox::getIcon(const UIListBoxSourcePtr &model)
{
    return ClipListRows::icon(model, true);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool QBHistoryClipListBox::createContextualMenu(int row, toolkit::MenuItem &base)
{
    return buildMenu(row, base, [this](QBHistoryMenu &menu) {
        menu.showMarkMenu = true;
        menu.unreadDelegate = command(&QBHistoryClipListBox::markAsUnread);
        menu.favoritesDelegate = command(&QBHistoryClipListBox::markAsFavorites);
    });
}

std::shared_ptr<QBClip> QBHistoryClipListBox::loadClip(qint64 id) const
{
    return QBHistory::getClipAsHistoryClip(id);
}

bool QBHistoryClipListBox::deleteRecord(const std::shared_ptr<QBClip> &clip)
{
    return QBHistory::Delete(std::dynamic_pointer_cast<QBHistoryClip>(clip));
}

bool QBHistoryClipListBox::isOwnKind(const QBClip &clip) const
{
    return dynamic_cast<const QBHistoryClip *>(&clip) != nullptr;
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
    // Read between events when it is big (QBClipOpening); shown while this list lives.
    QBClipOpening::start(this, [this, record = *id, row, index]() -> QBClipOpening::Then {
        QBHistoryClipPtr clip = QBHistory::getClipAsHistoryClip(record);
        return [this, clip, row, index] { showOpened(clip, row, index); };
    });
}

void QBHistoryClipListBox::showOpened(const QBHistoryClipPtr &clip, const UIListBoxSourcePtr &row, int index)
{
    handleOpen(clip);
    // A clip that could not be read was not shown (the viewer said why): its row stays unread.
    if (clip && clip->isUnreadable())
        return;
    // A big clip shown from the event loop: it is stored as read at the next turn, so that turn
    // does not also wait for the database's write.
    if (QBClipOpening::deliveredBetweenEvents()) {
        QTimer::singleShot(0, this, [this, clip, row, index] { markOpened(clip, row, index); });
        return;
    }
    markOpened(clip, row, index);
}

void QBHistoryClipListBox::markOpened(const QBHistoryClipPtr &clip, const UIListBoxSourcePtr &row, int index)
{
    if (!QBHistory::markAsUnread(clip, false))
        return;
    clip->unread = false; // the clip shown says what its row now says
    row->extendedInfo->setValue(QStringLiteral("unread"), false);
    // The list may have been loaded again while a big clip was read: the row is touched where
    // it still stands, and the badge refresh below reloads the rest.
    if (index != -1 && getListBoxSource(index) != row)
        index = -1;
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

void QBHistoryClipListBox::duplicated(const QBClip &clip)
{
    if (const auto *history = dynamic_cast<const QBHistoryClip *>(&clip); history && history->unread)
        updateBadges(false);
}

void QBHistoryClipListBox::setMarks(const Rows &rows, bool on, bool (*store)(const QBHistoryClipPtr &, bool))
{
    for (const UIListBoxSourcePtr &row : rows) {
        if (const std::optional<qint64> id = ClipListRows::recordId(row))
            store(QBHistory::getClipAsHistoryClip(*id), on);
    }
    refreshList(rows.first(), -1);
}

void QBHistoryClipListBox::markAsUnread(const Rows &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    // "As Read" while any row is unread, else "As Unread": the rule of the menu's text.
    const bool anyUnread = std::any_of(rows.begin(), rows.end(), [](const UIListBoxSourcePtr &row) {
        return ClipListRows::isTrue(row, "unread");
    });
    setMarks(rows, !anyUnread, &QBHistory::markAsUnread);
    updateBadges(false);
}

void QBHistoryClipListBox::markAsFavorites(const Rows &rows, const QList<int> &)
{
    if (rows.isEmpty())
        return;
    // "As Favorite" while any row is not one, else "As Unfavorite".
    const bool anyOther = std::any_of(rows.begin(), rows.end(), [](const UIListBoxSourcePtr &row) {
        return row && row->extendedInfo && row->extendedInfo->hasKey(QStringLiteral("flag"))
               && !row->extendedInfo->value(QStringLiteral("flag")).toBool();
    });
    setMarks(rows, anyOther, &QBHistory::markAsFavorite);
}
