/*
 * Makes the icons, bar pictures and row metrics of the sidebar and clip lists. A named getter
 * looks up its cache entry by name and passes it to a builder, which returns the stored picture or
 * makes a new one: a colour fill seen through a mask taken from a glyph or from an image's
 * opacity. Sidebar pictures are rebuilt when the row-size style changes; clip-list ones have one
 * size and stay. Sizes are kept in points and multiplied by the scaling factor when a picture is
 * made. The caches and the glyph store are static and unlocked, so calls belong on one thread.
 */
#include "ui/QBTheme.h"

#include "toolkit/Graphics.h"
#include "toolkit/PictureCombine.h"
#include "ui/UITheme.h"
#include "ui/extendCanvas.h"

#include <QHash>
#include <QPainter>
#include <functional>
#include <map>

// Outside any namespace: the macro declares the resource's registration function.
static void initResources()
{
    // The resources of a static library must be registered by name, once.
    static const bool done = [] {
        // Without this the linker may drop the registration code from a static library, and the
        // ":/ui/" paths would not open.
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    (void)done;
}

namespace {

const QColor kClipListColour(0xE3, 0x77, 0x23);
const QColor kSideBarColour(0xDA, 0xDD, 0xE2);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// One getter's cache: its picture and the row-size style it was built for (-1: none).
struct Cache {
    toolkit::PicturePtr picture;
    // Clip-list entries stay at -1, because their builder tests only the picture.
    int style = -1;
};

// The caches by name, for the whole run; map entries never move, so getters keep references.
std::map<QString, Cache> &caches()
{
    static std::map<QString, Cache> all;
    return all;
}

Cache &cache(const char *name)
{
    // A name seen for the first time gets an empty entry. Every getter needs a name of its own:
    // two sharing one would be handed each other's pictures.
    return caches()[QString::fromLatin1(name)];
}

// Sizes in points by row-size style: the side of picture glyphs, the side S of the folder icon
// and the size I its image is prepared at, the alias badge's side W and its vertical offset X.
struct Sizes {
    int glyph;
    int S;
    int I;
    int W;
    int X;
};

Sizes sizesFor(int style)
{
    // Values are in the order glyph, S, I, W, X. Style 1 thus has 14-point glyphs and a 16-point
    // folder made from an 18-point image, with a 36-point badge moved up by 18.
    switch (style) {
    case 1:
        return {14, 16, 18, 36, -18};
    case 2:
        return {18, 18, 18, 40, -18};
    case 3:
        return {25, 29, 29, 48, -18};
    default:
        // Any other style gets the glyph and folder sizes of style 2, but a smaller badge that is
        // moved up less.
        return {18, 18, 18, 36, -14};
    }
}

int e()
{
    return UITheme::WholeScalingFactor();
}

// The image scaled smoothly to side x side pixels: the glyphs are drawn large, and a plain
// bilinear scale of an eighth would lose their strokes.
QImage scaledSquare(const QImage &image, int side)
{
    if (image.width() == side && image.height() == side)
        return image;
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Draws source, scaled from its full size to side x side, at (0, 0) of target's graphics.
void drawScaled(toolkit::Graphics &target, const toolkit::Picture &source, int side)
{
    // Resized here first, so that DrawPicture has only to copy it and does no scaling of its own.
    const toolkit::Picture scaled(scaledSquare(source.image(), side));
    target.DrawPicture(scaled, 0, 0);
}

// A new side x side picture painted by fill, shown only where the glyph is.
toolkit::PicturePtr throughGlyph(const toolkit::Picture &glyph, int side,
                                 const std::function<void(toolkit::Graphics &)> &fill)
{
    auto picture = std::make_shared<toolkit::Picture>(side, side, 32);
    // The fill covers the whole square; the glyph drawn into the mask afterwards decides which
    // part of it is seen. Dark strokes let the colour through, and where the glyph is transparent
    // the mask stays white.
    fill(picture->graphics());
    drawScaled(picture->Mask().graphics(), glyph, side); // a new mask is white: nothing shows
    return picture;
}

// An image file as the system would prepare it at side x side pixels; null when it cannot be read.
toolkit::PicturePtr loadImage(const QString &file, int side)
{
    // Must run before the QImage is opened, as the file may be a resource path.
    initResources();
    const QImage image(file);
    if (image.isNull())
        return nullptr;
    // Premultiplied alpha keeps the hidden colour of transparent pixels from bleeding into the
    // edges during smooth scaling.
    QImage withAlpha = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return std::make_shared<toolkit::Picture>(scaledSquare(withAlpha, side));
}

// The folder tinted in the colour: S x S, whose mask is the folder image's opacity mask.
toolkit::PicturePtr tintedImage(const toolkit::Picture &image, int S, const QColor &colour)
{
    // The image's own colours are discarded. Its copied mask is dark where the image is opaque,
    // which is just the form glyphPicture expects of a glyph.
    return QBTheme::glyphPicture(*image.CopyMask(), S, colour);
}

toolkit::PicturePtr normal(const char *cacheName, const char *glyphName)
{
    // A reference, not a copy: the builder writes the new picture and style back through it, and a
    // copy would mean rebuilding at every call.
    Cache &c = cache(cacheName);
    return QBTheme::getSideBarNormalIcon(QBTheme::glyph(QString::fromLatin1(glyphName)), c.picture, c.style);
}

toolkit::PicturePtr focus(const char *cacheName, const char *glyphName)
{
    Cache &c = cache(cacheName);
    return QBTheme::getSideBarFocusIcon(QBTheme::glyph(QString::fromLatin1(glyphName)), c.picture, c.style);
}

toolkit::PicturePtr unfocus(const char *cacheName, const char *glyphName)
{
    Cache &c = cache(cacheName);
    return QBTheme::getSideBarUnFocusIcon(QBTheme::glyph(QString::fromLatin1(glyphName)), c.picture, c.style);
}

toolkit::PicturePtr clipList(const char *cacheName, const char *glyphName)
{
    Cache &c = cache(cacheName);
    // The style is not passed on, since clip-list icons do not depend on it.
    return QBTheme::getClipListIcon(QBTheme::glyph(QString::fromLatin1(glyphName)), c.picture);
}

} // namespace

namespace QBTheme {

// -- artwork

toolkit::PicturePtr glyph(const QString &name)
{
    // Full-size artwork is kept by name for the whole run and shared by all getters that use the
    // glyph, so the different tints of one shape read its file once. clearCachesForTesting leaves
    // this store alone.
    static QHash<QString, toolkit::PicturePtr> loaded;
    if (const auto it = loaded.constFind(name); it != loaded.constEnd())
        return *it;
    initResources();
    const QImage image(QStringLiteral(":/ui/%1.png").arg(name));
    if (image.isNull())
        return nullptr; // not kept: a missing glyph is looked for again
    auto picture = std::make_shared<toolkit::Picture>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    loaded.insert(name, picture);
    return picture;
}

QString genericFolderIconFile()
{
    return QStringLiteral(":/ui/SideBarGenericFolder.png");
}

QString aliasBadgeIconFile()
{
    return QStringLiteral(":/ui/AliasBadgeIcon.png");
}

void drawAliasBadge(QImage &icon)
{
    initResources();
    // The badge is a square as large as the shorter side, set in the lower left corner. An icon of
    // 32 x 48 gets a 32-pixel badge at (0, 16); one of 64 x 48 gets a 48-pixel badge at (0, 0).
    const int side = std::min(icon.width(), icon.height());
    if (side <= 0)
        return;
    // Read once, on the first call with a usable icon, and therefore after initResources. A failed
    // read is kept too, and later calls then leave the icon unchanged.
    static const QImage badge(aliasBadgeIconFile());
    if (badge.isNull())
        return;
    // Paints straight into the caller's image, over what is already there.
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, icon.height() - side, side, side), scaledSquare(badge, side));
}

void clearCachesForTesting()
{
    // Entries are emptied in place, not erased, so references to them stay valid. The style
    // returns to -1, which makes the sidebar builders start afresh.
    for (auto &[name, c] : caches())
        c = Cache();
}

// -- the glyph helpers

toolkit::PicturePtr glyphPicture(const toolkit::Picture &glyph, int side, const QColor &colour)
{
    // Capturing by reference is fine because throughGlyph runs the fill before it returns and does
    // not keep it.
    return throughGlyph(glyph, side, [&](toolkit::Graphics &g) {
        g.setForeColor(colour);
        g.FillRect(0, 0, side, side);
    });
}

toolkit::PicturePtr glyphPicture(const toolkit::Picture &glyph, int side, const QImage &fill)
{
    const toolkit::Picture fillPicture(fill);
    // The fill image is drawn unscaled from the top left corner, so it should already measure side
    // x side pixels; a smaller one does not reach the right and bottom edges.
    return throughGlyph(glyph, side, [&](toolkit::Graphics &g) { g.DrawPicture(fillPicture, 0, 0); });
}

// -- builders

toolkit::PicturePtr getClipListIcon(const toolkit::PicturePtr &glyphPicture, toolkit::PicturePtr &cachePicture)
{
    // No style is compared, as the 16-point size is the same for every row size. An entry with an
    // empty picture counts as missing.
    if (cachePicture && cachePicture->Height() != 0)
        return cachePicture;
    if (!glyphPicture)
        return nullptr;
    // The parameter hides the function of the same name, hence the QBTheme:: prefix. At factor 2
    // the icon is 32 x 32 pixels.
    cachePicture = QBTheme::glyphPicture(*glyphPicture, 16 * e(), kClipListColour);
    return cachePicture;
}

toolkit::PicturePtr getSideBarIcon(const toolkit::PicturePtr &glyphPicture, const QColor &colour,
                                   toolkit::PicturePtr &cachePicture, int &cacheStyle)
{
    // Only the latest style is held: going from 2 to 3 and back builds the picture three times. On
    // a match neither the glyph nor the colour is looked at, so a cache entry must be used with
    // one glyph and one colour.
    if (cacheStyle == UITheme::rowSizeStyle())
        return cachePicture;
    // The cache is left untouched here, so the next call tries again.
    if (!glyphPicture)
        return nullptr;
    // Style 3 at factor 2 gives 25 * 2 = 50 pixels a side.
    cachePicture = QBTheme::glyphPicture(*glyphPicture, sizesFor(UITheme::rowSizeStyle()).glyph * e(), colour);
    cacheStyle = UITheme::rowSizeStyle();
    return cachePicture;
}

toolkit::PicturePtr getSideBarIcon(const QString &imageFile, const QColor &colour, toolkit::PicturePtr &cachePicture,
                                   int &cacheStyle)
{
    // Tested before the file is opened, so the image is read and scaled only when the style has
    // changed.
    if (cacheStyle == UITheme::rowSizeStyle())
        return cachePicture;
    const Sizes sizes = sizesFor(UITheme::rowSizeStyle());
    // Style 1 prepares the image at 18 points and scales its mask down into 16.
    const toolkit::PicturePtr image = loadImage(imageFile, sizes.I * e());
    // An unreadable image is not recorded under the new style, and so is looked for again at the
    // next call.
    if (!image)
        return nullptr;
    cachePicture = tintedImage(*image, sizes.S * e(), colour);
    cacheStyle = UITheme::rowSizeStyle();
    return cachePicture;
}

toolkit::PicturePtr getSideBarIconWithAlias(const QString &imageFile, const QColor &colour,
                                            toolkit::PicturePtr &cachePicture, int &cacheStyle)
{
    // Same cache rule as the plain folder's: one picture, valid for one row-size style and one
    // colour.
    if (cacheStyle == UITheme::rowSizeStyle())
        return cachePicture;
    const Sizes sizes = sizesFor(UITheme::rowSizeStyle());
    // Scaled to pixels once, so all the drawing below works in the same unit. At style 2 and
    // factor 1 they are 18, 40 and -18: the icon is 18 wide and 58 tall, and the badge covers rows
    // -18 to 21. What shows of it is its lower left part, 18 wide and 22 tall.
    const int S = sizes.S * e();
    const int W = sizes.W * e();
    const int X = sizes.X * e();
    const toolkit::PicturePtr badgeImage = loadImage(aliasBadgeIconFile(), W);
    const toolkit::PicturePtr folderImage = loadImage(imageFile, sizes.I * e());
    // Both images are needed; a folder without its badge is neither returned nor cached.
    if (!badgeImage || !folderImage)
        return nullptr;
    // Only the folder takes the colour. The badge keeps its own.
    const toolkit::PicturePtr folder = tintedImage(*folderImage, S, colour);

    // The folder's shape and the badge's shape, each on its own white mask of the icon's size.
    toolkit::Picture maskA(S, S + W, 32);
    maskA.graphics().DrawPicture(*folder->CopyMask(), 0, 0);
    toolkit::Picture maskB(S, S + W, 32);
    maskB.graphics().DrawPicture(*badgeImage->CopyMask(), 0, X);

    auto icon = std::make_shared<toolkit::Picture>(S, S + W, 32);
    // The folder goes first, so that the badge lies on top where the two overlap.
    icon->graphics().DrawPicture(*folder, 0, 0);
    icon->graphics().DrawPicture(*badgeImage, 0, X);
    // Opaque wherever the folder or the badge is: the darker of the two masks.
    icon->ApplyMask(*toolkit::CombineDarker(maskA, maskB));
    // Stored together with the style, and only once the icon is complete.
    cachePicture = icon;
    cacheStyle = UITheme::rowSizeStyle();
    return cachePicture;
}

toolkit::PicturePtr getSideBarNormalIcon(const toolkit::PicturePtr &g, toolkit::PicturePtr &c, int &style)
{
    return getSideBarIcon(g, sideBarIconColor(), c, style);
}

toolkit::PicturePtr getSideBarNormalIcon(const QString &file, toolkit::PicturePtr &c, int &style)
{
    return getSideBarIcon(file, sideBarIconColor(), c, style);
}

toolkit::PicturePtr getSideBarFocusIcon(const toolkit::PicturePtr &g, toolkit::PicturePtr &c, int &style)
{
    return getSideBarIcon(g, kWhite, c, style);
}

toolkit::PicturePtr getSideBarFocusIcon(const QString &file, toolkit::PicturePtr &c, int &style)
{
    return getSideBarIcon(file, kWhite, c, style);
}

toolkit::PicturePtr getSideBarUnFocusIcon(const toolkit::PicturePtr &g, toolkit::PicturePtr &c, int &style)
{
    // The same white as the focused icon. The getters still keep separate entries for the two, so
    // each can be given its own colour without touching the other's cache.
    return getSideBarIcon(g, kWhite, c, style);
}

toolkit::PicturePtr getSideBarUnFocusIcon(const QString &file, toolkit::PicturePtr &c, int &style)
{
    return getSideBarIcon(file, kWhite, c, style);
}

toolkit::PicturePtr getSideBarNormalIconWithAlias(const QString &file, toolkit::PicturePtr &c, int &style)
{
    return getSideBarIconWithAlias(file, sideBarIconColor(), c, style);
}

toolkit::PicturePtr getSideBarFocusIconWithAlias(const QString &file, toolkit::PicturePtr &c, int &style)
{
    return getSideBarIconWithAlias(file, kWhite, c, style);
}

toolkit::PicturePtr getSideBarUnFocusIconWithAlias(const QString &file, toolkit::PicturePtr &c, int &style)
{
    return getSideBarIconWithAlias(file, kWhite, c, style);
}

// -- metrics

int sideBarRowHeight()
{
    // Each height leaves room around the folder side in sizesFor: 20 for 16, 24 for 18 and 34 for
    // 29. Change the two together.
    switch (UITheme::rowSizeStyle()) {
    case 1:
        return 20;
    case 2:
        return 24;
    case 3:
        return 34;
    default:
        return 24;
    }
}

int sideBarFontSize()
{
    // A style outside 1 to 3 gets the row height of style 2 but the font size of style 1.
    switch (UITheme::rowSizeStyle()) {
    case 2:
    case 3:
        return 13;
    default:
        return 11;
    }
}

QColor sideBarIconColor()
{
    return kSideBarColour;
}

toolkit::PicturePtr BarBackground(int width, int height)
{
    // Made anew at each call and not cached, so a caller that paints often may want to keep the
    // result.
    return std::make_shared<toolkit::Picture>(
        extendCanvas::CreateGradient(width, height, QColor(0xE8, 0xE8, 0xE8), QColor(0xD0, 0xD0, 0xD0)));
}

toolkit::PicturePtr VerticalSeperator(int height)
{
    // A negative height is raised to 0 here, so that no picture of negative size is asked for.
    auto picture = std::make_shared<toolkit::Picture>(1, std::max(height, 0), 32);
    picture->graphics().setForeColor(QColor(0xA5, 0xA5, 0xA5));
    picture->graphics().DrawLine(0, 0, 0, height);
    return picture;
}

// -- clip-list icons (XMMS shows the XMME glyph)

toolkit::PicturePtr ClipListXMFD() { return clipList("mClipListXMFD", "iconXMFD"); }
toolkit::PicturePtr ClipListXMFN() { return clipList("mClipListXMFN", "iconXMFN"); }
toolkit::PicturePtr ClipListXML2() { return clipList("mClipListXML2", "iconXML2"); }
toolkit::PicturePtr ClipListXMME() { return clipList("mClipListXMME", "iconXMME"); }
// Has its own entry although the glyph is XMME's: the two pictures look alike but are built
// separately.
toolkit::PicturePtr ClipListXMMS() { return clipList("mClipListXMMS", "iconXMME"); }
toolkit::PicturePtr ClipListXMSC() { return clipList("mClipListXMSC", "iconXMSC"); }
toolkit::PicturePtr ClipListXMSS() { return clipList("mClipListXMSS", "iconXMSS"); }
toolkit::PicturePtr ClipListXMTB() { return clipList("mClipListXMTB", "iconXMTB"); }
toolkit::PicturePtr ClipListXMTH() { return clipList("mClipListXMTH", "iconXMTH"); }
toolkit::PicturePtr ClipListXMVL() { return clipList("mClipListXMVL", "iconXMVL"); }

// -- sidebar icons (layout objects show the XML2 glyph, menu sets the XMME glyph)

toolkit::PicturePtr SideBarFavoritesFolder() { return normal("mSideBarFavoritesFolder", "iconFavorites"); }
// The three getters of an icon share a glyph and differ in the cache name and tint; a copied line
// needs a new cache name.
toolkit::PicturePtr SideBarFavoritesFolderFocus() { return focus("mSideBarFavoritesFolderFocus", "iconFavorites"); }
toolkit::PicturePtr SideBarFavoritesFolderUnfocus() { return unfocus("mSideBarFavoritesFolderUnfocus", "iconFavorites"); }
toolkit::PicturePtr SideBarSmartFolderTime() { return normal("mSideBarSmartFolderTime", "iconSmartFolderTime"); }
toolkit::PicturePtr SideBarSmartFolderTimeFocus() { return focus("mSideBarSmartFolderTimeFocus", "iconSmartFolderTime"); }
toolkit::PicturePtr SideBarSmartFolderTimeUnfocus() { return unfocus("mSideBarSmartFolderTimeUnfocus", "iconSmartFolderTime"); }
toolkit::PicturePtr SideBarXMFD() { return normal("mSideBarXMFD", "iconXMFD"); }
toolkit::PicturePtr SideBarXMFDFocus() { return focus("mSideBarXMFDFocus", "iconXMFD"); }
toolkit::PicturePtr SideBarXMFDUnfocus() { return unfocus("mSideBarXMFDUnfocus", "iconXMFD"); }
toolkit::PicturePtr SideBarXMFN() { return normal("mSideBarXMFN", "iconXMFN"); }
toolkit::PicturePtr SideBarXMFNFocus() { return focus("mSideBarXMFNFocus", "iconXMFN"); }
toolkit::PicturePtr SideBarXMFNUnfocus() { return unfocus("mSideBarXMFNUnfocus", "iconXMFN"); }
toolkit::PicturePtr SideBarXMLO() { return normal("mSideBarXMLO", "iconXML2"); }
toolkit::PicturePtr SideBarXMLOFocus() { return focus("mSideBarXMLOFocus", "iconXML2"); }
toolkit::PicturePtr SideBarXMLOUnfocus() { return unfocus("mSideBarXMLOUnfocus", "iconXML2"); }
toolkit::PicturePtr SideBarXMME() { return normal("mSideBarXMME", "iconXMME"); }
toolkit::PicturePtr SideBarXMMEFocus() { return focus("mSideBarXMMEFocus", "iconXMME"); }
toolkit::PicturePtr SideBarXMMEUnfocus() { return unfocus("mSideBarXMMEUnfocus", "iconXMME"); }
toolkit::PicturePtr SideBarXMMS() { return normal("mSideBarXMMS", "iconXMME"); }
toolkit::PicturePtr SideBarXMMSFocus() { return focus("mSideBarXMMSFocus", "iconXMME"); }
toolkit::PicturePtr SideBarXMMSUnfocus() { return unfocus("mSideBarXMMSUnfocus", "iconXMME"); }
toolkit::PicturePtr SideBarXMSC() { return normal("mSideBarXMSC", "iconXMSC"); }
toolkit::PicturePtr SideBarXMSCFocus() { return focus("mSideBarXMSCFocus", "iconXMSC"); }
toolkit::PicturePtr SideBarXMSCUnfocus() { return unfocus("mSideBarXMSCUnfocus", "iconXMSC"); }
toolkit::PicturePtr SideBarXMSS() { return normal("mSideBarXMSS", "iconXMSS"); }
toolkit::PicturePtr SideBarXMSSFocus() { return focus("mSideBarXMSSFocus", "iconXMSS"); }
toolkit::PicturePtr SideBarXMSSUnfocus() { return unfocus("mSideBarXMSSUnfocus", "iconXMSS"); }
toolkit::PicturePtr SideBarXMTB() { return normal("mSideBarXMTB", "iconXMTB"); }
toolkit::PicturePtr SideBarXMTBFocus() { return focus("mSideBarXMTBFocus", "iconXMTB"); }
toolkit::PicturePtr SideBarXMTBUnfocus() { return unfocus("mSideBarXMTBUnfocus", "iconXMTB"); }
toolkit::PicturePtr SideBarXMTH() { return normal("mSideBarXMTH", "iconXMTH"); }
toolkit::PicturePtr SideBarXMTHFocus() { return focus("mSideBarXMTHFocus", "iconXMTH"); }
toolkit::PicturePtr SideBarXMTHUnfocus() { return unfocus("mSideBarXMTHUnfocus", "iconXMTH"); }
toolkit::PicturePtr SideBarXMVL() { return normal("mSideBarXMVL", "iconXMVL"); }
toolkit::PicturePtr SideBarXMVLFocus() { return focus("mSideBarXMVLFocus", "iconXMVL"); }
toolkit::PicturePtr SideBarXMVLUnfocus() { return unfocus("mSideBarXMVLUnfocus", "iconXMVL"); }

toolkit::PicturePtr SideBarGenericFolder()
{
    Cache &c = cache("mSideBarGenericFolder");
    // The file is named at every call but read only when the cached style no longer matches.
    return getSideBarNormalIcon(genericFolderIconFile(), c.picture, c.style);
}

toolkit::PicturePtr SideBarGenericFocusFolder()
{
    Cache &c = cache("mSideBarGenericFolderFocus");
    return getSideBarFocusIcon(genericFolderIconFile(), c.picture, c.style);
}

toolkit::PicturePtr SideBarGenericUnfocusFolder()
{
    Cache &c = cache("mSideBarGenericFolderUnFocus");
    return getSideBarUnFocusIcon(genericFolderIconFile(), c.picture, c.style);
}

toolkit::PicturePtr SideBarAliasFolder()
{
    Cache &c = cache("mSideBarAliasFolderIcon");
    // Unlike the plain folder this picture is not square: it is S wide and S + W tall, with the
    // folder at the top.
    return getSideBarNormalIconWithAlias(genericFolderIconFile(), c.picture, c.style);
}

toolkit::PicturePtr SideBarAliasFocusFolder()
{
    Cache &c = cache("mSideBarAliasFocusFolderIcon");
    return getSideBarFocusIconWithAlias(genericFolderIconFile(), c.picture, c.style);
}

toolkit::PicturePtr SideBarAliasUnfocusFolder()
{
    // Takes its own entry, apart from the focused one, though both are tinted white.
    Cache &c = cache("mSideBarAliasUnfocusFolderIcon");
    return getSideBarUnFocusIconWithAlias(genericFolderIconFile(), c.picture, c.style);
}

} // namespace QBTheme
