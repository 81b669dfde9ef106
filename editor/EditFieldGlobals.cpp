#include "EditFieldGlobals.h"

#include "CodePoints.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

static void initEditorResources()
{
    Q_INIT_RESOURCE(editor); // the resources of a static library must be registered by name
}

namespace {

QRgb opaque(qint64 r, qint64 g, qint64 b)
{
    return QRgb((r << 16) | (g << 8) | b);
}

} // namespace

QRgb EditFieldGlobals::DarkerColor(QRgb color, qint64 amount)
{
    return opaque(std::max<qint64>(qRed(color) - amount, 0), std::max<qint64>(qGreen(color) - amount, 0),
                  std::max<qint64>(qBlue(color) - amount, 0));
}

QRgb EditFieldGlobals::LighterColor(QRgb color, qint64 amount)
{
    return opaque(std::min<qint64>(qRed(color) + amount, 255), std::min<qint64>(qGreen(color) + amount, 255),
                  std::min<qint64>(qBlue(color) + amount, 255));
}

namespace {

// The relative luminance of a colour (sRGB, 0 black to 1 white).
double luminance(QRgb color)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) + 0.0722 * linear(qBlue(color));
}

// Text reads well on white paper from this contrast on.
constexpr double kPaperContrast = 4.5;

bool readsOnWhite(QRgb color)
{
    return 1.05 / (luminance(color) + 0.05) >= kPaperContrast;
}

} // namespace

QRgb EditFieldGlobals::OnPaperColor(QRgb color)
{
    color &= 0xFFFFFF;
    if (readsOnWhite(color))
        return color;
    const int spread = std::max({qRed(color), qGreen(color), qBlue(color)}) -
                       std::min({qRed(color), qGreen(color), qBlue(color)});
    if (spread < 0x30)
        return 0x000000;
    // Scale the channels down together (the hue stays) to the lightest shade that reads well.
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 16; ++i) {
        const double mid = (lo + hi) / 2;
        const QRgb shade = opaque(qint64(qRed(color) * mid), qint64(qGreen(color) * mid), qint64(qBlue(color) * mid));
        (readsOnWhite(shade) ? lo : hi) = mid;
    }
    return opaque(qint64(qRed(color) * lo), qint64(qGreen(color) * lo), qint64(qBlue(color) * lo));
}

QRgb EditFieldGlobals::InvertColor(QRgb color)
{
    return opaque(255 - qRed(color), 255 - qGreen(color), 255 - qBlue(color));
}

TextPos EditFieldGlobals::LongestCommonPrefixIndex(const QString &a, const QString &b)
{
    const std::u32string x = CodePoints::toUtf32(a);
    const std::u32string y = CodePoints::toUtf32(b);
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        if (QChar::toCaseFolded(uint(x[i])) != QChar::toCaseFolded(uint(y[i])))
            return TextPos(i);
    }
    return TextPos(n);
}

std::shared_ptr<toolkit::Picture> EditFieldGlobals::loadMaskedPicture(const toolkit::Picture *p)
{
    if (!p)
        return nullptr;
    const int w = p->Width() / 2;
    const int h = p->Height();
    auto result = std::make_shared<toolkit::Picture>(w, h, 32);
    // The image half: the whole picture drawn at its size, of which the left half lands inside.
    result->graphics().DrawPicture(*p, 0, 0);
    // The mask half: the right half, from exactly half the width (16.5 for 33 pixels), scaled
    // into the new picture. The toolkit's integer source coordinates would round that, so the
    // mask's painter draws it.
    toolkit::Graphics &mask = result->Mask().graphics();
    mask.painter().drawImage(QRectF(0, 0, w, h), p->image(), QRectF(p->Width() / 2.0, 0, p->Width() / 2.0, h));
    return result;
}

std::shared_ptr<toolkit::Picture> EditFieldGlobals::resourcePicture(const QString &name)
{
    static QHash<QString, std::shared_ptr<toolkit::Picture>> loaded;
    if (const auto it = loaded.constFind(name); it != loaded.constEnd())
        return *it;
    initEditorResources();
    const QImage image(QStringLiteral(":/editor/") + name);
    std::shared_ptr<toolkit::Picture> picture = image.isNull() ? nullptr : std::make_shared<toolkit::Picture>(image);
    loaded.insert(name, picture);
    return picture;
}

std::shared_ptr<toolkit::Picture> EditFieldGlobals::BlockFoldedTrailImage()
{
    static std::shared_ptr<toolkit::Picture> mBlocktrailimage;
    if (!mBlocktrailimage)
        mBlocktrailimage = loadMaskedPicture(resourcePicture(QStringLiteral("blockFoldedTrailMarker.bmp")).get());
    return mBlocktrailimage;
}
