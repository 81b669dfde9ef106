// EditFieldGlobals: small shared functions of the code editor: colour shades for painting, the
// loader of the editor's side-by-side bitmaps into masked pictures, the common prefix of two
// strings for autocompletion, and the editor's internal text encoding.
//
// The editor's bitmaps (the program's own art) are resources named "blockStartMarker.bmp",
// "blockEndMarker.bmp", "blockFoldedMarker.bmp", "blockFoldedTrailMarker.bmp" and
// "bookmarksimg.bmp": each holds its image in the left half and the image's mask in the right
// half (black shows the image, white hides it, greys show it partly).
//
// Colours are 0xRRGGBB values; the top byte is the toolkit's transparency (0 opaque). Every
// colour function answers an opaque colour (top byte 0), whatever the input's transparency.
#pragma once

#include "TextPos.h"

#include <QColor>
#include <QRgb>
#include <QString>
#include <QStringConverter>
#include <memory>

namespace toolkit {
class Picture;
}

class EditFieldGlobals {
public:
    EditFieldGlobals() = delete;

    // The opaque colour of a 0xRRGGBB value (the top byte ignored), for drawing.
    [[nodiscard]] static QColor ColourOf(QRgb rgb) { return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb)); }
    // Each of red, green and blue lowered by amount, floored at 0 (amount is 0 or more).
    [[nodiscard]] static QRgb DarkerColor(QRgb color, qint64 amount);
    // Each channel raised by amount, capped at 255.
    [[nodiscard]] static QRgb LighterColor(QRgb color, qint64 amount);
    // Each channel replaced by 255 minus it.
    [[nodiscard]] static QRgb InvertColor(QRgb color);
    // A text colour as it prints on white paper: the colour itself when it reads well there
    // (a contrast of at least 4.5 : 1 against white); else black for a greyish colour, and the
    // colour darkened (its hue kept) just enough to read well for the others. A dark theme's
    // white text prints black, its pale tag colours as deeper shades of themselves.
    [[nodiscard]] static QRgb OnPaperColor(QRgb color);
    // The contrast of two colours as the accessibility guidelines define it: (L1 + 0.05) / (L2 +
    // 0.05) of their relative luminances, the lighter one on top (1 for alike, 21 for black on white).
    [[nodiscard]] static double Contrast(QRgb a, QRgb b);
    // The colour behind a selection while its field has no keyboard focus (the find bar has it,
    // or a menu): 30 darker than the background when that stands out against the background
    // and the caret line's band (a contrast of at least 1.5 : 1) and keeps the text as legible
    // as the background leaves it (up to 4.5 : 1); otherwise the nearest shade of the
    // background that does, darker under light text and lighter under dark text where such a
    // shade does, else on the other side. The built-in dark colours (background 212C3B, band
    // 12181F, white text) darken to 030E1D, which stands out by only 1.08 : 1 from the band and
    // leaves nothing darker that would: they get a lighter shade of the background instead.
    [[nodiscard]] static QRgb UnfocusedSelectionColor(QRgb background, QRgb band, QRgb text);
    // A picture of half p's width holding p's left half, masked by p's right half; null for null.
    [[nodiscard]] static std::shared_ptr<toolkit::Picture> loadMaskedPicture(const toolkit::Picture *p);
    // One of the editor's bitmaps by name, loaded once and kept (null for an unknown name).
    [[nodiscard]] static std::shared_ptr<toolkit::Picture> resourcePicture(const QString &name);
    // The masked picture drawn after the text of a line that starts a folded block; made on first
    // use from "blockFoldedTrailMarker.bmp" and kept for the rest of the run.
    [[nodiscard]] static std::shared_ptr<toolkit::Picture> BlockFoldedTrailImage();
    // The number of leading characters (code points) on which a and b agree, letter case
    // ignored: "Apple" and "apricot" give 2.
    [[nodiscard]] static TextPos LongestCommonPrefixIndex(const QString &a, const QString &b);
    // The encoding of every string the editor hands out.
    [[nodiscard]] static QStringConverter::Encoding InternalEncoding() { return QStringConverter::Utf8; }
};
