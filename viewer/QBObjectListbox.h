// QBObjectListbox: the list box of a clip's objects inside a structured viewer, and the base of
// every object list. It adds to the custom-cell list box what all object lists share: the object
// behind a row, the selection as objects, ids and a new clip, reordering the clip's objects by
// dragging rows, dragging the selection out as a clip, and the Edit menu while it has the focus.
//
// Row binding: each row's model is a UIListBoxSource whose `id` is the position of the row's
// object in cParent->clip()->clipObjects; the owning viewer loads the rows in that order with
// ids 0, 1, 2 ... Every lookup reads the pane's clip at the moment it runs; the list keeps no copy
// of the clip or its objects.
//
// Reordering (EnableDragReorder on a flat list): reorderClipObjects checks everything first (the
// rows stand for every object exactly once, the moved ids are rows, the position is in range,
// every object has an element and all share one parent) and only then moves the elements; any
// failed check declines the drop and leaves the clip, its XML and its flags untouched. After a
// reorder the rows are rebuilt from the clip in the new order with fresh ids, and the moved rows
// stay selected, so a row never points at another object than the one it shows. A hierarchical
// list declines every reorder.
//
// Rows of objects (loadRowsOf): one row per object, made on demand (UIListbox's LoadRowsToFill):
// a row's model (titled by the viewer's row title, its id the object's position) and its cells
// are made when the row is first read, from the object at that position among those the rows
// stand for (rowObjectToFill: the pane's clip's objects), so that a clip of 57,000 steps shows
// at the cost of the rows on screen. A row keeps no object of the clip: the clip left or analysed
// anew is not held by rows drawn for it. Failures while a row is made go to the silent
// diagnostic hook, leaving the row empty.
//
// Rows drawn during an analysis: the pane draws the clip view while the clip's analysis still
// makes its objects (a switch of view meanwhile), and again when the analysis has ended. The
// list remembers which objects its rows were loaded from (the first and the last, weakly, and
// their count), so that the second drawing can tell rows that already stand for the clip's first
// objects (rowsShowFirstOf) and only add the rows of the objects made since (appendRowsOf)
// instead of loading every row again. The objects of a clip change only by an analysis, which
// makes them all anew (another first object), and by a reorder, which loads the rows again; any
// load but loadRowsOf's forgets the record.
//
// The lookups answer none (not an empty list) when nothing is selected or the pane, its clip or
// its objects are missing. Main thread only.
#pragma once

#include "clips/QBClipObject.h"
#include "ui/UIListBoxwithCustomCell.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QBClip;
class clipContainer;

class QBObjectListbox : public UIListBoxwithCustomCell {
public:
    explicit QBObjectListbox(QWidget *parent = nullptr);
    ~QBObjectListbox() override;

    // Binds the list's Edit-menu handlers (EditClear, EditCopy, EditCut, EditPaste) to the list,
    // so that they run while it has the keyboard focus. The viewer that makes the list calls it.
    void bindEditMenu();

    // -- lookups
    // The object behind a row id; none for -1, no pane, no clip, no objects or an id past the end.
    [[nodiscard]] virtual QBClipObjectPtr getClipObject(qint64 id) const;
    // The ids of the selected rows in row order.
    [[nodiscard]] virtual std::optional<QList<qint64>> GetSelectedObjectsIds() const;
    // The objects of the selected rows in row order (a null entry where a lookup finds nothing).
    [[nodiscard]] virtual std::optional<QBClipObjectList> GetSelectedObjects() const;
    // The selection as a new clip (QBClipObject::getAsClip); none as above.
    [[nodiscard]] virtual std::shared_ptr<QBClip> GetSelectedClip() const;
    // Stores on under "hilite" in the row's details; nothing is repainted.
    virtual void HighlightRow(int row, bool on);

    // -- the Edit menu (true: handled)
    virtual bool _EditClear_Action();
    virtual bool _EditCopy_Action();
    virtual bool _EditCut_Action();
    virtual bool _EditPaste_Action();
    virtual void MenuHandleClear(const UIListBoxSourceArray *sources, const QList<int> *rows) {}
    virtual void MenuHandleCut(const UIListBoxSourceArray *sources, const QList<int> *rows) {}
    virtual void MenuHandlePaste(const UIListBoxSourceArray *sources, const QList<int> *rows) {}

    // Moves the clip's objects: rowIds are the ids of the rows in their order, movedIds the ids of
    // the rows dragged (in row order), position the place of the first moved row among the rows
    // that stay. Answers the new order as old ids, having re-appended the objects' elements under
    // their parent in that order, replaced clipObjects and marked the clip changed (isDirty, then
    // isDirtyClipBoardSet false); none, with nothing changed, when any check fails (see the
    // header comment). An order equal to the present one changes nothing and answers it.
    [[nodiscard]] static std::optional<QList<qint64>> reorderClipObjects(QBClip &clip, const QList<qint64> &rowIds,
                                                                         const QList<qint64> &movedIds, int position);

    // -- rows of objects (see "Rows of objects")
    // The title of an object's row; raises an error for an object of another class than the list's.
    using RowTitle = std::function<QString(const QBClipObjectPtr &object)>;
    // Shows one row per object of objects, in order, made on demand, titled by rowTitle, and
    // notes the rows as loaded from objects. The caller has checked the objects' classes.
    void loadRowsOf(const QBClipObjectList &objects, RowTitle rowTitle);
    // Adds rows, made the same way, for the objects past the last row, and notes the rows as
    // loaded from objects; the rows there, their selection, the current row (and the start of a
    // Shift selection from it) and the scroll position stay as they are.
    void appendRowsOf(const QBClipObjectList &objects);

    // -- the objects the rows were loaded from (see "Rows drawn during an analysis")
    // Notes that the rows are now one per object of objects, in order.
    void noteRowsLoadedFrom(const QBClipObjectList &objects);
    // Whether the rows are still those noted, and the noted objects the first of objects (row i
    // stands for objects[i] for every row); false once the rows were loaded otherwise.
    [[nodiscard]] bool rowsShowFirstOf(const QBClipObjectList &objects) const;
    using UIListbox::LoadSource;
    void LoadSource(const UIListBoxSourceArray &rows, bool keepState) override;

    QPointer<clipContainer> cParent; // the pane whose clip the rows show; set by the viewer's Render
    // The Paste item's enabled state while the list handles the menu (`focused` of the design;
    // renamed here beside the list box's keyboard-focus query). Nothing sets it.
    bool focusedForPaste = false;
    // The owner's handler of the list's GotFocus (the viewers report the focus to the pane).
    std::function<void(QBObjectListbox &list)> gotFocusHandler;

protected:
    bool Event_DragReorderRows(int newPosition, int parentRow) override;
    bool Event_DragRow(toolkit::DragItem &drag, int row) override;
    void Event_EnableMenuItems() override;
    bool Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column) override;
    void GotFocus() override;

    // The shown clip, or none.
    [[nodiscard]] std::shared_ptr<QBClip> paneClip() const;
    // The object a row model names for the row filling: none for no model, id -1, no clip, an id
    // past the last object or an empty slot.
    [[nodiscard]] QBClipObjectPtr rowObject(const UIListBoxSourcePtr &source) const;
    // The object a row of objects stands for, when the row is made: the one at that position
    // among the objects the rows are loaded from (the pane's clip's); none where there is none.
    [[nodiscard]] virtual QBClipObjectPtr rowObjectToFill(int row) const;
    [[nodiscard]] UIListBoxSourcePtr rowSourceToFill(int row) override;
    void Event_FillRow(int row) override;
    // The models of the rows, in row order (a flat list's: those of its top level).
    [[nodiscard]] UIListBoxSourceArray rowSources() const;
    // The rows again in the clip's new order (ids renumbered), the moved rows selected.
    void reloadAfterReorder(const QList<qint64> &order, int position, int movedCount);

private:
    RowTitle m_rowTitle; // of the rows of objects shown
    // The objects the rows were loaded from: weak, so that the list keeps no object alive.
    std::weak_ptr<QBClipObject> m_loadedFirst;
    std::weak_ptr<QBClipObject> m_loadedLast;
    qsizetype m_loadedCount = 0; // 0: no rows noted
};
