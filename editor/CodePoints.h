// CodePoints: conversions between QString (UTF-16, the text at the editor's edges: painting, the
// clipboard, the host) and the code points the editor's text model stores.
//
// A surrogate pair becomes one code point; a lone surrogate (not text, but QString allows it)
// becomes U+FFFD, so every stored cell is a valid character.
//
// The text model keeps its characters in cells of 1, 2 or 4 bytes (cellWidth): one byte while
// every character is below U+0100 (Latin-1), two while all lie in the Basic Multilingual Plane
// (no surrogates), four otherwise. A cell of each width is read as quint8, char16_t or char32_t;
// each holds the character's code point.
#pragma once

#include "TextPos.h"

#include <QString>
#include <QStringView>
#include <cstddef>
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
    // The narrowest cell width (1, 2 or 4 bytes) that holds every character of text. A
    // surrogate, paired or not, asks for 4.
    [[nodiscard]] static int cellWidth(QStringView text);
    [[nodiscard]] static int cellWidth(std::u32string_view text);
    // Writes the characters of text to out in cells of the width given, which must hold them
    // (cellWidth(text) <= width); answers the number written.
    static TextPos decode(QStringView text, void *out, int width);
    // Copies n cells of width fromWidth to cells of width toWidth, each keeping its code point
    // (a narrower target must hold them). Cells of one width may overlap; of two widths not.
    static void copyCells(const void *from, int fromWidth, void *to, int toWidth, TextPos n);
    // Calls f with the cells read at their width (a const quint8 *, const char16_t * or const
    // char32_t *: f is a generic lambda) and answers what f answers.
    template <class F>
    static decltype(auto) withCells(const std::byte *cells, int width, F &&f)
    {
        switch (width) {
        case 1:
            return f(reinterpret_cast<const quint8 *>(cells));
        case 2:
            return f(reinterpret_cast<const char16_t *>(cells));
        default:
            return f(reinterpret_cast<const char32_t *>(cells));
        }
    }
    // Appends n code points to out.
    static void append(QString &out, const char32_t *cells, TextPos n);
    static void append(QString &out, const char16_t *cells, TextPos n);
    static void append(QString &out, const quint8 *cells, TextPos n);
    [[nodiscard]] static QString toQString(const char32_t *cells, TextPos n);
    [[nodiscard]] static QString toQString(std::u32string_view cells) { return toQString(cells.data(), TextPos(cells.size())); }
    // The UTF-16 index of code point `codePoint` of text (text.size() when past the end).
    [[nodiscard]] static qsizetype utf16Index(QStringView text, TextPos codePoint);
};
