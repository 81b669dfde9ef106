// EditFieldGlobals: small shared functions of the code editor: colour shades for painting, the
// common prefix of two strings for autocompletion, and the editor's internal text encoding.
//
// Colours are 0xRRGGBB values; the top byte is the toolkit's transparency (0 opaque). Every
// colour function answers an opaque colour (top byte 0), whatever the input's transparency.
#pragma once

#include "TextPos.h"

#include <QRgb>
#include <QString>
#include <QStringConverter>

class EditFieldGlobals {
public:
    EditFieldGlobals() = delete;

    // Each of red, green and blue lowered by amount, floored at 0 (amount is 0 or more).
    [[nodiscard]] static QRgb DarkerColor(QRgb color, qint64 amount);
    // Each channel raised by amount, capped at 255.
    [[nodiscard]] static QRgb LighterColor(QRgb color, qint64 amount);
    // Each channel replaced by 255 minus it.
    [[nodiscard]] static QRgb InvertColor(QRgb color);
    // The number of leading characters (code points) on which a and b agree, letter case
    // ignored: "Apple" and "apricot" give 2.
    [[nodiscard]] static TextPos LongestCommonPrefixIndex(const QString &a, const QString &b);
    // The encoding of every string the editor hands out.
    [[nodiscard]] static QStringConverter::Encoding InternalEncoding() { return QStringConverter::Utf8; }
};
