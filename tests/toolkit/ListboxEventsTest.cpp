// The list box's events in the toolkit's order: clicks, contextual clicks, selection changes by
// the user and by code, double clicks, the disclosure triangle, in-place editing, headers and
// dragging rows out.
#include "ListboxTestSupport.h"
#include "common/ListDrag.h"

#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QHeaderView>
#include <gtest/gtest.h>

using guitest::MenuChooser;
using guitest::TestList;
using guitest::TestMenuItem;

namespace {

// Three rows "one", "two", "three" in a shown list that takes several rows.
std::unique_ptr<TestList> threeRows()
{
    auto list = std::make_unique<TestList>();
    // Several tests select two or three rows at once, which needs a list that takes a multiple
    // selection.
    list->setSelectionType(toolkit::Listbox::SelectionType::Multiple);
    list->resize(200, 150);
    list->AddRow(QStringLiteral("one"));
    list->AddRow(QStringLiteral("two"));
    list->AddRow(QStringLiteral("three"));
    list->show();
    (void)list->ListIndex();
    return list;
}

} // namespace

// Plays a right click on row 1 against three starting selections and compares the whole log, so a
// missing, extra or misplaced event fails. The list is made anew for each case, so no selection or
// log entry carries over.
TEST(ListboxEvents, AContextualClickGivesMouseDownCellClickChangeThenTheMenu)
{
    struct Case {
        const char *name;
        QList<int> selectedBefore;
        QStringList events;
        QList<int> selectedAfter;
    };
    // The two events that open the sequence whatever was selected before; a Change, where one is
    // due, falls between them and the menu's events.
    const QStringList opening{QStringLiteral("MouseDown contextual"), QStringLiteral("CellClick 1,0 contextual")};
    const QStringList menu{QStringLiteral("ConstructContextualMenu row 1 contextual"), QStringLiteral("EnableMenu Open"),
                           QStringLiteral("Action Open")};
    // Change marks the one difference between the cases. A right click on a row outside the
    // selection makes that row the whole selection: {0, 2} with a click on row 1 becomes {1}, not
    // {0, 1, 2}. A right click on a row that is already selected keeps the selection, so the menu
    // can act on all three rows, and raises no Change.
    const Case cases[] = {
        {"on an unselected row", {}, opening + QStringList{QStringLiteral("Change contextual")} + menu, {1}},
        {"on the second of three selected rows", {0, 1, 2}, opening + menu, {0, 1, 2}},
        {"on an unselected row beside two selected", {0, 2}, opening + QStringList{QStringLiteral("Change contextual")} + menu, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = threeRows();
        for (const int r : c.selectedBefore)
            list->setSelected(r, true);
        // The lambda holds the local list by reference and is called during the press or release
        // below, while that list is still alive.
        list->buildMenu = [&list](toolkit::MenuItem &base) {
            base.append(new TestMenuItem(QStringLiteral("Open"), &list->log));
            return true;
        };
        // Selecting rows from code raises Change as well, so the log is emptied after the setup
        // and before the click.
        list->log.clear();
        // The chooser has to be installed before the press, since it answers the menu in place of
        // a user. Its destructor puts the previous presenter back at the end of each turn of the
        // loop.
        MenuChooser chooser(QStringLiteral("Open"));
        // pointIn answers in the list's coordinates while the mouse event goes to the viewport, so
        // the point is mapped from one to the other.
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, list->viewport()->mapFrom(list.get(), list->pointIn(1, 0)));
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, list->viewport()->mapFrom(list.get(), list->pointIn(1, 0)));
        EXPECT_EQ(list->log, c.events);
        EXPECT_EQ(list->selection(), c.selectedAfter);
    }
}

// Shows that CellClick comes before the selection changes and can prevent it: when the handler
// returns true, neither the Change event nor the new selection follows.
TEST(ListboxEvents, ClicksSelectAfterCellClickUnlessItTakesTheClick)
{
    struct Case {
        const char *name;
        bool takeClick;
        Qt::KeyboardModifiers modifiers;
        QStringList events;
        QList<int> selection;
    };
    // Row 0 is selected beforehand and row 2 is clicked. A plain click replaces {0} by {2}, Shift
    // fills the range to {0, 1, 2}, and Ctrl adds the row to give {0, 2}. When CellClick takes the
    // click, {0} stays as it was.
    const Case cases[] = {
        {"a click", false, Qt::NoModifier, {QStringLiteral("MouseDown"), QStringLiteral("CellClick 2,0"), QStringLiteral("Change")}, {2}},
        {"CellClick takes it", true, Qt::NoModifier, {QStringLiteral("MouseDown"), QStringLiteral("CellClick 2,0")}, {0}},
        {"Shift extends", false, Qt::ShiftModifier, {QStringLiteral("MouseDown"), QStringLiteral("CellClick 2,0"), QStringLiteral("Change")}, {0, 1, 2}},
        {"Ctrl adds", false, Qt::ControlModifier, {QStringLiteral("MouseDown"), QStringLiteral("CellClick 2,0"), QStringLiteral("Change")}, {0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = threeRows();
        list->setListIndex(0);
        // The answer is the case's own flag; true means that the click has been dealt with and the
        // list should leave its selection alone.
        list->cellClick = [&c](int, int) { return c.takeClick; };
        list->log.clear();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, c.modifiers, list->viewport()->mapFrom(list.get(), list->pointIn(2, 0)));
        EXPECT_EQ(list->log, c.events);
        EXPECT_EQ(list->selection(), c.selection);
    }
}

// Runs a chain of changes made by code on one list and counts the Change events and the receiver's
// calls after each. A call that leaves the selection as it was must raise neither.
TEST(ListboxEvents, CodeThatChangesTheSelectionRaisesChangeOnce)
{
    auto list = threeRows();
    // A receiver hears of every change after the list's own Change event.
    struct Receiver : toolkit::ListSelectionNotificationReceiver {
        explicit Receiver(QStringList *log)
            : log(log)
        {
        }
        // Records the selection count as it stands during the call, which shows that the selection
        // is already up to date when a receiver is told.
        void listSelectionChanged(toolkit::Listbox &sender) override
        {
            log->append(QStringLiteral("receiver %1").arg(sender.SelCount()));
        }
        QStringList *log;
    } receiver(&list->log);
    list->addListSelectionNotificationReceiver(&receiver);
    // The second registration is deliberate: a receiver added twice must still be told once per
    // change, which the counts below check.
    list->addListSelectionNotificationReceiver(&receiver);
    struct Step {
        const char *name;
        std::function<void()> act;
        int changes;
        QList<int> selection;
    };
    // The order of the steps matters, as each starts from the selection the one before it left:
    // {1}, {1}, {1, 2}, {2}, then empty. The counts follow from that. Setting ListIndex to 1 a
    // second time changes nothing and counts 0, and so does -1 once the removal of row 2 has
    // emptied the selection.
    const Step steps[] = {
        {"ListIndex", [&] { list->setListIndex(1); }, 1, {1}},
        {"the same again", [&] { list->setListIndex(1); }, 0, {1}},
        {"Selected adds", [&] { list->setSelected(2, true); }, 1, {1, 2}},
        {"Selected clears one", [&] { list->setSelected(1, false); }, 1, {2}},
        {"removing the selected row", [&] { list->RemoveRow(2); }, 1, {}},
        {"ListIndex -1 with nothing selected", [&] { list->setListIndex(-1); }, 0, {}},
        {"DeleteAllRows with a selection", [&] {
             // The step needs a selection to lose. Making one raises a Change of its own, so the
             // log is cleared again and the count covers DeleteAllRows alone.
             list->setListIndex(0);
             list->log.clear();
             list->DeleteAllRows();
         },
         1, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        list->log.clear();
        s.act();
        EXPECT_EQ(list->log.count(QStringLiteral("Change")), s.changes);
        EXPECT_EQ(list->log.filter(QStringLiteral("receiver")).size(), s.changes) << "added twice, told once";
        if (s.changes > 0) {
            // The receiver's entry must be the last one, which puts it after the list's Change.
            // Its number must match the new selection: after "Selected adds" the rows are {1, 2}
            // and the entry reads "receiver 2".
            EXPECT_EQ(list->log.last(), QStringLiteral("receiver %1").arg(s.selection.size()));
        }
        EXPECT_EQ(list->selection(), s.selection);
    }
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->SelCount(), 0);
    // One removal has to undo both registrations. It also takes the pointer to this local receiver
    // out of the list before the receiver goes out of scope.
    list->removeListSelectionNotificationReceiver(&receiver);
    list->log.clear();
    // DeleteAllRows left the list empty, so a row is needed before index 0 can be selected and
    // raise a Change.
    list->AddRow(QStringLiteral("again"));
    list->setListIndex(0);
    EXPECT_EQ(list->log, QStringList{QStringLiteral("Change")}) << "a removed receiver hears nothing";
}

// Follows one hierarchical list from a click on the triangle through the position queries to a
// double click. The later parts rely on the three rows that the first click produces.
TEST(ListboxEvents, TheDisclosureTriangleDoubleClicksAndPositions)
{
    TestList list;
    list.setHierarchical(true);
    list.resize(200, 150);
    list.AddFolder(QStringLiteral("Folder"));
    list.AddRow(QStringLiteral("Row"));
    // The child is added when the folder opens, not beforehand. A row added during this callback
    // goes under the folder being opened, although "Row" was already there after it.
    list.expand = [&list](int) { list.AddRow(QStringLiteral("Child")); };
    list.show();
    (void)list.ListIndex();

    // A click on the triangle opens the folder and selects nothing.
    const QPoint triangle = list.viewport()->mapFrom(&list, list.pointIn(0, 0, 8));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, triangle);
    EXPECT_TRUE(list.Expanded(0));
    // The child stands between its folder and "Row", which moves from index 1 to index 2; the
    // checks below use that new index.
    EXPECT_EQ(list.rows(), (QStringList{QStringLiteral("Folder"), QStringLiteral(".Child"), QStringLiteral("Row")}));
    EXPECT_EQ(list.ListIndex(), -1);

    // RowFromXY and ColumnFromXY answer in the list's coordinates; -1 outside any row.
    EXPECT_EQ(list.RowFromXY(list.pointIn(2, 0).x(), list.pointIn(2, 0).y()), 2);
    EXPECT_EQ(list.ColumnFromXY(list.pointIn(2, 0).x(), list.pointIn(2, 0).y()), 0);
    // Three rows are listed now, with indexes 0 to 2, so a point three row heights down and 5 more
    // lies past the last of them.
    EXPECT_EQ(list.RowFromXY(10, list.RowHeight() * 3 + 5), -1) << "below the last row";
    EXPECT_EQ(list.RowFromXY(-5, 5), -1);

    // A double click selects, then says where it was.
    list.log.clear();
    const QPoint onRow = list.viewport()->mapFrom(&list, list.pointIn(2, 0, 40));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onRow);
    // The double click is built by hand as the second half of a pair: the click above supplies the
    // first press and release, this event stands for the second press, and the release below ends
    // it. The event takes the local point first and the same point in global coordinates after it.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(onRow), list.viewport()->mapToGlobal(QPointF(onRow)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &second);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, onRow);
    // DoubleClick must be the last entry, so the events of the first click, the selection
    // included, come before it.
    EXPECT_EQ(list.log.last(), QStringLiteral("DoubleClick 2,0"));
    EXPECT_EQ(list.ListIndex(), 2);
}

// Types a new text into an editable cell and ends the editing with a key. The log shows whether
// the text was committed, and the cell's text confirms it.
TEST(ListboxEvents, InPlaceEditingReportsActionAndLostFocus)
{
    struct Case {
        const char *name;
        int endKey;
        QStringList events;
        QString text;
    };
    // Return raises CellAction and then CellLostFocus, both with the new text. Escape raises no
    // CellAction, and CellLostFocus reports "two", the text the cell had before.
    const Case cases[] = {
        {"Return commits", Qt::Key_Return,
         {QStringLiteral("CellGotFocus 1,0"), QStringLiteral("CellAction 1,0 Renamed"), QStringLiteral("CellLostFocus 1,0 Renamed")},
         QStringLiteral("Renamed")},
        {"Escape leaves the text", Qt::Key_Escape,
         {QStringLiteral("CellGotFocus 1,0"), QStringLiteral("CellLostFocus 1,0 two")}, QStringLiteral("two")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = threeRows();
        // Keyboard focus belongs to the active window, and this test depends on the editor gaining
        // and losing focus.
        list->activateWindow();
        list->log.clear();
        // The cell is made editable before EditCell asks for its editor.
        list->setCellType(1, 0, toolkit::Listbox::TypeEditable);
        list->EditCell(1, 0);
        QLineEdit *editor = list->ActiveCell();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("two"));
        // With the old text selected, the first typed key replaces it, so the result is "Renamed"
        // and not a mix with "two".
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Renamed"));
        QTest::keyClick(editor, Qt::Key(c.endKey));
        // Lets posted events run, so that closing the editor is complete before the log and
        // ActiveCell are read. The editor pointer should not be used after this.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->log, c.events);
        EXPECT_EQ(list->Cell(1, 0), c.text);
        EXPECT_EQ(list->ActiveCell(), nullptr);
    }
}

// Clicks the same heading three times. The first two clicks sort up and then down; the third is
// taken by HeaderPressed and must leave the rows as the second put them.
TEST(ListboxEvents, HeaderClicksSortUnlessHeaderPressedTakesThem)
{
    auto list = threeRows();
    // The heading is turned on before its section's position and height are measured for the
    // click.
    list->setHasHeading(true);
    list->setHeading(0, QStringLiteral("Name"));
    // This point is already in the coordinates of the header's viewport, so it needs no mapping.
    // Ten points in keeps it away from the section's edge, where a press could start a column
    // resize.
    const QPoint heading(list->header()->sectionViewportPosition(0) + 10, list->header()->height() / 2);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, heading);
    // The sort is by text, so "three" comes before "two"; the reverse order follows the second
    // click.
    EXPECT_EQ(list->rows(), (QStringList{QStringLiteral("one"), QStringLiteral("three"), QStringLiteral("two")}));
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(list->rows(), (QStringList{QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("one")}));
    // The log has not been cleared since the list was made, so this also shows that filling and
    // showing it logged nothing.
    EXPECT_EQ(list->log, (QStringList{QStringLiteral("HeaderPressed 0 direction 1"), QStringLiteral("HeaderPressed 0 direction -1")}))
        << "HeaderPressed sees the direction the sort takes";
    list->takeHeader = true;
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(list->rows(), (QStringList{QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("one")}));
}

// Drags row 1 far enough to start a drag and examines the data that DragRow put on it. A
// substitute runner receives the data at the point where a real drag would begin.
TEST(ListboxEvents, DraggingARowOutAsksDragRowAndCarriesItsData)
{
    auto list = threeRows();
    list->setEnableDrag(true);
    list->dragRow = [](toolkit::DragItem &drag, int row) {
        drag.setPrivateRawData(QStringLiteral("qbhi"), QByteArray("True"));
        drag.setText(QStringLiteral("row %1").arg(row));
        return true;
    };
    // The runner is handed the QMimeData and stores it here, so it outlives the drag and is
    // deleted with the test.
    std::unique_ptr<QMimeData> carried;
    // A real drag would run its own event loop and wait for a pointer. This runner returns at once
    // and reports a copy.
    const toolkit::DragItem::DragRunner previous = toolkit::DragItem::setDragRunner([&carried](QMimeData *mime, QWidget *) {
        carried.reset(mime);
        return toolkit::DragItem::ActionCopy;
    });
    const QPoint start = list->viewport()->mapFrom(list.get(), list->pointIn(1, 0, 20));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
    // The first move arms the drag, a move past the drag distance starts it.
    QTest::mouseMove(list->viewport(), start + QPoint(2, 0));
    // The distance comes from the application's setting plus 10, so the move passes the threshold
    // whatever the platform uses.
    QTest::mouseMove(list->viewport(), start + QPoint(QApplication::startDragDistance() + 10, 10));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, start + QPoint(QApplication::startDragDistance() + 10, 10));
    // The old runner goes back before the ASSERT below: a failed ASSERT leaves the function at
    // once, and the installed runner refers to a local variable.
    toolkit::DragItem::setDragRunner(previous);
    EXPECT_TRUE(list->log.contains(QStringLiteral("DragRow 1")));
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->text(), QStringLiteral("row 1"));
    EXPECT_TRUE(toolkit::DragItem::fromMimeData(carried.get()).PrivateRawDataAvailable(QStringLiteral("qbhi")));
}

// Scrolls a long list and then sends it a whole drag by hand, to show that row numbers count from
// the top of the list and not from the first row in view.
TEST(ListboxEvents, DropsAndScrollingSpeakInTheListsCoordinates)
{
    TestList list;
    list.resize(200, 100);
    // Fifty rows are far more than 100 points can show, which leaves room to scroll to row 10.
    for (int i = 0; i < 50; ++i)
        list.AddRow(QStringLiteral("row %1").arg(i));
    list.show();
    list.setScrollPosition(10);
    EXPECT_EQ(list.ScrollPosition(), 10);
    EXPECT_EQ(list.RowFromXY(5, 2), 10) << "the first row shown";

    // A drag of this process over row 12: DragOver's point finds the row, the drop its data.
    list.AcceptRawDataDrop(QStringLiteral("qbhi"));
    toolkit::DragItem rows;
    rows.setPrivateRawData(QStringLiteral("qbhi"), QByteArray("True"));
    // The events below carry a plain pointer to this data, so it has to stay alive until the drop
    // has been delivered.
    std::unique_ptr<QMimeData> mime(rows.toMimeData());
    const QPoint over = list.viewport()->mapFrom(&list, list.pointIn(12, 0));
    // Enter, move and drop are sent in the order of a real drag, since the list takes part in a
    // drag from its enter on.
    QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(over, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &move);
    QDropEvent drop(QPointF(over), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    // With row 10 at the top, row 12 is the third one in view, yet the log must say 12 and not 2.
    EXPECT_EQ(list.log, (QStringList{QStringLiteral("DragOver row 12"), QStringLiteral("DropObject private yes action 1")}));
}

// Drags selected rows to a new place in the same list and checks the position that DragReorderRows
// is given. The list only asks: moving the rows is left to the handler.
TEST(ListboxEvents, DraggingSelectedRowsWithinTheListAsksToReorderThemAndMovesNoRow)
{
    auto list = threeRows();
    list->AddRow(QStringLiteral("four"));
    list->AddRow(QStringLiteral("five"));
    list->setEnableDragReorder(true);
    EXPECT_FALSE(list->EnableDrag()) << "reordering is no drag out";
    // Gives a point in the given row, shifted by dy, in the viewport's coordinates.
    const auto port = [&](int row, int dy) { return list->viewport()->mapFrom(list.get(), list->pointIn(row, 0, 20)) + QPoint(0, dy); };
    // Two points less than half a row, so a shift from a row's middle stays inside that row: with
    // rows 20 high it is 8, which reaches 2 or 18.
    const int half = list->RowHeight() / 2 - 2;

    struct Case {
        const char *name;
        QList<int> selected;
        int dragFrom;
        int dropRow;
        int dropDy;
        QString logged;
    };
    // The first number logged is the position among the rows that stay, with the dragged ones left
    // out. Below the middle of row 2 is position 3, but dragged row 1 lies above it, so 3 - 1
    // gives 2. For row 0 dropped below row 4 it is 5 - 1 = 4. Over the top half of row 0 nothing
    // lies above, so it is 0.
    const Case cases[] = {
        {"two and four over the top half of one", {1, 3}, 1, 0, -half, QStringLiteral("DragReorderRows 0 -1")},
        {"two and four below the middle of three", {1, 3}, 3, 2, half, QStringLiteral("DragReorderRows 2 -1")},
        {"one below the middle of the last row", {0}, 0, 4, half, QStringLiteral("DragReorderRows 4 -1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One list serves all the cases, so the scroll position and the selection are reset for
        // each; setSelected adds to a selection and would otherwise keep the rows of the case
        // before.
        list->setScrollPosition(0);
        list->setListIndex(-1);
        for (int row : c.selected)
            list->setSelected(row, true);
        list->log.clear();
        ASSERT_TRUE(qbtest::dragRowsWithin(*list, port(c.dragFrom, 0), port(c.dropRow, c.dropDy)));
        // Looks for the entry instead of comparing the whole log, because other events of the drag
        // may be logged around it.
        EXPECT_TRUE(list->log.contains(c.logged)) << list->log.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(list->log.contains(QStringLiteral("DragRow 1"))) << "no drag out";
        EXPECT_EQ(list->rows(), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                             QStringLiteral("four"), QStringLiteral("five")}))
            << "the list itself moves no row";
    }
}

// Starts a reorder drag in one list and drops its data on another. Reordering is on in both, so
// the refusal must rest on where the drag came from and not on a setting of the target.
TEST(ListboxEvents, AnotherListsReorderDragIsNoReorderHere)
{
    auto source = threeRows();
    auto target = threeRows();
    source->setEnableDragReorder(true);
    target->setEnableDragReorder(true);
    std::unique_ptr<QMimeData> carried;
    // Keeps the data for the hand-made drop below and reports 0, no action, so the source sees a
    // drag that ended without a drop.
    const auto previous = toolkit::DragItem::setDragRunner([&carried](QMimeData *mime, QWidget *) {
        carried.reset(mime);
        return 0;
    });
    source->setListIndex(1);
    const QPoint from = source->viewport()->mapFrom(source.get(), source->pointIn(1, 0, 20));
    QTest::mousePress(source->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(source->viewport(), from + QPoint(2, 0));
    QTest::mouseMove(source->viewport(), from + QPoint(QApplication::startDragDistance() + 10, 10));
    QTest::mouseRelease(source->viewport(), Qt::LeftButton, {}, from + QPoint(QApplication::startDragDistance() + 10, 10));
    // Restored before the ASSERT, which would leave the function with the runner still pointing at
    // a local variable.
    toolkit::DragItem::setDragRunner(previous);
    ASSERT_NE(carried, nullptr);
    const QPoint over = target->viewport()->mapFrom(target.get(), target->pointIn(0, 0));
    // A drop comes after its enter, as in a real drag: the enter makes this list the drag's
    // current target (another test's target may be gone by now).
    QDragEnterEvent enter(over, Qt::MoveAction, carried.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    QDropEvent drop(QPointF(over), Qt::MoveAction, carried.get(), Qt::LeftButton, Qt::NoModifier);
    // Emptied after the enter, so what is checked below comes from the drop alone.
    target->log.clear();
    QCoreApplication::sendEvent(target->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(target->log.filter(QStringLiteral("DragReorderRows")).isEmpty());
}
