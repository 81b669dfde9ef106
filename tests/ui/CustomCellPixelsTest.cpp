// The standard list cell, its title variant and the picture cell, painted into images at scale 1
// and 2: background, selection gradients and top line per tint, icon and title positions, badges,
// the drop highlight, and the text colour per appearance.
#include "CellTestSupport.h"

#include "toolkit/Appearance.h"
#include "ui/UICustomTitleCell.h"
#include "ui/UIPictureCellWithInvert.h"
#include "ui/UIbadge.h"

#include <gtest/gtest.h>

using celltest::at;
using celltest::hex;
using celltest::render;
using celltest::solid;

namespace {

// The tests pass this colour to render as the canvas fill, so a pixel that still reads green after
// painting is one the cell left untouched.
const QColor kGreen(0x10, 0xA0, 0x30);
const QColor kRed(0xE0, 0x10, 0x10);
const QColor kBlue(0x10, 0x10, 0xE0);
constexpr int kScales[] = {1, 2};

// Opens the cell's layout state and gradient requests to the tests.
template <class Base>
class Open : public Base {
public:
    using Base::Base;
    // iconWidth and badgeWidth are settled while the cell paints, so the tests render first and
    // read these getters afterwards. A read before the first paint would not tell where anything
    // was placed.
    int iconWidthNow() const { return this->iconWidth; }
    int badgeWidthNow() const { return this->badgeWidth; }
    int titleLeftNow() const { return this->titleLeft(); }
    QColor textColourNow() const { return this->textColor(); }
    void assignTextColour(const QColor &c) { this->setTextColor(c); }
    QColor background() const { return this->bgColor; }
    float size() const { return this->theSize; }
    QSize lastGradient;

protected:
    // Notes the size asked for and then passes the call on to Base, so the pixels under test still
    // come from the real gradient. A second request overwrites the first, which is why the tests
    // read lastGradient straight after a single paint.
    toolkit::PicturePtr CreateGradient(int width, int height, const QColor &top, const QColor &bottom) override
    {
        lastGradient = QSize(width, height);
        return Base::CreateGradient(width, height, top, bottom);
    }
};

class CellTint : public ::testing::Test {
protected:
    // setAppearanceOverride hands back the override it replaces. Keeping that value lets TearDown
    // restore it even after a test has installed tints of its own, so no tint leaks into the next
    // test. Each test starts with nullopt, meaning no tint is known.
    void SetUp() override { m_previous = UITheme::setAppearanceOverride(std::nullopt); }
    void TearDown() override { UITheme::setAppearanceOverride(m_previous); }
    std::optional<int> m_previous;
};

} // namespace

TEST_F(CellTint, PixelsAnUnselectedRowHasItsBackgroundIconAndTitleWhereTheLevelPutsThem)
{
    for (const int s : kScales) {
        SCOPED_TRACE(s);
        celltest::Scale scale(s);
        // The picture is made 16 * s pixels wide so that it covers 16 points at either scale. This
        // cell adds 4 to the pixel width without dividing by the scale: iconWidth is 20 at scale 1
        // and 36 at scale 2, which puts the title at 24 + 20 = 44 and 24 + 36 = 60.
        Open<UICustomCell> cell(QStringLiteral("Row"), 0, 2, solid(16 * s, 16 * s, kRed));
        const QImage image = render(200, 20, s, kGreen, [&](toolkit::Graphics &g) { cell.cellPaint(g, 0); });
        // The coordinates given to at() are points at both scales, so (199, 19) is the last point
        // of the row. The calls to image.pixelColor in the gradient test take device pixels
        // instead and multiply by s themselves.
        EXPECT_EQ(at(image, 0, 0), hex(QColor(0xD1, 0xD7, 0xE1))) << "the standard background";
        EXPECT_EQ(at(image, 199, 19), hex(QColor(0xD1, 0xD7, 0xE1)));
        EXPECT_EQ(at(image, 24, 2), hex(kRed)) << "icon at level x 10 + 4, top 2";
        EXPECT_EQ(at(image, 23, 2), hex(QColor(0xD1, 0xD7, 0xE1)));
        EXPECT_EQ(cell.iconWidthNow(), 16 * s + 4) << "the icon's own width + 4";
        EXPECT_EQ(cell.titleLeftNow(), 24 + 16 * s + 4);
    }
}

TEST_F(CellTint, PixelsTheEdgeCaseOfTheDesignLevelTwoPutsTheTitleAtFortyFour)
{
    Open<UICustomCell> cell(QStringLiteral("Row"), 0, 2, solid(16, 16, kRed));
    render(200, 20, 1, kGreen, [&](toolkit::Graphics &g) { cell.cellPaint(g, 0); });
    EXPECT_EQ(cell.iconWidthNow(), 20);
    EXPECT_EQ(cell.titleLeftNow(), 44);
}

TEST_F(CellTint, PixelsSelectedRowsShowTheGradientOfTheTintUnderTheTopLine)
{
    struct Case {
        const char *name;
        // An empty tint must give the same colours as tint 1, so blue is the fallback. Losing the
        // focus changes both ends of the gradient but not the line, which depends on the tint
        // alone.
        std::optional<int> tint;
        bool focused;
        QColor top;
        QColor bottom;
        QColor line;
    };
    const Case cases[] = {
        {"blue, focused", 1, true, QColor(0x5C, 0x93, 0xD5), QColor(0x18, 0x56, 0xAD), QColor(0x45, 0x7F, 0xC7)},
        {"no tint known, focused", std::nullopt, true, QColor(0x5C, 0x93, 0xD5), QColor(0x18, 0x56, 0xAD),
         QColor(0x45, 0x7F, 0xC7)},
        {"blue, unfocused", 1, false, QColor(0x90, 0x9F, 0xC1), QColor(0x71, 0x85, 0xAA), QColor(0x45, 0x7F, 0xC7)},
        {"graphite, focused", 6, true, QColor(0x81, 0x91, 0xA4), QColor(0x43, 0x5A, 0x73), QColor(0x68, 0x77, 0x8C)},
        {"graphite, unfocused", 6, false, QColor(0xAA, 0xB7, 0xC3), QColor(0x7F, 0x8F, 0xA1),
         QColor(0x68, 0x77, 0x8C)},
    };
    for (const int s : kScales) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(s));
            celltest::Scale scale(s);
            UITheme::setAppearanceOverride(c.tint);
            // An empty title, no badge and level 0 keep column 100 clear, so the samples below
            // read the gradient and the line and nothing drawn over them.
            Open<UICustomCell> cell(QString(), 0, 0);
            const QImage image = render(200, 20, s, kGreen, [&](toolkit::Graphics &g) {
                c.focused ? cell.cellPaintSelected(g, 0) : cell.cellPaintSelectedUnfocus(g, 0);
            });
            EXPECT_EQ(cell.lastGradient, QSize(200 * s, 20 * s)) << "made in device pixels";
            // The line covers the first point row, so the pure top colour of the gradient, at t =
            // 0, cannot be seen here. The gradient check therefore starts one point lower.
            EXPECT_EQ(at(image, 100, 0), hex(c.line));
            // The first device row below the line (row s) is s steps into the gradient of 20 s
            // rows: t = s / (20 s), the same colour at every scale.
            const double t = 1.0 / 20;
            // Each product is truncated before the sum, as the gradient code does it; rounding the
            // sum instead could differ by one unit. For focused blue the red channel is int(92 x
            // 0.95) + int(24 x 0.05) = 87 + 1 = 88.
            const QColor second(int(c.top.red() * (1 - t)) + int(c.bottom.red() * t),
                                int(c.top.green() * (1 - t)) + int(c.bottom.green() * t),
                                int(c.top.blue() * (1 - t)) + int(c.bottom.blue() * t));
            EXPECT_EQ(image.pixelColor(100 * s, s).name(QColor::HexArgb), hex(second));
            // The last row stops one step short of the bottom colour: t is 19/20 at scale 1 and
            // 39/40 at scale 2. Focused blue at scale 1 has red 4 + 22 = 26 against 24, hence the
            // tolerance.
            const QColor last = image.pixelColor(100 * s, 20 * s - 1);
            EXPECT_NEAR(last.red(), c.bottom.red(), 4);
            EXPECT_NEAR(last.blue(), c.bottom.blue(), 4);
        }
    }
}

TEST_F(CellTint, PixelsATransparentCellPaintsNoBackgroundUnlessSelected)
{
    UICustomCell cell(QString(), 0, 0);
    // The flag suppresses the plain background only. A selected row still paints its gradient, so
    // the selection stays visible on a transparent cell.
    cell.isTransparent = true;
    const QImage plain = render(100, 20, 1, kGreen, [&](toolkit::Graphics &g) { cell.cellPaint(g, 0); });
    EXPECT_EQ(at(plain, 50, 10), hex(kGreen));
    const QImage selected = render(100, 20, 1, kGreen, [&](toolkit::Graphics &g) { cell.cellPaintSelected(g, 0); });
    EXPECT_NE(at(selected, 50, 10), hex(kGreen));
}

TEST_F(CellTint, PixelsTheBadgeStandsAtTheRightEndAndIsLeftOutWhenTheRowIsTooNarrow)
{
    for (const int s : kScales) {
        SCOPED_TRACE(s);
        celltest::Scale scale(s);
        Open<UICustomCell> cell(QStringLiteral("Row"), 42, 0);
        const QImage image = render(200, 20, s, kGreen, [&](toolkit::Graphics &g) { cell.cellPaint(g, 0); });
        // Read after the render because painting sets it. The assertion that follows also keeps
        // the positions derived from the width meaningful: with a width of 0 they would sample
        // bare background.
        const int width = cell.badgeWidthNow();
        ASSERT_GT(width, 10);
        UIbadge reference(QStringLiteral("42"));
        EXPECT_EQ(width, reference.drawBadge()->Width());
        // The pill's left cap, a few points into the badge at its vertical middle.
        const int left = 200 - width - 4;
        // The badge ends 4 points before the right edge and starts at top 2, so 2 + 7 is its
        // vertical middle. Sampling a sixth of the way in stays clear of the digits: a width of 24
        // would give left 172 and column 176.
        EXPECT_EQ(at(image, left + width / 6, 2 + 7), hex(QColor(0x84, 0x96, 0xBB)));
        EXPECT_EQ(at(image, left - 2, 9), hex(QColor(0xD1, 0xD7, 0xE1))) << "nothing left of the badge";
    }

    // Level 3 moves the content start to 3 x 10 + 4 = 34 in a row only 40 points wide, which
    // leaves no room for a badge.
    Open<UICustomCell> narrow(QStringLiteral("Row"), 42, 3);
    const QImage image = render(40, 20, 1, kGreen, [&](toolkit::Graphics &g) { narrow.cellPaint(g, 0); });
    EXPECT_GT(narrow.badgeWidthNow(), 0) << "measured although not drawn";
    // The whole middle row is searched, not just the usual badge position, so a badge squeezed in
    // or shifted elsewhere would fail the test as well.
    for (int x = 0; x < 40; ++x)
        EXPECT_NE(at(image, x, 9), hex(QColor(0x84, 0x96, 0xBB))) << x;

    Open<UICustomCell> none(QStringLiteral("Row"), 0, 0);
    render(200, 20, 1, kGreen, [&](toolkit::Graphics &g) { none.cellPaint(g, 0); });
    EXPECT_EQ(none.badgeWidthNow(), 0) << "a count of 0 draws no badge";
}

TEST_F(CellTint, PixelsTheSelectedBadgeIsAWhitePillOverTheGradient)
{
    Open<UICustomCell> cell(QString(), 42, 0);
    const QImage image = render(200, 20, 1, kGreen, [&](toolkit::Graphics &g) { cell.cellPaintSelected(g, 0); });
    const int left = 200 - cell.badgeWidthNow() - 4;
    // The same sample point as for the plain badge, but selection swaps the colours: the pill
    // turns white so that it stands out from the gradient.
    EXPECT_EQ(at(image, left + cell.badgeWidthNow() / 6, 9), hex(Qt::white));
}

TEST_F(CellTint, PixelsTheDropHighlightIsABlueBoxInsetByOnePoint)
{
    for (const int s : kScales) {
        SCOPED_TRACE(s);
        celltest::Scale scale(s);
        UICustomCell cell;
        // The highlight comes back as a separate picture to lay over the row. Its size and the
        // coordinates for Pixel are device pixels, so each point below is multiplied by s.
        const toolkit::PicturePtr over = cell.cellPaintOver(100, 20);
        ASSERT_EQ(over->Width(), 100 * s);
        ASSERT_EQ(over->Height(), 20 * s);
        EXPECT_EQ(over->Pixel(0, 0).alpha(), 0) << "outside the box";
        // Row s is the first device row inside the one-point inset, so this reads the top border
        // of the box. It is fully opaque, whereas the fill inside has an alpha of 102 out of 255,
        // or 40 percent.
        const QColor border = over->Pixel(50 * s, s);
        EXPECT_EQ(border.alpha(), 255);
        EXPECT_EQ(border.rgb(), QColor(0x09, 0x50, 0xD6).rgb());
        const QColor fill = over->Pixel(50 * s, 10 * s);
        EXPECT_NEAR(fill.red(), 0xA4, 2);
        EXPECT_NEAR(fill.green(), 0xB9, 2);
        EXPECT_NEAR(fill.blue(), 0xDE, 2);
        EXPECT_NEAR(fill.alpha(), 102, 2) << "the grey mask lets the row show through";
    }
}

TEST(CellTextColour, EachAppearanceKeepsItsOwnColour)
{
    // This test has no fixture, so it restores the tint and dark mode itself at the end. It uses
    // EXPECT throughout because a failing ASSERT would return early and leave both overrides set
    // for later tests.
    const std::optional<int> previousTint = UITheme::setAppearanceOverride(1);
    toolkit::setDarkModeOverride(false);
    Open<UICustomCell> light;
    EXPECT_EQ(light.textColourNow(), QColor(Qt::white));
    toolkit::setDarkModeOverride(true);
    // Assigning a colour writes only the slot of the appearance in force at that moment. Returning
    // to light mode must therefore show the white that was chosen when the cell was made.
    light.assignTextColour(kBlue);
    EXPECT_EQ(light.textColourNow(), kBlue);
    toolkit::setDarkModeOverride(false);
    EXPECT_EQ(light.textColourNow(), QColor(Qt::white)) << "the light colour is untouched";

    toolkit::setDarkModeOverride(true);
    // The appearance at construction decides which slot gets the tint's text colour. A cell made
    // in the dark keeps black as its light colour, even though tint 1 gave the first cell white.
    Open<UICustomCell> dark;
    toolkit::setDarkModeOverride(false);
    EXPECT_EQ(dark.textColourNow(), QColor(Qt::black)) << "made in the dark: the light colour stays black";
    toolkit::setDarkModeOverride(std::nullopt);
    UITheme::setAppearanceOverride(previousTint);
}

TEST(PixelsTitleCell, TheTitleIndentsTenPointsPerLevelWhateverTheCorrection)
{
    Open<UICustomTitleCell> cell(QStringLiteral("WWWW"), 0, 2);
    // Set to a value that would move the title to 2 x 20 + 4 = 44 if the title variant used it,
    // well past the upper bound checked below.
    cell.levelCorrection = 20;
    EXPECT_EQ(cell.size(), 11);
    const QImage image = render(200, 20, 1, kGreen, [&](toolkit::Graphics &g) { cell.cellPaint(g, 0); });
    int firstInk = -1;
    // Scans column by column for the first pixel that differs from the background, so even a faint
    // antialiased edge counts as ink. With no ink at all the result stays -1 and the lower bound
    // fails.
    for (int x = 0; x < 200 && firstInk < 0; ++x) {
        for (int y = 0; y < 20; ++y) {
            if (at(image, x, y) != hex(QColor(0xD1, 0xD7, 0xE1))) {
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInk, 24) << "level 2 x 10 + 4";
    // The range of 10 points, not an exact column, leaves room for the blank space a font puts
    // before its first letter.
    EXPECT_LT(firstInk, 34) << "not level 2 x 20 + 4";
}

TEST(PixelsPictureCell, SelectedRowsShowOnlyTheSelectedPictureAtTheScaledSize)
{
    for (const int s : kScales) {
        SCOPED_TRACE(s);
        celltest::Scale scale(s);
        // The second picture is the one for selected rows. Red and blue make it plain which of the
        // two was drawn at the same place.
        Open<UIPictureCellWithInvert> cell(QString(), 0, 2, solid(16 * s, 16 * s, kRed), 0,
                                           solid(16 * s, 16 * s, kBlue));
        cell.levelCorrection = 12;
        const QImage plain = render(100, 20, s, kGreen, [&](toolkit::Graphics &g) { cell.cellPaint(g, 0); });
        EXPECT_EQ(at(plain, 0, 0), hex(Qt::black)) << "neither transparent nor given a colour: black";
        EXPECT_EQ(at(plain, 28, 1), hex(kRed)) << "level 2 x 12 + 4, top 1";
        // The last point of the icon: 28 + 16 - 1 = 43 across and 1 + 16 - 1 = 16 down. Together
        // with column 44 this pins the drawn size to 16 points at both scales.
        EXPECT_EQ(at(plain, 43, 16), hex(kRed));
        EXPECT_EQ(at(plain, 44, 1), hex(Qt::black));
        // Unlike the standard cell, this one divides the picture's width by the scale before
        // adding 4, so the result is 20 at either scale.
        EXPECT_EQ(cell.iconWidthNow(), 20);
        for (const bool focused : {true, false}) {
            const QImage selected = render(100, 20, s, kGreen, [&](toolkit::Graphics &g) {
                focused ? cell.cellPaintSelected(g, 0) : cell.cellPaintSelectedUnfocus(g, 0);
            });
            EXPECT_EQ(at(selected, 0, 0), hex(kGreen)) << "no background behind a selected row";
            EXPECT_EQ(at(selected, 28, 1), hex(kBlue));
        }
        // The plain icon is still set here, so the green pixel proves that a selected row does not
        // fall back to it.
        cell.iconSelected = nullptr;
        const QImage empty = render(100, 20, s, kGreen, [&](toolkit::Graphics &g) { cell.cellPaintSelected(g, 0); });
        EXPECT_EQ(at(empty, 28, 1), hex(kGreen)) << "no selected picture: nothing, not the icon";
    }
}

TEST(PixelsPictureCell, AnOddPictureIsCutToWholePointsAtScaleTwo)
{
    celltest::Scale scale(2);
    Open<UIPictureCellWithInvert> cell(QString(), 0, 0, solid(33, 33, kRed), 0, nullptr);
    cell.isTransparent = true;
    const QImage image = render(100, 20, 2, kGreen, [&](toolkit::Graphics &g) { cell.cellPaint(g, 0); });
    EXPECT_EQ(cell.iconWidthNow(), 20) << "33 / 2 = 16 points, + 4";
    // Level 0 starts the picture at column 4, and 16 whole points take it to column 19. The odd
    // thirty-third pixel is dropped, so column 20 keeps the canvas colour.
    EXPECT_EQ(at(image, 4, 1), hex(kRed));
    EXPECT_EQ(at(image, 20, 1), hex(kGreen)) << "16 points wide";
    EXPECT_EQ(cell.compareValue(), 0);
    EXPECT_FALSE(cell.cellClick(5, 5));
}
