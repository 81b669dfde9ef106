// The clip lists' cell painted into images: its marks, icon, texts and their colours by paint
// state and appearance, and the star's place.
#include "CellTestSupport.h"
#include "common/TestSupport.h"

#include "toolkit/Graphics.h"
#include "ui/QBClipListCell.h"
#include "ui/QBStatusMenuItem.h"
#include "ui/QBTheme.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using celltest::render;

namespace {

const QColor kUnreadBlue(0x73, 0xAE, 0xEB);
const QColor kLoadedGreen(0x3A, 0x98, 0x55);
const QColor kStar(0xFF, 0xC2, 0x00);
const QColor kInfoGrey(0x7F, 0x7F, 0x7F);
const QColor kBackground(0xDD, 0xEE, 0xFF); // the list's row, which the cell never fills

// The number of pixels of the colour in the point rectangle.
int count(const QImage &image, const QRect &points, const QColor &colour)
{
    const int s = int(image.devicePixelRatio());
    int n = 0;
    for (int y = points.top() * s; y <= points.bottom() * s + s - 1; ++y)
        for (int x = points.left() * s; x <= points.right() * s + s - 1; ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

// The number of pixels within 40 of the colour in each component (antialiased text).
int countNear(const QImage &image, const QRect &points, const QColor &colour)
{
    int n = 0;
    for (int y = points.top(); y <= points.bottom(); ++y)
        for (int x = points.left(); x <= points.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                 std::abs(c.blue() - colour.blue()) < 40;
        }
    return n;
}

QImage paint(QBClipListCell &cell, int state, int width = 300, int height = 70, int scale = 1,
             const QColor &background = kBackground)
{
    return render(width, height, scale, background, [&](toolkit::Graphics &g) {
        if (state == 0)
            cell.cellPaint(g, 0);
        else if (state == 1)
            cell.cellPaintSelected(g, 0);
        else
            cell.cellPaintSelectedUnfocus(g, 0);
    });
}

} // namespace

TEST(ClipListCell, TheLoadedMarkReplacesTheUnreadDot)
{
    qbtest::Appearance light(false);
    struct Case {
        const char *name;
        bool unread;
        bool loaded;
        int state;
        QColor expected; // at the dot's centre
    };
    const Case cases[] = {
        {"unread", true, false, 0, kUnreadBlue},
        {"unread, selected", true, false, 1, Qt::white},
        {"unread, selected unfocused", true, false, 2, Qt::white},
        {"loaded and unread", true, true, 0, kLoadedGreen},
        {"loaded, selected", false, true, 2, Qt::white},
        {"neither", false, false, 0, kBackground},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QBClipListCell cell;
        cell.showUnread = c.unread;
        cell.showLoaded = c.loaded;
        const QImage image = paint(cell, c.state);
        EXPECT_EQ(celltest::at(image, 10, 13), celltest::hex(c.expected));
        if (c.loaded) {
            EXPECT_EQ(count(image, QRect(0, 0, 30, 30), kUnreadBlue), 0);
        }
    }
}

TEST(ClipListCell, MarksAreSharpPicturesAtScaleTwo)
{
    QBClipListCell cell;
    cell.showLoaded = true;
    cell.showFavorite = true;
    cell.title = QStringLiteral("A");
    celltest::Scale scale(2);
    const QImage image = paint(cell, 0, 300, 70, 2);
    // The loaded mark fills part of its 10 x 10 box at (7, 8) in device pixels of its own.
    EXPECT_GT(count(image, QRect(7, 8, 10, 10), kLoadedGreen), 40);
    EXPECT_EQ(count(image, QRect(0, 0, 7, 70), kLoadedGreen), 0);
}

TEST(ClipListCell, TheStarFollowsTheTitleOrItsCutAndGoesWithAnEmptyTitle)
{
    qbtest::Appearance light(false);
    QBClipListCell cell;
    cell.showFavorite = true;
    cell.title = QString(200, u'W');
    // No icon: A = 300 - 28 - 20 = 252; the star at 276, 12 points wide.
    QImage image = paint(cell, 0);
    EXPECT_GT(count(image, QRect(276, 7, 12, 12), kStar), 10);
    EXPECT_EQ(count(image, QRect(0, 0, 276, 70), kStar), 0);
    EXPECT_EQ(count(image, QRect(288, 0, 12, 70), kStar), 0);

    // A short title: the star 24 points right of the title's end.
    cell.title = QStringLiteral("Ab");
    image = paint(cell, 0);
    const int firstStarColumn = [&] {
        for (int x = 0; x < 300; ++x)
            if (count(image, QRect(x, 0, 1, 70), kStar) > 0)
                return x;
        return -1;
    }();
    // x = the title's width in its font, whole points, + 24 (the title itself starts at 20).
    QImage probe(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    toolkit::Graphics measure(painter, 10, 10);
    measure.setTextFont(QStringLiteral("System"));
    measure.setTextSize(12);
    measure.setBold(true);
    const int starX = int(measure.StringWidth(QStringLiteral("Ab"))) + 24;
    EXPECT_GE(firstStarColumn, starX);
    EXPECT_LE(firstStarColumn, starX + 4); // the arm tips are partly transparent

    // Selected: the star is white.
    image = paint(cell, 1);
    EXPECT_EQ(count(image, QRect(0, 0, 300, 70), kStar), 0);

    cell.title.clear();
    image = paint(cell, 0);
    EXPECT_EQ(count(image, QRect(0, 0, 300, 70), kStar), 0);
}

TEST(ClipListCell, TheIconSitsInItsBoxAndNarrowsTheTexts)
{
    qbtest::Appearance light(false);
    QBClipListCell cell;
    cell.title = QString(200, u'W');
    cell.subtitle = QString(200, u'W');
    QImage image = paint(cell, 0);
    // Without an icon the texts run to W - 8.
    EXPECT_GT(count(image, QRect(262, 0, 30, 36), Qt::black), 0);

    cell.icon = celltest::solid(32, 32, Qt::red);
    image = paint(cell, 0);
    EXPECT_EQ(count(image, QRect(272, 6, 20, 20), Qt::red), 400);
    EXPECT_EQ(count(image, QRect(0, 0, 300, 70), Qt::red), 400);
    // With the icon: up to 20 + W - 56 = 264.
    EXPECT_EQ(count(image, QRect(265, 0, 35, 40), Qt::black), 0);
    EXPECT_GT(count(image, QRect(240, 0, 24, 36), Qt::black), 0);

    // Selected rows keep the icon's colours.
    EXPECT_EQ(count(paint(cell, 2), QRect(272, 6, 20, 20), Qt::red), 400);

    // An icon of height 0 is not drawn and does not narrow the texts.
    cell.icon = std::make_shared<toolkit::Picture>(32, 0, 32);
    image = paint(cell, 0);
    EXPECT_GT(count(image, QRect(266, 0, 26, 36), Qt::black), 0);
}

TEST(ClipListCell, TextColoursFollowTheStateAndTheAppearance)
{
    struct Case {
        const char *name;
        bool dark;
        int state;
        QColor text;
        QColor info;
    };
    const Case cases[] = {
        {"light", false, 0, Qt::black, kInfoGrey},
        {"dark", true, 0, Qt::white, Qt::white},
        {"light, selected", false, 1, Qt::white, Qt::white},
        {"dark, selected unfocused", true, 2, Qt::white, Qt::white},
    };
    // The info line's baseline lies at y 50; what hangs below it (the "y" of "Yesterday") reaches
    // as far as the font's descent, which each font has its own.
    const int belowTheInfoLine = [] {
        QImage probe(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&probe);
        toolkit::Graphics measure(painter, 10, 10);
        measure.setTextFont(QStringLiteral("System"));
        measure.setTextSize(10);
        return 50 + int(std::ceil(measure.TextDescent())) + 1;
    }();
    ASSERT_LT(belowTheInfoLine, 60);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qbtest::Appearance dark(c.dark);
        QBClipListCell cell;
        cell.title = QStringLiteral("Customers");
        cell.subtitle = QStringLiteral("Manage Database");
        cell.info = QStringLiteral("Yesterday, 14:02");
        const QColor background(0xC0, 0x40, 0x40);
        const QImage image = paint(cell, c.state, 300, 70, 1, background);
        EXPECT_GT(countNear(image, QRect(20, 5, 100, 14), c.text), 20);  // the title
        EXPECT_GT(countNear(image, QRect(20, 22, 100, 12), c.text), 20); // the subtitle
        EXPECT_GT(countNear(image, QRect(20, 41, 100, 11), c.info), 20); // the info line
        // One line only: nothing under the line's descent, where a second line would stand.
        EXPECT_EQ(countNear(image, QRect(20, belowTheInfoLine, 100, 62 - belowTheInfoLine), c.info), 0);
        // The separator along the bottom, in every state.
        EXPECT_EQ(celltest::at(image, 150, 69), celltest::hex(QColor(0xF3, 0xF3, 0xF3)));
        // The cell never fills its background.
        EXPECT_EQ(celltest::at(image, 150, 60), celltest::hex(background));
    }
}

TEST(ClipListCell, TheCellLeavesClicksSortingAndDropsToTheList)
{
    QBClipListCell cell;
    cell.showFavorite = true;
    cell.title = QStringLiteral("Star");
    EXPECT_FALSE(cell.cellClick(30, 10));
    EXPECT_EQ(cell.compareValue(), 0);
    EXPECT_FALSE(cell.cellPaintOver(300, 70));
    cell.setBackgroundColor(Qt::red);
    EXPECT_EQ(cell.backgroundColor, QColor(0xFF, 0xFF, 0xFF));
}

TEST(ClipListCell, AStatusMenuItemCarriesTheRowOfItsClip)
{
    auto row = std::make_shared<UIListBoxSource>(QStringLiteral("Invoices"));
    std::weak_ptr<UIListBoxSource> watch = row;
    {
        QBStatusMenuItem item(QStringLiteral("Invoices"), 7, nullptr, true);
        EXPECT_FALSE(item.clip);
        item.clip = row;
        row.reset();
        EXPECT_EQ(item.clip->title, QStringLiteral("Invoices"));
        EXPECT_EQ(item.tag(), 7);
    }
    EXPECT_TRUE(watch.expired());
}
