// The encoding guess: byte-order marks, pure ASCII, zero bytes of UTF-16 and the UTF-8 walk, and
// the swapped flag, which only a UTF-16 or UTF-32 answer writes.
#include "viewer/GuessEncoding.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Takes ints so that values above 0x7F and zeros can be listed as they are; a string literal
// handed to QByteArray would end at its first zero byte. The cast keeps the low eight bits, so
// 0xFE becomes the byte FE.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

TEST(GuessEncoding, TheMachineByteOrderIsThePlatformsUtf16)
{
    // Without a byte order named, the encoder writes in the machine's own order, so U+FEFF comes
    // out as FE FF on a big-endian machine and as FF FE on a little-endian one. The first byte
    // alone decides.
    QStringEncoder utf16(QStringConverter::Utf16);
    const QByteArray bom = utf16.encode(QStringView(u"\uFEFF"));
    EXPECT_EQ(machineIsBigEndian(), uchar(bom.at(0)) == 0xFE);
    EXPECT_EQ(machineIsBigEndian(), QSysInfo::ByteOrder == QSysInfo::BigEndian);
}

TEST(GuessEncoding, MarksBytesAndTheSwappedFlag)
{
    const bool big = machineIsBigEndian();
    enum Flag { Untouched, Written };
    // Several rows are near misses of one another. FF FE opens both marks, so two more zero bytes
    // turn UTF16 into UTF32, and the longer mark has to win. Zero bytes alone do not make UTF16
    // either: 00 61 00 62 stays ASCII, while 00 E9 does not.
    const struct {
        const char *name;
        QByteArray text;
        TextEncoding expected;
        Flag flag; // Written: swapped tells the text's byte order against the machine's
        // Read for Written rows alone; Untouched rows leave it at its default.
        bool textIsBigEndian = false;
    } cases[] = {
        {"empty", QByteArray(), TextEncoding::ASCII, Untouched},
        {"ASCII", QByteArray("<a>plain</a>"), TextEncoding::ASCII, Untouched},
        {"UTF-32 big-endian mark", bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a'}), TextEncoding::UTF32, Written, true},
        {"UTF-32 little-endian mark", bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0}), TextEncoding::UTF32, Written, false},
        {"FF FE alone is UTF-16", bytes({0xFF, 0xFE}), TextEncoding::UTF16, Written, false},
        {"FF FE 00 00 is UTF-32", bytes({0xFF, 0xFE, 0, 0}), TextEncoding::UTF32, Written, false},
        {"UTF-16 big-endian mark", bytes({0xFE, 0xFF, 0, 'a'}), TextEncoding::UTF16, Written, true},
        {"UTF-16 little-endian mark", bytes({0xFF, 0xFE, 'a', 0}), TextEncoding::UTF16, Written, false},
        {"UTF-8 mark, however invalid the rest", bytes({0xEF, 0xBB, 0xBF, 0xC0, 0xAF}), TextEncoding::UTF8, Untouched},
        {"UTF-16 without mark, ASCII only", bytes({0, 'a', 0, 'b'}), TextEncoding::ASCII, Untouched},
        {"U+00E9 in UTF-16 big-endian without mark", bytes({0, 0xE9}), TextEncoding::UTF16, Written, true},
        {"U+00E9 in UTF-16 little-endian without mark", bytes({0xE9, 0, 'a', 0}), TextEncoding::UTF16, Written, false},
        {"UTF-8 text", QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), TextEncoding::UTF8, Untouched},
        {"an overlong form", bytes({'a', 0xC0, 0xAF}), TextEncoding::SystemDefault, Untouched},
        {"ED A0 80 (any continuation after E1..EF)", bytes({0xED, 0xA0, 0x80}), TextEncoding::UTF8, Untouched},
        {"a sequence cut by the end", bytes({'a', 0xE2, 0x82}), TextEncoding::SystemDefault, Untouched},
        {"E0 needs A0..BF next", bytes({0xE0, 0x80, 0x80}), TextEncoding::SystemDefault, Untouched},
        {"F0 needs 90..BF next", bytes({0xF0, 0x8F, 0x80, 0x80}), TextEncoding::SystemDefault, Untouched},
        {"F4 needs 80..8F next", bytes({0xF4, 0x90, 0x80, 0x80}), TextEncoding::SystemDefault, Untouched},
        {"F5 is never a lead byte", bytes({0xF5, 0x80, 0x80, 0x80}), TextEncoding::SystemDefault, Untouched},
        {"Latin-1", QByteArray("caf\xE9"), TextEncoding::SystemDefault, Untouched},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both starting values are needed. Started from false alone, a guess that wrongly wrote
        // false would pass as untouched, and one that forgot to write would pass wherever false is
        // expected.
        for (bool before : {false, true}) {
            bool swapped = before;
            EXPECT_EQ(GuessEncoding(c.text, swapped), c.expected);
            if (c.flag == Untouched)
                EXPECT_EQ(swapped, before) << "the caller's value stays";
            else
                EXPECT_EQ(swapped, c.textIsBigEndian != big);
        }
    }
}
