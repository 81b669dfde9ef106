// The icon theme: icon sizes by scale and row-size style, tints, caching and rebuilding, the
// folder-alias icon's shape, the sidebar metrics and the scope bars' two pictures.
#include "CellTestSupport.h"

#include "ui/QBTheme.h"
#include "ui/UITheme.h"

#include <QFile>
#include <gtest/gtest.h>

using celltest::RowSize;

namespace {

// A scale and empty caches, as at the start of a run on such a display.
class ThemeAt {
public:
    // m_scale is constructed before this body runs, so the caches are emptied once the new scale
    // is in force. Without that, a picture built at the previous scale could be handed out again.
    explicit ThemeAt(int scale) : m_scale(scale) { QBTheme::clearCachesForTesting(); }
    // The body runs before m_scale is destroyed, so pictures made at this scale are dropped before
    // the scale object goes.
    ~ThemeAt() { QBTheme::clearCachesForTesting(); }

private:
    celltest::Scale m_scale;
};

// The opacity of a pixel of a picture as drawn, 0 to 255.
int alphaAt(const toolkit::Picture &picture, int x, int y)
{
    return picture.Pixel(x, y).alpha();
}

// The pixel of a picture where the glyph is surely opaque: the most opaque pixel.
QPoint mostOpaque(const toolkit::Picture &picture)
{
    QPoint best;
    // Starting at -1 lets even a fully transparent first pixel count, so a picture with any pixels
    // gives a valid position. The strict comparison keeps the first of several equally opaque
    // pixels.
    int bestAlpha = -1;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (const int a = alphaAt(picture, x, y); a > bestAlpha) {
                bestAlpha = a;
                best = QPoint(x, y);
            }
    return best;
}

} // namespace

TEST(IconTheme, PicturesHaveThePixelSizesOfEachScaleAndRowSizeStyle)
{
    struct Case {
        const char *name;
        int scale;
        int style;
        int glyphSide;  // picture glyphs (SideBarXMFD)
        int folderSide; // SideBarGenericFolder
        // The alias picture is taller than the folder by the badge's side, which is 36, 40 or 48
        // points for small, medium and large. At scale 2 both parts double: (18 + 40) x 2 = 116.
        // An unknown style pairs the medium folder with the small badge, so (18 + 36) x 2 = 108.
        int aliasHeight;
    };
    const Case cases[] = {
        {"small at 1", 1, 1, 14, 16, 16 + 36},  {"medium at 1", 1, 2, 18, 18, 18 + 40},
        {"large at 1", 1, 3, 25, 29, 29 + 48},  {"unknown at 1", 1, 7, 18, 18, 18 + 36},
        {"small at 2", 2, 1, 28, 32, 104},      {"medium at 2", 2, 2, 36, 36, 116},
        {"large at 2", 2, 3, 50, 58, 154},      {"unknown at 2", 2, 0, 36, 36, 108},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThemeAt theme(c.scale);
        RowSize style(c.style);
        const toolkit::PicturePtr fields = QBTheme::SideBarXMFD();
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->Width(), c.glyphSide);
        EXPECT_EQ(fields->Height(), c.glyphSide);
        const toolkit::PicturePtr folder = QBTheme::SideBarGenericFolder();
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->Width(), c.folderSide);
        EXPECT_EQ(folder->Height(), c.folderSide);
        const toolkit::PicturePtr alias = QBTheme::SideBarAliasFolder();
        ASSERT_TRUE(alias);
        EXPECT_EQ(alias->Width(), c.folderSide);
        EXPECT_EQ(alias->Height(), c.aliasHeight);
        const toolkit::PicturePtr clip = QBTheme::ClipListXMSC();
        ASSERT_TRUE(clip);
        // Clip list icons ignore the row-size style: 16 points in each case, multiplied by the
        // scale alone.
        EXPECT_EQ(clip->Width(), 16 * c.scale);
        EXPECT_EQ(clip->Height(), 16 * c.scale);
    }
}

TEST(IconTheme, AFractionalScaleCountsAsItsWholePart)
{
    QBTheme::clearCachesForTesting();
    // Set directly rather than through ThemeAt, so the caches are emptied by hand on both sides.
    // Cutting 1.5 down to 1 gives 18 and 16 pixels; using it as it is would give 27 and 24.
    UITheme::setScalingFactor(1.5F);
    RowSize style(2);
    EXPECT_EQ(QBTheme::SideBarXMTB()->Width(), 18);
    EXPECT_EQ(QBTheme::ClipListXMTB()->Width(), 16);
    UITheme::setScalingFactor(1.0F);
    QBTheme::clearCachesForTesting();
}

TEST(IconTheme, IconsShowTheirTintWhereTheGlyphIsOpaqueAndNothingWhereItIsNot)
{
    struct Case {
        const char *name;
        // A plain function pointer, so one loop can run through the getters. Each is called inside
        // the loop, after the scale and style are set; storing finished pictures in the table
        // would fix them to the wrong scale.
        toolkit::PicturePtr (*getter)();
        QColor tint;
    };
    const Case cases[] = {
        {"clip list", QBTheme::ClipListXMFD, QColor(0xE3, 0x77, 0x23)},
        {"sidebar normal", QBTheme::SideBarXMFD, QColor(0xDA, 0xDD, 0xE2)},
        {"sidebar focus", QBTheme::SideBarXMFDFocus, QColor(0xFF, 0xFF, 0xFF)},
        {"sidebar unfocus", QBTheme::SideBarXMFDUnfocus, QColor(0xFF, 0xFF, 0xFF)},
        {"folder", QBTheme::SideBarGenericFolder, QColor(0xDA, 0xDD, 0xE2)},
        {"favourites", QBTheme::SideBarFavoritesFolder, QColor(0xDA, 0xDD, 0xE2)},
    };
    for (int scale : {1, 2}) {
        ThemeAt theme(scale);
        RowSize style(3);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            const toolkit::PicturePtr icon = c.getter();
            ASSERT_TRUE(icon);
            // A glyph's solid part may lie anywhere, so the sample point is looked up instead of
            // fixed. Full opacity is needed for the colour check, because blending or
            // premultiplied rounding could shift the tint of a fainter pixel.
            const QPoint solid = mostOpaque(*icon);
            const QColor pixel = icon->Pixel(solid.x(), solid.y());
            EXPECT_EQ(pixel.alpha(), 255);
            EXPECT_EQ(pixel.rgb(), c.tint.rgb());
            // The glyphs leave the corners of their square empty.
            EXPECT_EQ(alphaAt(*icon, 0, 0), 0);
        }
    }
}

TEST(IconTheme, AGreyGlyphPixelGivesAPartlyTransparentIconPixel)
{
    ThemeAt theme(1);
    RowSize style(2);
    // A glyph of three bands: black, mid-grey, and transparent.
    QImage bands(3, 1, QImage::Format_ARGB32);
    bands.setPixelColor(0, 0, QColor(0, 0, 0));
    bands.setPixelColor(1, 0, QColor(0x80, 0x80, 0x80));
    bands.setPixelColor(2, 0, QColor(0, 0, 0, 0));
    // scaled() stretches without smoothing by default, so the three pixels become three sharp
    // bands of 6 columns: 0 to 5, 6 to 11 and 12 to 17. Columns 2, 9 and 15 sampled below lie well
    // inside them.
    auto glyph = std::make_shared<toolkit::Picture>(bands.scaled(18, 18));
    toolkit::PicturePtr cache;
    // Matches no row-size style, so the empty cache cannot pass for a finished icon. The getter
    // stores the style it built for, which the last check reads back as 2.
    int cacheStyle = -1;
    const toolkit::PicturePtr icon = QBTheme::getSideBarIcon(glyph, QColor(0x11, 0x22, 0x33), cache, cacheStyle);
    ASSERT_TRUE(icon);
    EXPECT_EQ(alphaAt(*icon, 2, 9), 255);
    // Darkness turns into opacity: black is opaque and mid-grey comes out about half. The wide
    // range leaves the exact conversion open. The third band is black too but has alpha 0, so the
    // glyph's own transparency counts as well.
    EXPECT_GT(alphaAt(*icon, 9, 9), 90);
    EXPECT_LT(alphaAt(*icon, 9, 9), 160);
    EXPECT_EQ(alphaAt(*icon, 15, 9), 0);
    EXPECT_EQ(icon->Pixel(2, 9).rgb(), QColor(0x11, 0x22, 0x33).rgb());
    EXPECT_EQ(cacheStyle, 2);
}

TEST(IconTheme, AGetterBuildsOncePerRowSizeStyleAndClipListIconsOncePerRun)
{
    ThemeAt theme(1);
    RowSize medium(2);
    // Holding this pointer to the end keeps the first picture alive. A rebuilt one therefore
    // cannot land at the same address, and the pointer comparisons below prove what they claim.
    const toolkit::PicturePtr fields = QBTheme::SideBarXMFD();
    const toolkit::PicturePtr clip = QBTheme::ClipListXMFD();
    EXPECT_EQ(QBTheme::SideBarXMFD(), fields);
    EXPECT_EQ(QBTheme::ClipListXMFD(), clip);
    // Focus and unfocus are alike but separate pictures.
    EXPECT_NE(QBTheme::SideBarXMFDFocus(), QBTheme::SideBarXMFDUnfocus());
    EXPECT_EQ(QBTheme::SideBarXMFDFocus(), QBTheme::SideBarXMFDFocus());
    {
        RowSize small(1);
        const toolkit::PicturePtr smaller = QBTheme::SideBarXMFD();
        // The sidebar cache holds one picture along with the style it was made for. Asking in
        // small replaces the medium one, so returning to medium builds a third picture instead of
        // finding the first. The clip list icon stays the same object throughout.
        EXPECT_NE(smaller, fields);
        EXPECT_EQ(smaller->Width(), 14);
        EXPECT_EQ(QBTheme::ClipListXMFD(), clip);
        EXPECT_EQ(QBTheme::ClipListXMFD()->Width(), 16);
    }
    // Back at medium: built again, for the style it is now.
    const toolkit::PicturePtr again = QBTheme::SideBarXMFD();
    EXPECT_NE(again, fields);
    EXPECT_EQ(again->Width(), 18);
}

TEST(IconTheme, KindsWithoutGlyphsOfTheirOwnShowTheNamedOnes)
{
    ThemeAt theme(1);
    RowSize style(2);
    // Compares pixels, not pointers, because these kinds share a look while each keeps a picture
    // of its own. Both pointers are tested first, so a missing icon yields false instead of a
    // crash.
    const auto same = [](const toolkit::PicturePtr &a, const toolkit::PicturePtr &b) {
        return a && b && a->image() == b->image();
    };
    EXPECT_TRUE(same(QBTheme::ClipListXMMS(), QBTheme::ClipListXMME()));
    EXPECT_NE(QBTheme::ClipListXMMS(), QBTheme::ClipListXMME());
    EXPECT_TRUE(same(QBTheme::SideBarXMMS(), QBTheme::SideBarXMME()));
    EXPECT_TRUE(same(QBTheme::SideBarXMMSFocus(), QBTheme::SideBarXMMEFocus()));
    // Layout objects show the XML2 glyph: the same shape as the clip list's XML2 icon.
    toolkit::PicturePtr cache;
    int cacheStyle = -1;
    const toolkit::PicturePtr xml2 = QBTheme::getSideBarNormalIcon(QBTheme::glyph("iconXML2"), cache, cacheStyle);
    EXPECT_TRUE(same(QBTheme::SideBarXMLO(), xml2));
    // Guards against a comparison that would accept any two icons: different glyphs must come out
    // different.
    EXPECT_FALSE(same(QBTheme::SideBarXMLO(), QBTheme::SideBarXMFD()));
}

TEST(IconTheme, TheAliasFolderIsTheFolderWithTheBadgeAboveItsLowerPart)
{
    ThemeAt theme(1);
    RowSize style(2); // S 18, W 40, X -18: the badge covers rows 0 to 21
    const toolkit::PicturePtr folder = QBTheme::SideBarGenericFolder();
    const toolkit::PicturePtr alias = QBTheme::SideBarAliasFolder();
    ASSERT_TRUE(folder && alias);
    ASSERT_EQ(alias->Width(), 18);
    // The folder's 18 rows plus the badge's 40. The badge is placed 18 up from there, so its last
    // row is 40 - 18 - 1 = 21 and rows 22 to 57 stay empty.
    ASSERT_EQ(alias->Height(), 58);
    // Opaque wherever the folder is: the union of the two shapes.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            if (alphaAt(*folder, x, y) == 255)
                ASSERT_EQ(alphaAt(*alias, x, y), 255) << x << "," << y;
    // The badge's white tile lies in the bottom-left corner of the folder.
    bool white = false;
    // The folder's tint is a light grey, never pure white, so an opaque white pixel here can only
    // come from the badge. One is enough, and both loops stop at the first hit.
    for (int y = 4; y < 18 && !white; ++y)
        for (int x = 0; x < 8 && !white; ++x)
            white = alias->Pixel(x, y).rgb() == QColor(Qt::white).rgb() && alphaAt(*alias, x, y) == 255;
    EXPECT_TRUE(white);
    // Below the badge's lower edge nothing at all.
    for (int y = 22; y < alias->Height(); ++y)
        for (int x = 0; x < alias->Width(); ++x)
            ASSERT_EQ(alphaAt(*alias, x, y), 0) << x << "," << y;
}

TEST(IconTheme, AnImageThatCannotBeLoadedGivesNoIconAndIsTriedAgain)
{
    ThemeAt theme(1);
    RowSize style(2);
    toolkit::PicturePtr cache;
    int cacheStyle = -1;
    EXPECT_FALSE(QBTheme::getSideBarIcon(QStringLiteral(":/ui/none.png"), Qt::white, cache, cacheStyle));
    // A failed load returns no icon and leaves the cache and its style as they were, whichever
    // builder was asked. If the style were stored anyway, the next call could take the empty cache
    // for a finished result.
    EXPECT_FALSE(QBTheme::getSideBarIconWithAlias(QStringLiteral("/no/such/folder.png"), Qt::white, cache, cacheStyle));
    EXPECT_FALSE(cache);
    EXPECT_EQ(cacheStyle, -1);
    EXPECT_FALSE(QBTheme::getSideBarIcon(toolkit::PicturePtr(), Qt::white, cache, cacheStyle));
    EXPECT_FALSE(QBTheme::glyph(QStringLiteral("iconNone")));
    // The real file builds at the next call with the same cache.
    EXPECT_TRUE(QBTheme::getSideBarIcon(QBTheme::genericFolderIconFile(), Qt::white, cache, cacheStyle));
    EXPECT_EQ(cacheStyle, 2);
}

TEST(IconTheme, SidebarMetricsFollowTheRowSizeStyle)
{
    struct Case {
        int style;
        int rowHeight;
        int fontSize;
    };
    // Styles 0 and 9 stand for unknown values. They get the medium row height of 24 but the small
    // font size of 11, so the two fallbacks differ. Large rows grow in height only and keep the
    // medium font size of 13.
    for (const Case &c : {Case{1, 20, 11}, Case{2, 24, 13}, Case{3, 34, 13}, Case{0, 24, 11}, Case{9, 24, 11}}) {
        SCOPED_TRACE(c.style);
        RowSize style(c.style);
        EXPECT_EQ(QBTheme::sideBarRowHeight(), c.rowHeight);
        EXPECT_EQ(QBTheme::sideBarFontSize(), c.fontSize);
        EXPECT_EQ(QBTheme::sideBarIconColor(), QColor(0xDA, 0xDD, 0xE2));
    }
}

TEST(IconTheme, TheBarBackgroundIsAGreyGradientAndTheSeparatorAGreyLine)
{
    const toolkit::PicturePtr background = QBTheme::BarBackground(840, 25);
    ASSERT_EQ(background->Width(), 840);
    ASSERT_EQ(background->Height(), 25);
    EXPECT_EQ(background->Pixel(0, 0).rgb(), QColor(0xE8, 0xE8, 0xE8).rgb());
    EXPECT_EQ(background->Pixel(839, 0).rgb(), QColor(0xE8, 0xE8, 0xE8).rgb());
    // Row 24 of 25: trunc(232 x 1/25) + trunc(208 x 24/25) = 9 + 199.
    EXPECT_EQ(background->Pixel(5, 24).rgb(), QColor(208, 208, 208).rgb());
    // Backgrounds are not cached: the same size asked for twice gives two pictures. The first is
    // still held here, so the addresses cannot coincide by reuse.
    EXPECT_NE(QBTheme::BarBackground(840, 25), background);

    const toolkit::PicturePtr line = QBTheme::VerticalSeperator(17);
    ASSERT_EQ(line->Width(), 1);
    ASSERT_EQ(line->Height(), 17);
    for (int y = 0; y < 17; ++y)
        ASSERT_EQ(line->Pixel(0, y).rgb(), QColor(0xA5, 0xA5, 0xA5).rgb()) << y;
}

TEST(IconTheme, FileIconsOfAliasesCarryTheSameBadge)
{
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    // Starting from a fully transparent icon means the result is the badge and nothing else, so it
    // can be compared whole with the badge file.
    icon.fill(Qt::transparent);
    QBTheme::drawAliasBadge(icon);
    QImage badge(QBTheme::aliasBadgeIconFile());
    ASSERT_FALSE(badge.isNull());
    // The badge is stretched to the icon's full square, with its empty area included in the file.
    // The conversion is needed because QImage treats pictures of different formats as unequal,
    // even when they look the same.
    const QImage expected = badge.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(icon, expected);
    // The badge keeps to the lower left: the top right stays empty.
    EXPECT_EQ(qAlpha(icon.pixel(31, 0)), 0);
    EXPECT_GT(qAlpha(icon.pixel(4, 24)), 0);
}
