/*
 * Holds an image whose transparency can come from an alpha channel, a grey mask picture or white
 * taken as clear, and composes these on demand. In a mask, black is opaque and white is clear.
 * Mask changes work on the stored pixels; image() merges them into a cached copy, which Pixel and
 * CopyMask read through it. Version counts tell image() when that copy is out of date, so code
 * that replaces m_image has to raise m_version.
 */
#include "toolkit/Picture.h"

#include <QPainter>
#include <algorithm>

namespace toolkit {

namespace {

// A premultiplied pixel scaled by alpha / 255, each channel rounded to nearest as QPainter's
// raster engine rounds it.
QRgb scaledByAlpha(QRgb pixel, uint alpha)
{
    if (alpha == 255)
        return pixel;
    if (alpha == 0)
        return 0;
    // Two channels are worked at once, each in 16 bits of its own; the largest sum, 65025 + 254 +
    // 128, stays below 65536, so nothing carries into the neighbour. A channel of 200 at alpha 128
    // gives 25600 + 100 + 128 = 25828, whose high byte is 100.
    quint32 redBlue = (pixel & 0x00FF00FFu) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    quint32 alphaGreen = ((pixel >> 8) & 0x00FF00FFu) * alpha;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

} // namespace

Picture::Picture(int width, int height, int depth)
    : m_depth(depth > 0 ? depth : 32)
    , m_image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

Picture::Picture(int width, int height)
    : m_alpha(true)
    , m_image(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied)
{
    m_image.fill(Qt::transparent);
}

Picture::Picture(const QImage &image)
    : m_alpha(image.hasAlphaChannel())
    , m_image(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32))
{
}

Picture::~Picture() = default;

Graphics &Picture::graphics()
{
    if (!m_graphics)
        m_graphics = Graphics::forImage(&m_image, &m_version);
    return *m_graphics;
}

void Picture::finishDrawing() const
{
    if (m_graphics)
        m_graphics->finishDrawing();
}

Picture &Picture::Mask()
{
    if (m_mask)
        return *m_mask;
    finishDrawing();
    // A new mask starts white, which the merge in image() reads as fully clear.
    m_mask = std::make_unique<Picture>(Width(), Height(), 32);
    if (m_alpha) {
        // The alpha channel becomes the mask, and the colours opaque.
        QImage &grey = m_mask->m_image;
        QImage colours(m_image.size(), QImage::Format_RGB32);
        for (int y = 0; y < m_image.height(); ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
            auto *outColour = reinterpret_cast<QRgb *>(colours.scanLine(y));
            auto *outGrey = reinterpret_cast<QRgb *>(grey.scanLine(y));
            for (int x = 0; x < m_image.width(); ++x) {
                const QRgb straight = qUnpremultiply(in[x]);
                // Alpha 64 becomes grey 191, and image() turns it back with 255 - 191 = 64.
                const int g = 255 - qAlpha(straight);
                outColour[x] = straight | 0xFF000000u;
                outGrey[x] = qRgb(g, g, g);
            }
        }
        m_image = colours;
        // The alpha now lives in the mask alone; kept in both places it would be applied twice.
        m_alpha = false;
        ++m_version;
    }
    return *m_mask;
}

void Picture::ApplyMask(const Picture &mask)
{
    Picture &own = Mask();
    own.finishDrawing();
    QImage source = mask.image().convertToFormat(QImage::Format_RGB32);
    // The merge in image() walks both images by the picture's size, so a smaller mask left
    // unscaled would be read past its end.
    if (source.size() != own.m_image.size())
        source = source.scaled(own.m_image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    own.m_image = source;
    ++own.m_version;
}

PicturePtr Picture::CopyMask() const
{
    auto out = std::make_shared<Picture>(Width(), Height(), 32);
    const QImage pixels = image();
    QImage &grey = out->m_image;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        auto *outGrey = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int g = 255 - qAlpha(in[x]);
            outGrey[x] = qRgb(g, g, g);
        }
    }
    return out;
}

void Picture::setTransparent(int mode)
{
    m_transparent = mode;
    // The mode is not part of the cache test in image(), so the stored version is set to a value
    // the count does not reach in practice, which makes the next call compose anew.
    m_composedVersion = ~quint64(0);
}

QImage Picture::image() const
{
    finishDrawing();
    if (!composed())
        return m_image;
    if (m_mask)
        m_mask->finishDrawing();
    const quint64 maskVersion = m_mask ? m_mask->m_version : 0;
    if (m_composedVersion == m_version && m_composedMaskVersion == maskVersion && !m_composed.isNull())
        return m_composed;

    QImage out = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Runs before the mask is applied: white under a mask alpha of 128 would already be 0x80808080
    // and no longer match. Only pure opaque white is cleared; 0xFFFEFFFF stays.
    if (m_transparent == 1) {
        for (int y = 0; y < out.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu && qAlpha(line[x]) == 255)
                    line[x] = 0;
            }
        }
    }
    if (m_mask) {
        // The mask's greys become alpha: each premultiplied pixel is scaled by it, rounded as
        // the raster engine's DestinationIn rounds, in one pass over both images.
        const QImage &grey = m_mask->m_image;
        for (int y = 0; y < out.height(); ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(grey.constScanLine(y));
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                line[x] = scaledByAlpha(line[x], 255 - qGray(in[x]));
        }
    }
    m_composed = out;
    m_composedVersion = m_version;
    m_composedMaskVersion = maskVersion;
    return m_composed;
}

QColor Picture::Pixel(int x, int y) const
{
    const QImage pixels = image();
    if (!pixels.rect().contains(x, y))
        return {};
    // The pixels may be premultiplied: half-clear white is stored as 0x80808080 and has to be
    // divided back to white with alpha 128.
    return QColor::fromRgba(qUnpremultiply(pixels.pixel(x, y)));
}

} // namespace toolkit
