// The count badges: text shortening, the pill's geometry and colours, and the mask badge's holes,
// read back from the pictures they make.
#include "CellTestSupport.h"

#include "ui/UIMaskBadge.h"
#include "ui/UIbadge.h"

#include <gtest/gtest.h>

namespace {

// Opens the measures to the tests.
template <class Base>
class Open : public Base {
public:
    using Base::Base;
    using Base::geometry;
    // Base is a template parameter, so an inherited member is found only through this->; a bare
    // badgeColor would not compile.
    QColor pill() const { return this->badgeColor; }
    QColor text() const { return this->textColor; }
};

int alpha(const toolkit::Picture &picture, int x, int y)
{
    return picture.Pixel(x, y).alpha();
}

} // namespace

// Length is judged in UTF-8 bytes, but the cut is made in characters. "12345" has five bytes, one
// over the limit, and keeps its first four characters. "日本" has only two characters but six bytes,
// so it gets the dots although nothing is cut off.
TEST(BadgeTest, LongTextsAreShortenedByBytesAndCutByCharacters)
{
    struct Case {
        const char *name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"four digits stay", QStringLiteral("9999"), QStringLiteral("9999")},
        {"five digits are cut", QStringLiteral("12345"), QStringLiteral("1234...")},
        {"a negative count stays", QStringLiteral("-999"), QStringLiteral("-999")},
        {"a longer negative count is cut", QStringLiteral("-1000"), QStringLiteral("-100...")},
        {"two characters of six bytes", QStringLiteral("日本"), QStringLiteral("日本...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIbadge(c.text).text(), c.shown);
    }
}

TEST(BadgeTest, EveryConstructorResetsTheColoursAndSetBadgeColorChangesThePill)
{
    Open<UIbadge> badge(QStringLiteral("3"), 10, QStringLiteral("Helvetica"));
    EXPECT_EQ(badge.pill(), QColor(0x84, 0x96, 0xBB));
    EXPECT_EQ(badge.text(), QColor(0xFF, 0xFF, 0xFF));
    badge.setBadgeColor(QColor(0x20, 0x80, 0x20));
    const toolkit::PicturePtr picture = badge.drawBadge();
    const auto geo = badge.geometry();
    // Two pixels in from the margin at half height lies in the round cap, clear of the digit, so
    // the pure pill colour is expected there.
    EXPECT_EQ(picture->Pixel(geo.mx + 2, geo.H / 2), QColor(0x20, 0x80, 0x20)) << "inside the left cap";
}

TEST(PixelsBadge, ThePictureIsThePillWithTransparentMarginsBelowAndBeside)
{
    Open<UIbadge> badge(QStringLiteral("42"));
    const auto geo = badge.geometry();
    const toolkit::PicturePtr picture = badge.drawBadge();
    // With H at least 9, half is at least 4 and both margins at least 1, so the margin loops below
    // have something to check. An H of 16 gives half 8, third 5, mx 2 and my 2, hence a picture W
    // + 4 wide and 18 high.
    ASSERT_GT(geo.H, 8);
    EXPECT_EQ(geo.half, geo.H / 2);
    EXPECT_EQ(geo.third, geo.H / 3);
    EXPECT_EQ(geo.mx, geo.half / 4);
    EXPECT_EQ(geo.my, geo.half / 3);
    EXPECT_GE(geo.W, geo.H + 2 * geo.third) << "two characters get a third of H on each side";
    EXPECT_EQ(picture->Width(), geo.W + 2 * geo.mx);
    // The pill starts at row 0: there is a margin below it but none above.
    EXPECT_EQ(picture->Height(), geo.H + geo.my);

    for (int y = geo.H; y < picture->Height(); ++y)
        EXPECT_EQ(alpha(*picture, picture->Width() / 2, y), 0) << "row " << y << " below the pill";
    for (int x = 0; x < geo.mx; ++x) {
        EXPECT_EQ(alpha(*picture, x, geo.H / 2), 0) << "left margin";
        EXPECT_EQ(alpha(*picture, picture->Width() - 1 - x, geo.H / 2), 0) << "right margin";
    }
    EXPECT_EQ(alpha(*picture, geo.mx, 0), 0) << "the corner outside the left cap";
    EXPECT_EQ(picture->Pixel(geo.mx + 2, geo.H / 2), QColor(0x84, 0x96, 0xBB)) << "inside the left cap";
    // The pill's last column is W + mx - 1, so this point mirrors the one in the left cap.
    EXPECT_EQ(picture->Pixel(geo.W + geo.mx - 3, geo.H / 2), QColor(0x84, 0x96, 0xBB)) << "inside the right cap";

    int white = 0;
    for (int y = 0; y < geo.H; ++y) {
        // Only pixels of exactly opaque white count; the blended edges of the digits do not, which
        // is why the minimum is low.
        for (int x = geo.mx; x < geo.W + geo.mx; ++x)
            white += picture->Pixel(x, y) == QColor(Qt::white) ? 1 : 0;
    }
    EXPECT_GT(white, 5) << "the digits are drawn in white";
}

TEST(PixelsBadge, ANarrowSingleCharacterMakesACircle)
{
    Open<UIbadge> badge(QStringLiteral("7"));
    const auto geo = badge.geometry();
    // A single narrow character gets no extra third on each side; the width falls back to the
    // height, and the two caps meet as a circle.
    EXPECT_EQ(geo.W, geo.H);
    const toolkit::PicturePtr picture = badge.drawBadge();
    EXPECT_EQ(picture->Width(), geo.H + 2 * geo.mx);
    EXPECT_EQ(alpha(*picture, geo.mx, 0), 0) << "the circle leaves its bounding corner out";
    EXPECT_EQ(alpha(*picture, geo.mx + geo.H / 2, 1), 255) << "the circle's top";
}

TEST(PixelsBadge, TheMaskBadgeCutsTheDigitsOutOfAWhitePill)
{
    Open<UIMaskBadge> badge(QStringLiteral("88"));
    badge.setBadgeColor(QColor(0xFF, 0xFF, 0xFF));
    badge.setFontColor(QColor(0xFF, 0x00, 0x00)); // plays no part
    const auto geo = badge.geometry();
    const toolkit::PicturePtr picture = badge.drawBadge();
    int holes = 0;
    int red = 0;
    for (int y = 1; y < geo.H - 1; ++y) {
        // The columns leave out half the height at each end, where the caps are. Their transparent
        // corners would otherwise be counted as holes.
        for (int x = geo.mx + geo.half; x < geo.W + geo.mx - geo.half; ++x) {
            const QColor c = picture->Pixel(x, y);
            // A pixel counts as a hole once more than half of it is cut away, so the digits'
            // softened edges may count too.
            holes += c.alpha() < 128 ? 1 : 0;
            // Fully transparent pixels are left out because their colour shows nowhere. Any
            // visible red would mean that the font colour had been painted.
            red += (c.alpha() > 0 && c.red() > 200 && c.green() < 50) ? 1 : 0;
        }
    }
    EXPECT_GT(holes, 5) << "the digits are transparent";
    EXPECT_EQ(red, 0);
    EXPECT_EQ(picture->Pixel(geo.mx + 2, geo.H / 2), QColor(Qt::white));
}
