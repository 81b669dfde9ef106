// QBStoreClipListBox: what the two clip lists over a store (the history and the snippet library)
// do alike. Both show the store's list rows as they come, one QBClipListCell per row with the
// clip's name, date, time and window, comment and plain text, type icon and the mark of the clip
// the viewer shows; both remember rows by record id; both name clips only by a row's "id" and
// load them afresh for every command; both build their context menu as a QBHistoryMenu.
//
// The store-specific parts are hooks: how a record is loaded and deleted, the private drag type,
// which clips in the viewer are of this list's kind, and what follows a delete.
//
// Records deleted after the list was loaded load as empty clips (the stores never answer
// "none"): such clips are never duplicated, exported or dragged. No command asks or reports,
// except the export, which reports files it could not write. Main thread only.
#pragma once

#include "mainwindow/QBClipListBox.h"

class QBClipListCell;
class QBHistoryMenu;

class QBStoreClipListBox : public QBClipListBox {
public:
    using Rows = QList<UIListBoxSourcePtr>;

    explicit QBStoreClipListBox(QWidget *parent = nullptr);
    ~QBStoreClipListBox() override;

    // -- rows
    void SetHeaders() override;
    [[nodiscard]] QString getStateKey(const UIListBoxSourcePtr &model) const override;

    // -- commands (the context menu's delegates take the rows' models and numbers; the numbers
    //    are never read)
    // Opens the row's clip, read as QBClipOpening reads (a big one between events).
    void openClip(const UIListBoxSourcePtr &row, int index) override;
    void openClipFromContextualMenu(const Rows &rows, const QList<int> &numbers);
    void setClipInClipboard(const Rows &rows, const QList<int> &numbers);
    void duplicateClip(const Rows &rows, const QList<int> &numbers);
    void deleteClip(const Rows &rows, const QList<int> &numbers);
    void refreshListFromContextualMenu(const Rows &rows, const QList<int> &numbers);
    void exportClip(const Rows &rows, const QList<int> &numbers);
    // The File menu's Delete: deleteClip over the selection; handled.
    bool _FileDelete_Action();

    // -- dragging rows out: the private type always; for one row also its clip file, XML and text
    bool createDrag(int row, toolkit::DragItem &drag) override;

protected:
    // -- the store's parts
    [[nodiscard]] virtual std::shared_ptr<QBClip> loadClip(qint64 id) const = 0;
    virtual bool deleteRecord(const std::shared_ptr<QBClip> &clip) = 0;
    [[nodiscard]] virtual QString dragType() const = 0;
    // True when the clip shown in the viewer is of this list's kind.
    [[nodiscard]] virtual bool isOwnKind(const QBClip &clip) const = 0;
    // After at least one record was deleted and the list reloaded.
    virtual void deleted() {}
    // After a record was duplicated as clip (the new record) and the list reloaded.
    virtual void duplicated(const QBClip &) {}

    // The set-up when the list opens: one column, rows of 70 points, drags, several rows
    // selectable, no sorting by the list library, "furl" drags refused; sortColumn given.
    void setUpList(bool columnsResizable, int sortColumnToKeep);
    // A cell with the row's texts, the icon and the shown-clip mark; null for a row without
    // details. The caller adds its marks and stores it.
    [[nodiscard]] std::shared_ptr<QBClipListCell> newCell(const UIListBoxSourcePtr &model, const toolkit::PicturePtr &icon) const;
    // The menu over the selection with the commands above: for a click on a row with details
    // the full menu (extend adds the list's own settings), else Refresh alone.
    bool buildMenu(int row, toolkit::MenuItem &base, const std::function<void(QBHistoryMenu &)> &extend);
    // A delegate that runs a command of this list.
    template <class List>
    [[nodiscard]] std::function<void(const Rows &, const QList<int> &)> command(void (List::*method)(const Rows &, const QList<int> &))
    {
        List *list = static_cast<List *>(this);
        return [list, method](const Rows &rows, const QList<int> &numbers) { (list->*method)(rows, numbers); };
    }

    void Event_EnableMenuItems() override;
    // A selected row's cell draws white marks and texts over the selection, which the list draws
    // first: the highlight while the list has the focus, a grey without it.
    bool Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column) override;
};
