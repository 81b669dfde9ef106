// Column widths as one text: points, percentages and shares of the rest, read back as set.
#include "ListboxTestSupport.h"

#include "toolkit/ColumnWidths.h"

#include <QHeaderView>
#include <gtest/gtest.h>

TEST(ColumnWidths, TheTextGivesWholePointsThatFillTheWidth)
{
    struct Case {
        const char *name;
        QString text;
        int columns;
        int available;
        QList<int> widths;
    };
    // Fixed widths and percentages are taken first and the shares split what is left: "50" in 300
    // leaves 250, so 125 for each of two columns. Where whole points do not divide evenly the last
    // column takes the remainder, as in 33, 33, 34. A rest below zero counts as zero: 50 + 80 is
    // already more than 100. The two weights of 1e308 add up to more than a double can hold, so a
    // plain sum of them would spoil the split.
    const Case cases[] = {
        {"points and the rest", QStringLiteral("20,30,*"), 3, 300, {20, 30, 250}},
        {"a percentage", QStringLiteral("25%,*"), 2, 300, {75, 225}},
        {"weighted shares", QStringLiteral("2*,*"), 2, 300, {200, 100}},
        {"shares that do not divide evenly", QStringLiteral("*,*,*"), 3, 100, {33, 33, 34}},
        {"columns without an entry share the rest", QStringLiteral("50"), 3, 300, {50, 125, 125}},
        {"an empty entry is a share", QStringLiteral("40,,*"), 3, 100, {40, 30, 30}},
        {"no text: equal shares", QString(), 2, 301, {150, 151}},
        {"fixed widths wider than the list", QStringLiteral("200,200,*"), 3, 300, {200, 200, 0}},
        {"blanks around entries", QStringLiteral(" 20 , 30% , * "), 3, 200, {20, 60, 120}},
        {"a narrow list gives no negative width", QStringLiteral("50%,80,*"), 3, 100, {50, 80, 0}},
        {"a stored width beyond any screen is held to the widest window", QStringLiteral("1e12,*"), 2, 300, {32000, 0}},
        {"a percentage above all is the whole list", QStringLiteral("1e12%,*"), 2, 300, {300, 0}},
        {"an endless width is held too", QStringLiteral("inf,*"), 2, 300, {32000, 0}},
        {"no number is no width", QStringLiteral("nan,*"), 2, 300, {0, 300}},
        {"huge weights still share the rest", QStringLiteral("1e308*,1e308*"), 2, 300, {150, 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolkit::ColumnWidths(c.text).layout(c.columns, c.available), c.widths);
        // The text comes back exactly as given, blanks and unusable numbers included; the limits
        // apply to the layout alone.
        EXPECT_EQ(toolkit::ColumnWidths(c.text).text(), c.text) << "read back as set";
    }
    toolkit::ColumnWidths dragged(QStringLiteral("20, 30%, *"));
    // Columns count from 0, so this replaces the 30%. After it the text is put together anew,
    // which is why the blanks are gone.
    dragged.setPoints(1, 80);
    EXPECT_EQ(dragged.text(), QStringLiteral("20,80,*")) << "a column the user sized keeps its points";
}

TEST(ColumnWidths, AListOf300PointsShowsColumnsOf20And30And250)
{
    guitest::TestList list;
    // Without a frame the viewport is as wide as the list, which the sums below rely on: 300 - 20
    // - 30 = 250.
    list.setBorder(false);
    list.resize(300, 200);
    list.show();
    list.setColumnCount(3);
    list.setColumnWidths(QStringLiteral("20,30,*"));
    EXPECT_EQ(list.ColumnWidths(), QStringLiteral("20,30,*"));
    EXPECT_EQ(list.viewport()->width(), 300);
    EXPECT_EQ(list.ColumnWidthActual(0), 20);
    EXPECT_EQ(list.ColumnWidthActual(1), 30);
    EXPECT_EQ(list.ColumnWidthActual(2), 250);

    list.resize(400, 200);
    EXPECT_EQ(list.ColumnWidthActual(2), 350) << "the share follows the list's width";
    // The list's own resizing of its columns must not be taken for a user's drag, or the star
    // would turn into 350 points here.
    EXPECT_EQ(list.ColumnWidths(), QStringLiteral("20,30,*"));

    // A column the user drags to a new width keeps it, and the text says so.
    list.setColumnsResizable(true);
    list.header()->resizeSection(1, 60); // as the header's drag does
    EXPECT_EQ(list.ColumnWidths(), QStringLiteral("20,60,*"));
}
