// UIListBoxwithCustomCell: the hierarchical list box (UIListbox) in which any cell may be painted,
// clicked and sorted by a cell object (UICustomCellInterface) kept in that cell's tag.
//
// Painting: a cell with a cell object is painted by it (cellPaint for an unselected row,
// cellPaintSelected for a selected row while the list has the keyboard focus,
// cellPaintSelectedUnfocus without it) and the toolkit paints no background there; ordinary cells
// and the empty rows below the last row go to the cellPaint hook, false by default.
// Clicks (never contextual ones, which the list box keeps to itself): a cell object that takes
// the click raises CustomCellClick and its cell is repainted; one that does not raises CellClick
// with the cell; ordinary cells go to the clickCell hook. Sorting: CompareRows first; then, when
// both cells hold cell objects, the difference of their compareValue; else the collated texts.
// Focus: GotFocus and LostFocus are raised before `focused` changes, so a handler still sees the
// previous value; nothing is repainted on a focus change.
//
// The tag is the only reference the list keeps to a cell: a cell lives while its tag holds it.
#pragma once

#include "ui/UICustomCellInterface.h"
#include "ui/UIListbox.h"

class UIListBoxwithCustomCell : public UIListbox {
public:
    explicit UIListBoxwithCustomCell(QWidget *parent = nullptr);
    ~UIListBoxwithCustomCell() override;

    // Stores the cell in the tag of (row, column), replacing what it held, then makes the list
    // the cell's owner. A null cell clears the tag. The row must exist.
    virtual void customCell(int row, int column, const UICustomCellPtr &cell);
    // The cell object of (row, column), or null for an ordinary cell.
    [[nodiscard]] UICustomCellPtr cellAt(int row, int column) const;

    // True from the list's GotFocus until its LostFocus.
    [[nodiscard]] bool focused() const { return isFocus; }

    // Paints the selection under a selected row's custom cell, for the lists whose cells draw
    // over it (marks and texts in white, pictures on clear ground): the highlight while the list
    // has the focus, a grey without it. The list paints none there by itself.
    void paintSelection(toolkit::Graphics &g, int row, int column);
    // Fills the whole cell with the selection's colour and makes it the backdrop of the text
    // drawn in g after it (Graphics::setTextBackdrop, the highlighted text's colour preferred),
    // so that no text colour of a cell disappears on it.
    void fillSelection(toolkit::Graphics &g);
    // The colour of that selection: the highlight with the focus, a grey without it.
    [[nodiscard]] QColor selectionColour() const;

protected:
    // -- hooks for ordinary cells
    virtual bool cellPaint(toolkit::Graphics &g, int row, int column);
    virtual bool clickCell(int row, int column, int x, int y);

    // -- events raised to subclasses (CompareRows is UIListbox's, raised first here)
    using UIListbox::CellClick;
    virtual bool CellClick(const UICustomCellPtr &cell);
    virtual void CustomCellClick(const UICustomCellPtr &cell) {}
    virtual void GotFocus() {}
    virtual void LostFocus() {}

    bool Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column) override;
    bool Event_CompareRows(int row1, int row2, int column, int &result) override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    bool CellClick(int row, int column, int x, int y) override;

private:
    bool isFocus = false;
};
