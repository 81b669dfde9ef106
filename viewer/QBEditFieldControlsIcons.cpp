// The symbol bar's icons: every one 11 x 11 pixels and made anew on each call, either a shape
// (a square of one colour seen through a shape picture) or a letter square (the first character
// of the kind in white on an opaque square).
#include "viewer/QBEditFieldControls.h"

#include "strings/LocStrings.h"
#include "toolkit/Graphics.h"
#include "ui/QBTheme.h"

#include <QHash>
#include <QImage>
#include <algorithm>

namespace {

constexpr int kIconSide = 11;
constexpr QRgb kSymbolOrange = 0xD26926; // field glyphs, scripts, the clip kinds' own shapes
constexpr QRgb kSymbolNavy = 0x24285F;   // tables, field references, script folders
constexpr QRgb kUnknownGrey = 0x888888;  // the letter squares of clips of no recognised type
constexpr QRgb kLetterBlack = 0x000000;  // the letter squares of script, step and layout clips

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QColor opaque(QRgb colour)
{
    return QColor::fromRgb(colour | 0xFF000000u);
}

toolkit::PicturePtr filledIcon(QRgb colour)
{
    auto icon = std::make_shared<toolkit::Picture>(kIconSide, kIconSide, 16);
    icon->graphics().setForeColor(opaque(colour));
    icon->graphics().FillRect(0, 0, kIconSide, kIconSide);
    return icon;
}

// The shape scaled to the icon's square as a mask: how much of each pixel the shape covers (its
// darkness over white), in grey, white for none. A stroke that ends up about a pixel wide covers
// its pixels only partly, and would show pale: coverage is made stronger by a half, so that such
// strokes show nearly in full while the edges stay smooth.
QImage shapeMask(const toolkit::Picture &shape)
{
    // Scaled smoothly first: the shapes are drawn large, and a plain bilinear scale to a tenth
    // of their size would lose their strokes.
    QImage scaled = shape.image().scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled = scaled.convertToFormat(QImage::Format_ARGB32);
    QImage mask(kIconSide, kIconSide, QImage::Format_Grayscale8);
    for (int y = 0; y < kIconSide; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < kIconSide; ++x) {
            // The pixel over white: alpha a of grey g leaves a * g + (1 - a) * 255.
            const int a = qAlpha(in[x]);
            const int overWhite = (a * qGray(in[x]) + (255 - a) * 255) / 255;
            const int coverage = std::min(255, (255 - overWhite) * 3 / 2);
            out[x] = uchar(255 - coverage);
        }
    }
    return mask;
}

// The colour seen through the shape, scaled to the icon's square whatever its size: dark (or
// opaque) shows the colour, white (or transparent) hides it.
toolkit::PicturePtr shapeIcon(QRgb colour, const toolkit::Picture &shape)
{
    // The scaled masks are kept by the shape's pixels (a QImage's cache key changes with them):
    // the shapes are few, and scaling one is most of an icon's cost.
    static QHash<qint64, std::shared_ptr<toolkit::Picture>> scaledMasks;
    const QImage source = shape.image();
    std::shared_ptr<toolkit::Picture> &scaled = scaledMasks[source.cacheKey()];
    if (!scaled) {
        if (scaledMasks.size() > 64) {
            scaledMasks.clear();
            return shapeIcon(colour, shape);
        }
        scaled = std::make_shared<toolkit::Picture>(shapeMask(shape));
    }
    toolkit::PicturePtr icon = filledIcon(colour);
    icon->ApplyMask(*scaled);
    return icon;
}

toolkit::PicturePtr letterSquare(QRgb colour, const QString &text)
{
    toolkit::PicturePtr icon = filledIcon(colour);
    toolkit::Graphics &g = icon->graphics();
    g.setForeColor(Qt::white);
    g.setTextFont(QStringLiteral("arial"));
    g.setTextSize(10);
    if (!text.isEmpty()) {
        const QString letter = text.left(text.at(0).isHighSurrogate() ? 2 : 1);
        g.DrawString(letter, (kIconSide - g.StringWidth(letter)) / 2, (g.TextAscent() + kIconSide) / 2 - 1);
    }
    return icon;
}

// A shape icon of a clip kind's glyph when the theme has it, else nullptr (the caller then draws
// its letter square).
toolkit::PicturePtr clipKindIcon(QRgb colour, const char *glyphName)
{
    const toolkit::PicturePtr shape = QBEditFieldControls::clipKindShape(QLatin1String(glyphName));
    return shape ? shapeIcon(colour, *shape) : nullptr;
}

// Field keys and the resources of their shapes, in the order they are tested.
struct FieldShape {
    const char *key;
    const char *resource;
};
constexpr FieldShape kFieldShapes[] = {
    {"Calculated", "typeCalculation"}, {"Summary", "typeSummary"}, {"Binary", "dataContainer"},
    {"Date", "dataDate"},              {"Number", "dataNumber"},   {"Text", "dataText"},
    {"Time", "dataTime"},              {"TimeStamp", "dataTimestamp"},
};

} // namespace

toolkit::PicturePtr QBEditFieldControls::clipKindShape(const QString &glyphName)
{
    return QBTheme::glyph(glyphName);
}

toolkit::PicturePtr QBEditFieldControls::ImageForSymbol(const QString &kind) const
{
    switch (m_clipType) {
    case 2: return ImageForSymbolScripts(kind);
    case 5: return ImageForSymbolFields(kind);
    case 1: return ImageForSymbolScriptsSteps(kind);
    case 7:
    case 8: return ImageForSymbolLayout(kind);
    default: return ImageForSymbolDefault(kind);
    }
}

toolkit::PicturePtr QBEditFieldControls::ImageForSymbolDefault(const QString &kind) const
{
    return letterSquare(kUnknownGrey, kind);
}

toolkit::PicturePtr QBEditFieldControls::ImageForSymbolFields(const QString &key) const
{
    for (const FieldShape &f : kFieldShapes) {
        if (sameText(key, QLatin1String(f.key))) {
            if (const toolkit::PicturePtr shape = QBTheme::glyph(QLatin1String(f.resource)))
                return shapeIcon(kSymbolOrange, *shape);
            return letterSquare(kSymbolOrange, key);
        }
    }
    if (sameText(key, QStringLiteral("Table"))) {
        if (toolkit::PicturePtr icon = clipKindIcon(kSymbolNavy, "iconXMTB"))
            return icon;
    }
    return letterSquare(kSymbolOrange, key);
}

toolkit::PicturePtr QBEditFieldControls::ImageForSymbolImage(const toolkit::Picture *shape) const
{
    if (!shape)
        return std::make_shared<toolkit::Picture>(kIconSide, kIconSide); // transparent: nothing drawn
    return shapeIcon(kSymbolOrange, *shape);
}

toolkit::PicturePtr QBEditFieldControls::ImageForSymbolLayout(const QString &kind) const
{
    if (sameText(kind, locSourceView::kFields)) {
        if (toolkit::PicturePtr icon = clipKindIcon(kSymbolNavy, "iconXMFD"))
            return icon;
    } else if (sameText(kind, locSourceView::kScripts)) {
        if (toolkit::PicturePtr icon = clipKindIcon(kSymbolOrange, "iconXMSC"))
            return icon;
    }
    return letterSquare(kLetterBlack, kind);
}

toolkit::PicturePtr QBEditFieldControls::ImageForSymbolScriptsSteps(const QString &kind) const
{
    return ImageForSymbolLayout(kind);
}

toolkit::PicturePtr QBEditFieldControls::ImageForSymbolScripts(const QString &kind) const
{
    if (sameText(kind, locSourceView::kScriptsGroups)) {
        if (toolkit::PicturePtr icon = clipKindIcon(kSymbolNavy, "SideBarGenericFolder"))
            return icon;
    } else if (sameText(kind, locSourceView::kScripts)) {
        if (toolkit::PicturePtr icon = clipKindIcon(kSymbolOrange, "iconXMSC"))
            return icon;
    }
    return letterSquare(kLetterBlack, kind);
}
