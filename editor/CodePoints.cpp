#include "CodePoints.h"

#include <algorithm>

TextPos CodePoints::count(QStringView text)
{
    TextPos n = 0;
    const qsizetype size = text.size();
    const QChar *p = text.data();
    for (qsizetype i = 0; i < size; ++i, ++n) {
        if (p[i].isHighSurrogate() && i + 1 < size && p[i + 1].isLowSurrogate())
            ++i;
    }
    return n;
}

TextPos CodePoints::decode(QStringView text, char32_t *out)
{
    char32_t *const start = out;
    const qsizetype size = text.size();
    const char16_t *p = text.utf16();
    qsizetype i = 0;
    while (i < size) {
        // Blocks without surrogates (nearly all text) are widened in a loop the compiler
        // vectorises; a block that holds one goes through the careful path below.
        constexpr qsizetype block = 32;
        if (i + block <= size) {
            bool surrogate = false;
            for (qsizetype k = 0; k < block; ++k)
                surrogate |= (p[i + k] & 0xF800) == 0xD800;
            if (!surrogate) {
                for (qsizetype k = 0; k < block; ++k)
                    out[k] = p[i + k];
                out += block;
                i += block;
                continue;
            }
        }
        const qsizetype end = std::min(size, i + block);
        for (; i < end; ++i) {
            const char16_t u = p[i];
            if (u < 0xD800 || u > 0xDFFF) {
                *out++ = u;
            } else if (u <= 0xDBFF && i + 1 < size && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                *out++ = QChar::surrogateToUcs4(u, p[i + 1]);
                ++i;
            } else {
                *out++ = QChar::ReplacementCharacter;
            }
        }
    }
    return TextPos(out - start);
}

std::u32string CodePoints::toUtf32(QStringView text)
{
    std::u32string out(size_t(text.size()), U'\0'); // never more code points than UTF-16 units
    out.resize(size_t(decode(text, out.data())));
    return out;
}

void CodePoints::append(QString &out, const char32_t *cells, TextPos n)
{
    if (n <= 0)
        return;
    const qsizetype start = out.size();
    out.resize(start + 2 * n); // room for the worst case, trimmed below
    char16_t *w = reinterpret_cast<char16_t *>(out.data()) + start;
    // Most text lies in the Basic Multilingual Plane: each cell is one unit, copied without a
    // branch; the cells are read once more only when one of them needs two.
    char32_t any = 0;
    for (TextPos i = 0; i < n; ++i) {
        w[i] = char16_t(cells[i]);
        any |= cells[i];
    }
    if (any < 0x10000) {
        out.resize(start + n);
        return;
    }
    char16_t *const begin = w;
    for (TextPos i = 0; i < n; ++i) {
        const char32_t c = cells[i];
        if (c < 0x10000) {
            *w++ = char16_t(c);
        } else {
            *w++ = QChar::highSurrogate(c);
            *w++ = QChar::lowSurrogate(c);
        }
    }
    out.resize(start + (w - begin));
}

QString CodePoints::toQString(const char32_t *cells, TextPos n)
{
    QString out;
    append(out, cells, n);
    return out;
}

qsizetype CodePoints::utf16Index(QStringView text, TextPos codePoint)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    for (TextPos n = 0; n < codePoint && i < size; ++n) {
        if (text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return i;
}
