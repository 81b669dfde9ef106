// Rendering of list cells and badges into images at a chosen scale, for the pixel tests of the
// UI library's cells: the image has the scale as its device pixel ratio, so a cell paints in
// points and the test reads device pixels.
#pragma once

#include "toolkit/Picture.h"
#include "ui/UITheme.h"

#include <QImage>
#include <QPainter>
#include <functional>

namespace celltest {

// Sets UITheme's scale factor for its lifetime.
class Scale {
public:
    explicit Scale(int factor) { UITheme::setScalingFactor(float(factor)); }
    ~Scale() { UITheme::setScalingFactor(1.0F); }
    Scale(const Scale &) = delete;
    Scale &operator=(const Scale &) = delete;
};

// Sets UITheme's row-size style for its lifetime.
class RowSize {
public:
    explicit RowSize(int style) : m_previous(UITheme::setRowSizeStyleOverride(style)) {}
    ~RowSize() { UITheme::setRowSizeStyleOverride(m_previous); }
    RowSize(const RowSize &) = delete;
    RowSize &operator=(const RowSize &) = delete;

private:
    std::optional<int> m_previous;
};

// An image of width x height points at the scale, filled with background, on which paint drew
// through a Graphics of the cell's size.
inline QImage render(int width, int height, int scale, const QColor &background,
                     const std::function<void(toolkit::Graphics &)> &paint)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    {
        QPainter painter(&image);
        toolkit::Graphics g(painter, width, height);
        paint(g);
    }
    return image;
}

// The colour of the device pixel at point (x, y) of an image of the scale (its top-left pixel).
inline QString at(const QImage &image, int x, int y)
{
    const int s = int(image.devicePixelRatio());
    return image.pixelColor(x * s, y * s).name(QColor::HexArgb);
}

inline QString hex(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

// A picture of one colour, width x height pixels.
inline toolkit::PicturePtr solid(int width, int height, const QColor &colour)
{
    auto picture = std::make_shared<toolkit::Picture>(width, height, 32);
    picture->graphics().setForeColor(colour);
    picture->graphics().FillRect(0, 0, width, height);
    return picture;
}

} // namespace celltest
