// Contrast: how far two colours stand apart as the accessibility guidelines measure it, and the
// colour in which to draw a text on a backdrop its colour was not chosen for, such as a
// selection: the editor's coloured XML inside its selection, a script step's coloured line on a
// selected row.
//
// Colours are 0xRRGGBB values; the top byte (the toolkit's transparency) is ignored, and every
// colour answered is opaque (top byte 0).
//
// Promises
// - contrast(a, b) = (L1 + 0.05) / (L2 + 0.05) of the relative luminances of sRGB, the lighter
//   one on top: 1 for alike colours, 21 for black on white; contrast(a, b) == contrast(b, a).
// - readableOn(colour, backdrop, preferred) is colour itself when that stands out from the
//   backdrop by kAimedContrast; else the colour nearest to it on the straight way (channel by
//   channel) from it to a target that does, the first on that way that stands out. The target is
//   `preferred` (the text colour the backdrop was chosen for: the selection's text colour) when it
//   stands out by kAimedContrast; else black or white, of those that stand out (one of them
//   always does: from any colour one of them stands out by at least 4.58) the one whose way ends
//   nearer to the colour. So the answer always stands out from the backdrop by kAimedContrast,
//   and keeps as much of the colour's hue as that leaves.
// - readableOn(picture, backdrop, preferred): a picture of text drawn on a transparent ground
//   (premultiplied), each pixel with its own coverage in the colour that readableOn gives the
//   text colour it shows: the colour of the pixels that glyphs cover wholly, the one nearest its
//   own for a pixel covered in part (its own, when no pixel is covered wholly). So the picture
//   drawn on the backdrop reads as readableOn promises. A null picture answers a null picture.
//
// Main thread and cooperative threads; the answers are kept per thread (a few thousand at most).
#pragma once

#include <QImage>
#include <QRgb>

namespace toolkit {

// The least contrast from the backdrop of a text drawn on it, as the screen shows it.
constexpr double kReadableContrast = 3.0;
// The contrast readableOn gives: a margin over kReadableContrast for what lies over the text
// once drawn. The style's frame around a list's current row veils it in the window's colour at
// about a tenth (3 : 1 under it showed 2.8 : 1), and a glyph's antialiased edges are blends.
constexpr double kAimedContrast = 3.5;

// The relative luminance of a colour: 0 for black to 1 for white.
[[nodiscard]] double luminance(QRgb colour);
[[nodiscard]] double contrast(QRgb a, QRgb b);
// The colour a fraction (0 to 1) of the way from one colour to another, channel by channel,
// rounded to whole channel values.
[[nodiscard]] QRgb between(QRgb from, QRgb to, double fraction);
[[nodiscard]] QRgb readableOn(QRgb colour, QRgb backdrop, QRgb preferred);
[[nodiscard]] QImage readableOn(const QImage &picture, QRgb backdrop, QRgb preferred);

} // namespace toolkit
