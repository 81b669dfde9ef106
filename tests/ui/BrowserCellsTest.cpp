// The source browser's cells, count badges and drop overlay, painted into images at scale 1 and
// 2 and read pixel by pixel.
#include "CellTestSupport.h"

#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "ui/QBBrowserBadge.h"
#include "ui/QBBrowserBadgeSelected.h"
#include "ui/QBBrowserCell.h"
#include "ui/QBBrowserOverlay.h"
#include "ui/QBBrowserTitleCell.h"
#include "ui/QBTheme.h"

#include <QWidget>
#include <gtest/gtest.h>

using celltest::at;
using celltest::hex;
using celltest::render;
using celltest::RowSize;

namespace {

const QColor kBrowserBackground(0x2A, 0x33, 0x3C);
const QColor kSelected(0x5E, 0x62, 0x67);
const QColor kBadgeGrey(0x76, 0x7F, 0x8B);
const QColor kHighlight(0xD2, 0x69, 0x26);

// The badge of the count as a cell of that state makes it, in points.
QSize badgeSize(int count, bool selected)
{
    std::unique_ptr<QBBrowserBadge> badge;
    if (selected)
        badge = std::make_unique<QBBrowserBadgeSelected>(QString::number(count));
    else
        badge = std::make_unique<QBBrowserBadge>(QString::number(count));
    const toolkit::PicturePtr picture = badge->drawBadge();
    const int s = UITheme::WholeScalingFactor();
    return QSize(picture->Width() / s, picture->Height() / s);
}

// Whether any pixel of the point rectangle has the colour.
bool anyPixel(const QImage &image, const QRect &points, const QColor &colour)
{
    const int s = int(image.devicePixelRatio());
    for (int y = points.top() * s; y <= points.bottom() * s + s - 1; ++y)
        for (int x = points.left() * s; x <= points.right() * s + s - 1; ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

// Whether white text lies in the point rectangle drawn over the background: a pixel at least
// half way from the background to white. Text is antialiased, so whether any pixel is fully
// white depends on the font the desktop gives the cell; half a stem's coverage does not.
bool anyTextPixel(const QImage &image, const QRect &points, const QColor &background)
{
    const int s = int(image.devicePixelRatio());
    const auto light = [](int channel, int under) { return 2 * channel >= under + 255; };
    for (int y = points.top() * s; y <= points.bottom() * s + s - 1; ++y)
        for (int x = points.left() * s; x <= points.right() * s + s - 1; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (light(c.red(), background.red()) && light(c.green(), background.green())
                && light(c.blue(), background.blue()))
                return true;
        }
    return false;
}

// Whether every pixel of the point rectangle has the colour.
bool allPixels(const QImage &image, const QRect &points, const QColor &colour)
{
    const int s = int(image.devicePixelRatio());
    for (int y = points.top() * s; y <= points.bottom() * s + s - 1; ++y)
        for (int x = points.left() * s; x <= points.right() * s + s - 1; ++x)
            if (image.pixelColor(x, y).rgb() != colour.rgb())
                return false;
    return true;
}

class OverlayProbe : public QBBrowserOverlay {
public:
    using QBBrowserOverlay::Event_Paint;
};

} // namespace

TEST(BrowserCells, AFolderRowShowsItsIconBadgeAndTitleInThePartsPlaces)
{
    RowSize style(2); // 18-point folder icon
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        celltest::Scale theScale(scale);
        QBTheme::clearCachesForTesting();
        auto cell = std::make_shared<QBBrowserCell>(QStringLiteral("Invoices"), 27, 1, 1);
        const QImage image = render(200, 24, scale, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaint(g, 0); });

        // Background all over where nothing else is drawn.
        EXPECT_EQ(at(image, 0, 0), hex(kBrowserBackground));
        EXPECT_EQ(at(image, 199, 23), hex(kBrowserBackground));

        // The icon at (14, 3), 18 points: its opaque pixels in the sidebar colour.
        const toolkit::PicturePtr folder = QBTheme::SideBarGenericFolder();
        ASSERT_EQ(folder->Width(), 18 * scale);
        EXPECT_TRUE(anyPixel(image, QRect(14, 3, 18, 18), QBTheme::sideBarIconColor()));
        EXPECT_TRUE(allPixels(image, QRect(0, 0, 14, 24), kBrowserBackground));
        EXPECT_TRUE(allPixels(image, QRect(32, 0, 4, 24), kBrowserBackground)); // icon end to text start

        // The badge: bw x bh points at (200 - bw - 8, (24 - bh) / 2).
        const QSize badge = badgeSize(27, false);
        const int x = 200 - badge.width() - 8;
        const int y = (24 - badge.height()) / 2;
        EXPECT_EQ(at(image, x + 1, y + badge.height() / 2), hex(kBadgeGrey));
        EXPECT_EQ(at(image, x + badge.width() - 2, y + badge.height() / 2), hex(kBadgeGrey));
        EXPECT_EQ(at(image, x + 3, y), hex(kBadgeGrey));
        EXPECT_EQ(at(image, x - 1, y + badge.height() / 2), hex(kBrowserBackground));
        EXPECT_EQ(at(image, x + badge.width(), y + badge.height() / 2), hex(kBrowserBackground));
        EXPECT_EQ(at(image, x + 3, y - 1), hex(kBrowserBackground));
        EXPECT_EQ(at(image, x + 3, y + badge.height()), hex(kBrowserBackground));
        EXPECT_TRUE(anyTextPixel(image, QRect(x, y, badge.width(), badge.height()), kBadgeGrey)); // the digits

        // The title in white from x = 36, ending before its width: 200 - 36 - bw - 4 - 22.
        const int textEnd = 36 + 200 - 36 - badge.width() - 4 - 22;
        EXPECT_TRUE(anyTextPixel(image, QRect(36, 0, 20, 24), kBrowserBackground));
        EXPECT_TRUE(allPixels(image, QRect(textEnd + 1, 0, x - textEnd - 2, 24), kBrowserBackground));
    }
    QBTheme::clearCachesForTesting();
}

TEST(BrowserCells, ASelectedRowIsFlatWithWhiteIconsAndDigitsCutOutOfAWhiteBadge)
{
    RowSize style(2);
    celltest::Scale scale(2);
    QBTheme::clearCachesForTesting();
    auto cell = std::make_shared<QBBrowserCell>(QStringLiteral("Today"), 5, 1, 3);
    const QSize badge = badgeSize(5, true);
    const int x = 200 - badge.width() - 8;
    const int y = (24 - badge.height()) / 2;
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        const QImage image = render(200, 24, 2, Qt::magenta, [&](toolkit::Graphics &g) {
            if (focused)
                cell->cellPaintSelected(g, 0);
            else
                cell->cellPaintSelectedUnfocus(g, 0);
        });
        EXPECT_EQ(at(image, 0, 0), hex(kSelected));
        EXPECT_TRUE(anyPixel(image, QRect(14, 3, 18, 18), Qt::white));
        EXPECT_FALSE(anyPixel(image, QRect(14, 3, 18, 18), QBTheme::sideBarIconColor()));
        EXPECT_EQ(at(image, x + 1, y + badge.height() / 2), hex(Qt::white));
        // The digit is a hole: the selected background shows inside the badge.
        EXPECT_TRUE(anyPixel(image, QRect(x + 1, y + 1, badge.width() - 2, badge.height() - 2), kSelected));
    }
    EXPECT_NE(QBTheme::SideBarSmartFolderTimeFocus(), QBTheme::SideBarSmartFolderTimeUnfocus());
    QBTheme::clearCachesForTesting();
}

TEST(BrowserCells, IconTypesPickTheirThemeIconsAndOthersTheCellsOwnIcon)
{
    RowSize style(2);
    celltest::Scale scale(1);
    QBTheme::clearCachesForTesting();
    struct Case {
        int type;
        toolkit::PicturePtr (*normal)();
        toolkit::PicturePtr (*focus)();
    };
    const Case cases[] = {
        {1, QBTheme::SideBarGenericFolder, QBTheme::SideBarGenericFocusFolder},
        {2, QBTheme::SideBarAliasFolder, QBTheme::SideBarAliasFocusFolder},
        {3, QBTheme::SideBarSmartFolderTime, QBTheme::SideBarSmartFolderTimeFocus},
        {4, QBTheme::SideBarFavoritesFolder, QBTheme::SideBarFavoritesFolderFocus},
        {5, QBTheme::SideBarXMLO, QBTheme::SideBarXMLOFocus},
        {6, QBTheme::SideBarXMTB, QBTheme::SideBarXMTBFocus},
        {7, QBTheme::SideBarXMFD, QBTheme::SideBarXMFDFocus},
        {8, QBTheme::SideBarXMSC, QBTheme::SideBarXMSCFocus},
        {9, QBTheme::SideBarXMSS, QBTheme::SideBarXMSSFocus},
        {10, QBTheme::SideBarXMFN, QBTheme::SideBarXMFNFocus},
        {11, QBTheme::SideBarXMTH, QBTheme::SideBarXMTHFocus},
        {12, QBTheme::SideBarXMVL, QBTheme::SideBarXMVLFocus},
        {13, QBTheme::SideBarXMME, QBTheme::SideBarXMMEFocus},
        {14, QBTheme::SideBarXMMS, QBTheme::SideBarXMMSFocus},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        QBBrowserCell cell(QStringLiteral("x"), 0, 0, c.type);
        EXPECT_EQ(cell.iconFor(0), c.normal());
        EXPECT_EQ(cell.iconFor(1), c.focus());
    }
    // Other types: no icon unless the cell has one; the text then starts at level x 10 + 4.
    for (int type : {0, -1, 15}) {
        SCOPED_TRACE(type);
        auto cell = std::make_shared<QBBrowserCell>(QStringLiteral("Plain"), 0, 0, type);
        EXPECT_FALSE(cell->iconFor(0));
        const QImage image = render(120, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaint(g, 0); });
        EXPECT_TRUE(allPixels(image, QRect(0, 0, 4, 24), kBrowserBackground));
        EXPECT_TRUE(anyTextPixel(image, QRect(4, 0, 10, 24), kBrowserBackground));
    }
    QBTheme::clearCachesForTesting();
}

TEST(BrowserCells, BadgesGoWhenTheRowIsTooNarrowOrTheCountIsZeroButKeepTheirWidth)
{
    RowSize style(2);
    celltest::Scale scale(1);
    // A count of 0 draws nothing.
    auto empty = std::make_shared<QBBrowserCell>(QStringLiteral("None"), 0, 1, 1);
    QImage image = render(200, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { empty->cellPaint(g, 0); });
    EXPECT_FALSE(anyPixel(image, QRect(150, 0, 50, 24), kBadgeGrey));

    // A negative count is a badge of its decimal text.
    auto negative = std::make_shared<QBBrowserCell>(QStringLiteral("Minus"), -3, 0, 1);
    image = render(200, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { negative->cellPaint(g, 0); });
    EXPECT_TRUE(anyPixel(image, QRect(150, 0, 50, 24), kBadgeGrey));

    // Deeply indented in a narrow row: the badge would not clear the title's start.
    auto narrow = std::make_shared<QBBrowserCell>(QStringLiteral("Deep"), 27, 6, 1);
    image = render(100, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { narrow->cellPaint(g, 0); });
    EXPECT_FALSE(anyPixel(image, QRect(0, 0, 100, 24), kBadgeGrey));

    // A count that drops to 0 leaves the last badge's width: the text stays as narrow.
    auto cell = std::make_shared<QBBrowserCell>(QString(60, u'W'), 27, 0, 1);
    const QImage withBadge = render(200, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaint(g, 0); });
    cell->setBadge(0);
    const QImage after = render(200, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaint(g, 0); });
    const int badgeLeft = 200 - badgeSize(27, false).width() - 8;
    EXPECT_TRUE(allPixels(after, QRect(badgeLeft - 20, 0, 28, 24), kBrowserBackground));
    EXPECT_EQ(withBadge.copy(0, 0, 150, 24), after.copy(0, 0, 150, 24));
}

TEST(BrowserCells, SelectedTitlesLieOnePointLowerThanUnselectedOnes)
{
    RowSize style(2);
    celltest::Scale scale(1);
    auto cell = std::make_shared<QBBrowserCell>(QStringLiteral("Hello"), 0, 0, 99);
    const QImage plain = render(200, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaint(g, 0); });
    const QImage selected =
        render(200, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaintSelected(g, 0); });
    // Compare the tops of the glyphs, the same letters in the same font.
    const auto highestWhiteRow = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 120; ++x)
                if (image.pixelColor(x, y).rgb() == QColor(Qt::white).rgb())
                    return y;
        return -1;
    };
    EXPECT_EQ(highestWhiteRow(selected), highestWhiteRow(plain) + 1);
}

TEST(BrowserCells, AChangedRowSizeShowsInTheTextWithoutNewCells)
{
    celltest::Scale scale(1);
    auto cell = std::make_shared<QBBrowserCell>(QStringLiteral("Hello"), 0, 0, 99);
    const auto textHeight = [&](int style) {
        RowSize rows(style);
        const QImage image = render(200, 34, 1, Qt::magenta, [&](toolkit::Graphics &g) { cell->cellPaint(g, 0); });
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 120; ++x)
                if (image.pixelColor(x, y).rgb() == QColor(Qt::white).rgb()) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        return bottom - top;
    };
    EXPECT_GT(textHeight(3), textHeight(1)); // 13 points against 11
}

TEST(BrowserCells, SectionTitlesAreBoldWithoutIconAndShareTheBadge)
{
    RowSize style(2);
    celltest::Scale scale(2);
    auto title = std::make_shared<QBBrowserTitleCell>(QStringLiteral("HISTORY"), 12, 0);
    const QImage image = render(200, 24, 2, Qt::magenta, [&](toolkit::Graphics &g) { title->cellPaint(g, 0); });
    EXPECT_EQ(at(image, 0, 0), hex(kBrowserBackground));
    EXPECT_TRUE(anyTextPixel(image, QRect(4, 0, 30, 24), kBrowserBackground));
    EXPECT_TRUE(allPixels(image, QRect(0, 0, 4, 24), kBrowserBackground));
    const QSize badge = badgeSize(12, false);
    EXPECT_EQ(at(image, 200 - badge.width() - 8 + 1, (24 - badge.height()) / 2 + badge.height() / 2), hex(kBadgeGrey));

    const QImage selected =
        render(200, 24, 2, Qt::magenta, [&](toolkit::Graphics &g) { title->cellPaintSelectedUnfocus(g, 0); });
    EXPECT_EQ(at(selected, 0, 0), hex(kSelected));
    EXPECT_TRUE(anyTextPixel(selected, QRect(4, 0, 30, 24), kSelected));
}

TEST(BrowserBadges, SizesFollowTheTextAndDoubleAtScaleTwo)
{
    const auto size = [](const QString &text, int scale) {
        celltest::Scale theScale(scale);
        QBBrowserBadge badge(text);
        badge.setBadgeColor(kBadgeGrey);
        const toolkit::PicturePtr picture = badge.drawBadge();
        return QSize(picture->Width(), picture->Height());
    };
    const QSize one = size(QStringLiteral("7"), 1);
    const QSize two = size(QStringLiteral("27"), 1);
    // One narrow character: as wide as high.
    EXPECT_EQ(one.width(), one.height());
    // Two characters: 2 r more than the larger of the height and the text's width.
    EXPECT_EQ(two.height(), one.height());
    EXPECT_GE(two.width(), one.width() + 2 * (one.height() / 3));
    EXPECT_EQ(size(QStringLiteral("27"), 2), two * 2);
    EXPECT_EQ(size(QStringLiteral("7"), 2), one * 2);
    // Five characters or more: the whole count, wider than four of its digits.
    EXPECT_EQ(QBBrowserBadge(QStringLiteral("12345")).text(), QStringLiteral("12345"));
    EXPECT_GT(size(QStringLiteral("12345"), 1).width(), size(QStringLiteral("1234"), 1).width());
}

TEST(BrowserBadges, ARowAtTheDefaultSidebarWidthShowsItsWholeCount)
{
    // The main window's sidebar is 175 points wide at first; a smart folder sits at level 1.
    constexpr int kSidebar = 175;
    const auto paint = [](int count, bool selected) {
        auto cell = std::make_shared<QBBrowserCell>(QStringLiteral("Script Steps"), count, 1, 1);
        return render(kSidebar, 24, 1, Qt::magenta, [&](toolkit::Graphics &g) {
            if (selected)
                cell->cellPaintSelected(g, 0);
            else
                cell->cellPaint(g, 0);
        });
    };
    for (const int count : {1996, 19960, 123456, 1234567}) {
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << (selected ? " selected" : ""));
            // Counts that differ in their last digit look different: no digit is cut.
            EXPECT_NE(paint(count, selected), paint(count + 1, selected));
            // The badge is there, at the row's right end.
            const QSize badge = badgeSize(count, selected);
            const QImage image = paint(count, selected);
            EXPECT_EQ(at(image, kSidebar - badge.width() - 8 + 1, 12),
                      hex(selected ? QColor(Qt::white) : kBadgeGrey));
        }
    }
}

TEST(BrowserBadges, TheUnselectedBadgeHasTextTheSelectedOneHoles)
{
    QBBrowserBadge plain(QStringLiteral("88"));
    plain.setBadgeColor(kBadgeGrey);
    plain.setFontColor(QColor(0x12, 0x34, 0x56));
    const toolkit::PicturePtr p = plain.drawBadge();
    QBBrowserBadgeSelected selected(QStringLiteral("88"));
    selected.setBadgeColor(Qt::white);
    selected.setFontColor(QColor(0x12, 0x34, 0x56));
    const toolkit::PicturePtr s = selected.drawBadge();
    ASSERT_EQ(p->Width(), s->Width());
    int textPixels = 0;
    int holes = 0;       // clear pixels of the selected badge
    int cornerHoles = 0; // of those, the ones clear in the plain badge too (its rounded corners)
    for (int y = 0; y < p->Height(); ++y)
        for (int x = 0; x < p->Width(); ++x) {
            textPixels += p->Pixel(x, y).rgb() == QColor(0x12, 0x34, 0x56).rgb() && p->Pixel(x, y).alpha() == 255;
            holes += s->Pixel(x, y).alpha() == 0;
            cornerHoles += s->Pixel(x, y).alpha() == 0 && p->Pixel(x, y).alpha() == 0;
            // The selected badge never shows the text colour.
            ASSERT_NE(s->Pixel(x, y).rgb(), QColor(0x12, 0x34, 0x56).rgb());
        }
    EXPECT_GT(textPixels, 4);
    // Holes beyond the corners' transparent pixels, about where the plain badge has its text
    // (whichever font the desktop gives "Helvetica").
    EXPECT_GT(holes - cornerHoles, textPixels / 2);
    // Outside the rounded corners both are transparent; in the middle of the left edge opaque.
    EXPECT_EQ(p->Pixel(0, 0).alpha(), 0);
    EXPECT_EQ(p->Pixel(0, p->Height() / 2).alpha(), 255);
    EXPECT_EQ(p->Pixel(0, p->Height() / 2).rgb(), kBadgeGrey.rgb());
    EXPECT_EQ(s->Pixel(0, s->Height() / 2).rgb(), QColor(Qt::white).rgb());
}

TEST(BrowserOverlay, TheDropHighlightOutlinesTheRowAndTheOverlayShowsItAtItsTop)
{
    celltest::Scale scale(2);
    QBBrowserCell cell(QStringLiteral("Drop here"), 0, 1, 1);
    const toolkit::PicturePtr highlight = cell.cellPaintOver(200, 24);
    ASSERT_EQ(highlight->Width(), 400);
    ASSERT_EQ(highlight->Height(), 48);
    // The outline: 4 pixels wide from (2, 2); transparent inside and outside.
    EXPECT_EQ(highlight->Pixel(0, 24).alpha(), 0);
    EXPECT_EQ(highlight->Pixel(2, 24).rgb(), kHighlight.rgb());
    EXPECT_EQ(highlight->Pixel(2, 24).alpha(), 255);
    EXPECT_EQ(highlight->Pixel(5, 24).alpha(), 255);
    EXPECT_EQ(highlight->Pixel(6, 24).alpha(), 0);
    EXPECT_EQ(highlight->Pixel(200, 2).rgb(), kHighlight.rgb());
    EXPECT_EQ(highlight->Pixel(200, 24).alpha(), 0);
    EXPECT_EQ(highlight->Pixel(397, 24).rgb(), kHighlight.rgb());
    EXPECT_EQ(highlight->Pixel(399, 24).alpha(), 0);
    EXPECT_EQ(QBBrowserTitleCell(QStringLiteral("T"), 0, 0).cellPaintOver(200, 24)->image(), highlight->image());

    // The overlay over a list 200 points wide: the row at y 72 is covered, 24 points high.
    OverlayProbe overlay;
    overlay.resize(200, 200);
    const QImage nothing = render(200, 200, 2, Qt::white, [&](toolkit::Graphics &g) { overlay.Event_Paint(g, {}); });
    EXPECT_TRUE(allPixels(nothing, QRect(0, 0, 200, 200), Qt::white));
    overlay.overlayPicture = highlight;
    overlay.y = 72;
    const QImage shown = render(200, 200, 2, Qt::white, [&](toolkit::Graphics &g) { overlay.Event_Paint(g, {}); });
    EXPECT_TRUE(allPixels(shown, QRect(0, 0, 200, 72), Qt::white));
    EXPECT_EQ(at(shown, 1, 84), hex(kHighlight));
    EXPECT_EQ(at(shown, 198, 84), hex(kHighlight));
    EXPECT_EQ(at(shown, 100, 73), hex(kHighlight));
    EXPECT_EQ(at(shown, 100, 94), hex(kHighlight));
    EXPECT_EQ(at(shown, 100, 84), hex(Qt::white));
    EXPECT_TRUE(allPixels(shown, QRect(0, 96, 200, 104), Qt::white));
}

TEST(BrowserOverlay, ClicksAndDropsReachTheListBeneath)
{
    QWidget list;
    list.resize(300, 400);
    auto *overlay = new QBBrowserOverlay(&list);
    overlay->setGeometry(0, 0, 300, 400);
    overlay->show();
    EXPECT_TRUE(overlay->Transparent());
    EXPECT_FALSE(overlay->AcceptFocus());
    EXPECT_EQ(list.childAt(50, 50), nullptr); // the list itself, not the overlay, takes the point
}
