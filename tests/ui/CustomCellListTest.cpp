// The list box with custom cells: which paint operation a cell gets for each row state, clicks
// taken or not by the cell, ordinary cells through the hooks, sorting by the cells' values, and
// the order of the focus events.
#include "ListTestSupport.h"

#include "ui/UICustomCell.h"
#include "toolkit/MenuItem.h"
#include "ui/UIListBoxwithCustomCell.h"

#include <gtest/gtest.h>

using listtest::click;

namespace {

// A cell that records what the list asks of it.
class Probe : public UICustomCell {
public:
    // The log belongs to the test and is held by reference, so the cells of several rows write
    // into one list in the order of the calls. By default a cell has the value 0 and does not take
    // clicks.
    explicit Probe(QStringList &log, qint64 value = 0, bool takes = false) : m_log(log), m_value(value), m_takes(takes) {}
    void cellPaint(toolkit::Graphics &g, int row) override { m_log.append(QStringLiteral("plain %1").arg(row)); }
    void cellPaintSelected(toolkit::Graphics &, int row) override { m_log.append(QStringLiteral("focused %1").arg(row)); }
    void cellPaintSelectedUnfocus(toolkit::Graphics &, int row) override
    {
        m_log.append(QStringLiteral("unfocused %1").arg(row));
    }
    bool cellClick(int, int) override
    {
        m_log.append(QStringLiteral("cellClick"));
        return m_takes;
    }
    qint64 compareValue() override { return m_value; }
    void setOwner(UIListBoxwithCustomCell *owner) override { this->owner = owner; }
    UIListBoxwithCustomCell *owner = nullptr;

private:
    QStringList &m_log;
    qint64 m_value;
    bool m_takes;
};

// A list that logs its hooks, leaves the work to the base by returning false, and lets the tests
// call the focus events directly.
class CellList : public UIListBoxwithCustomCell {
public:
    CellList()
    {
        // Rows of 20 in a height of 200 leave space below the three rows of the paint test, so the
        // list also paints rows past the last one.
        setDefaultRowHeight(20);
        resize(300, 200);
        setSelectionType(SelectionType::Multiple);
    }
    QStringList log;
    bool focusSeen = true;
    bool compareTaken = false;
    void gainFocus() { Event_GotFocus(); }
    void loseFocus() { Event_LostFocus(); }

protected:
    using UIListBoxwithCustomCell::CellClick;
    bool CellClick(const UICustomCellPtr &) override
    {
        log.append(QStringLiteral("CellClick cell"));
        return false;
    }
    void CustomCellClick(const UICustomCellPtr &) override { log.append(QStringLiteral("CustomCellClick")); }
    bool clickCell(int row, int column, int, int) override
    {
        log.append(QStringLiteral("clickCell %1,%2").arg(row).arg(column));
        return false;
    }
    bool cellPaint(toolkit::Graphics &, int row, int) override
    {
        // A row at or past ListCount() is empty space below the data; a row with data leaves no
        // log entry.
        if (row >= ListCount())
            log.append(QStringLiteral("hook below"));
        return false;
    }
    // False leaves the order to the cells' values or the texts. With compareTaken set, true and a
    // result of 0 declare every pair equal.
    bool CompareRows(int, int, int, int &result) override
    {
        if (!compareTaken)
            return false;
        result = 0;
        return true;
    }
    // focusSeen starts as true, so each handler has to turn it: GotFocus to false, LostFocus back
    // to true. A handler that never ran would leave the old value and fail the test.
    void GotFocus() override { focusSeen = focused(); }
    void LostFocus() override { focusSeen = focused(); }
};

void paint(CellList &list)
{
    // grab() paints before it returns, so the log is filled when the caller reads it. Rows may be
    // painted more than once, so the tests ask whether an entry is there, not how often.
    list.show();
    list.grab();
}

} // namespace

TEST(CustomCellList, EachRowStateGetsItsPaintOperationAndEmptyRowsGoToTheHook)
{
    CellList list;
    QStringList cells;
    for (const char *title : {"a", "b", "c"}) {
        list.AddRow(QString::fromLatin1(title));
        auto cell = std::make_shared<Probe>(cells);
        list.customCell(list.LastIndex(), 0, cell);
        EXPECT_EQ(cell->owner, &list);
    }
    list.setSelected(1, true);
    paint(list);
    EXPECT_TRUE(cells.contains("plain 0"));
    EXPECT_TRUE(cells.contains("unfocused 1"));
    EXPECT_TRUE(list.log.contains("hook below"));

    cells.clear();
    list.gainFocus();
    paint(list);
    EXPECT_TRUE(cells.contains("focused 1"));
    EXPECT_FALSE(cells.contains("unfocused 1"));
}

TEST(CustomCellList, AStringTagIsAnOrdinaryCell)
{
    CellList list;
    list.AddRow(QStringLiteral("a"));
    list.setCellTag(0, 0, QStringLiteral("not a cell"));
    EXPECT_EQ(list.cellAt(0, 0), nullptr);
    list.show();
    // The null cell sends the click to clickCell, whose false lets the selection follow.
    click(list, 0);
    EXPECT_EQ(list.log, QStringList{"clickCell 0,0"});
    EXPECT_TRUE(list.Selected(0)) << "the toolkit went on to select";
}

TEST(CustomCellList, AClickTakenByTheCellRaisesCustomCellClickOtherwiseCellClick)
{
    struct Case {
        const char *name;
        bool takes;
        QStringList events;
        bool selected;
    };
    const Case cases[] = {
        {"taken", true, {"CustomCellClick"}, false},
        {"not taken", false, {"CellClick cell"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CellList list;
        QStringList cells;
        list.AddRow(QStringLiteral("a"));
        list.customCell(0, 0, std::make_shared<Probe>(cells, 0, c.takes));
        list.show();
        click(list, 0);
        EXPECT_EQ(cells, QStringList{"cellClick"});
        EXPECT_EQ(list.log, c.events);
        EXPECT_EQ(list.Selected(0), c.selected);
    }
}

TEST(CustomCellList, AContextualClickNeverReachesTheCell)
{
    CellList list;
    QStringList cells;
    list.AddRow(QStringLiteral("a"));
    list.customCell(0, 0, std::make_shared<Probe>(cells, 0, true));
    list.show();
    // The presenter is replaced for the whole program, so the former one is kept and put back. The
    // replacement returns null, no item chosen, so no menu can open and hold up the test.
    toolkit::MenuItem::PopupPresenter previous =
        toolkit::MenuItem::setPopupPresenter([](toolkit::MenuItem &, const QPoint &) { return static_cast<toolkit::MenuItem *>(nullptr); });
    click(list, 0, 0, Qt::RightButton);
    toolkit::MenuItem::setPopupPresenter(previous);
    EXPECT_TRUE(cells.isEmpty());
    EXPECT_TRUE(list.log.isEmpty());
}

TEST(CustomCellList, RowsSortByTheCellsValuesOrByTheirTextsWhenACellIsOrdinary)
{
    CellList list;
    QStringList cells;
    const QList<std::pair<QString, qint64>> rows{{"x", 30}, {"y", 10}, {"z", 20}};
    for (const auto &[title, value] : rows) {
        list.AddRow(title);
        list.customCell(list.LastIndex(), 0, std::make_shared<Probe>(cells, value));
    }
    list.setSortedColumn(0);
    list.setColumnSortDirection(0, 1);
    list.Sort();
    // By value the order is y 10, z 20, x 30; by text it would be x, y, z.
    EXPECT_EQ((QStringList{list.Cell(0, 0), list.Cell(1, 0), list.Cell(2, 0)}), (QStringList{"y", "z", "x"}));

    // Descending values would give x, z, y, so the unchanged order can only come from CompareRows.
    list.setColumnSortDirection(0, -1);
    list.compareTaken = true; // every pair equal: the stable sort keeps the rows where they are
    list.Sort();
    EXPECT_EQ((QStringList{list.Cell(0, 0), list.Cell(1, 0), list.Cell(2, 0)}), (QStringList{"y", "z", "x"}))
        << "the handler's answer stands over the cells' values";

    CellList mixed;
    for (const char *title : {"File 10", "File 9"})
        mixed.AddRow(QString::fromLatin1(title));
    // Only "File 10" gets a cell, so there are no two values to compare. Character by character
    // "File 10" would come first, as 1 is before 9; the collated order reads the numbers, 9 before
    // 10.
    mixed.customCell(0, 0, std::make_shared<Probe>(cells, 1));
    mixed.setSortedColumn(0);
    mixed.setColumnSortDirection(0, 1);
    mixed.Sort();
    EXPECT_EQ(mixed.Cell(0, 0), "File 9") << "one ordinary cell: the collated texts decide";
}

TEST(CustomCellList, FocusHandlersSeeThePreviousStateAndFocusedCannotBeForced)
{
    CellList list;
    EXPECT_FALSE(list.focused());
    // Calls the event directly, so the result does not depend on the window system giving the
    // focus.
    list.gainFocus();
    EXPECT_FALSE(list.focusSeen) << "GotFocus runs before focused turns true";
    EXPECT_TRUE(list.focused());
    list.loseFocus();
    EXPECT_TRUE(list.focusSeen) << "LostFocus runs while focused is still true";
    EXPECT_FALSE(list.focused());
}
