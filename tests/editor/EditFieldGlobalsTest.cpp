// The editor's colour shades, the colours text prints in, and the common prefix used by autocompletion.
#include "editor/EditFieldGlobals.h"

#include <QList>
#include <cmath>
#include <gtest/gtest.h>

TEST(EditFieldGlobals, ShadesAreOpaqueAndClamped)
{
    struct Case {
        const char *name;
        QRgb result;
        QRgb expected;
    };
    const QList<Case> cases = {
        {"darker floors at 0", EditFieldGlobals::DarkerColor(0x0AC8FF, 30), 0x00AAE1},
        {"lighter caps at 255", EditFieldGlobals::LighterColor(0xFA0080, 10), 0xFF0A8A},
        {"inverted", EditFieldGlobals::InvertColor(0x0080FF), 0xFF7F00},
        {"darker drops the transparency byte", EditFieldGlobals::DarkerColor(0x7F102030, 0), 0x102030},
        {"lighter drops it too", EditFieldGlobals::LighterColor(0xFF000000, 0), 0x000000},
        {"inverted drops it too", EditFieldGlobals::InvertColor(0x80FFFFFF), 0x000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

namespace {

// The contrast of a colour against white paper (1 to 21), as the accessibility guidelines define it.
double contrastOnWhite(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double l = 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
    return 1.05 / (l + 0.05);
}

} // namespace

TEST(EditFieldGlobals, TextPrintsInColoursThatReadOnWhitePaper)
{
    struct Case {
        const char *name;
        QRgb colour;
        bool kept;     // printed as it is
        bool black;    // printed black
    };
    const Case cases[] = {
        {"black", 0x000000, true, true},
        {"a deep blue", 0x2060C0, true, false},
        {"a dark theme's white text", 0xFFFFFF, false, true},
        {"a light grey", 0xCCCCCC, false, true},
        {"a mid grey", 0x888888, false, true},
        {"a pale yellow", 0xD7B43D, false, false},
        {"a pale green", 0x5E9C7F, false, false},
        {"pure yellow", 0xFFFF00, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRgb printed = EditFieldGlobals::OnPaperColor(c.colour);
        EXPECT_GE(contrastOnWhite(printed), 4.5) << std::hex << printed;
        EXPECT_EQ(printed == c.colour, c.kept) << std::hex << printed;
        EXPECT_EQ(printed == 0x000000, c.black) << std::hex << printed;
        if (!c.kept && !c.black) {
            // The same hue, only darker: the channels keep their order and roughly their ratios.
            EXPECT_LE(qRed(printed), qRed(c.colour));
            EXPECT_LE(qGreen(printed), qGreen(c.colour));
            EXPECT_LE(qBlue(printed), qBlue(c.colour));
            EXPECT_EQ(qRed(printed) >= qGreen(printed), qRed(c.colour) >= qGreen(c.colour));
            EXPECT_EQ(qGreen(printed) >= qBlue(printed), qGreen(c.colour) >= qBlue(c.colour));
            EXPECT_LT(contrastOnWhite(printed), 5.5) << "no darker than it needs to be";
        }
    }
}

TEST(EditFieldGlobals, CommonPrefixIgnoresLetterCase)
{
    struct Case {
        QString a;
        QString b;
        TextPos expected;
    };
    const QList<Case> cases = {
        {"Apple", "apricot", 2},
        {"abc", "ABCD", 3},
        {"Key", "keyword", 3},
        {"", "anything", 0},
        {QString::fromUcs4(U"\U0001F600x"), QString::fromUcs4(U"\U0001F600y"), 1}, // an astral character counts one
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditFieldGlobals::LongestCommonPrefixIndex(c.a, c.b), c.expected) << c.a.toStdString();
    EXPECT_EQ(EditFieldGlobals::InternalEncoding(), QStringConverter::Utf8);
}
