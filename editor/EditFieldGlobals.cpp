#include "EditFieldGlobals.h"

#include "CodePoints.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>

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
