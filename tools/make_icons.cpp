// Draws the glyphs of Quillbox's icon theme into ui/images/ (128 x 128 PNGs, black on a
// transparent ground; the theme tints them through their opacity), with QPainter, and the
// symbol bar's pop-up knob into viewer/images/ (a BMP: the knob in its left half, its mask in
// the right half).
// Build and run once (the pictures are kept in the repository):
//   g++ -std=c++20 -fPIC tools/make_icons.cpp -o /tmp/make_icons \
//       $(pkg-config --cflags --libs Qt6Gui) && QT_QPA_PLATFORM=offscreen /tmp/make_icons ui/images viewer/images
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

constexpr int kSide = 128;

void save(const QString &folder, const QString &name, const std::function<void(QPainter &)> &draw)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    draw(p);
    p.end();
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QPen pen(qreal width)
{
    return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A path with holes cut by the second path.
void fillWithHoles(QPainter &p, const QPainterPath &shape, const QPainterPath &holes)
{
    p.fillPath(shape.subtracted(holes), Qt::black);
}

} // namespace

// A calendar page: a frame whose top is its binding bar.
void calendarPage(QPainter &p)
{
    QPainterPath page;
    page.addRoundedRect(QRectF(8, 12, 112, 108), 10, 10);
    QPainterPath inner;
    inner.addRect(QRectF(20, 44, 88, 64));
    fillWithHoles(p, page, inner);
}

// The field-type shapes: each must still read at 11 x 11 pixels, where the symbol bar and the
// field lists show them, so they are bold and have few parts.
void saveFieldTypeShapes(const QString &out)
{
    // A calculation: an equals sign.
    save(out, "typeCalculation", [](QPainter &p) {
        p.fillRect(QRectF(14, 34, 100, 22), Qt::black);
        p.fillRect(QRectF(14, 72, 100, 22), Qt::black);
    });

    // A summary: a capital sigma.
    save(out, "typeSummary", [](QPainter &p) {
        const QPolygonF sigma({{16, 8}, {112, 8}, {112, 30}, {48, 30}, {82, 64}, {48, 98}, {112, 98}, {112, 120},
                               {16, 120}, {16, 102}, {54, 64}, {16, 26}});
        p.drawPolygon(sigma);
    });

    // A container: a framed picture of a mountain.
    save(out, "dataContainer", [](QPainter &p) {
        QPainterPath frame;
        frame.addRect(QRectF(6, 14, 116, 100));
        QPainterPath inner;
        inner.addRect(QRectF(20, 28, 88, 72));
        fillWithHoles(p, frame, inner);
        QPolygonF mountain;
        mountain << QPointF(20, 100) << QPointF(58, 48) << QPointF(80, 76) << QPointF(92, 62) << QPointF(108, 84)
                 << QPointF(108, 100);
        p.drawPolygon(mountain);
    });

    // A date: a calendar page with its binding bar and days.
    save(out, "dataDate", [](QPainter &p) {
        calendarPage(p);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.fillRect(QRectF(28 + c * 28, 52 + r * 28, 16, 16), Qt::black);
    });

    // A number: a hash sign.
    save(out, "dataNumber", [](QPainter &p) {
        p.fillRect(QRectF(34, 8, 20, 112), Qt::black);
        p.fillRect(QRectF(74, 8, 20, 112), Qt::black);
        p.fillRect(QRectF(8, 34, 112, 20), Qt::black);
        p.fillRect(QRectF(8, 74, 112, 20), Qt::black);
    });

    // Text: a capital T.
    save(out, "dataText", [](QPainter &p) {
        p.fillRect(QRectF(10, 10, 108, 26), Qt::black);
        p.fillRect(QRectF(51, 10, 26, 108), Qt::black);
    });

    // A time: a clock.
    save(out, "dataTime", [](QPainter &p) {
        QPainterPath ring;
        ring.addEllipse(QRectF(4, 4, 120, 120));
        QPainterPath face;
        face.addEllipse(QRectF(20, 20, 88, 88));
        fillWithHoles(p, ring, face);
        p.setPen(pen(16));
        p.drawLine(QPointF(64, 64), QPointF(64, 30));
        p.drawLine(QPointF(64, 64), QPointF(90, 78));
    });

    // A timestamp: a calendar page with a clock's hands on it.
    save(out, "dataTimestamp", [](QPainter &p) {
        calendarPage(p);
        p.setPen(pen(14));
        p.drawLine(QPointF(64, 78), QPointF(64, 54));
        p.drawLine(QPointF(64, 78), QPointF(86, 90));
    });
}

// The symbol bar's knob: two small triangles, up and down, as the desktop marks a pop-up
// menu; 7 x 9 pixels, the grey knob on the left, its mask (black shows it) on the right.
void saveKnob(const QString &out)
{
    const int w = 7, h = 9;
    QImage image(2 * w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(0, 0, w, h), QColor(0x44, 0x44, 0x44));
    p.setBrush(Qt::black);
    for (int half = 0; half < 2; ++half) {
        // Row by row, so each triangle has exact pixel edges: 1, 3, 5, 7 pixels wide.
        for (int row = 0; row < 4; ++row) {
            const int y = half == 0 ? row : h - 1 - row;
            p.fillRect(QRect(w + 3 - row, y, 2 * row + 1, 1), Qt::black);
        }
    }
    p.end();
    image.save(QDir(out).filePath(QStringLiteral("knobImage.bmp")), "BMP");
}

// The script list's marks: a folder (a script group), a page of lines (a script) and a key (a
// script that runs with full access privileges); drawn at 16 x 16 and 18 x 20 points.
void saveScriptListShapes(const QString &out)
{
    save(out, "scriptFolderIcon", [](QPainter &p) {
        QPainterPath folder;
        folder.moveTo(6, 22);
        folder.lineTo(48, 22);
        folder.lineTo(60, 36);
        folder.lineTo(122, 36);
        folder.lineTo(122, 110);
        folder.lineTo(6, 110);
        folder.closeSubpath();
        QPainterPath inner;
        inner.addRect(QRectF(18, 50, 92, 48));
        fillWithHoles(p, folder, inner);
    });
    save(out, "scriptSourceIcon", [](QPainter &p) {
        QPainterPath page;
        page.addRoundedRect(QRectF(18, 6, 92, 116), 10, 10);
        QPainterPath inner;
        inner.addRect(QRectF(30, 18, 68, 92));
        fillWithHoles(p, page, inner);
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(40, 32 + i * 20, i % 2 ? 36 : 48, 9), Qt::black);
    });
    save(out, "fullAccessIcon", [](QPainter &p) {
        QPainterPath ring;
        ring.addEllipse(QPointF(64, 36), 30, 30);
        QPainterPath hole;
        hole.addEllipse(QPointF(64, 36), 12, 12);
        fillWithHoles(p, ring, hole);
        p.fillRect(QRectF(56, 60, 16, 62), Qt::black);
        p.fillRect(QRectF(72, 94, 18, 12), Qt::black);
        p.fillRect(QRectF(72, 110, 12, 12), Qt::black);
    });
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString knobOut = argc > 2 ? QString::fromLocal8Bit(argv[2]) : out;
    QDir().mkpath(out);
    QDir().mkpath(knobOut);
    saveFieldTypeShapes(out);
    saveScriptListShapes(out);
    saveKnob(knobOut);

    // Fields: an entry field with a text caret in it.
    save(out, "iconXMFD", [](QPainter &p) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(6, 30, 116, 68), 14, 14);
        QPainterPath inner;
        inner.addRoundedRect(QRectF(18, 42, 92, 44), 6, 6);
        fillWithHoles(p, frame, inner);
        p.fillRect(QRectF(30, 50, 10, 28), Qt::black);
        p.fillRect(QRectF(24, 48, 22, 6), Qt::black);
        p.fillRect(QRectF(24, 74, 22, 6), Qt::black);
    });

    // Custom functions: f(x).
    save(out, "iconXMFN", [](QPainter &p) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(92);
        font.setBold(true);
        font.setItalic(true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, kSide, kSide), Qt::AlignCenter, QStringLiteral("fx"));
    });

    // Layout objects: a square and a circle overlapping.
    save(out, "iconXML2", [](QPainter &p) {
        QPainterPath square;
        square.addRoundedRect(QRectF(8, 8, 70, 70), 8, 8);
        QPainterPath innerSquare;
        innerSquare.addRoundedRect(QRectF(20, 20, 46, 46), 3, 3);
        fillWithHoles(p, square, innerSquare);
        QPainterPath circle;
        circle.addEllipse(QRectF(48, 48, 74, 74));
        p.fillPath(circle, Qt::black);
    });

    // Custom menus: a menu with a title bar and three items.
    save(out, "iconXMME", [](QPainter &p) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(14, 8, 100, 112), 12, 12);
        QPainterPath inner;
        inner.addRect(QRectF(25, 36, 78, 73));
        fillWithHoles(p, frame, inner);
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(34, 46 + i * 20, 60 - i * 12, 10), Qt::black);
    });

    // Scripts: a page with a folded corner and lines of text.
    save(out, "iconXMSC", [](QPainter &p) {
        QPainterPath page;
        page.moveTo(18, 6);
        page.lineTo(82, 6);
        page.lineTo(110, 34);
        page.lineTo(110, 122);
        page.lineTo(18, 122);
        page.closeSubpath();
        QPainterPath inner;
        inner.moveTo(29, 17);
        inner.lineTo(74, 17);
        inner.lineTo(74, 42);
        inner.lineTo(99, 42);
        inner.lineTo(99, 111);
        inner.lineTo(29, 111);
        inner.closeSubpath();
        fillWithHoles(p, page, inner);
        p.fillRect(QRectF(40, 56, 48, 8), Qt::black);
        p.fillRect(QRectF(48, 72, 40, 8), Qt::black);
        p.fillRect(QRectF(48, 88, 30, 8), Qt::black);
    });

    // Script steps: indented step lines, each with its marker.
    save(out, "iconXMSS", [](QPainter &p) {
        const int indents[] = {0, 22, 22, 0};
        for (int i = 0; i < 4; ++i) {
            const qreal y = 14 + i * 28;
            p.drawEllipse(QRectF(8 + indents[i], y, 16, 16));
            p.fillRect(QRectF(32 + indents[i], y + 3, 88 - indents[i], 10), Qt::black);
        }
    });

    // Tables: a grid with a filled header row.
    save(out, "iconXMTB", [](QPainter &p) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(6, 14, 116, 100), 10, 10);
        QPainterPath cells;
        const qreal colX[] = {16, 50, 88};
        const qreal colW[] = {28, 32, 24};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                cells.addRect(QRectF(colX[c], 42 + r * 24, colW[c], 18));
        fillWithHoles(p, frame, cells);
    });

    // Themes: a painter's palette.
    save(out, "iconXMTH", [](QPainter &p) {
        QPainterPath palette;
        palette.addEllipse(QRectF(6, 14, 116, 100));
        QPainterPath holes;
        holes.addEllipse(QRectF(70, 70, 26, 26));
        holes.addEllipse(QRectF(28, 40, 18, 18));
        holes.addEllipse(QRectF(56, 28, 18, 18));
        holes.addEllipse(QRectF(86, 40, 18, 18));
        holes.addEllipse(QRectF(26, 70, 18, 18));
        fillWithHoles(p, palette, holes);
    });

    // Value lists: three rows, each a bullet and its value.
    save(out, "iconXMVL", [](QPainter &p) {
        for (int i = 0; i < 3; ++i) {
            const qreal y = 18 + i * 36;
            p.fillRect(QRectF(8, y, 22, 22), Qt::black);
            p.fillRect(QRectF(42, y + 5, 78, 12), Qt::black);
        }
    });

    // Favourites: a five-pointed star.
    save(out, "iconFavorites", [](QPainter &p) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal radius = (i % 2 == 0) ? 62 : 25;
            const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
            star << QPointF(64 + radius * qCos(angle), 68 + radius * qSin(angle));
        }
        p.drawPolygon(star);
    });

    // Time smart folders: a clock.
    save(out, "iconSmartFolderTime", [](QPainter &p) {
        QPainterPath ring;
        ring.addEllipse(QRectF(6, 6, 116, 116));
        QPainterPath face;
        face.addEllipse(QRectF(20, 20, 88, 88));
        fillWithHoles(p, ring, face);
        p.setPen(pen(12));
        p.drawLine(QPointF(64, 64), QPointF(64, 32));
        p.drawLine(QPointF(64, 64), QPointF(88, 76));
    });

    // The clip that is open: a triangle pointing at the row.
    save(out, "iconSelectedClip", [](QPainter &p) {
        QPolygonF arrow;
        arrow << QPointF(22, 10) << QPointF(116, 64) << QPointF(22, 118);
        p.setPen(pen(14));
        p.drawPolygon(arrow);
    });

    // Folders: a folder with its tab, the front flap set off by a thin gap.
    save(out, "SideBarGenericFolder", [](QPainter &p) {
        QPainterPath back;
        back.moveTo(6, 30);
        back.lineTo(6, 18);
        back.quadTo(6, 12, 12, 12);
        back.lineTo(44, 12);
        back.lineTo(54, 24);
        back.lineTo(116, 24);
        back.quadTo(122, 24, 122, 30);
        back.lineTo(122, 108);
        back.quadTo(122, 116, 114, 116);
        back.lineTo(14, 116);
        back.quadTo(6, 116, 6, 108);
        back.closeSubpath();
        QPainterPath gap;
        gap.addRect(QRectF(6, 38, 116, 6));
        fillWithHoles(p, back, gap);
    });

    // The alias badge: a white tile with a curved arrow, in the lower left of its square,
    // where it lies over the icon it marks.
    save(out, "AliasBadgeIcon", [](QPainter &p) {
        const QRectF tile(3, 70, 44, 44);
        p.setPen(QPen(QColor(60, 60, 60), 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(tile, 9, 9);
        const qreal m = 11;
        QPainterPath arrow;
        arrow.moveTo(tile.left() + m, tile.bottom() - m);
        arrow.quadTo(tile.left() + m, tile.top() + m, tile.right() - m, tile.top() + m);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(5));
        p.drawPath(arrow);
        const QPointF tip(tile.right() - m, tile.top() + m);
        p.drawLine(tip, tip + QPointF(-10, -8));
        p.drawLine(tip, tip + QPointF(-10, 8));
    });
    return 0;
}
