// Listbox: the toolkit's list box: a flat list of rows with depths (a tree when Hierarchical),
// shown by a Qt tree view over ListboxModel, with the toolkit's events.
//
// Rows: AddRow and AddFolder append a row (a folder can be expanded); during ExpandRow they add
// below the expanding folder instead, one depth deeper, so that the rows an expansion adds land
// right below it; InsertRow puts a row anywhere at a given depth. LastIndex is the row added or
// inserted last. Setting Expanded on a folder raises ExpandRow before the setter returns;
// clearing it raises CollapseRow and then removes the deeper rows below the folder. RemoveRow
// takes a folder's rows with it. AddRowsToFill appends rows whose content the list makes only
// when something first reads it (a paint, a cell's text or tag, the row's tag or picture):
// FillRow then fills that row, once, with LastIndex standing for it meanwhile, so the code that
// fills the row added last fills it as it stands (a 57,000-step list is shown having made the
// rows on screen). Rows reach the view as one block when the code that adds them
// is done (see ListboxModel), so loading 100,000 rows or a folder's 10,000 children is one step.
// Qt's view lays out every row again for each block of rows it hears of (about 8 ms at 100,000
// rows). Every row of the model is at Qt's top level and an index is only a place, so the rows
// the view laid out last still stand for the list's first rows after an insertion: a list shown
// with kLayOutAfterPaintRows or more rows paints rows inserted before its end from them at once
// (rows added at the end are laid out as they come, with a load's pages), and lays all its
// rows out after that paint (or before a paint that reaches its end, whose last rows the old
// layout lacks). A copy recorded at the top of the 100,000-row history is painted without it.
//
// Selection: one row or several (SelectionType); Selected(row), ListIndex (the first selected
// row, -1 for none), SelCount. Change follows every change of the selection, by the user or by
// code (Selected, ListIndex, removing or clearing selected rows), once per change; then the
// receivers added through listSelectionNotifier hear of it.
//
// Columns: ColumnCount, headings (HasHeading, Heading), alignment, cell types (normal, check box,
// editable), and widths as one text (ColumnWidths: "20,30,*", see ColumnWidths). A click on a
// heading raises HeaderPressed; unless that answers true, the list sorts by that column, the
// direction turning at each click on the same heading. Sort keeps the tree: rows are ordered
// among their siblings and take their rows along; CompareRows answers the order of two rows
// (result < 0 when row1 comes first) or leaves it to the cells' texts (ignoring case).
//
// Mouse and keyboard, in this order: MouseDown(x, y) (true takes the press: MouseDrag, MouseUp);
// then CellClick(row, column, x, y) with the position in the cell (true: the list does nothing
// more); then the list's own handling: the disclosure triangle, a check box (a click on its
// square toggles it, raises CellAction and changes no selection), the selection
// (Shift and Ctrl as on the desktop), dragging. A contextual click (right button) gives
// MouseDown, CellClick, the selection (a click on an unselected row selects only it; on a
// selected row the selection stays), then ConstructContextualMenu and the chosen item's Action
// (and ContextualMenuAction). A double click gives DoubleClick(row, column, x, y) after the
// press. KeyDown(key) first; then arrows, Home, End, Page keys, Shift and Ctrl selection, typing
// the start of a row's text (type-ahead), and on folders Right to expand, Left to collapse (or to
// go to the enclosing folder). Positions are in the list's own coordinates (the heading
// included); RowFromXY and ColumnFromXY take them too and answer -1 outside any row or column.
//
// Work after the screen: afterNextPaint runs work once the list has next painted (the paint
// handed to the window system first) or, without a paint, after kPaintWaitMs; releaseLater frees
// what a step holds, a slice of kReleaseSlice items per turn of the event loop from then on.
// DeleteAllRows hands a long list's rows to releaseLater: freeing 100,000 rows with their tags
// takes about 100 ms, which the user then never waits for. The slices wait while the list is
// shown and still reading its rows (rowsComplete() false), so that the reads the user waits for
// (a search going through a long history) are not slowed by them; the list calls
// resumeReleases() once it has its rows or stops reading.
//
// Painting: for every visible cell CellBackgroundPaint(g, row, column), and for the empty rows
// below the last row too (row >= ListCount); then the disclosure triangle and indent (column 0
// of a hierarchical list), then CellTextPaint(g, row, column, x, y) with the place of the text's
// baseline; each g is clipped to its cell with its origin at the cell's corner, and answering
// true takes over the default drawing. One g serves both events of a cell: a selected cell's
// text is drawn to stand out from the colour behind it (Graphics::setTextBackdrop), which is the
// style's selection or what CellBackgroundPaint set as the backdrop of the colour it painted.
//
// In-place editing: a cell of type Editable edits on a click on a selected row, on the edit key
// or through EditCell; ActiveCell is its text field while it edits. CellGotFocus when editing
// begins, CellAction after a change was committed (also a check box toggled by the user),
// CellLostFocus when the editing ends, however it ends.
//
// Dragging rows out (EnableDrag): DragRow(drag, row) fills the DragItem and answers true to let
// the drag go. Drops come as the controls' DragEnter, DragOver, DragExit and DropObject for the
// types the list accepts (AcceptRawDataDrop).
//
// Reordering rows by dragging (EnableDragReorder, also without EnableDrag): the selected rows are
// dragged; while they are over their own list a line shows where they would land, and the drop
// raises DragReorderRows(newPosition, parentRow). newPosition is the place of the first moved row
// in the order after the move, counted among the rows that do not move (0 .. rows - moved); the
// parent row is -1 (the top level). The list itself never moves a row: the handler changes its
// data and rebuilds the rows (answering true), or declines (false) and nothing changes.
#pragma once

#include "toolkit/ColumnWidths.h"
#include "toolkit/ListSelectionNotifier.h"
#include "toolkit/ListboxModel.h"
#include "toolkit/RectControl.h"

#include <QPointer>
#include <QTreeView>
#include <functional>
#include <vector>

class QDropEvent;
class QLineEdit;
class QStyleOptionViewItem;
class QTimer;

namespace toolkit {

class Graphics;
class ListboxDelegate;

class Listbox : public QTreeView, public RectControl, public listSelectionNotifier {
public:
    enum class SelectionType { Single, Multiple };
    enum class Alignment { Default = 0, Left = 1, Center = 2, Right = 3 };
    static constexpr ListboxModel::CellType TypeDefault = ListboxModel::CellType::Default;
    static constexpr ListboxModel::CellType TypeNormal = ListboxModel::CellType::Normal;
    static constexpr ListboxModel::CellType TypeCheckbox = ListboxModel::CellType::CheckBox;
    static constexpr ListboxModel::CellType TypeEditable = ListboxModel::CellType::Editable;
    // Indent per depth, and the width of the disclosure triangle's box at the start of the indent.
    static constexpr int kIndent = 10;
    static constexpr int kDisclosureWidth = 16;
    // Items freed per turn of the event loop by releaseLater (about 2 ms of rows), and the
    // longest afterNextPaint waits for a paint.
    static constexpr int kReleaseSlice = 2000;
    static constexpr int kPaintWaitMs = 500;
    // From this many rows laid out, rows added to a list shown are laid out after its next paint
    // (see "Rows" above).
    static constexpr int kLayOutAfterPaintRows = 2000;

    explicit Listbox(QWidget *parent = nullptr);
    ~Listbox() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::Listbox; }
    [[nodiscard]] bool ScrollBarHorizontal() const override;
    [[nodiscard]] bool ScrollBarVertical() const override;
    // A horizontal scroll bar (off at first) shows when the columns are wider than the list; a
    // vertical one (on at first) when the rows are taller.
    void setScrollBarHorizontal(bool on);
    void setScrollBarVertical(bool on);
    // A line shown in the middle of the list while it has no rows (a search without a hit says
    // so); empty: none.
    [[nodiscard]] QString EmptyText() const { return m_emptyText; }
    void setEmptyText(const QString &text);
    // Whether the list has all its rows, so that having none is its answer: a list still reading
    // them (a search going through a long history) shows no EmptyText yet, and repaints its
    // viewport when it is done. True unless a subclass says otherwise.
    [[nodiscard]] virtual bool rowsComplete() const { return true; }

    // -- columns
    [[nodiscard]] int ColumnCount() const { return m_model->columns(); }
    void setColumnCount(int count);
    [[nodiscard]] QString ColumnWidths() const { return m_widths.text(); }
    void setColumnWidths(const QString &text);
    [[nodiscard]] int ColumnWidthActual(int column) const;
    [[nodiscard]] bool HasHeading() const { return !isHeaderHidden(); }
    void setHasHeading(bool on);
    [[nodiscard]] QString Heading(int column) const;
    void setHeading(int column, const QString &text);
    [[nodiscard]] Alignment ColumnAlignment(int column) const;
    void setColumnAlignment(int column, Alignment alignment);
    [[nodiscard]] ListboxModel::CellType ColumnType(int column) const;
    void setColumnType(int column, ListboxModel::CellType type);
    // 1 ascending, -1 descending, 0 not sorted.
    [[nodiscard]] int ColumnSortDirection(int column) const;
    void setColumnSortDirection(int column, int direction);
    // The column Sort orders by; -1 for none.
    [[nodiscard]] int SortedColumn() const { return m_sortedColumn; }
    void setSortedColumn(int column);
    [[nodiscard]] bool ColumnsResizable() const { return m_columnsResizable; }
    void setColumnsResizable(bool on);
    void Sort();

    // -- rows
    [[nodiscard]] int ListCount() const { return m_model->rowCount(); }
    [[nodiscard]] int RowCount() const { return ListCount(); }
    [[nodiscard]] int LastIndex() const { return m_lastIndex; }
    void AddRow(const QString &text = {});
    void AddRow(const QStringList &cells);
    void AddFolder(const QString &text = {});
    // Appends count rows at the top level, filled by FillRow at their first read (see "Rows");
    // LastIndex becomes the last of them. Not while a folder expands.
    void AddRowsToFill(int count);
    // Fills every row still waiting for its FillRow, in row order.
    void fillAllRows();
    // While held, rows added at the end stay unknown to Qt's view until the list needs them (a
    // paint that reaches the end of the known rows, a click, any operation of the view) or the
    // hold ends: a list growing in many steps is laid out once for several of them, not once a
    // step.
    void setCommitsHeld(bool held);
    // The rows Qt's view has been told of (the rest wait for a commit).
    [[nodiscard]] int committedRowCount() const { return m_model->rowCount(QModelIndex()); }
    // Tells the view of every row and lays it out now, with the scroll bars its rows need. Qt
    // would lay out at the next paint and show or hide a scroll bar only after that paint, so a
    // list shown with new rows would paint twice, the first time without its scroll bar.
    void layOutNow();
    // See the header comment. A step frees up to the count it is given and answers true while
    // it holds more; steps run in the order given.
    void afterNextPaint(std::function<void()> work);
    void releaseLater(std::function<bool(int)> step);
    // The slices held back while the list read its rows go on (once it has them; a hidden list
    // calls it itself).
    void resumeReleases();
    void InsertRow(int row, const QString &text, int depth = 0);
    void InsertFolder(int row, const QString &text, int depth = 0);
    void RemoveRow(int row);
    void DeleteAllRows();
    [[nodiscard]] int RowDepth(int row) const;
    [[nodiscard]] bool RowIsFolder(int row) const;
    void setRowIsFolder(int row, bool folder);
    [[nodiscard]] bool Expanded(int row) const;
    void setExpanded(int row, bool expanded);
    [[nodiscard]] QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant &tag);
    [[nodiscard]] PicturePtr RowPicture(int row) const;
    void setRowPicture(int row, PicturePtr picture);

    // -- cells
    [[nodiscard]] QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    [[nodiscard]] QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant &tag);
    [[nodiscard]] ListboxModel::CellType CellType(int row, int column) const;
    void setCellType(int row, int column, ListboxModel::CellType type);
    [[nodiscard]] bool CellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    [[nodiscard]] ListboxModel::Check CellState(int row, int column) const;
    void setCellState(int row, int column, ListboxModel::Check state);
    // A click in a check-box cell's box turns it over (on at first); off, the boxes only show
    // their state, for lists that write no click back.
    [[nodiscard]] bool ChecksTakeClicks() const { return m_checksTakeClicks; }
    void setChecksTakeClicks(bool on) { m_checksTakeClicks = on; }

    // -- selection
    [[nodiscard]] int ListIndex() const;
    void setListIndex(int row);
    [[nodiscard]] bool Selected(int row) const;
    void setSelected(int row, bool selected);
    [[nodiscard]] int SelCount() const;
    // The selected rows, ascending: Selected(row) for each, read from the selection's ranges, so
    // a list of 57,000 rows is not asked row by row.
    [[nodiscard]] QList<int> SelectedRowIndices() const;
    [[nodiscard]] SelectionType selectionType() const { return m_selectionType; }
    void setSelectionType(SelectionType type);

    // -- geometry and look
    [[nodiscard]] int RowFromXY(int x, int y) const;
    [[nodiscard]] int ColumnFromXY(int x, int y) const;
    [[nodiscard]] int RowHeight() const { return m_rowHeight; }
    // -1: a height that suits the list's font.
    [[nodiscard]] int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height);
    // The first row shown; setting it scrolls.
    [[nodiscard]] int ScrollPosition() const;
    void setScrollPosition(int row);
    [[nodiscard]] int ScrollPositionX() const;
    void setScrollPositionX(int x);
    // Repaints a cell (row -1: the column; column -1: the row; both -1: everything).
    void InvalidateCell(int row, int column);
    [[nodiscard]] bool Hierarchical() const { return m_hierarchical; }
    void setHierarchical(bool on);
    [[nodiscard]] bool Border() const { return frameShape() != QFrame::NoFrame; }
    void setBorder(bool on);
    [[nodiscard]] QString TextFont() const { return m_textFont; }
    void setTextFont(const QString &name);
    [[nodiscard]] double TextSize() const { return m_textSize; }
    void setTextSize(double points);
    [[nodiscard]] bool EnableDrag() const { return m_enableDrag; }
    void setEnableDrag(bool on);
    [[nodiscard]] bool EnableDragReorder() const { return m_enableDragReorder; }
    void setEnableDragReorder(bool on);
    // Whether the user may resize one column (ColumnsResizable sets every column at once).
    [[nodiscard]] bool ColumnResizable(int column) const;
    void setColumnResizable(int column, bool on);

    // -- editing
    void EditCell(int row, int column);
    [[nodiscard]] QLineEdit *ActiveCell() const;

    [[nodiscard]] ListboxModel &listModel() const { return *m_model; }

    void addListSelectionNotificationReceiver(ListSelectionNotificationReceiver *receiver) override;
    void removeListSelectionNotificationReceiver(ListSelectionNotificationReceiver *receiver) override;

protected:
    virtual bool Event_CellClick(int row, int column, int x, int y);
    virtual void Event_DoubleClick(int row, int column, int x, int y) {}
    virtual void Event_Change() {}
    virtual void Event_ExpandRow(int row) {}
    virtual void Event_CollapseRow(int row) {}
    virtual bool Event_CellBackgroundPaint(Graphics &g, int row, int column);
    virtual bool Event_CellTextPaint(Graphics &g, int row, int column, int x, int y);
    virtual bool Event_CompareRows(int row1, int row2, int column, int &result);
    virtual bool Event_HeaderPressed(int column);
    virtual bool Event_DragRow(DragItem &drag, int row);
    virtual bool Event_DragReorderRows(int newPosition, int parentRow);
    virtual void Event_CellGotFocus(int row, int column) {}
    virtual void Event_CellAction(int row, int column) {}
    virtual void Event_CellLostFocus(int row, int column) {}
    // Fills a row added by AddRowsToFill (LastIndex() is that row while it runs); it adds and
    // removes no rows. A row it leaves empty stays empty.
    virtual void Event_FillRow(int row) {}

    void paintEvent(QPaintEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ListboxDelegate;
    void insertAt(int row, const ListboxModel::Row &data, const QString &text);
    void fillRow(int row);
    void commit() const; // flushes the model's staged rows
    void runAfterPaint();
    void layOutAfterPaint();
    void releaseSlice();
    void scheduleCommit();
    [[nodiscard]] bool validRow(int row) const { return row >= 0 && row < ListCount(); }
    [[nodiscard]] bool validCell(int row, int column) const;
    void layoutColumns();
    void updateRowHeight();
    void updateSortIndicator();
    void headerClicked(int column);
    void selectionChangedNow();
    void sectionResizedByUser(int column, int oldSize, int newSize);
    // A press in the view (viewport coordinates); true when the list's own handling is done.
    bool press(QMouseEvent *event);
    [[nodiscard]] QPoint toControl(const QPoint &viewportPos) const;
    [[nodiscard]] int textLeft(int row, int column) const;
    [[nodiscard]] QRect disclosureBox(int row, const QRect &cell) const;
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    void paintDisclosure(Graphics &g, int row, bool selected);
    void paintEmptyRows();
    void paintEmptyText();
    // -- reordering by dragging
    [[nodiscard]] bool isOwnReorderDrag(const QDropEvent *event) const;
    [[nodiscard]] int reorderRowAt(const QPoint &viewportPos) const; // the row the drop goes before
    void reorderDragEvent(QEvent *event);
    void paintReorderLine();

    ListboxModel *m_model;             // owned (QObject child)
    ListboxDelegate *m_delegate;       // owned (QObject child)
    // -- configuration
    toolkit::ColumnWidths m_widths;
    SelectionType m_selectionType = SelectionType::Single;
    bool m_hierarchical = false;
    bool m_columnsResizable = false;
    QList<bool> m_fixedColumns;        // per column: not resizable though the columns are
    bool m_enableDrag = false;
    bool m_checksTakeClicks = true;
    bool m_enableDragReorder = false;
    int m_defaultRowHeight = -1;
    QString m_textFont = QStringLiteral("System");
    double m_textSize = 0;
    QList<int> m_sortDirections;       // per column
    int m_sortedColumn = -1;
    // -- state
    int m_rowHeight = 18;
    QString m_emptyText; // shown while the list has no rows
    int m_lastIndex = -1;
    std::vector<std::pair<int, int>> m_expanding; // per expansion under way: where rows go, their depth
    bool m_layoutAfterPaint = false;  // rows were added to a long list shown, laid out after its paint
    int m_rowsLaidOut = 0;             // meanwhile: the rows Qt's view laid out last
    bool m_commitQueued = false;
    bool m_commitsHeld = false;
    bool m_layingOutColumns = false;   // our own section resizes are not the user's
    bool m_pressTaken = false;         // MouseDown answered true: MouseDrag and MouseUp follow
    bool m_pressHandled = false;       // the list handled the press itself: no Qt handling until release
    QPointer<QLineEdit> m_editor;      // the in-place editor while a cell edits (owned by the view)
    QPersistentModelIndex m_editIndex;
    int m_reorderLine = -1;            // while rows are dragged over the list: where they would go
    QList<ListSelectionNotificationReceiver *> m_receivers; // not owned; they remove themselves
    // -- work after the screen
    std::vector<std::function<void()>> m_afterPaint;
    QTimer *m_afterPaintTimer;         // owned (QObject child): kPaintWaitMs, or 0 ms after a paint
    std::vector<std::function<bool(int)>> m_releases;
    QTimer *m_releaseTimer;            // owned (QObject child): the next slice
    bool m_releaseScheduled = false;   // the first slice waits for a paint, or the timer runs
    bool m_releaseHeld = false;        // a slice was due while the list read its rows
};

} // namespace toolkit
