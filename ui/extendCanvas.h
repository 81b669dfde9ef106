// extendCanvas: colour and picture helpers for drawing code.
//
// Brightness picks a caret colour that stands out against a background (light or dark);
// CreateGradient paints the vertical gradients behind list icons, headers and bars.
#pragma once

#include <QColor>
#include <QImage>

namespace extendCanvas {

// The perceived brightness of colour, 0 to 255: sqrt(0.241 R^2 + 0.691 G^2 + 0.068 B^2) of its
// 8-bit components, cut towards zero. White 255, black 0, red 125, green 211, blue 66; a grey of
// n gives n or n - 1 (grey 7 gives 6).
[[nodiscard]] int Brightness(const QColor &colour);

// A new opaque 32-bit picture of width x height whose row y has, per component,
// trunc(top * (1 - t)) + trunc(bottom * t) with t = y / height: row 0 is the top colour, the last
// row one step short of the bottom colour. A width or height below 1 gives a null picture.
[[nodiscard]] QImage CreateGradient(int width, int height, const QColor &top, const QColor &bottom);

} // namespace extendCanvas
