// The list box's rows: the model checked by QAbstractItemModelTester through every kind of change,
// rows an expansion adds landing right below their folder in one block, collapsing, removing and
// sorting with the tree kept, a long list's cleared rows freed after the next paint, a row
// added at the top of a long list painted before the list is laid out again, and rows filled at
// their first read.
#include "ListboxTestSupport.h"
#include "common/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using guitest::TestList;

namespace {

// Counts the insertions the view is told of.
struct InsertCounter {
    explicit InsertCounter(QAbstractItemModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex &, int first, int last) {
                             ++blocks;
                             rows += last - first + 1;
                         });
    }
    QObject context;
    int blocks = 0;
    int rows = 0;
};

// A tag that counts the tags alive.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
    Counted(const Counted &) = delete;
    Counted &operator=(const Counted &) = delete;
};

void addCountedRows(TestList &list, int count)
{
    for (int i = 0; i < count; ++i) {
        list.AddRow(QStringLiteral("row %1").arg(i));
        list.setCellTag(list.LastIndex(), 0, QVariant::fromValue(std::make_shared<Counted>()));
        list.setRowTag(list.LastIndex(), QVariant::fromValue(std::make_shared<Counted>()));
    }
}

} // namespace

TEST(ListboxRows, EveryChangeKeepsTheModelSound)
{
    TestList list;
    list.setHierarchical(true);
    QAbstractItemModelTester tester(&list.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto check = [&list](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_NO_THROW(list.listModel().checkInvariants());
        EXPECT_EQ(list.listModel().rowCount(QModelIndex()), list.ListCount()) << "the view sees every row";
    };
    list.expand = [&list](int row) {
        for (int i = 0; i < 3; ++i)
            list.AddRow(list.Cell(row, 0) + QString::number(i));
    };
    for (int i = 0; i < 50; ++i)
        i % 10 == 0 ? list.AddFolder(QStringLiteral("F%1").arg(i)) : list.AddRow(QStringLiteral("r%1").arg(i));
    (void)list.ListIndex(); // anything that involves the view commits the rows first
    check("fifty rows");
    list.setExpanded(20, true);
    check("a folder in the middle expanded");
    list.setColumnCount(3);
    list.setCell(21, 2, QStringLiteral("third column"));
    check("two more columns");
    list.InsertRow(5, QStringLiteral("inserted"), 0);
    list.setSelected(5, true);
    check("inserted and selected");
    list.setExpanded(21, false); // not a folder: nothing happens
    list.setExpanded(20 + 1, true);
    list.setExpanded(21, false);
    check("collapsed");
    list.RemoveRow(21);
    check("a folder removed with its rows");
    list.setSortedColumn(0);
    list.setColumnSortDirection(0, -1);
    list.Sort();
    check("sorted");
    list.setColumnCount(1);
    check("columns removed");
    list.AddRowsToFill(40);
    (void)list.Cell(45, 0);
    list.RemoveRow(50);
    check("rows to fill added, one read, one removed");
    list.DeleteAllRows();
    check("cleared");
}

TEST(ListboxRows, ExpandingRaisesExpandRowBeforeTheSetterReturnsAndTheRowsSitBelowTheFolder)
{
    TestList list;
    list.setHierarchical(true);
    list.AddFolder(QStringLiteral("A"));
    list.AddRow(QStringLiteral("B"));
    (void)list.ListIndex();
    list.expand = [&list](int row) {
        if (list.Cell(row, 0) == QLatin1String("A")) {
            list.AddRow(QStringLiteral("A1"));
            list.AddFolder(QStringLiteral("A2"));
            EXPECT_EQ(list.LastIndex(), 2);
            list.setExpanded(list.LastIndex(), true); // raised at once, from inside this one
            list.AddRow(QStringLiteral("A3"));
        } else {
            list.AddRow(QStringLiteral("A2a"));
            list.AddRow(QStringLiteral("A2b"));
        }
    };
    InsertCounter inserts(list.listModel());
    list.setExpanded(0, true);
    list.log.append(QStringLiteral("setter returned"));

    EXPECT_EQ(list.log, (QStringList{QStringLiteral("ExpandRow 0"), QStringLiteral("ExpandRow 2"),
                                     QStringLiteral("ExpandRow 2 done"), QStringLiteral("ExpandRow 0 done"),
                                     QStringLiteral("setter returned")}));
    EXPECT_EQ(list.rows(), (QStringList{QStringLiteral("A"), QStringLiteral(".A1"), QStringLiteral(".A2"),
                                        QStringLiteral("..A2a"), QStringLiteral("..A2b"), QStringLiteral(".A3"),
                                        QStringLiteral("B")}));
    EXPECT_EQ(inserts.blocks, 1) << "the whole expansion reaches the view as one block";
    EXPECT_EQ(inserts.rows, 5);
    EXPECT_TRUE(list.Expanded(0));
    EXPECT_TRUE(list.Expanded(2));

    // Collapsing raises CollapseRow while the rows are still there, then removes them.
    list.log.clear();
    list.setExpanded(0, false);
    EXPECT_EQ(list.log, QStringList{QStringLiteral("CollapseRow 0 (7 rows)")});
    EXPECT_EQ(list.rows(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // A row that is no folder neither expands nor raises anything.
    list.log.clear();
    list.setExpanded(1, true);
    EXPECT_TRUE(list.log.isEmpty());
    EXPECT_FALSE(list.Expanded(1));
}

TEST(ListboxRows, AddedRowsReachTheViewAsOneBlockAtTheNextTurn)
{
    TestList list;
    InsertCounter inserts(list.listModel());
    for (int i = 0; i < 1000; ++i)
        list.AddRow(QStringLiteral("row %1").arg(i));
    EXPECT_EQ(list.ListCount(), 1000) << "the list counts them at once";
    EXPECT_EQ(list.Cell(999, 0), QStringLiteral("row 999"));
    EXPECT_EQ(list.LastIndex(), 999);
    EXPECT_EQ(inserts.blocks, 0) << "the view hears of them when the code is done";
    QCoreApplication::processEvents();
    EXPECT_EQ(inserts.blocks, 1);
    EXPECT_EQ(inserts.rows, 1000);

    // Inserting elsewhere than beside the staged rows commits them first.
    list.AddRow(QStringLiteral("end"));
    list.InsertRow(0, QStringLiteral("top"));
    EXPECT_EQ(inserts.blocks, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(inserts.blocks, 3);
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("top"));
    EXPECT_EQ(list.Cell(1001, 0), QStringLiteral("end"));
}

TEST(ListboxRows, SortingOrdersSiblingsAndKeepsEachRowsOwnRowsAndTheSelection)
{
    struct Case {
        const char *name;
        int direction;
        bool byNumber; // a CompareRows handler compares the second column as numbers
        QStringList rows;
    };
    const Case cases[] = {
        {"ascending by text", 1, false,
         {QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral(".a-child"), QStringLiteral(".b-child"),
          QStringLiteral("cherry")}},
        {"descending by text", -1, false,
         {QStringLiteral("cherry"), QStringLiteral("Banana"), QStringLiteral(".b-child"), QStringLiteral(".a-child"),
          QStringLiteral("apple")}},
        {"by CompareRows (the children's empty cells are equal: they keep their order)", 1, true,
         {QStringLiteral("cherry"), QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral(".b-child"),
          QStringLiteral(".a-child")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestList list;
        list.setHierarchical(true);
        list.setColumnCount(2);
        list.AddRow(QStringList{QStringLiteral("cherry"), QStringLiteral("2")});
        list.AddFolder(QStringLiteral("Banana"));
        list.setCell(1, 1, QStringLiteral("100"));
        list.AddRow(QStringList{QStringLiteral("apple"), QStringLiteral("30")});
        list.expand = [&list](int) {
            list.AddRow(QStringLiteral("b-child"));
            list.AddRow(QStringLiteral("a-child"));
        };
        list.setExpanded(1, true);
        list.setSelected(1, true); // Banana
        if (c.byNumber) {
            list.compare = [&list](int a, int b, int, int &result) {
                result = list.Cell(a, 1).toInt() - list.Cell(b, 1).toInt();
                return true;
            };
        }
        list.setSortedColumn(c.byNumber ? 1 : 0);
        list.setColumnSortDirection(list.SortedColumn(), c.direction);
        list.logChange = true;
        list.log.clear();
        list.Sort();
        EXPECT_EQ(list.rows(), c.rows);
        EXPECT_EQ(list.Cell(list.ListIndex(), 0), QStringLiteral("Banana")) << "the selection follows its row";
        EXPECT_FALSE(list.log.contains(QStringLiteral("Change"))) << "a sort changes no selection";
    }
}

// Clearing a long list empties it at once and frees its rows after the next paint, a slice at a
// turn; a hidden list, which paints nothing, frees them all the same; a short list at once.
TEST(ListboxRows, ALongListsClearedRowsAreFreedAfterItsNextPaintASliceAtATurn)
{
    constexpr int kLong = 3 * toolkit::Listbox::kReleaseSlice + 17;
    {
        TestList list;
        list.resize(300, 200);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        addCountedRows(list, kLong);
        ASSERT_TRUE(qbtest::spinUntil([&] { return list.committedRowCount() == kLong; }));
        ASSERT_EQ(Counted::alive, 2 * kLong);

        int paints = 0;
        auto watch = std::make_unique<qbtest::PaintWatch>(list.viewport(), [&paints] { ++paints; });
        list.DeleteAllRows();
        list.AddRow(QStringLiteral("new"));
        EXPECT_EQ(list.ListCount(), 1);
        EXPECT_EQ(Counted::alive, 2 * kLong) << "nothing freed before the paint";
        ASSERT_TRUE(qbtest::spinUntil([&] { return paints > 0; }));
        EXPECT_EQ(list.committedRowCount(), 1) << "the paint showed the new rows";
        int largest = 0;
        ASSERT_TRUE(qbtest::spinUntil([&] {
            const int before = Counted::alive;
            QCoreApplication::processEvents();
            largest = std::max(largest, before - Counted::alive);
            return Counted::alive == 0;
        }));
        EXPECT_LE(largest, 2 * toolkit::Listbox::kReleaseSlice) << "a slice of rows, with their cells, at a turn";
        EXPECT_EQ(list.Cell(0, 0), QStringLiteral("new"));
        watch.reset();

        // Cleared again before the first rows are all freed: both go.
        addCountedRows(list, kLong);
        list.DeleteAllRows();
        addCountedRows(list, kLong);
        list.DeleteAllRows();
        ASSERT_TRUE(qbtest::spinUntil([&] { return Counted::alive == 0; }));
        EXPECT_NO_THROW(list.listModel().checkInvariants());
    }
    {
        TestList hidden;
        addCountedRows(hidden, kLong);
        hidden.DeleteAllRows();
        ASSERT_TRUE(qbtest::spinUntil([&] { return Counted::alive == 0; }));
    }
    {
        TestList shortList;
        addCountedRows(shortList, 20);
        shortList.DeleteAllRows();
        EXPECT_EQ(Counted::alive, 0);
    }
    {
        // A list that goes with rows still to free frees them as it goes.
        auto gone = std::make_unique<TestList>();
        addCountedRows(*gone, kLong);
        gone->DeleteAllRows();
        gone.reset();
        EXPECT_EQ(Counted::alive, 0);
    }
}

namespace {

// A list that says whether it still reads its rows, as a list filled in pages does.
class ReadingList : public TestList {
public:
    bool reading = true;
    [[nodiscard]] bool rowsComplete() const override { return !reading; }
};

} // namespace

// While a list shown still reads its rows, the rows it cleared wait, so that the reads the user
// waits for go first; they are freed once the list has its rows, or once it is hidden.
TEST(ListboxRows, ClearedRowsWaitWhileTheListShownStillReadsItsRows)
{
    constexpr int kLong = 2 * toolkit::Listbox::kReleaseSlice + 5;
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "done reading");
        ReadingList list;
        list.resize(300, 200);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        addCountedRows(list, kLong);
        ASSERT_TRUE(qbtest::spinUntil([&] { return list.committedRowCount() == kLong; }));
        int paints = 0;
        auto watch = std::make_unique<qbtest::PaintWatch>(list.viewport(), [&paints] { ++paints; });
        list.DeleteAllRows();
        ASSERT_TRUE(qbtest::spinUntil([&] { return paints > 0; }));
        watch.reset();
        // Turns enough for the after-paint work and every slice of a list that is done.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(Counted::alive, 2 * kLong) << "nothing freed while the list reads";
        if (hide) {
            list.hide();
        } else {
            list.reading = false;
            list.resumeReleases();
        }
        ASSERT_TRUE(qbtest::spinUntil([&] { return Counted::alive == 0; }));
    }
}

namespace {

// A list that counts the times Qt's view lays out all its rows, and notes its first paint after
// watch(): the layouts done by then and the text of the row at its top.
class LayoutCountingList : public TestList {
public:
    int layouts = 0;
    int paints = 0;
    int layoutsAtPaint = -1;
    QString topRowAtPaint;
    void watch() { paints = 0; }
    void doItemsLayout() override
    {
        ++layouts;
        TestList::doItemsLayout();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TestList::paintEvent(event);
        if (paints++ == 0) {
            layoutsAtPaint = layouts;
            topRowAtPaint = indexAt(QPoint(2, 2)).data().toString();
        }
    }
};

} // namespace

// A row added at the top of a long list shown is painted from the rows laid out before: nothing
// is laid out again for that paint, which shows the new row at the top and the selection moved
// with its row. All the rows are laid out after that paint (the list's new end can be scrolled
// to), or at once when a key may go to the end. Rows added at the end, and rows added to a short
// list, are laid out at once.
TEST(ListboxRows, ARowAddedAtTheTopOfALongListShownIsPaintedBeforeTheListIsLaidOutAgain)
{
    constexpr int kLong = 20 * toolkit::Listbox::kLayOutAfterPaintRows;
    LayoutCountingList list;
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < kLong; ++i)
        list.AddRow(QStringLiteral("row %1").arg(i));
    list.setListIndex(2);
    list.layOutNow();
    list.watch();
    list.viewport()->update();
    ASSERT_TRUE(qbtest::spinUntil([&] { return list.paints > 0; }));

    for (int round = 0; round < 2; ++round) {
        const int before = list.layouts;
        list.watch();
        list.InsertRow(0, QStringLiteral("new %1").arg(round));
        list.layOutNow();
        EXPECT_EQ(list.layouts, before) << "the insertion lays nothing out";
        ASSERT_TRUE(qbtest::spinUntil([&] { return list.paints > 0; }));
        EXPECT_EQ(list.layoutsAtPaint, before) << "the paint came first";
        EXPECT_EQ(list.topRowAtPaint, QStringLiteral("new %1").arg(round));
        EXPECT_TRUE(list.Selected(3 + round));
        EXPECT_EQ(list.SelCount(), 1);
        ASSERT_TRUE(qbtest::spinUntil([&] { return list.layouts > before; }));
        list.setScrollPosition(list.ListCount());
        EXPECT_EQ(list.indexAt(QPoint(2, list.viewport()->height() - 2)).data().toString(),
                  QStringLiteral("row %1").arg(kLong - 1))
            << "the last row is in reach";
        list.setScrollPosition(0);
    }

    // The End key before the paint: to the list's own last row.
    list.InsertRow(0, QStringLiteral("new 2"));
    list.layOutNow();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.ListIndex(), list.ListCount() - 1);
    EXPECT_NO_THROW(list.listModel().checkInvariants());

    // Rows added at the end, as a load's pages come, are laid out at once.
    const int beforeEnd = list.layouts;
    list.AddRow(QStringLiteral("appended"));
    list.layOutNow();
    EXPECT_EQ(list.layouts, beforeEnd + 1);

    LayoutCountingList shortList;
    shortList.resize(300, 200);
    shortList.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shortList));
    for (int i = 0; i < 20; ++i)
        shortList.AddRow(QStringLiteral("row %1").arg(i));
    shortList.layOutNow();
    const int before = shortList.layouts;
    shortList.InsertRow(0, QStringLiteral("new"));
    shortList.layOutNow();
    EXPECT_EQ(shortList.layouts, before + 1);
}

// Rows added at the top of a long list move none of the rows already there, nor their cells.
TEST(ListboxRows, RowsAddedAtTheTopMoveNoneOfTheOthers)
{
    TestList list;
    list.setColumnCount(2);
    for (int i = 0; i < 5000; ++i)
        list.AddRow(QStringList{QStringLiteral("row %1").arg(i), QStringLiteral("second %1").arg(i)});
    list.layOutNow();
    const toolkit::ListboxModel::Row *row = &list.listModel().row(100);
    const toolkit::ListboxModel::Cell *second = &list.listModel().cell(100, 1);
    list.InsertRow(0, QStringLiteral("top 1"));
    list.InsertRow(0, QStringLiteral("top 0"));
    list.layOutNow();
    EXPECT_EQ(list.committedRowCount(), 5002);
    EXPECT_EQ(&list.listModel().row(102), row);
    EXPECT_EQ(&list.listModel().cell(102, 1), second);
    EXPECT_EQ(list.Cell(102, 1), QStringLiteral("second 100"));
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("top 0"));
    EXPECT_NO_THROW(list.listModel().checkInvariants());
}

namespace {

// A list whose rows are made at their first read: each fill is noted, and makes its row's text,
// tag and second cell.
class FillingList : public TestList {
public:
    QList<int> filled;
    QList<int> lastIndexWhileFilling;

protected:
    void Event_FillRow(int row) override
    {
        filled.append(row);
        lastIndexWhileFilling.append(LastIndex());
        setCell(LastIndex(), 0, QStringLiteral("made %1").arg(row));
        setCell(LastIndex(), 1, QStringLiteral("second"));
        setRowTag(LastIndex(), row);
    }
};

} // namespace

// A list of 100,000 rows to fill makes none of them until they are read: its first paint makes
// the rows it shows, a read of a row far below makes that one (once), and the layout, the
// selection of every row and the rows' count make none. What a fill writes is no change the
// view hears of.
TEST(ListboxRows, RowsToFillAreMadeAtTheirFirstReadAndAPaintMakesTheRowsItShows)
{
    constexpr int kRows = 100000;
    FillingList list;
    list.setColumnCount(2);
    list.setDefaultRowHeight(20);
    list.setSelectionType(toolkit::Listbox::SelectionType::Multiple);
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.AddRow(QStringLiteral("first, made whole"));
    list.AddRowsToFill(kRows);
    EXPECT_EQ(list.ListCount(), kRows + 1);
    EXPECT_EQ(list.LastIndex(), kRows);
    EXPECT_TRUE(list.filled.isEmpty()) << "adding makes no row";
    int paints = 0;
    const qbtest::PaintWatch watch(list.viewport(), [&paints] { ++paints; });
    list.viewport()->update();
    ASSERT_TRUE(qbtest::spinUntil([&] { return paints > 0 && list.committedRowCount() == kRows + 1; }));
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("first, made whole"));
    ASSERT_FALSE(list.filled.isEmpty()) << "the rows on screen were made";
    EXPECT_LE(list.filled.size(), 20) << "only the rows on screen";
    EXPECT_EQ(list.filled.first(), 1);
    EXPECT_EQ(list.lastIndexWhileFilling, list.filled) << "LastIndex is the row being filled";
    EXPECT_EQ(list.LastIndex(), kRows) << "and comes back after";

    int changes = 0;
    QObject context;
    QObject::connect(&list.listModel(), &QAbstractItemModel::dataChanged, &context, [&changes] { ++changes; });
    const qsizetype before = list.filled.size();
    EXPECT_EQ(list.Cell(70000, 1), QStringLiteral("second"));
    EXPECT_EQ(list.RowTag(70000).toInt(), 70000);
    EXPECT_EQ(list.Cell(70000, 0), QStringLiteral("made 70000"));
    EXPECT_EQ(list.filled.size(), before + 1) << "one row, made once";
    EXPECT_EQ(changes, 0) << "a fill is no change";

    list.selectAll();
    EXPECT_EQ(list.SelCount(), kRows + 1);
    EXPECT_EQ(list.SelectedRowIndices().size(), kRows + 1);
    EXPECT_EQ(list.filled.size(), before + 1) << "selecting every row makes none";
    EXPECT_EQ(list.listModel().rowsToFill(), kRows - list.filled.size());
    EXPECT_NO_THROW(list.listModel().checkInvariants());

    // The list's end shown: its last rows are made as they are painted.
    list.setSelected(kRows, false);
    list.scrollToBottom();
    const int painted = paints;
    ASSERT_TRUE(qbtest::spinUntil([&] { return paints > painted; }));
    EXPECT_TRUE(list.filled.contains(kRows)) << "the last row was painted";
    EXPECT_LE(list.filled.size(), before + 1 + 20);
    EXPECT_EQ(list.SelectedRowIndices().size(), kRows);
    EXPECT_FALSE(list.Selected(kRows));

    list.DeleteAllRows();
    EXPECT_EQ(list.listModel().rowsToFill(), 0);
    EXPECT_NO_THROW(list.listModel().checkInvariants());
}
