/*
 * Hands the painting, clicking and sorting of a list cell to the object kept in its tag, and falls
 * back to overridable hooks, or to the cell texts when sorting, where there is none. The handlers
 * find the object through cellAt and hold a shared reference during the call, so it survives even
 * if its tag is replaced meanwhile. The two focus events maintain isFocus, which selects the look
 * of selected rows.
 */
#include "ui/UIListBoxwithCustomCell.h"

#include "toolkit/Graphics.h"

#include <QPalette>
#include <climits>

UIListBoxwithCustomCell::UIListBoxwithCustomCell(QWidget *parent) : UIListbox(parent) {}

UIListBoxwithCustomCell::~UIListBoxwithCustomCell() = default;

void UIListBoxwithCustomCell::customCell(int row, int column, const UICustomCellPtr &cell)
{
    // A null cell clears the tag. Otherwise the tag is set first, so the cell is already in the
    // list when setOwner runs.
    setCellTag(row, column, cell ? QVariant::fromValue(cell) : QVariant());
    if (cell)
        cell->setOwner(this);
}

UICustomCellPtr UIListBoxwithCustomCell::cellAt(int row, int column) const
{
    const QVariant tag = CellTag(row, column);
    // The type must match exactly: a shared pointer to a concrete cell class, put in the tag
    // directly, would count as no cell. customCell stores the right type.
    if (tag.metaType() != QMetaType::fromType<UICustomCellPtr>())
        return nullptr;
    return tag.value<UICustomCellPtr>();
}

bool UIListBoxwithCustomCell::cellPaint(toolkit::Graphics &, int, int)
{
    return false;
}

bool UIListBoxwithCustomCell::clickCell(int, int, int, int)
{
    return false;
}

bool UIListBoxwithCustomCell::CellClick(const UICustomCellPtr &)
{
    return false;
}

bool UIListBoxwithCustomCell::Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column)
{
    // Rows past the last one have no cell to look up, so they go straight to the hook.
    if (row > ListCount() - 1)
        return cellPaint(g, row, column);
    const UICustomCellPtr cell = cellAt(row, column);
    if (!cell)
        return cellPaint(g, row, column);
    if (!Selected(row))
        cell->cellPaint(g, row);
    else if (isFocus)
        cell->cellPaintSelected(g, row);
    else
        cell->cellPaintSelectedUnfocus(g, row);
    return true;
}

void UIListBoxwithCustomCell::paintSelection(toolkit::Graphics &g, int row, int column)
{
    if (row < ListCount() && Selected(row) && cellAt(row, column))
        fillSelection(g);
}

void UIListBoxwithCustomCell::fillSelection(toolkit::Graphics &g)
{
    const QColor colour = selectionColour();
    g.setForeColor(colour);
    g.FillRect(0, 0, g.Width(), g.Height());
    g.setTextBackdrop(colour.rgb(), palette().color(QPalette::Active, QPalette::HighlightedText).rgb());
}

QColor UIListBoxwithCustomCell::selectionColour() const
{
    // The grey is dark enough for the white texts and marks on it to read (about 4:1).
    return isFocus ? palette().color(QPalette::Active, QPalette::Highlight) : QColor(0x80, 0x80, 0x80);
}

bool UIListBoxwithCustomCell::CellClick(int row, int column, int x, int y)
{
    const UICustomCellPtr cell = cellAt(row, column);
    if (!cell)
        return clickCell(row, column, x, y);
    if (cell->cellClick(x, y)) {
        // The hook runs before the cell is invalidated, so the repaint shows what the hook
        // changed.
        CustomCellClick(cell);
        InvalidateCell(row, column);
        return true;
    }
    return CellClick(cell);
}

bool UIListBoxwithCustomCell::Event_CompareRows(int row1, int row2, int column, int &result)
{
    if (CompareRows(row1, row2, column, result))
        return true;
    const UICustomCellPtr first = cellAt(row1, column);
    const UICustomCellPtr second = cellAt(row2, column);
    if (first && second) {
        // The toolkit reads only the sign; keep it when the difference is past an int.
        const qint64 difference = first->compareValue() - second->compareValue();
        // A difference of 5,000,000,000 keeps the sign value 1, while 7 fits an int and is passed
        // on as 7.
        result = difference < 0 ? -1 : (difference > 0 ? 1 : 0);
        if (difference > INT_MIN && difference < INT_MAX)
            result = int(difference);
        return true;
    }
    // Also reached when only one of the two rows holds a cell object.
    result = compareCellTexts(row1, row2, column);
    return true;
}

void UIListBoxwithCustomCell::Event_GotFocus()
{
    // The hook runs before the flag changes, so code in it still sees the old focus state;
    // Event_LostFocus keeps the same order.
    GotFocus();
    isFocus = true;
}

void UIListBoxwithCustomCell::Event_LostFocus()
{
    LostFocus();
    isFocus = false;
}
