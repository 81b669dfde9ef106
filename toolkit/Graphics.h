// Graphics: drawing on a canvas, a list cell or a picture, in the toolkit's terms, over QPainter.
//
// Coordinates are points with the origin at the top-left corner of the area; on a screen of
// scale factor 2 a point is two device pixels, and the painter's device takes care of that.
// Shapes fall on whole points and are drawn without antialiasing unless AntiAlias is set, so a
// filled rectangle or a one-point line gives exact colours on exact pixels at any whole scale.
// An outline (DrawRect, DrawOval, DrawRoundRect) lies inside its rectangle: DrawRect(0, 0, 10, 5)
// touches the pixels 0..9 and 0..4, as FillRect(0, 0, 10, 5) does. A line's pen hangs to the
// right of and below the line's points (PenWidth x PenHeight), so DrawLine(0, 3, 9, 3) covers
// the same pixels as FillRect(0, 3, 10, 1).
//
// Text: DrawString draws at a baseline; with a wrap width it breaks the text into lines of that
// width (one TextHeight apart), or, when condensed, keeps one line and ends it with an ellipsis
// where it does not fit. TextSize is in points of the drawing (a 13-point text is 13 pixels high
// at scale 1, as the design's coordinates expect); 0 means the font's own size. TextFont is a name
// as toolkit::fontNamed maps it: a family, "System" (the desktop's font), "SmallSystem" (the
// same, smaller) or "Monaco" (the desktop's fixed font); letter case is not significant. Measures
// come from QFontMetricsF of the font as set.
//
// A Graphics changes its painter's state (transform, clip, pen, font) when it draws; whoever
// hands a painter in saves and restores it around the Graphics' life. A picture's Graphics (see
// Picture) begins its painter on the first drawing and ends it whenever the pixels are read.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>
#include <optional>

class QImage;
class QPainter;

namespace toolkit {

class Picture;

// The toolkit's colour functions: HSV with hue, saturation and value from 0 to 1 (a grey of value
// v is HSV(0, 0, v)), and RGB from 0 to 255.
[[nodiscard]] QColor HSV(double hue, double saturation, double value);
[[nodiscard]] inline QColor RGB(int red, int green, int blue) { return QColor(red, green, blue); }

class Graphics {
public:
    // Draws with painter (not owned; it outlives this object) on an area of width x height points
    // whose top-left corner is the painter's origin now. The painter's clip, if any, is kept.
    Graphics(QPainter &painter, int width, int height);
    ~Graphics();
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }

    // -- pen and text state (each Graphics keeps its own; a Clip starts with its parent's, the
    // text backdrop below too)
    [[nodiscard]] QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &colour) { m_foreColor = colour; }
    [[nodiscard]] int PenWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = std::max(width, 0); }
    [[nodiscard]] int PenHeight() const { return m_penHeight; }
    void setPenHeight(int height) { m_penHeight = std::max(height, 0); }
    [[nodiscard]] bool AntiAlias() const { return m_antiAlias; }
    void setAntiAlias(bool on);
    [[nodiscard]] QString TextFont() const { return m_textFont; }
    void setTextFont(const QString &name);
    [[nodiscard]] double TextSize() const { return m_textSize; }
    void setTextSize(double points);
    [[nodiscard]] bool Bold() const { return m_bold; }
    void setBold(bool on);
    [[nodiscard]] bool Italic() const { return m_italic; }
    void setItalic(bool on);
    [[nodiscard]] bool Underline() const { return m_underline; }
    void setUnderline(bool on);

    // -- text on a backdrop that its colours were not chosen for (a selection): while one is set,
    // DrawString draws in ReadableForeColor, which stands out from it (toolkit/Contrast.h);
    // ForeColor still answers the colour as set, and shapes and pictures keep it. preferred is
    // the text colour the backdrop was chosen for (the selection's text colour).
    void setTextBackdrop(std::optional<QRgb> backdrop, QRgb preferred = 0);
    [[nodiscard]] std::optional<QRgb> TextBackdrop() const { return m_textBackdrop; }
    // The colour DrawString draws in: ForeColor without a backdrop, else
    // toolkit::readableOn(ForeColor, the backdrop, preferred).
    [[nodiscard]] QColor ReadableForeColor() const;
    // A picture of text on a transparent ground as it must be drawn here: itself without a
    // backdrop, else with each of its colours made readable on it (toolkit::readableOn).
    [[nodiscard]] QImage ReadableTextPicture(const QImage &picture) const;

    // -- shapes
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawRect(int x, int y, int width, int height);
    void FillRect(int x, int y, int width, int height);
    void DrawOval(int x, int y, int width, int height);
    void FillOval(int x, int y, int width, int height);
    void DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void DrawPolygon(const QList<QPoint> &points);
    void FillPolygon(const QList<QPoint> &points);
    // Makes the area empty: transparent on a picture with an alpha channel or a mask, white on an
    // opaque picture, the control's background on a canvas.
    void ClearRect(int x, int y, int width, int height);
    void SetPixel(int x, int y, const QColor &colour);
    // The colour of one pixel of a picture (at its pixel size); an invalid colour on a canvas.
    [[nodiscard]] QColor Pixel(int x, int y);

    // -- text
    void DrawString(const QString &text, double x, double y, double wrapWidth = 0, bool condensed = false);
    [[nodiscard]] double StringWidth(const QString &text);
    // The height of the text broken at wrapWidth (0: at its line ends only): lines x TextHeight.
    [[nodiscard]] double StringHeight(const QString &text, double wrapWidth);
    [[nodiscard]] double TextAscent();
    [[nodiscard]] double TextDescent();
    [[nodiscard]] double TextHeight();
    [[nodiscard]] const QFont &font();
    [[nodiscard]] const QFontMetricsF &metrics();

    // -- pictures: the whole picture at its size, or the source rectangle (in the picture's
    // pixels) into the destination rectangle (in points), scaled to fit.
    void DrawPicture(const Picture &picture, int x, int y);
    void DrawPicture(const Picture &picture, int x, int y, int width, int height, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight);

    // A graphics for the rectangle (in this one's points), its origin at the rectangle's corner and
    // its drawing clipped to it (and to this one's clip). It shares this one's painter and must
    // not outlive it.
    [[nodiscard]] std::unique_ptr<Graphics> Clip(int x, int y, int width, int height);

    // The painter, configured for this graphics (origin, clip, font, hints), for drawing that the
    // toolkit's terms do not cover.
    QPainter &painter();

private:
    friend class Picture;
    // What a graphics and its clips draw on: a painter handed in (a canvas or a cell), or a
    // picture's image, whose own painter begins on the first drawing and ends when the pixels are
    // read. A graphics made on a painter or a picture holds it; its clips point at their root's.
    struct Target {
        Target();
        ~Target();
        void end();
        QPainter *painter = nullptr;          // the painter in use
        std::unique_ptr<QPainter> own;        // pictures only: the picture's painter
        QImage *image = nullptr;              // pictures only: the picture's colours
        quint64 *version = nullptr;           // pictures only: moved at every drawing
        QTransform base;                      // the painter's transform when the graphics was made
        std::optional<QRectF> baseClip;       // the painter's clip then, in base coordinates
        const Graphics *configuredFor = nullptr; // the graphics whose state the painter holds
    };
    Graphics(Target *target, int width, int height);
    // A picture's graphics over its image; version moves with every drawing.
    [[nodiscard]] static std::unique_ptr<Graphics> forImage(QImage *image, quint64 *version);
    // Ends a picture's painter, so that its pixels can be read.
    void finishDrawing();

    QPainter &activate(bool drawing = true);
    QPainter &filling();  // the painter set to fill with the fore colour
    QPainter &stroking(); // the painter set to stroke with the fore colour and pen width
    void fill(const QRectF &rect, const QColor &colour);
    [[nodiscard]] QStringList lines(const QString &text, double wrapWidth);

    Target m_root;                     // a root graphics' target (unused in a clip)
    Target *m_target;                  // m_root, or the root's for a clip
    int m_width = 0;
    int m_height = 0;
    QPointF m_offset;                  // origin, in the target's base coordinates
    std::optional<QRectF> m_clip;      // in the target's base coordinates
    // -- state
    QColor m_foreColor = Qt::black;
    int m_penWidth = 1;
    int m_penHeight = 1;
    bool m_antiAlias = false;
    QString m_textFont = QStringLiteral("System");
    double m_textSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    std::optional<QRgb> m_textBackdrop;
    QRgb m_textPreferred = 0;          // the colour the backdrop was chosen for text in
    bool m_fontDirty = true;           // m_font and m_metrics must be made again
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
};

} // namespace toolkit
