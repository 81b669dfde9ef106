/*
 * Merges two images by taking, at each pixel, one of the two source pixels whole; the Picture
 * version runs the QImage version on both composed images.
 */
#include "toolkit/PictureCombine.h"

#include <algorithm>

namespace toolkit {

namespace {

int smallestComponent(QRgb pixel)
{
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
}

} // namespace

QImage CombineDarker(const QImage &first, const QImage &second)
{
    const int width = std::min(first.width(), second.width());
    const int height = std::min(first.height(), second.height());
    // The rows below are read as QRgb, so both need 32-bit pixels.
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    QImage result(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        // First (200, 90, 200) against second (128, 128, 128) compares 90 with 128 and keeps the
        // first; a tie takes the second.
        for (int x = 0; x < width; ++x)
            out[x] = smallestComponent(rowA[x]) >= smallestComponent(rowB[x]) ? rowB[x] : rowA[x];
    }
    return result;
}

PicturePtr CombineDarker(const Picture &first, const Picture &second)
{
    return std::make_shared<Picture>(CombineDarker(first.image(), second.image()));
}

} // namespace toolkit
