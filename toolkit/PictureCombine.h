// PictureCombine: pixel-by-pixel combinations of two pictures of the same kind, for composing
// icon masks.
//
// CombineDarker keeps, at each pixel, the darker of the two: the second picture's pixel when the
// smallest of the first pixel's red, green and blue is greater than or equal to the smallest of
// the second's, else the first's. Combining two masks this way gives the union of their shapes
// (opaque wherever either is opaque). The result covers the area both cover: the smaller width
// by the smaller height. Colours are read opaque (alpha is ignored); the result is RGB32.
#pragma once

#include "toolkit/Picture.h"

#include <QImage>

namespace toolkit {

[[nodiscard]] QImage CombineDarker(const QImage &first, const QImage &second);
// The same over two pictures as they are drawn (their image()); a new opaque picture.
[[nodiscard]] PicturePtr CombineDarker(const Picture &first, const Picture &second);

} // namespace toolkit
