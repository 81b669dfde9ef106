// The editor's colour shades, the colours text prints in, and the common prefix used by autocompletion.
#include "editor/EditFieldGlobals.h"

#include "common/TestSupport.h"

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

using qbtest::contrast;

double contrastOnWhite(QRgb colour)
{
    return contrast(colour, 0xFFFFFF);
}

// Whether a colour is a grey-blue shade of another: its channels all moved the same way.
bool shadeOf(QRgb shade, QRgb of)
{
    const int r = qRed(shade) - qRed(of);
    const int g = qGreen(shade) - qGreen(of);
    const int b = qBlue(shade) - qBlue(of);
    return (r >= 0 && g >= 0 && b >= 0) || (r <= 0 && g <= 0 && b <= 0);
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

// The colour behind a selection while the field has no focus (after Find from the find bar, a
// symbol chosen from the pop-up, a switch of view) stands out from the background and from the
// caret line's band around it, and the text over it stays legible, for the built-in colours and
// for the colours a user sets in the preferences.
TEST(EditFieldGlobals, AnUnfocusedSelectionStandsOutFromTheBackgroundAndTheCaretLine)
{
    struct Case {
        const char *name;
        QRgb background;
        QRgb band;
        QRgb text;
        bool darkerBy30; // the plain shade 30 darker already stands out
        bool lighter;    // else lighter than the background (darker otherwise)
    };
    const Case cases[] = {
        {"the built-in dark colours", 0x212C3B, 0x12181F, 0xFFFFFF, false, true},
        {"a dark background without a band", 0x212C3B, 0x212C3B, 0xFFFFFF, false, true},
        {"black", 0x000000, 0x000000, 0xFFFFFF, false, true},
        {"a mid-dark grey that darkens well", 0x505050, 0x505050, 0xFFFFFF, true, false},
        {"a mid grey under black text", 0x808080, 0x808080, 0x000000, false, true},
        {"white", 0xFFFFFF, 0xFFFFFF, 0x000000, false, false},
        {"white with a pale blue band", 0xFFFFFF, 0xE8F2FE, 0x000000, false, false},
        {"ivory", 0xFFFFF0, 0xFFFFF0, 0x000000, false, false},
        {"a light background with a dark band", 0xF0F0F0, 0x202020, 0x000000, false, false},
        {"a dark background with a light band", 0x202020, 0xF0F0F0, 0xFFFFFF, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRgb colour = EditFieldGlobals::UnfocusedSelectionColor(c.background, c.band, c.text);
        EXPECT_GE(contrast(colour, c.background), 1.5) << std::hex << colour;
        EXPECT_GE(contrast(colour, c.band), 1.5) << std::hex << colour;
        EXPECT_GE(contrast(colour, c.text), std::min(4.5, contrast(c.text, c.background)) - 1e-9) << std::hex << colour;
        EXPECT_EQ(colour == EditFieldGlobals::DarkerColor(c.background, 30), c.darkerBy30) << std::hex << colour;
        if (!c.darkerBy30) {
            EXPECT_TRUE(shadeOf(colour, c.background)) << std::hex << colour;
            const bool lighter = qRed(colour) + qGreen(colour) + qBlue(colour) >
                                 qRed(c.background) + qGreen(c.background) + qBlue(c.background);
            EXPECT_EQ(lighter, c.lighter) << std::hex << colour;
        }
        EXPECT_EQ(colour >> 24, 0u) << "opaque";
    }

    // No darker or lighter than it needs to be: the built-in colours stay a quiet shade.
    const QRgb builtIn = EditFieldGlobals::UnfocusedSelectionColor(0x212C3B, 0x12181F, 0xFFFFFF);
    EXPECT_LT(contrast(builtIn, 0x212C3B), 1.6) << std::hex << builtIn;

    // Whatever colours a user sets, the selection stands out from both.
    quint32 seed = 20240611;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return QRgb(seed >> 8);
    };
    for (int i = 0; i < 2000; ++i) {
        const QRgb background = next() & 0xFFFFFF;
        const QRgb band = (i % 3 == 0 ? background : next()) & 0xFFFFFF;
        const QRgb text = next() & 0xFFFFFF;
        const QRgb colour = EditFieldGlobals::UnfocusedSelectionColor(background, band, text);
        ASSERT_GE(contrast(colour, background), 1.5) << std::hex << background << " " << band << " " << colour;
        ASSERT_GE(contrast(colour, band), 1.5) << std::hex << background << " " << band << " " << colour;
    }
}
