/*
 * Guesses the encoding of raw bytes from the strongest evidence to the weakest: byte-order marks,
 * then absence of high bytes, then the pattern of zero bytes, then a strict UTF-8 walk, with the
 * system encoding as the last resort. For UTF-16 and UTF-32 it also reports whether the byte order
 * is opposite to the machine's.
 */
#include "viewer/GuessEncoding.h"

#include <QStringEncoder>

namespace {

// The byte at a 0-based offset, 0 beyond the end.
uchar byteAt(const QByteArray &text, qsizetype offset)
{
    // The cast matters because char may be signed, and a byte such as E9 would then compare as
    // negative.
    return offset < text.size() ? uchar(text.at(offset)) : 0;
}

bool inRange(uchar c, uchar low, uchar high)
{
    return c >= low && c <= high;
}

// Whether the whole text is well-formed UTF-8 (the walk of the header).
bool isUtf8(const QByteArray &text)
{
    const qsizetype n = text.size();
    // The bounds test makes a sequence cut off by the end of the text invalid: E2 82 AC passes, E2
    // 82 alone does not.
    const auto continuation = [&](qsizetype at, uchar low, uchar high) {
        return at < n && inRange(uchar(text.at(at)), low, high);
    };
    qsizetype i = 0;
    while (i < n) {
        const uchar c = uchar(text.at(i));
        if (c <= 0x7F) {
            i += 1;
        } else if (inRange(c, 0xC2, 0xDF)) {
            if (!continuation(i + 1, 0x80, 0xBF))
                return false;
            i += 2;
        } else if (c == 0xE0) {
            // A second byte below A0 would encode a value under U+0800, which belongs in two
            // bytes.
            if (!continuation(i + 1, 0xA0, 0xBF) || !continuation(i + 2, 0x80, 0xBF))
                return false;
            i += 3;
        } else if (inRange(c, 0xE1, 0xEF)) {
            if (!continuation(i + 1, 0x80, 0xBF) || !continuation(i + 2, 0x80, 0xBF))
                return false;
            i += 3;
        } else if (c == 0xF0) {
            // Below 90 the value would fit in three bytes.
            if (!continuation(i + 1, 0x90, 0xBF) || !continuation(i + 2, 0x80, 0xBF) || !continuation(i + 3, 0x80, 0xBF))
                return false;
            i += 4;
        } else if (inRange(c, 0xF1, 0xF3)) {
            if (!continuation(i + 1, 0x80, 0xBF) || !continuation(i + 2, 0x80, 0xBF) || !continuation(i + 3, 0x80, 0xBF))
                return false;
            i += 4;
        } else if (c == 0xF4) {
            // F4 8F BF BF is U+10FFFF, the last code point, so a second byte above 8F is refused.
            if (!continuation(i + 1, 0x80, 0x8F) || !continuation(i + 2, 0x80, 0xBF) || !continuation(i + 3, 0x80, 0xBF))
                return false;
            i += 4;
        } else {
            return false; // 80..C1, F5..FF
        }
    }
    return true;
}

} // namespace

bool machineIsBigEndian()
{
    static const bool bigEndian = [] {
        // The encoder writes in the machine's own order, so the mark's first byte is FE only on a
        // big-endian machine. The answer is worked out once and kept.
        QStringEncoder utf16(QStringConverter::Utf16);
        const QByteArray bom = utf16.encode(QStringView(u"\uFEFF"));
        return !bom.isEmpty() && uchar(bom.at(0)) == 0xFE;
    }();
    return bigEndian;
}

// swapped is written only when UTF16 or UTF32 is returned; for the other results it keeps the
// caller's value, so set it beforehand.
TextEncoding GuessEncoding(const QByteArray &text, bool &swapped)
{
    const bool bigEndian = machineIsBigEndian();
    const uchar b1 = byteAt(text, 0), b2 = byteAt(text, 1), b3 = byteAt(text, 2), b4 = byteAt(text, 3);
    const qsizetype length = text.size();

    // Byte-order marks.
    if (b1 == 0 && b2 == 0 && b3 == 0xFE && b4 == 0xFF) {
        swapped = !bigEndian;
        return TextEncoding::UTF32;
    }
    // Tested before the UTF-16 mark FF FE, which is its beginning. The length check is needed
    // because missing bytes read as 0, and a text of just FF FE would otherwise pass as UTF-32.
    if (b1 == 0xFF && b2 == 0xFE && b3 == 0 && b4 == 0 && length >= 4) {
        swapped = bigEndian;
        return TextEncoding::UTF32;
    }
    if (b1 == 0xFE && b2 == 0xFF) {
        swapped = !bigEndian;
        return TextEncoding::UTF16;
    }
    if (b1 == 0xFF && b2 == 0xFE) {
        swapped = bigEndian;
        return TextEncoding::UTF16;
    }
    if (b1 == 0xEF && b2 == 0xBB && b3 == 0xBF)
        return TextEncoding::UTF8;

    // Pure ASCII, the empty text included.
    qsizetype zerosEven = 0, zerosOdd = 0;
    bool high = false;
    for (qsizetype i = 0; i < length; ++i) {
        const uchar c = uchar(text.at(i));
        if (c > 0x7F)
            high = true;
        else if (c == 0)
            ++((i % 2 == 0) ? zerosEven : zerosOdd);
    }
    if (!high)
        return TextEncoding::ASCII;

    // Zero bytes in the high halves of UTF-16 units.
    const qsizetype half = (length - 1) / 2;
    // Zeros at even offsets mean the high byte comes first. The bytes 00 41 00 E9 give zerosEven
    // 2, zerosOdd 0 and half 1, so this is big-endian UTF-16. Exceeding half takes a zero at every
    // even offset.
    if (2 * zerosOdd < zerosEven && zerosEven > half) {
        swapped = !bigEndian;
        return TextEncoding::UTF16;
    }
    // The mirror case, low byte first. A text of odd length cannot pass: 5 bytes have two odd
    // offsets, and half is already 2.
    if (2 * zerosEven < zerosOdd && zerosOdd > half) {
        swapped = bigEndian;
        return TextEncoding::UTF16;
    }

    return isUtf8(text) ? TextEncoding::UTF8 : TextEncoding::SystemDefault;
}
