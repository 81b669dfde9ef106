// GuessEncoding: the character encoding of a byte string, guessed from its byte-order mark or,
// failing that, from its bytes. The XML source view offers it; it uses nothing of the view.
//
// The guess, in this order (bytes numbered from 1, a byte beyond the end counting as 0):
//   1. byte-order marks: 00 00 FE FF UTF-32 big-endian; FF FE 00 00 (four bytes or more)
//      UTF-32 little-endian; FE FF UTF-16 big-endian; FF FE UTF-16 little-endian; EF BB BF UTF-8;
//   2. no byte above 7F: ASCII (the empty text too);
//   3. zero bytes: Z0 at even offsets, Z1 at odd ones, H = (length - 1) / 2 cut towards zero:
//      2 x Z1 < Z0 and Z0 > H: UTF-16 big-endian; else 2 x Z0 < Z1 and Z1 > H: UTF-16
//      little-endian;
//   4. a walk over well-formed UTF-8 sequences (the lead bytes C2..F4 with their continuation
//      ranges; E1..EF take any two continuation bytes): the whole text walked gives UTF-8, the
//      first ill-formed place the system's default encoding.
// The swapped flag is written with a UTF-16 or UTF-32 answer only: true when the text's byte
// order is the opposite of the machine's; with any other answer it keeps the caller's value.
//
// Total: every byte string has an answer. The machine's byte order is worked out once per
// process (the first byte of U+FEFF in the platform's UTF-16); nothing else is kept.
#pragma once

#include <QByteArray>

enum class TextEncoding {
    ASCII,
    UTF8,
    UTF16,         // the platform's UTF-16; see the swapped flag for the byte order
    UTF32,         // the platform's UTF-32; likewise
    SystemDefault, // the system's default encoding
};

[[nodiscard]] TextEncoding GuessEncoding(const QByteArray &text, bool &swapped);

// Whether this machine stores the high byte of a UTF-16 unit first.
[[nodiscard]] bool machineIsBigEndian();
