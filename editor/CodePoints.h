// CodePoints: conversions between QString (UTF-16, the text at the editor's edges: painting, the
// clipboard, the host) and the code points the editor's text model stores.
//
// A surrogate pair becomes one code point; a lone surrogate (not text, but QString allows it)
// becomes U+FFFD, so every stored cell is a valid character.
#pragma once

#include "TextPos.h"

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

class CodePoints {
public:
    CodePoints() = delete;

    // The number of code points of text.
    [[nodiscard]] static TextPos count(QStringView text);
    // Writes the code points of text to out, which has room for count(text) cells; answers the
    // number written.
    static TextPos decode(QStringView text, char32_t *out);
    [[nodiscard]] static std::u32string toUtf32(QStringView text);
    // Appends n code points to out.
    static void append(QString &out, const char32_t *cells, TextPos n);
    [[nodiscard]] static QString toQString(const char32_t *cells, TextPos n);
    [[nodiscard]] static QString toQString(std::u32string_view cells) { return toQString(cells.data(), TextPos(cells.size())); }
    // The UTF-16 index of code point `codePoint` of text (text.size() when past the end).
    [[nodiscard]] static qsizetype utf16Index(QStringView text, TextPos codePoint);
};
