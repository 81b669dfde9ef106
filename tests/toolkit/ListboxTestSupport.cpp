/*
 * Writes the list box's events as lines of text into one shared log, so a test can compare the
 * order of events with a plain list of strings. An event with a handler set by the test passes its
 * arguments on and returns the handler's answer; without one it answers false. The helpers at the
 * top read the list back as row numbers, indented text or a point to click.
 */
#include "ListboxTestSupport.h"

namespace guitest {

namespace {

// Asked while the event runs. The space comes with the word, so callers append it directly:
// "MouseDown" or "MouseDown contextual".
QString flag()
{
    return toolkit::IsContextualClick() ? QStringLiteral(" contextual") : QString();
}

} // namespace

TestList::TestList(QWidget *parent)
    : toolkit::Listbox(parent)
{
}

QList<int> TestList::selection() const
{
    QList<int> rows;
    for (int r = 0; r < ListCount(); ++r) {
        if (Selected(r))
            rows.append(r);
    }
    return rows;
}

QStringList TestList::rows() const
{
    QStringList out;
    // Reading a cell makes a row that is still to be filled, so calling this on such a list fills
    // every row.
    for (int r = 0; r < ListCount(); ++r)
        out.append(QString(RowDepth(r), QLatin1Char('.')) + Cell(r, 0));
    return out;
}

QPoint TestList::pointIn(int row, int column, int dx) const
{
    // visualRect() answers in the viewport's coordinates, hence the mapping to the list's own. A
    // row scrolled out of view gives a point outside the viewport.
    const QRect cell = visualRect(listModel().index(row, column));
    return viewport()->mapTo(this, QPoint(cell.x() + dx, cell.center().y()));
}

bool TestList::Event_MouseDown(int x, int y)
{
    log.append(QStringLiteral("MouseDown%1").arg(flag()));
    return false;
}

bool TestList::Event_CellClick(int row, int column, int x, int y)
{
    log.append(QStringLiteral("CellClick %1,%2%3").arg(row).arg(column).arg(flag()));
    return cellClick ? cellClick(row, column) : false;
}

void TestList::Event_DoubleClick(int row, int column, int, int)
{
    log.append(QStringLiteral("DoubleClick %1,%2").arg(row).arg(column));
}

void TestList::Event_Change()
{
    // A contextual change is logged as "Change contextual", which a search of the log for the
    // exact entry "Change" does not find.
    if (logChange)
        log.append(QStringLiteral("Change%1").arg(flag()));
}

void TestList::Event_ExpandRow(int row)
{
    // Logged on both sides of the handler, so an expansion made inside it shows nested: 0, 2, 2
    // done, 0 done.
    log.append(QStringLiteral("ExpandRow %1").arg(row));
    if (expand)
        expand(row);
    log.append(QStringLiteral("ExpandRow %1 done").arg(row));
}

void TestList::Event_CollapseRow(int row)
{
    // The count is taken during the event and shows that the folder's rows are still there.
    log.append(QStringLiteral("CollapseRow %1 (%2 rows)").arg(row).arg(ListCount()));
}

bool TestList::Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column)
{
    return background ? background(g, row, column) : false;
}

bool TestList::Event_CellTextPaint(toolkit::Graphics &g, int row, int column, int x, int y)
{
    return text ? text(g, row, column, x, y) : false;
}

bool TestList::Event_CompareRows(int row1, int row2, int column, int &result)
{
    // Without a handler, result stays untouched.
    return compare ? compare(row1, row2, column, result) : false;
}

bool TestList::Event_HeaderPressed(int column)
{
    log.append(QStringLiteral("HeaderPressed %1 direction %2").arg(column).arg(ColumnSortDirection(column)));
    return takeHeader;
}

bool TestList::Event_KeyDown(const QString &key)
{
    return keyDown ? keyDown(key) : false;
}

bool TestList::Event_DragReorderRows(int newPosition, int parentRow)
{
    log.append(QStringLiteral("DragReorderRows %1 %2").arg(newPosition).arg(parentRow));
    // Answers true whatever the test set, unlike the other drag events.
    return true;
}

bool TestList::Event_DragRow(toolkit::DragItem &drag, int row)
{
    log.append(QStringLiteral("DragRow %1").arg(row));
    return dragRow ? dragRow(drag, row) : false;
}

bool TestList::Event_ConstructContextualMenu(toolkit::MenuItem &base, int x, int y)
{
    log.append(QStringLiteral("ConstructContextualMenu row %1%2").arg(RowFromXY(x, y)).arg(flag()));
    return buildMenu ? buildMenu(base) : false;
}

bool TestList::Event_DragOver(int x, int y, toolkit::DragItem &, int)
{
    log.append(QStringLiteral("DragOver row %1").arg(RowFromXY(x, y)));
    return false;
}

void TestList::Event_DropObject(toolkit::DragItem &drag, int action)
{
    log.append(QStringLiteral("DropObject private %1 action %2")
                   .arg(drag.PrivateRawDataAvailable(QStringLiteral("qbhi")) ? "yes" : "no")
                   .arg(action));
}

void TestList::Event_CellGotFocus(int row, int column)
{
    log.append(QStringLiteral("CellGotFocus %1,%2").arg(row).arg(column));
}

void TestList::Event_CellAction(int row, int column)
{
    // The cell's text is put in last, so a "%1" inside it is not taken for a placeholder.
    log.append(QStringLiteral("CellAction %1,%2 %3").arg(row).arg(column).arg(Cell(row, column)));
}

void TestList::Event_CellLostFocus(int row, int column)
{
    log.append(QStringLiteral("CellLostFocus %1,%2 %3").arg(row).arg(column).arg(Cell(row, column)));
}

} // namespace guitest
