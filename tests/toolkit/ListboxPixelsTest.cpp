// What the list box paints, read back as pixels (at scale 1, and at scale 2 in the scale-2 run):
// the cell paint events over every visible cell and the empty rows below, clipping, and the
// disclosure triangle at each depth.
#include "ListboxTestSupport.h"

#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

using guitest::grab;
// Both sides of a comparison go through this function. A point whose device pixels differ becomes
// "(mixed)" and so cannot match a real colour.
constexpr auto name = guitest::colourName;
using guitest::TestList;

namespace {

const QColor kWhite(Qt::white);
const QColor kEmpty(0x2A, 0x33, 0x3C);
const QColor kRed(0xD0, 0x10, 0x20);
// The triangle's colour in the light appearance, which the triangle test sets before it paints.
const QColor kTriangle(0x70, 0x70, 0x70);

// A list 200 x 120 points, no border, no heading, rows 20 high, cells painted white.
std::unique_ptr<TestList> paintedList()
{
    auto list = std::make_unique<TestList>();
    // Without a border the list's point (0, 0) is also the first point of cell 0,0, so the tests
    // can work out positions from row and column alone.
    list->setBorder(false);
    // At 20 points a row, the height of 120 holds exactly six rows: row r covers y from 20r to 20r
    // + 19.
    list->setDefaultRowHeight(20);
    list->resize(200, 120);
    list->setColumnCount(2);
    // The first column covers x from 0 to 119 and the second takes the remaining 80 points, 120 to
    // 199.
    list->setColumnWidths(QStringLiteral("120,*"));
    list->show();
    return list;
}

} // namespace

TEST(PixelsListbox, CellBackgroundPaintColoursTheEmptyRowsBelowTheLastOne)
{
    auto list = paintedList();
    QList<int> emptyRowsPainted;
    // The paint event also comes for rows that do not exist. Row numbers from ListCount up mean
    // the empty space, and the handler gives it another colour.
    list->background = [&](toolkit::Graphics &g, int row, int) {
        if (row >= list->ListCount())
            emptyRowsPainted.append(row);
        g.setForeColor(row >= list->ListCount() ? kEmpty : kWhite);
        g.FillRect(0, 0, g.Width(), g.Height());
        return true;
    };
    list->AddRow(QStringLiteral("first"));
    list->AddRow(QStringLiteral("second"));
    const guitest::Shot shot = grab(list.get());
    EXPECT_EQ(shot.scale, guitest::expectedScale());
    EXPECT_EQ(name(shot.at(150, 10)), name(kWhite)) << "a row's cell";
    // With two rows filled, y 45 lies in row 2 (40 to 59), the first empty one, and y 115 lies in
    // row 5 (100 to 119), the last that fits.
    EXPECT_EQ(name(shot.at(150, 45)), name(kEmpty)) << "the first empty row";
    EXPECT_EQ(name(shot.at(5, 115)), name(kEmpty)) << "the last empty row, first column";
    EXPECT_EQ(name(shot.at(199, 115)), name(kEmpty)) << "and the last column";
    EXPECT_TRUE(emptyRowsPainted.contains(2));
    EXPECT_TRUE(emptyRowsPainted.contains(5)) << "rows 2 to 5 fill the 120 points";
}

// One cell paints far outside itself, and the points just inside and just outside its edges show
// whether the painting was cut off there.
TEST(PixelsListbox, ACellsTextPaintIsClippedToItsCell)
{
    auto list = paintedList();
    list->background = [](toolkit::Graphics &g, int, int) {
        g.setForeColor(kWhite);
        g.FillRect(0, 0, g.Width(), g.Height());
        return true;
    };
    QPoint textOrigin;
    list->text = [&](toolkit::Graphics &g, int row, int column, int x, int y) {
        if (row != 1 || column != 0)
            return true; // no default text anywhere: the pixels stay the test's own
        textOrigin = QPoint(x, y);
        g.setForeColor(kRed);
        // The coordinates start at the cell's corner, so this rectangle covers the whole list;
        // clipping alone can keep the red inside the cell.
        g.FillRect(-500, -500, 2000, 2000); // far over every edge
        return true;
    };
    for (const char *row : {"zero", "one", "two"})
        list->AddRow(QString::fromLatin1(row));
    const guitest::Shot shot = grab(list.get());
    // Cell 1,0 covers x from 0 to 119 and y from 20 to 39. Its first and last points must be red,
    // while x 120, y 19 and y 40 are each one point beyond an edge.
    EXPECT_EQ(name(shot.at(0, 20)), name(kRed)) << "the cell's first point";
    EXPECT_EQ(name(shot.at(119, 39)), name(kRed)) << "the cell's last point";
    EXPECT_EQ(name(shot.at(120, 30)), name(kWhite)) << "the next column";
    EXPECT_EQ(name(shot.at(60, 19)), name(kWhite)) << "the row above";
    EXPECT_EQ(name(shot.at(60, 40)), name(kWhite)) << "the row below";
    EXPECT_EQ(textOrigin.x(), 4) << "a plain list's text starts 4 points in";
    EXPECT_GT(textOrigin.y(), 10);
    EXPECT_LT(textOrigin.y(), 20) << "a baseline inside the row";
}

TEST(PixelsListbox, TheDisclosureTriangleAtEachDepth)
{
    // Fixes the light appearance, so the triangle's colour does not depend on the desktop; the
    // earlier setting is put back at the end.
    const std::optional<bool> previous = toolkit::setDarkModeOverride(false);
    auto list = paintedList();
    list->setHierarchical(true);
    list->background = [](toolkit::Graphics &g, int, int) {
        g.setForeColor(kWhite);
        g.FillRect(0, 0, g.Width(), g.Height());
        return true;
    };
    list->text = [](toolkit::Graphics &, int, int, int, int) { return true; };
    list->AddFolder(QStringLiteral("depth 0, open"));
    // Opening row 0 runs this once for depth 0. That call adds a folder and opens it, which runs
    // the handler again for depth 1 and adds a closed folder and a row. The result is four rows at
    // depths 0, 1, 2 and 2.
    list->expand = [&list](int row) {
        if (list->RowDepth(row) == 0) {
            list->AddFolder(QStringLiteral("depth 1, open"));
            list->setExpanded(list->LastIndex(), true);
        } else {
            list->AddFolder(QStringLiteral("depth 2, closed"));
            list->AddRow(QStringLiteral("depth 2, a row"));
        }
    };
    list->setExpanded(0, true);
    ASSERT_EQ(list->ListCount(), 4);
    const guitest::Shot shot = grab(list.get());

    struct Case {
        const char *name;
        int row;
        QPoint point; // within the row
        QColor colour;
    };
    const int mid = 10; // half the row height
    // Each depth moves the triangle 10 points to the right: the points tested are at x 8, 18 and
    // 28. An open triangle has its base at the top, a closed one at the left, so row 2 is tested
    // at its base (26), at its point (28) and past it (31).
    const Case cases[] = {
        {"depth 0, open: the middle of the triangle", 0, {8, mid}, kTriangle},
        {"depth 0, open: its base", 0, {5, mid - 2}, kTriangle},
        {"depth 0: left of it", 0, {2, mid}, kWhite},
        {"depth 1, open", 1, {18, mid}, kTriangle},
        {"depth 1: its indent is empty", 1, {8, mid}, kWhite},
        {"depth 2, closed: the triangle's base", 2, {26, mid}, kTriangle},
        {"depth 2, closed: its point", 2, {28, mid}, kTriangle},
        {"depth 2, closed: past its point", 2, {31, mid}, kWhite},
        {"depth 2, closed: above it", 2, {26, mid - 6}, kWhite},
        {"a row has no triangle", 3, {27, mid}, kWhite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name(shot.at(c.point.x(), c.row * 20 + c.point.y())), name(c.colour));
    }
    toolkit::setDarkModeOverride(previous);
}

TEST(PixelsListbox, ATallListsScrollBarPaintsAsTheApplicationsStylePaintsIt)
{
    // The list paints its scroll bar in bands; the bands make the same pixels as one paint by
    // the application's style, wherever the slider stands.
    TestList list;
    list.setBorder(false);
    list.setDefaultRowHeight(20);
    // A thousand rows of 20 points far exceed the 700 shown, so the scroll bar is needed, and it
    // is tall enough to be painted in several bands.
    list.resize(200, 700);
    list.setColumnCount(1);
    for (int i = 0; i < 1000; ++i)
        list.AddRow(QStringLiteral("row %1").arg(i));
    list.show();
    // Finishes the layout now, so that the bar's visibility and height can be read at once.
    list.layOutNow();
    QScrollBar *bar = list.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->height(), 300) << "tall enough for several bands";
    QStyle *banded = bar->style();
    ASSERT_NE(banded, QApplication::style()) << "the list's scroll bar has its own style";
    for (const int place : {0, bar->maximum() / 3, bar->maximum()}) {
        SCOPED_TRACE(place);
        bar->setValue(place);
        // The turn before left the bar with the application's style, so the list's own style is
        // put back before the first picture.
        bar->setStyle(banded);
        const QImage inBands = bar->grab().toImage();
        // A null style makes the widget fall back to the application's style, which gives the
        // picture to compare with at the same slider position.
        bar->setStyle(nullptr);
        const QImage whole = bar->grab().toImage();
        ASSERT_EQ(inBands.size(), whole.size());
        EXPECT_TRUE(inBands == whole);
    }
    bar->setStyle(banded);
}
