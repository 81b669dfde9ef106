/*
 * Two stateless calculations on 8-bit colour components: a weighted brightness and a vertical
 * blend computed once per row.
 */
#include "ui/extendCanvas.h"

#include <algorithm>
#include <cmath>

namespace extendCanvas {

int Brightness(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    const double r = rgb.red();
    const double g = rgb.green();
    const double b = rgb.blue();
    // Summed in this order: the truncation of the root depends on it (grey 7 gives 6).
    return int(std::sqrt(0.241 * (r * r) + 0.691 * (g * g) + 0.068 * (b * b)));
}

QImage CreateGradient(int width, int height, const QColor &top, const QColor &bottom)
{
    if (width < 1 || height < 1)
        return QImage();
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull()) // too large to allocate
        return picture;
    const QColor t0 = top.toRgb();
    const QColor t1 = bottom.toRgb();
    // Each share is cut before the sum, so a row can come out one darker than either end: 255 to
    // 255 at t = 0.5 gives 127 + 127 = 254.
    auto mix = [](int from, int to, double t) { return int(from * (1.0 - t)) + int(to * t); };
    for (int y = 0; y < height; ++y) {
        const double t = double(y) / double(height);
        const QRgb row = qRgb(mix(t0.red(), t1.red(), t), mix(t0.green(), t1.green(), t), mix(t0.blue(), t1.blue(), t));
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what allows this cast.
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        std::fill(line, line + width, row);
    }
    return picture;
}

} // namespace extendCanvas
