// QBHistoryClipListBox: the clip list of the history, shown in the middle pane while a history
// smart folder is selected in the source browser. One row per history clip that passes the
// folder's filter (and the search's), newest first, each drawn by a QBClipListCell with the
// clip's name, its date, time and source window, its comment above its plain text, its type
// icon and its unread, favourite and shown-clip marks. Rows are remembered by record id.
//
// Loading in pages: a history may hold 100,000 clips, and the list shows its first screen at
// once. loadList reads the newest rows (a first page, and, when it loads the same clips again,
// every row down to the lowest one that was in view or selected, so a reload keeps the user's
// place) and adds the rest, a page at a time, at the next turns of the event loop while it is
// shown (hidden, it waits); a new load drops the pages still to come.
// Rows come from QBHistory::getClipsPage, which never reads a clip's XML: no row loads its
// whole clip, however far the user scrolls.
//
// Commands (from the context menu, the File menu's Delete and a double click) name clips only by
// the rows' "id", load them afresh and reload the list after a change; opening, deleting and
// marking as read or unread also refresh the unread badges through the controller. No command
// asks or reports, except the export, which reports files it could not write. Records deleted
// meanwhile are never exported or dragged. Main thread only.
#pragma once

#include "browser/QBStoreClipListBox.h"

#include "clips/QBHistoryClip.h"

#include <QHash>
#include <QTimer>

class QBHistoryClipListBox : public QBStoreClipListBox {
public:
    // Rows read before the list is first shown, and rows per later page.
    static constexpr int kFirstPage = 40;
    static constexpr int kPageSize = 500; // about 10 ms of work per turn of the event loop

    explicit QBHistoryClipListBox(QWidget *parent = nullptr);
    ~QBHistoryClipListBox() override;

    // -- loading
    void loadList() override;
    void loadList(const toolkit::DictionaryPtr &filter) override;
    // True while pages of the last load are still to come.
    [[nodiscard]] bool isLoading() const { return m_pageSource != nullptr; }
    [[nodiscard]] bool rowsComplete() const override { return !isLoading(); }
    // Adds every page still to come now.
    void finishLoading();
    // The clips recorded since the load go in at the top, one row each (the view keeps its
    // selected rows), the unread and favourite marks follow the store, and rows whose plain text
    // was stored since (a recorded clip's analysis) are read again. Only while the list
    // shows its folder unfiltered, and only when its rows are still exactly the folder's clips
    // from its oldest to its newest row, and no held write of the history was undone since the
    // load: otherwise false, and the caller loads again.
    bool addRecordedClips() override;

    // -- rows
    void SetRowItems(const UIListBoxSourcePtr &model) override;
    [[nodiscard]] static toolkit::PicturePtr getIcon(const UIListBoxSourcePtr &model);
    // Applies the direction only: every two rows compare equal, so sorting could not move one.
    void restoreSort() override;

    // -- commands beyond the common ones (QBStoreClipListBox)
    bool createContextualMenu(int row, toolkit::MenuItem &base) override;
    // Opens the clip (read as QBClipOpening reads: a big one between events), then stores it as
    // read: the row loses its dot and the badges follow.
    void openClip(const UIListBoxSourcePtr &row, int index) override;
    // "As Read" / "As Unread" and "As Favorite" / "As Unfavorite" for every row given.
    void markAsUnread(const Rows &rows, const QList<int> &numbers);
    void markAsFavorites(const Rows &rows, const QList<int> &numbers);

protected:
    void showEvent(QShowEvent *event) override;
    void customOpen() override;
    [[nodiscard]] std::shared_ptr<QBClip> loadClip(qint64 id) const override;
    bool deleteRecord(const std::shared_ptr<QBClip> &clip) override;
    [[nodiscard]] QString dragType() const override { return QStringLiteral("qbhi"); }
    [[nodiscard]] bool isOwnKind(const QBClip &clip) const override;
    // The badges follow, and the browser selects its history folder again.
    void deleted() override { updateBadges(true); }
    // A copy of an unread clip is one more unread clip for the badges.
    void duplicated(const QBClip &clip) override;

private:
    // The second half of openClip, once the clip is read: shows it, then marks it read.
    void showOpened(const QBHistoryClipPtr &clip, const UIListBoxSourcePtr &row, int index);
    void markOpened(const QBHistoryClipPtr &clip, const UIListBoxSourcePtr &row, int index);
    // The lowest record id that must be in the list after a reload for the user's place (the
    // rows in view and the selected ones) to come back; 0 for none.
    [[nodiscard]] qint64 placeToKeep() const;
    // A new load reads from the newest clip down; a search (a non-empty "searchString") reads
    // them a stretch of ids at a time.
    void startReading(const UIListBoxSourcePtr &folder, const toolkit::DictionaryPtr &search);
    // The load's next rows below m_below, at most `limit` of them; `more` says whether any may
    // follow. A search's read covers one stretch: it may give none and still have more.
    UIListBoxSourceArray readPage(const UIListBoxSourcePtr &folder, const toolkit::DictionaryPtr &search, int limit,
                                  bool &more);
    // Starts the pages still to come once the list has painted what it holds.
    void startPages();
    void addNextPage();
    // Checks that the rows are exactly the folder's clips from lowest to highest and brings their
    // unread and favourite marks up to the store's; false (the marks unchanged) when they are not.
    bool followMarks(const UIListBoxSourcePtr &folder, const toolkit::DictionaryPtr &search, qint64 lowest,
                     qint64 highest);
    // The row's cell, its texts, icon and marks from the model.
    void setCell(int row, const UIListBoxSourcePtr &model);
    // The row of the clip with the id, when the list shows it, read again from the store.
    void readRowAgain(qint64 id, const UIListBoxSourcePtr &folder, const toolkit::DictionaryPtr &search);
    void updateBadges(bool reload);
    // Sets the mark of every row's record with the store's setter, then reloads.
    void setMarks(const Rows &rows, bool on, bool (*store)(const QBHistoryClipPtr &, bool));

    // -- the condition of the last load
    QString m_lastClause;
    QVariantList m_lastValues;
    qint64 m_textsSeen = 0; // the stored plain texts (QBHistory::clipTextsSaved) the rows hold
    qint64 m_rowChangesSeen = 0; // QBHistory::rowChanges when the rows were last checked
    qint64 m_rowsUndoneSeen = 0; // QBHistory::rowsUndone when the rows were read
    // -- state of a load whose pages are still to come
    UIListBoxSourcePtr m_pageSource;  // the folder being loaded; null when the load is complete
    toolkit::DictionaryPtr m_pageFilter;
    qint64 m_below = 0;               // the next rows lie below this id (0: from the newest)
    // -- a search's scan, a stretch of ids a read
    static constexpr qint64 kStretchNs = 10'000'000; // what a read should take
    static constexpr qint64 kMinStretch = 256;
    static constexpr qint64 kMaxStretch = 1 << 22;
    qint64 m_scanOldest = 0;     // the lowest id it reads; 0 while the load is no search
    qint64 m_scanTop = 0;        // one above the newest id when it began
    qint64 m_scanStretch = 4096; // ids a read covers, sized by the reads before
    QTimer m_pageTimer;               // single shot, 0 ms: the next page
    QHash<QString, toolkit::PicturePtr> m_icons; // the icons of the load's rows, by class code
};
