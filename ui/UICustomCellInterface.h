// UICustomCellInterface: a cell object that paints, clicks and sorts one cell of a list box with
// custom cells (UIListBoxwithCustomCell), which keeps it in the cell's tag.
//
// The list calls cellPaint for an unselected row, cellPaintSelected for a selected row while the
// list has the keyboard focus and cellPaintSelectedUnfocus without it; g draws in the cell's
// points with its origin at the cell's corner, and the cell paints the whole cell. cellClick
// gets the click position in the cell and answers whether it took the click. Rows whose cells
// both hold cell objects sort by the difference of their compareValue. cellPaintOver and
// setBackgroundColor are for the lists' owners (drop highlight, white object lists); the list
// never calls them. Cells are shared by reference (UICustomCellPtr) and live while a tag or an
// owner holds them.
#pragma once

#include "toolkit/Picture.h"

#include <QColor>
#include <QMetaType>
#include <memory>

class UIListBoxwithCustomCell;

class UICustomCellInterface {
public:
    virtual ~UICustomCellInterface() = default;

    virtual bool cellClick(int x, int y) = 0;
    virtual void cellPaint(toolkit::Graphics &g, int row) = 0;
    [[nodiscard]] virtual toolkit::PicturePtr cellPaintOver(int width, int height) = 0;
    virtual void cellPaintSelected(toolkit::Graphics &g, int row) = 0;
    virtual void cellPaintSelectedUnfocus(toolkit::Graphics &g, int row) = 0;
    [[nodiscard]] virtual qint64 compareValue() = 0;
    // The owner assignment: the list that holds the cell (not owned by the cell).
    virtual void setOwner(UIListBoxwithCustomCell *owner) = 0;
    virtual void setBackgroundColor(const QColor &colour) = 0;
};

using UICustomCellPtr = std::shared_ptr<UICustomCellInterface>;
Q_DECLARE_METATYPE(UICustomCellPtr)
