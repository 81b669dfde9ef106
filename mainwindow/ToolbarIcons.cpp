/*
 * Paints small monochrome glyphs from vector strokes and turns them into tinted icons, each with a
 * normal and a dimmed picture. templateIcon answers from a cache when it can; otherwise it has
 * drawGlyph paint black shapes on a transparent pixmap and then recolours whatever was painted.
 * The name alone picks the shape, while side, colour and screen ratio affect only the rendering.
 * Pixmaps and the shared cache tie the calls to the GUI thread.
 */
#include "mainwindow/ToolbarIcons.h"

#include "ui/UITheme.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace ToolbarIcons {

namespace {

// Each glyph is drawn in a 16 x 16 box; the painter is scaled to the requested side.
void drawGlyph(QPainter &p, const QString &name)
{
    // The default stroke, in units of the 16-unit box; branches that need a finer or bolder line
    // set their own pen.
    QPen pen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == QLatin1String("GoLeftTemplate") || name == QLatin1String("GoRightTemplate")) {
        QPainterPath chevron;
        chevron.moveTo(10.5, 2.5);
        chevron.lineTo(4.5, 8);
        chevron.lineTo(10.5, 13.5);
        // The right arrow is the left one mirrored by x = 16 - x: the tip moves from 4.5 to 11.5,
        // the open ends from 10.5 to 5.5.
        if (name == QLatin1String("GoRightTemplate"))
            chevron = QTransform(-1, 0, 0, 1, 16, 0).map(chevron);
        p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevron);
    } else if (name.startsWith(QLatin1String("toolbarGet")) || name.startsWith(QLatin1String("toolbarSet"))) {
        // A tray with an arrow going in (Get) or coming out (Set).
        QPainterPath tray;
        tray.moveTo(2, 9.5);
        tray.lineTo(2, 14);
        tray.lineTo(14, 14);
        tray.lineTo(14, 9.5);
        p.drawPath(tray);
        const bool get = name.startsWith(QLatin1String("toolbarGet"));
        const bool autoPaste = name.startsWith(QLatin1String("toolbarSetAuto"));
        // With a bolt to fit in, the arrow moves two units left: its head then ends at 9.5, clear
        // of the bolt's left edge at 10.5.
        const double x = autoPaste ? 6 : 8;
        p.drawLine(QPointF(x, 1.5), QPointF(x, 10.5));
        QPainterPath head;
        // The tip sits on one end of the shaft: at 10.5, below the tray's rim, for Get, and at
        // 1.5, the top, for Set.
        if (get) {
            head.moveTo(x - 3.5, 7);
            head.lineTo(x, 10.5);
            head.lineTo(x + 3.5, 7);
        } else {
            head.moveTo(x - 3.5, 5);
            head.lineTo(x, 1.5);
            head.lineTo(x + 3.5, 5);
        }
        p.drawPath(head);
        if (autoPaste) {
            // A small bolt beside the arrow: pasted on into FileMaker.
            QPainterPath bolt;
            bolt.moveTo(13, 1.5);
            bolt.lineTo(10.5, 6.5);
            bolt.lineTo(13, 6.5);
            bolt.lineTo(10.5, 11);
            p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(bolt);
        }
    } else if (name.startsWith(QLatin1String("toolbarHistory")) || name == QLatin1String("iconHistory1")) {
        // A clock face.
        p.drawEllipse(QRectF(1.75, 1.75, 12.5, 12.5));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    } else if (name == QLatin1String("toolbarLeftPane") || name == QLatin1String("toolbarRightPane")) {
        // A window with its side column filled.
        p.setPen(QPen(Qt::black, 1.2));
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
        // Both columns share the frame's outer edges: the left one runs from 1.5 to 6, the right
        // one from 10 to 14.5.
        const QRectF column = name == QLatin1String("toolbarLeftPane") ? QRectF(1.5, 2.5, 4.5, 11) : QRectF(10, 2.5, 4.5, 11);
        p.setBrush(Qt::black);
        p.drawRect(column);
    } else if (name == QLatin1String("iconGeneralPrefs")) {
        // A cog: eight teeth round a ring.
        for (int tooth = 0; tooth < 8; ++tooth) {
            // Teeth stand 45 degrees apart and reach from the ring's radius 5 out to 7; tooth 0
            // runs from (13, 8) to (15, 8).
            const double angle = tooth * M_PI / 4;
            p.drawLine(QPointF(8 + 5 * std::cos(angle), 8 + 5 * std::sin(angle)),
                       QPointF(8 + 7 * std::cos(angle), 8 + 7 * std::sin(angle)));
        }
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
    } else if (name == QLatin1String("iconEditor")) {
        // A page of lines with a pencil across its corner.
        p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawRect(QRectF(2.5, 1.5, 9, 13));
        for (const double y : {4.5, 7.0, 9.5})
            p.drawLine(QPointF(4.5, y), QPointF(9.5, y));
        p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(14.5, 6.5), QPointF(8.5, 12.5));
    } else if (name == QLatin1String("iconNotifications")) {
        // A bell.
        QPainterPath bell;
        bell.moveTo(3, 12);
        bell.cubicTo(4.5, 10.5, 4, 8, 4, 6.5);
        bell.cubicTo(4, 2, 12, 2, 12, 6.5);
        bell.cubicTo(12, 8, 11.5, 10.5, 13, 12);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawLine(QPointF(8, 1.5), QPointF(8, 2.8));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so
        // this is the lower half of the ellipse: the clapper.
        p.drawArc(QRectF(6.5, 12, 3, 2.5), 180 * 16, 180 * 16);
    } else if (name == QLatin1String("iconUpdates")) {
        // Two arrows round a circle.
        const QRectF ring(2.5, 2.5, 11, 11);
        // The arcs cover 20 to 160 and 200 to 340 degrees, which leaves a gap of 40 degrees at
        // either side for the arrow heads.
        p.drawArc(ring, 20 * 16, 140 * 16);
        p.drawArc(ring, 200 * 16, 140 * 16);
        QPainterPath heads;
        heads.moveTo(13.3, 3.3);
        heads.lineTo(13.4, 6.6);
        heads.lineTo(10.2, 6.2);
        // The first head turned half round the centre (8, 8): 13.3, 3.3 becomes 2.7, 12.7. Change
        // both together.
        heads.moveTo(2.7, 12.7);
        heads.lineTo(2.6, 9.4);
        heads.lineTo(5.8, 9.8);
        p.drawPath(heads);
    } else if (name == QLatin1String("iconAdvanced")) {
        // Three sliders.
        p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap));
        const double knobs[] = {5, 10.5, 7};
        for (int row = 0; row < 3; ++row) {
            const double y = 3.5 + row * 4.5;
            p.drawLine(QPointF(2, y), QPointF(14, y));
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(knobs[row], y), 1.8, 1.8);
            p.setBrush(Qt::NoBrush);
        }
    }
}

} // namespace

// An unknown name still yields an icon that is not null, holding two transparent pictures, so
// callers cannot detect it with isNull.
QIcon templateIcon(const QString &name, int side, const QColor &colour)
{
    const qreal ratio = UITheme::ScalingFactor(); // the program's one measure of the screen
    // Drawn once per look: every input of the picture is in the key.
    static QHash<QString, QIcon> cache;
    // With the ratio in the key, a changed screen scale gets a fresh picture instead of a
    // stretched old one.
    const QString key = name + QLatin1Char('/') + QString::number(side) + QLatin1Char('/') + colour.name(QColor::HexArgb)
        + QLatin1Char('/') + QString::number(ratio);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QIcon icon;
    // Disabled is the same glyph at alpha 90 of 255, about 35 percent.
    for (const auto &[mode, alpha] : {std::pair{QIcon::Normal, 255}, std::pair{QIcon::Disabled, 90}}) {
        // The size is in device pixels: 16 points at ratio 1.5 make 24 pixels. Setting the ratio
        // on the pixmap lets the painter go on working in points.
        QPixmap pixmap(QSize(side, side) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 16.0, side / 16.0);
        drawGlyph(p, name);
        // The glyph is the mask; the colour shows through it.
        p.resetTransform();
        // SourceIn keeps the fill only where the glyph has alpha, in proportion to it, so the
        // smoothed edges stay soft. The fill is measured in points, hence the reset of the glyph's
        // scale before it.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor c = colour;
        // Replaces any alpha the given colour had.
        c.setAlpha(alpha);
        p.fillRect(QRect(0, 0, side, side), c);
        // The painter has to release the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap, mode);
    }
    cache.insert(key, icon);
    return icon;
}

} // namespace ToolbarIcons
