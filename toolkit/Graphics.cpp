/*
 * Draws shapes, text and pictures through a QPainter, onto either a painter handed in or an image
 * on which it opens its own painter at the first drawing. A Graphics and the ones Clip() makes
 * from it share one Target, whose configuredFor names the Graphics whose transform, clip and font
 * the painter now holds. Drawing goes through activate(), which sets these again when another
 * Graphics drew last or a setting changed. Font setters just mark the font stale, and font()
 * rebuilds it when it is next needed. Reading pixels or finishDrawing() closes the image's
 * painter, and the next drawing reopens it.
 */
#include "toolkit/Graphics.h"

#include "toolkit/Contrast.h"
#include "toolkit/Fonts.h"
#include "toolkit/Picture.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QPolygon>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace toolkit {

Graphics::Target::Target() = default;
Graphics::Target::~Target() = default;

// Closes a painter opened here on an image; one passed in by the caller stays active.
// configuredFor is cleared because a painter begun again starts with default settings.
void Graphics::Target::end()
{
    if (image && own && own->isActive())
        own->end();
    configuredFor = nullptr;
}

QColor HSV(double hue, double saturation, double value)
{
    // fromHsvF gives an invalid colour for components out of range, so 1.2 becomes 1.0 and -0.1
    // becomes 0.
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromHsvF(float(unit(hue)), float(unit(saturation)), float(unit(value)));
}

// The painter is borrowed and must outlive this object. Its transform and clip at this moment
// become the base that activate() returns to, so coordinates here are relative to them.
Graphics::Graphics(QPainter &painter, int width, int height)
    : m_target(&m_root)
    , m_width(width)
    , m_height(height)
{
    m_root.painter = &painter;
    m_root.base = painter.transform();
    if (painter.hasClipping())
        m_root.baseClip = painter.clipBoundingRect();
}

// With a null target the object uses its own m_root. Otherwise it borrows the m_root of another
// Graphics, which must then outlive it.
Graphics::Graphics(Target *target, int width, int height)
    : m_target(target ? target : &m_root)
    , m_width(width)
    , m_height(height)
{
}

// The image and the version counter are kept as pointers, so both must outlive the result. The
// painter is created but not begun: activate() does that, so measuring text opens nothing on the
// image.
std::unique_ptr<Graphics> Graphics::forImage(QImage *image, quint64 *version)
{
    std::unique_ptr<Graphics> g(new Graphics(nullptr, image->width(), image->height()));
    g->m_root.image = image;
    g->m_root.version = version;
    g->m_root.own = std::make_unique<QPainter>();
    return g;
}

void Graphics::finishDrawing()
{
    m_target->end();
}

Graphics::~Graphics()
{
    // A later Graphics could be created at this same address and be mistaken for the one the
    // painter is set up for.
    if (m_target->configuredFor == this)
        m_target->configuredFor = nullptr;
}

void Graphics::setAntiAlias(bool on)
{
    m_antiAlias = on;
    if (m_target->configuredFor == this)
        m_target->configuredFor = nullptr;
}

namespace {

// Sets a font setting; true when it changed (the font must then be made again).
template <typename T>
bool changed(T &setting, const T &value)
{
    if (setting == value)
        return false;
    setting = value;
    return true;
}

} // namespace

void Graphics::setTextFont(const QString &name)
{
    // With |= a change still waiting for font() is kept when this call sets the value already
    // there.
    m_fontDirty |= changed(m_textFont, name);
}

void Graphics::setTextSize(double points)
{
    m_fontDirty |= changed(m_textSize, points);
}

void Graphics::setBold(bool on)
{
    m_fontDirty |= changed(m_bold, on);
}

void Graphics::setItalic(bool on)
{
    m_fontDirty |= changed(m_italic, on);
}

void Graphics::setUnderline(bool on)
{
    m_fontDirty |= changed(m_underline, on);
}

// Rebuilds the font and its metrics together when a setting has changed. A size of 0 or less means
// the desktop's: with 13 pixels there, the small font gets 11, and with 10 it gets 9, the lower
// limit. Sizes are set in whole pixels, so 12.5 becomes 13 and 0.3 becomes 1.
const QFont &Graphics::font()
{
    if (!m_fontDirty)
        return m_font;
    const bool small = isSmallSystemFontName(m_textFont);
    QFont f = fontNamed(m_textFont);
    double size = m_textSize;
    if (size <= 0) {
        // The desktop font's own size, in pixels at scale 1; the small one two points less.
        size = QFontInfo(f).pixelSize();
        if (small)
            size = std::max(size - 2, 9.0);
    }
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setBold(m_bold);
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    m_font = f;
    m_metrics.emplace(m_font);
    m_fontDirty = false;
    if (m_target->configuredFor == this)
        m_target->configuredFor = nullptr; // the painter takes the new font at the next drawing
    return m_font;
}

// Calls font() first because that is where m_metrics is filled. The reference holds until a font
// setting changes and the font is made again.
const QFontMetricsF &Graphics::metrics()
{
    (void)font();
    return *m_metrics;
}

QPainter &Graphics::activate(bool drawing)
{
    Target &t = *m_target;
    if (t.image && !t.own->isActive()) {
        t.own->begin(t.image);
        t.painter = t.own.get();
        t.configuredFor = nullptr;
    }
    QPainter &p = *t.painter;
    // Must come before the configuredFor test, since a rebuilt font clears configuredFor and so
    // forces the block below to run.
    const QFont &f = font();
    if (t.configuredFor != this) {
        // The clip is set before the offset is applied because m_clip is in the target's
        // coordinates. A Clip at (10, 20) has both its offset and its clip area start there;
        // translating first would shift the area twice.
        p.setTransform(t.base);
        if (m_clip)
            p.setClipRect(*m_clip);
        else if (t.baseClip)
            p.setClipRect(*t.baseClip);
        else
            p.setClipping(false);
        p.translate(m_offset);
        p.setRenderHint(QPainter::Antialiasing, m_antiAlias);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setFont(f);
        t.configuredFor = this;
    }
    // Counts activations for drawing, not shapes: a DrawRect can raise it by four. A changed
    // number tells that the image may have changed.
    if (drawing && t.version)
        ++*t.version;
    return p;
}

// A caller that alters the transform, clip or font of this painter must restore them:
// configuredFor still names this object, so the next activate() would not set them again.
QPainter &Graphics::painter()
{
    return activate();
}

// Pen and brush are not part of what activate() sets up, so filling() and stroking() set both at
// every call.
QPainter &Graphics::filling()
{
    QPainter &p = activate();
    p.setPen(Qt::NoPen);
    p.setBrush(m_foreColor);
    return p;
}

QPainter &Graphics::stroking()
{
    QPainter &p = activate();
    p.setPen(QPen(m_foreColor, m_penWidth));
    p.setBrush(Qt::NoBrush);
    return p;
}

void Graphics::fill(const QRectF &rect, const QColor &colour)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    activate().fillRect(rect, colour);
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    fill(QRectF(x, y, width, height), m_foreColor);
}

// Draws the frame inside the rectangle as four bars that do not overlap, so a translucent colour
// is not laid twice at the corners. For 10 by 8 with a 1 by 1 pen, the top and bottom are 10 by 1
// and the sides 1 by 6.
void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const int pw = m_penWidth;
    const int ph = m_penHeight;
    // Here opposite bars would meet or overlap, so the frame is the whole rectangle.
    if (width <= 2 * pw || height <= 2 * ph) {
        FillRect(x, y, width, height);
        return;
    }
    FillRect(x, y, width, ph);
    FillRect(x, y + height - ph, width, ph);
    FillRect(x, y + ph, pw, height - 2 * ph);
    FillRect(x + width - pw, y + ph, pw, height - 2 * ph);
}

// The pen hangs to the right of and below the given points, and both ends are included: from x 2
// to 5 with a pen 1 wide, four pixels are covered.
void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    if (m_penWidth <= 0 || m_penHeight <= 0)
        return;
    if (y1 == y2) {
        FillRect(std::min(x1, x2), y1, std::abs(x2 - x1) + m_penWidth, m_penHeight);
        return;
    }
    if (x1 == x2) {
        FillRect(x1, std::min(y1, y2), m_penWidth, std::abs(y2 - y1) + m_penHeight);
        return;
    }
    QPainter &p = activate();
    QPen pen(m_foreColor, std::max(m_penWidth, m_penHeight));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // QPainter centres its stroke on the line, so the points move to the middle of the pen: (3, 4)
    // with a 1 by 1 pen becomes (3.5, 4.5).
    const QPointF hang(m_penWidth / 2.0, m_penHeight / 2.0);
    p.drawLine(QPointF(x1, y1) + hang, QPointF(x2, y2) + hang);
}

void Graphics::FillOval(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    QPainter &p = filling();
    p.drawEllipse(QRectF(x, y, width, height));
}

void Graphics::DrawOval(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0 || m_penWidth <= 0)
        return;
    const double pw = m_penWidth;
    QPainter &p = stroking();
    // The stroke lies half on each side of the outline, so the outline is inset by half the pen.
    // With width 10 and pen 2 it runs from x + 1 to x + 9, and the ink from x to x + 10.
    p.drawEllipse(QRectF(x + pw / 2, y + pw / 2, width - pw, height - pw));
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    if (width <= 0 || height <= 0)
        return;
    QPainter &p = filling();
    // Arc sizes are diameters while QPainter takes radii: an arc of 16 gives 8.
    p.drawRoundedRect(QRectF(x, y, width, height), arcWidth / 2.0, arcHeight / 2.0);
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    if (width <= 0 || height <= 0 || m_penWidth <= 0)
        return;
    const double pw = m_penWidth;
    QPainter &p = stroking();
    // The radius is that of the stroke's middle: arc 16 with pen 2 gives 7, so the outer edge has
    // radius 8 and matches FillRoundRect. An arc smaller than the pen gives square corners.
    p.drawRoundedRect(QRectF(x + pw / 2, y + pw / 2, width - pw, height - pw), std::max(0.0, (arcWidth - pw) / 2),
                      std::max(0.0, (arcHeight - pw) / 2));
}

void Graphics::FillPolygon(const QList<QPoint> &points)
{
    if (points.size() < 3)
        return;
    QPainter &p = filling();
    p.drawPolygon(QPolygon(points));
}

void Graphics::DrawPolygon(const QList<QPoint> &points)
{
    if (points.size() < 2)
        return;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPoint &a = points.at(i);
        // The remainder closes the shape: with three points, the last one is joined to point 0.
        const QPoint &b = points.at((i + 1) % points.size());
        DrawLine(a.x(), a.y(), b.x(), b.y());
    }
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    QPainter &p = activate();
    const QRectF rect(x, y, width, height);
    if (!m_target->image) {
        p.eraseRect(rect);
    } else if (m_target->image->hasAlphaChannel()) {
        // Painting a transparent colour in the usual mode would change nothing; Clear mode erases
        // the pixels. The old mode is put back because activate() does not reset it.
        const QPainter::CompositionMode mode = p.compositionMode();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(rect, Qt::transparent);
        p.setCompositionMode(mode);
    } else {
        p.fillRect(rect, Qt::white);
    }
}

void Graphics::SetPixel(int x, int y, const QColor &colour)
{
    fill(QRectF(x, y, 1, 1), colour);
}

// Gives an invalid colour when there is no image to read or the point is outside it. The painter
// is ended first so that the image can be read with its drawing complete.
QColor Graphics::Pixel(int x, int y)
{
    if (!m_target->image)
        return {};
    m_target->end();
    const QPoint at = QPoint(x, y) + m_offset.toPoint();
    if (!m_target->image->rect().contains(at))
        return {};
    return m_target->image->pixelColor(at);
}

QStringList Graphics::lines(const QString &text, double wrapWidth)
{
    QString plain = text;
    // The pair goes first; otherwise "\r\n" would become two line breaks. Empty text still yields
    // one empty line, so StringHeight() gives it one line's height.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    if (wrapWidth <= 0)
        return paragraphs;
    QStringList out;
    const QFont &f = font();
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty() || metrics().horizontalAdvance(paragraph) <= wrapWidth) {
            out.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, f);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width decides how many characters the line takes, so it must precede
            // reading the line's start and length.
            line.setLineWidth(wrapWidth);
            out.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return out;
}

// y is the baseline of the first line. Condensed text with a wrap width shows the first line
// alone, shortened with an ellipsis to fit.
void Graphics::DrawString(const QString &text, double x, double y, double wrapWidth, bool condensed)
{
    if (text.isEmpty())
        return;
    QPainter &p = activate();
    p.setPen(ReadableForeColor());
    if (condensed && wrapWidth > 0) {
        const QString firstLine = lines(text, 0).value(0);
        p.drawText(QPointF(x, y), metrics().elidedText(firstLine, Qt::ElideRight, wrapWidth));
        return;
    }
    const QStringList all = lines(text, wrapWidth);
    const double step = TextHeight();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Trailing blanks of a wrapped line take no room at its end.
        p.drawText(QPointF(x, y + double(i) * step), wrapWidth > 0 ? all.at(i).trimmed() : all.at(i));
    }
}

void Graphics::setTextBackdrop(std::optional<QRgb> backdrop, QRgb preferred)
{
    m_textBackdrop = backdrop;
    m_textPreferred = preferred;
}

QColor Graphics::ReadableForeColor() const
{
    if (!m_textBackdrop)
        return m_foreColor;
    const QRgb colour = readableOn(m_foreColor.rgb(), *m_textBackdrop, m_textPreferred);
    QColor readable = QColor::fromRgb(colour);
    // The colour passed to readableOn carries no alpha, so translucent text gets its own alpha
    // back here.
    readable.setAlpha(m_foreColor.alpha());
    return readable;
}

QImage Graphics::ReadableTextPicture(const QImage &picture) const
{
    return m_textBackdrop ? readableOn(picture, *m_textBackdrop, m_textPreferred) : picture;
}

double Graphics::StringWidth(const QString &text)
{
    return metrics().horizontalAdvance(text);
}

double Graphics::StringHeight(const QString &text, double wrapWidth)
{
    return double(lines(text, wrapWidth).size()) * TextHeight();
}

double Graphics::TextAscent()
{
    return metrics().ascent();
}

double Graphics::TextDescent()
{
    return metrics().descent();
}

double Graphics::TextHeight()
{
    return metrics().height();
}

void Graphics::DrawPicture(const Picture &picture, int x, int y)
{
    DrawPicture(picture, x, y, picture.Width(), picture.Height(), 0, 0, picture.Width(), picture.Height());
}

void Graphics::DrawPicture(const Picture &picture, int x, int y, int width, int height, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight)
{
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // Read the picture first: drawing a picture into its own graphics ends that painter.
    const QImage image = picture.image();
    QPainter &p = activate();
    p.drawImage(QRectF(x, y, width, height), image, QRectF(sourceX, sourceY, sourceWidth, sourceHeight));
}

// The result draws from its own (0, 0) at (x, y) here, on the same target, and must not outlive
// the Graphics that owns that target. Settings are copied, so later changes on one side do not
// reach the other.
std::unique_ptr<Graphics> Graphics::Clip(int x, int y, int width, int height)
{
    std::unique_ptr<Graphics> clip(new Graphics(m_target, std::max(width, 0), std::max(height, 0)));
    clip->m_offset = m_offset + QPointF(x, y);
    QRectF area(clip->m_offset, QSizeF(clip->m_width, clip->m_height));
    // m_clip already lies within baseClip, since it was intersected on creation, so one test is
    // enough. A child at x 40, 20 wide, in a clip 50 wide draws from 40 to 50, though its own
    // width stays 20.
    if (m_clip)
        area = area.intersected(*m_clip);
    else if (m_target->baseClip)
        area = area.intersected(*m_target->baseClip);
    clip->m_clip = area;
    clip->m_foreColor = m_foreColor;
    clip->m_penWidth = m_penWidth;
    clip->m_penHeight = m_penHeight;
    clip->m_antiAlias = m_antiAlias;
    clip->m_textFont = m_textFont;
    clip->m_textSize = m_textSize;
    clip->m_bold = m_bold;
    clip->m_italic = m_italic;
    clip->m_underline = m_underline;
    clip->m_textBackdrop = m_textBackdrop;
    clip->m_textPreferred = m_textPreferred;
    return clip;
}

} // namespace toolkit
