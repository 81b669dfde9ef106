// A list box that records its events, for the tests of the toolkit's list box.
#pragma once

#include "GuiTestSupport.h"

#include "toolkit/Listbox.h"

#include <QStringList>
#include <functional>

namespace guitest {

class TestList : public toolkit::Listbox {
public:
    explicit TestList(QWidget *parent = nullptr);

    QStringList log;
    bool logChange = true;
    // Handlers a test may set; empty ones answer the toolkit's default.
    std::function<void(int row)> expand;
    std::function<bool(int row, int column)> cellClick;
    std::function<bool(toolkit::MenuItem &base)> buildMenu;
    std::function<bool(toolkit::Graphics &g, int row, int column)> background;
    std::function<bool(toolkit::Graphics &g, int row, int column, int x, int y)> text;
    std::function<bool(int row1, int row2, int column, int &result)> compare;
    std::function<bool(toolkit::DragItem &drag, int row)> dragRow;
    std::function<bool(const QString &key)> keyDown;
    bool takeHeader = false;

    // The selected rows, ascending.
    [[nodiscard]] QList<int> selection() const;
    // The first cells of all rows, with their depths as leading dots ("..A2a").
    [[nodiscard]] QStringList rows() const;
    // A point in the list's coordinates inside row, column.
    [[nodiscard]] QPoint pointIn(int row, int column, int dx = 6) const;

protected:
    bool Event_MouseDown(int x, int y) override;
    bool Event_CellClick(int row, int column, int x, int y) override;
    void Event_DoubleClick(int row, int column, int x, int y) override;
    void Event_Change() override;
    void Event_ExpandRow(int row) override;
    void Event_CollapseRow(int row) override;
    bool Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column) override;
    bool Event_CellTextPaint(toolkit::Graphics &g, int row, int column, int x, int y) override;
    bool Event_CompareRows(int row1, int row2, int column, int &result) override;
    bool Event_HeaderPressed(int column) override;
    bool Event_KeyDown(const QString &key) override;
    bool Event_DragRow(toolkit::DragItem &drag, int row) override;
    bool Event_DragReorderRows(int newPosition, int parentRow) override;
    bool Event_ConstructContextualMenu(toolkit::MenuItem &base, int x, int y) override;
    bool Event_DragOver(int x, int y, toolkit::DragItem &drag, int action) override;
    void Event_DropObject(toolkit::DragItem &drag, int action) override;
    void Event_CellGotFocus(int row, int column) override;
    void Event_CellAction(int row, int column) override;
    void Event_CellLostFocus(int row, int column) override;
};

} // namespace guitest
