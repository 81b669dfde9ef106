/*
 * Draws the glyph on a grid of 12 units a side, eight pixels to the point, then shrinks it
 * smoothly to the requested size.
 */
#include "platform/SystemImages.h"

#include <QPainter>

namespace platform {

QImage stopProgressImage(const QColor &colour, int points, int scale)
{
    const int s = 8; // drawn large, scaled down smoothly
    // With points 12 a unit is 8 pixels and the canvas 96 x 96; scale 2 returns 24 x 24.
    const double unit = double(points) / 12.0 * s;
    QImage image(points * s, points * s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(6.0 * unit, 6.0 * unit), 5.5 * unit, 5.5 * unit);
    // Clear erases what the strokes cover, so the pen's black never shows.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, 1.5 * unit, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.0 * unit, 4.0 * unit), QPointF(8.0 * unit, 8.0 * unit));
    p.drawLine(QPointF(8.0 * unit, 4.0 * unit), QPointF(4.0 * unit, 8.0 * unit));
    p.end();
    return image.scaled(points * scale, points * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace platform
