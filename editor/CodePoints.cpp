/*
 * Converts between UTF-16 text and arrays of code points kept in cells of 1, 2 or 4 bytes. On the
 * way in, cellWidth finds the width a text needs and decode fills the cells; on the way out, an
 * append overload for each width rebuilds UTF-16. No state is kept between calls, and decode and
 * copyCells write to memory the caller has already sized. The block loops handle 32 units at a
 * time and leave the remainder to a plain loop.
 */
#include "CodePoints.h"

#include <algorithm>
#include <cstring>

TextPos CodePoints::count(QStringView text)
{
    TextPos n = 0;
    const qsizetype size = text.size();
    const QChar *p = text.data();
    // A pair moves i twice but n once, so a letter and one pair (3 units) count as 2. A lone
    // surrogate counts as 1, matching the single cell decode writes for it.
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
            // All surrogates, 0xD800 to 0xDFFF, share their top five bits, so one mask tests for
            // both halves.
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
        // Also takes the final stretch of fewer than 32 units. The look-ahead below is bounded by
        // size, not end, so a pair split across two blocks is still joined.
        const qsizetype end = std::min(size, i + block);
        for (; i < end; ++i) {
            const char16_t u = p[i];
            if (u < 0xD800 || u > 0xDFFF) {
                *out++ = u;
            } else if (u <= 0xDBFF && i + 1 < size && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                *out++ = QChar::surrogateToUcs4(u, p[i + 1]);
                // With the high half at 31 and the low half at 32, i leaves this loop at 33, and
                // the next block starts after the pair.
                ++i;
            } else {
                *out++ = QChar::ReplacementCharacter;
            }
        }
    }
    return TextPos(out - start);
}

int CodePoints::cellWidth(QStringView text)
{
    // In blocks the compiler vectorises: the units' union tells Latin-1, a surrogate ends it.
    const char16_t *p = text.utf16();
    const qsizetype size = text.size();
    constexpr qsizetype block = 32;
    char16_t any = 0;
    qsizetype i = 0;
    for (; i + block <= size; i += block) {
        bool surrogate = false;
        for (qsizetype k = 0; k < block; ++k) {
            any |= p[i + k];
            surrogate |= (p[i + k] & 0xF800) == 0xD800;
        }
        if (surrogate)
            return 4;
    }
    for (; i < size; ++i) {
        if ((p[i] & 0xF800) == 0xD800)
            return 4;
        any |= p[i];
    }
    // The union stays below 0x100 exactly when every unit does, as no unit can clear a bit another
    // has set. Empty text gives 1.
    return any < 0x100 ? 1 : 2;
}

int CodePoints::cellWidth(std::u32string_view text)
{
    char32_t any = 0;
    for (const char32_t c : text) {
        if (c >= 0x10000 || (c & 0xFFFFF800) == 0xD800)
            return 4;
        any |= c;
    }
    return any < 0x100 ? 1 : 2;
}

TextPos CodePoints::decode(QStringView text, void *out, int width)
{
    const qsizetype size = text.size();
    const char16_t *p = text.utf16();
    if (width == 4)
        return decode(text, static_cast<char32_t *>(out));
    if (width == 2) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (size > 0)
            std::memcpy(out, p, size_t(size) * sizeof(char16_t));
        return size;
    }
    auto *bytes = static_cast<quint8 *>(out);
    constexpr qsizetype block = 32; // a fixed count, so the loop is vectorised
    qsizetype i = 0;
    for (; i + block <= size; i += block) {
        // The cast keeps only the low byte, so a unit of 0x100 or more would silently become
        // another character.
        for (qsizetype k = 0; k < block; ++k)
            bytes[i + k] = quint8(p[i + k]);
    }
    for (; i < size; ++i)
        bytes[i] = quint8(p[i]);
    return size;
}

namespace {

template <class To, class From>
void convertCells(const From *from, To *to, TextPos n)
{
    for (TextPos i = 0; i < n; ++i)
        to[i] = To(from[i]);
}

template <class From>
void convertCellsTo(const From *from, void *to, int toWidth, TextPos n)
{
    if (toWidth == 1)
        convertCells(from, static_cast<quint8 *>(to), n);
    else if (toWidth == 2)
        convertCells(from, static_cast<char16_t *>(to), n);
    else
        convertCells(from, static_cast<char32_t *>(to), n);
}

} // namespace

void CodePoints::copyCells(const void *from, int fromWidth, void *to, int toWidth, TextPos n)
{
    if (n <= 0)
        return;
    if (fromWidth == toWidth) {
        std::memmove(to, from, size_t(n) * size_t(toWidth));
        return;
    }
    // Two dispatches settle the types: withCells picks the source's, convertCellsTo the target's.
    withCells(static_cast<const std::byte *>(from), fromWidth,
              [&](const auto *cells) { convertCellsTo(cells, to, toWidth, n); });
}

void CodePoints::append(QString &out, const char16_t *cells, TextPos n)
{
    if (n > 0)
        out.append(reinterpret_cast<const QChar *>(cells), qsizetype(n));
}

void CodePoints::append(QString &out, const quint8 *cells, TextPos n)
{
    // Latin-1 bytes equal their code points, so widening each byte is the whole conversion.
    if (n > 0)
        out.append(QLatin1StringView(reinterpret_cast<const char *>(cells), qsizetype(n)));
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
    // Taken after the resize, which may move the string's buffer.
    char16_t *w = reinterpret_cast<char16_t *>(out.data()) + start;
    // Most text lies in the Basic Multilingual Plane: each cell is one unit, copied without a
    // branch; the cells are read once more only when one of them needs two.
    char32_t any = 0;
    for (TextPos i = 0; i < n; ++i) {
        w[i] = char16_t(cells[i]);
        any |= cells[i];
    }
    // The union reaches 0x10000 only if some cell does. Cells 0x41 and 0x1F600 give 0x1F641, so
    // the second pass overwrites the truncated units from the start and writes three.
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
    // A pair is stepped over whole, so the index never lands between its halves; a codePoint of
    // zero or less gives 0.
    for (TextPos n = 0; n < codePoint && i < size; ++n) {
        if (text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return i;
}
