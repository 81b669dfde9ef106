// SystemImages: the desktop's own small glyphs, drawn here in the colour asked for. Drawing them
// costs a few microseconds; asking the icon theme for a look-alike walks the theme's folders,
// which took an eighth of the program's start.
#pragma once

#include <QColor>
#include <QImage>

namespace platform {

// The free-standing stop sign: a round disc with a cross cut out of it, on clear, in a square of
// points x points drawn at scale pixels a point (the image is points * scale pixels wide).
QImage stopProgressImage(const QColor &colour, int points = 12, int scale = 2);

} // namespace platform
