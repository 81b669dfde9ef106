// Draws the icons the desktop shows for Quillbox into packaging/icons/hicolor/: the program's icon
// (apps/quillbox.png: the About window's quill on its ink-blue ground) and one document icon per
// clip file type (mimetypes/application-x-quillbox-*.png: a page with the clip list's glyph of
// the type, in the clip list's orange), each at the sizes of the hicolor theme's folders.
// Build and run once (the pictures are kept in the repository):
//   g++ -std=c++20 -fPIC tools/make_desktop_icons.cpp -o /tmp/make_desktop_icons \
//       $(pkg-config --cflags --libs Qt6Gui) && QT_QPA_PLATFORM=offscreen /tmp/make_desktop_icons ui/images packaging/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kAppSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kDocumentSizes[] = {16, 32, 48, 64, 128};

// The MIME types of the clip files (packaging/quillbox-clips.xml) and the glyph of each.
struct DocumentType {
    const char *mimeType;
    const char *glyph;
};
constexpr DocumentType kDocumentTypes[] = {
    {"application-x-quillbox-layout-object", "iconXML2"},
    {"application-x-quillbox-field", "iconXMFD"},
    {"application-x-quillbox-table", "iconXMTB"},
    {"application-x-quillbox-script", "iconXMSC"},
    {"application-x-quillbox-script-step", "iconXMSS"},
    {"application-x-quillbox3-custom-function", "iconXMFN"},
    {"application-x-quillbox-custom-function", "iconXMFN"},
    {"application-x-quillbox-layout-elements", "iconXML2"},
    {"application-x-quillbox-value-list", "iconXMVL"},
    {"application-x-quillbox-themes", "iconXMTH"},
    {"application-x-quillbox-menu-set", "iconXMME"},
    {"application-x-quillbox-menu", "iconXMME"},
};

const QColor kInk(0x1B, 0x2A, 0x4A);
const QColor kTeal(0x1F, 0x6F, 0x78);
const QColor kSpine(0x1F, 0x4E, 0x63);
const QColor kClipListOrange(0xE3, 0x77, 0x23);

QImage blank(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool save(const QImage &image, const QString &folder, const QString &name)
{
    if (!QDir().mkpath(folder) || !image.save(QDir(folder).filePath(name))) {
        std::fprintf(stderr, "cannot write %s/%s\n", qPrintable(folder), qPrintable(name));
        return false;
    }
    return true;
}

// The program's icon: a rounded square of the About window's banner with its quill, drawn on a
// 128-unit square and scaled to the side.
QImage appIcon(int side)
{
    QImage image = blank(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 128.0, side / 128.0);

    const QRectF tile(4, 4, 120, 120);
    QPainterPath rounded;
    rounded.addRoundedRect(tile, 26, 26);
    QLinearGradient ink(tile.topLeft(), tile.bottomRight());
    ink.setColorAt(0.0, kInk);
    ink.setColorAt(1.0, kTeal);
    p.fillPath(rounded, ink);
    QRadialGradient glow(QPointF(36, 24), 110);
    glow.setColorAt(0.0, QColor(255, 255, 255, 56));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(rounded, glow);

    // The quill, leaning to the right; at the small sizes its spine alone would vanish, so it
    // is drawn broader there.
    const bool small = side < 32;
    p.translate(62, 62);
    p.rotate(32);
    QPainterPath vane;
    vane.moveTo(0, -50);
    vane.cubicTo(26, -32, 24, 16, 4, 44);
    vane.lineTo(-4, 44);
    vane.cubicTo(-22, 16, -24, -28, 0, -50);
    QLinearGradient feather(QPointF(-24, -50), QPointF(24, 44));
    feather.setColorAt(0.0, QColor(255, 255, 255, 250));
    feather.setColorAt(1.0, QColor(214, 236, 240, 235));
    p.fillPath(vane, feather);
    p.setPen(QPen(kSpine, small ? 6.0 : 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -42), QPointF(0, 58));
    if (!small) {
        p.setPen(QPen(QColor(kSpine.red(), kSpine.green(), kSpine.blue(), 120), side < 64 ? 2.4 : 1.6,
                      Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 6; ++i) {
            const double y = -30 + i * 12;
            p.drawLine(QPointF(0, y), QPointF(11 - i, y - 8));
            p.drawLine(QPointF(0, y), QPointF(-11 + i, y - 8));
        }
    }
    p.end();
    return image;
}

// The glyph (black on transparent, its opacity the shape) in the colour, side x side.
QImage tinted(const QImage &glyph, int side, const QColor &colour)
{
    QImage image = glyph.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    p.end();
    return image;
}

// A clip file's icon: a white page with its corner folded, the type's glyph on it.
QImage documentIcon(int side, const QImage &glyph)
{
    QImage image = blank(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = side / 128.0;
    const double left = 18 * u, top = 6 * u, right = 110 * u, bottom = 122 * u, fold = 28 * u;
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    const double line = qMax(1.0, 3 * u);
    p.setPen(QPen(QColor(0x9A, 0xA3, 0xAE), line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(0xFD, 0xFD, 0xFD));
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    corner.closeSubpath();
    p.setBrush(QColor(0xDD, 0xE2, 0xE8));
    p.drawPath(corner);
    const int glyphSide = qMax(8, int(58 * u + 0.5));
    const QImage mark = tinted(glyph, glyphSide, kClipListOrange);
    p.drawImage(QPointF(std::round((left + right - glyphSide) / 2), std::round(top + (bottom - top - glyphSide) / 2 + 8 * u)),
                mark);
    p.end();
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <glyph folder (ui/images)> <icons folder (packaging/icons)>\n", argv[0]);
        return 2;
    }
    const QDir glyphs(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/hicolor"));
    bool ok = true;
    for (const int side : kAppSizes)
        ok &= save(appIcon(side), out.filePath(QStringLiteral("%1x%1/apps").arg(side)), QStringLiteral("quillbox.png"));
    for (const DocumentType &type : kDocumentTypes) {
        const QImage glyph(glyphs.filePath(QLatin1String(type.glyph) + QStringLiteral(".png")));
        if (glyph.isNull()) {
            std::fprintf(stderr, "no glyph %s in %s\n", type.glyph, argv[1]);
            return 1;
        }
        for (const int side : kDocumentSizes)
            ok &= save(documentIcon(side, glyph), out.filePath(QStringLiteral("%1x%1/mimetypes").arg(side)),
                       QLatin1String(type.mimeType) + QStringLiteral(".png"));
    }
    return ok ? 0 : 1;
}
