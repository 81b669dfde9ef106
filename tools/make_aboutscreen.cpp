// Draws the About window's picture, app/aboutscreen.png (600 x 400), with QPainter.
// Build and run once (the PNG is kept in the repository):
//   g++ -std=c++20 -fPIC tools/make_aboutscreen.cpp -o /tmp/make_aboutscreen \
//       $(pkg-config --cflags --libs Qt6Gui) && QT_QPA_PLATFORM=offscreen /tmp/make_aboutscreen app/aboutscreen.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("aboutscreen.png");
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF6, 0xF6, 0xF6));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The banner: deep ink blue into teal, with a soft light in the upper left.
    const QRectF banner(0, 0, 600, 196);
    QLinearGradient ink(banner.topLeft(), banner.bottomRight());
    ink.setColorAt(0.0, QColor(0x1B, 0x2A, 0x4A));
    ink.setColorAt(1.0, QColor(0x1F, 0x6F, 0x78));
    p.fillRect(banner, ink);
    QRadialGradient glow(QPointF(150, 40), 260);
    glow.setColorAt(0.0, QColor(255, 255, 255, 46));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(banner, glow);

    // A quill: a curved vane with a spine, leaning to the right.
    p.save();
    p.translate(118, 100);
    p.rotate(-32);
    QPainterPath vane;
    vane.moveTo(0, -70);
    vane.cubicTo(34, -46, 30, 20, 4, 62);
    vane.lineTo(-4, 62);
    vane.cubicTo(-26, 22, -30, -40, 0, -70);
    QLinearGradient feather(QPointF(-30, -70), QPointF(30, 62));
    feather.setColorAt(0.0, QColor(255, 255, 255, 240));
    feather.setColorAt(1.0, QColor(214, 236, 240, 220));
    p.fillPath(vane, feather);
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x63), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -60), QPointF(0, 84));
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x63, 120), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 7; ++i) {
        const double y = -44 + i * 14;
        p.drawLine(QPointF(0, y), QPointF(14 - i, y - 10));
        p.drawLine(QPointF(0, y), QPointF(-14 + i, y - 10));
    }
    p.restore();

    // The word mark.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(50);
    title.setWeight(QFont::Light);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(196, 56, 380, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillbox"));
    QFont six = title;
    six.setWeight(QFont::DemiBold);
    p.setFont(six);
    p.setPen(QColor(0x9F, 0xE3, 0xE0));
    const int wordWidth = QFontMetrics(title).horizontalAdvance(QStringLiteral("Quillbox "));
    p.drawText(QRectF(196 + wordWidth, 56, 100, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("6"));
    QFont tag(QStringLiteral("DejaVu Sans"));
    tag.setPixelSize(14);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(tag);
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRectF(199, 118, 380, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORVENNA"));

    // A thin line where the banner meets the text area.
    p.fillRect(QRectF(0, 196, 600, 2), QColor(0x1F, 0x6F, 0x78, 90));
    p.end();
    return image.save(out) ? 0 : 1;
}
