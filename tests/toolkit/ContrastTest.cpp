// The colour a text is drawn in on a backdrop its colours were not chosen for: the XML view's
// syntax colours on its selection (with and without the keyboard focus, on the built-in colours
// and on a user's light ones), a script step's colours on a selected row of the lists, and the
// edges of the rule.
#include "toolkit/Contrast.h"

#include "common/TestSupport.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"

#include <QFont>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using qbtest::contrast;

// Whether c lies on the straight way from one colour to another: each channel between theirs,
// and all of them the same fraction of the way (to a channel's rounding).
bool onTheWay(QRgb c, QRgb from, QRgb to)
{
    double fraction = -1;
    const int channels[3][3] = {{qRed(c), qRed(from), qRed(to)},
                                {qGreen(c), qGreen(from), qGreen(to)},
                                {qBlue(c), qBlue(from), qBlue(to)}};
    for (const auto &ch : channels) {
        if (ch[0] < std::min(ch[1], ch[2]) || ch[0] > std::max(ch[1], ch[2]))
            return false;
        if (ch[1] != ch[2] && std::abs(ch[2] - ch[1]) > 20) {
            const double f = double(ch[0] - ch[1]) / (ch[2] - ch[1]);
            if (fraction >= 0 && std::abs(f - fraction) > 0.06)
                return false;
            fraction = f;
        }
    }
    return true;
}

// The selections of the XML view: its built-in colours (white text on 212C3B, the caret line
// 12181F, the selection 3068D7) and a user's light colours (text 202020 on FDF6E3, the caret
// line EEE8D5, the selection kept at 3068D7). Without the keyboard focus the selection takes the
// editor's shade of the background (EditFieldGlobals::UnfocusedSelectionColor): 3E4855 and
// C4BEB0 on these colours.
constexpr QRgb kSelection = 0x3068D7;
constexpr QRgb kDefaultUnfocused = 0x3E4855;
constexpr QRgb kLightUnfocused = 0xC4BEB0;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kLightText = 0x202020;
// The lists' selections: the style's highlight (Fusion's) with the keyboard focus, a grey
// without it, both under white text.
constexpr QRgb kListHighlight = 0x308CC6;
constexpr QRgb kListUnfocused = 0x808080;

} // namespace

TEST(Contrast, EveryTextColourStandsOutFromTheSelectionItIsDrawnOn)
{
    struct Case {
        const char *name;
        QRgb colour;
        QRgb backdrop;
        QRgb preferred;
        bool kept;     // the colour stands out already (kAimedContrast) and is drawn as it is
        QRgb target;   // else the colour it moves toward
    };
    const Case cases[] = {
        // The XML view's built-in colours on its selection, focused and not.
        {"default text, focused", 0xFFFFFF, kSelection, kWhite, true, 0},
        {"tags, focused", 0x5D9B7D, kSelection, kWhite, false, kWhite},
        {"attributes, focused", 0x5E9C7F, kSelection, kWhite, false, kWhite},
        {"strings, focused", 0xD7B43D, kSelection, kWhite, false, kWhite},
        {"comments, focused", 0x666666, kSelection, kWhite, false, kWhite},
        {"entities, focused", 0x952121, kSelection, kWhite, false, kWhite},
        {"default text, unfocused", 0xFFFFFF, kDefaultUnfocused, kWhite, true, 0},
        {"tags, unfocused", 0x5D9B7D, kDefaultUnfocused, kWhite, false, kWhite},
        {"strings, unfocused", 0xD7B43D, kDefaultUnfocused, kWhite, true, 0},
        {"comments, unfocused", 0x666666, kDefaultUnfocused, kWhite, false, kWhite},
        {"entities, unfocused", 0x952121, kDefaultUnfocused, kWhite, false, kWhite},
        // A user's light colours: the attribute value's yellow stood 1.08 : 1 from the
        // unfocused selection.
        {"light: default text, focused: toward black, nearer than white", kLightText, kSelection, kLightText, false, 0x000000},
        {"light: strings, focused: toward white, nearer than black", 0xD7B43D, kSelection, kLightText, false, kWhite},
        {"light: tags, focused", 0x5D9B7D, kSelection, kLightText, false, kWhite},
        {"light: default text, unfocused", kLightText, kLightUnfocused, kLightText, true, 0},
        {"light: strings, unfocused", 0xD7B43D, kLightUnfocused, kLightText, false, kLightText},
        {"light: tags, unfocused", 0x5D9B7D, kLightUnfocused, kLightText, false, kLightText},
        {"light: comments, unfocused", 0x666666, kLightUnfocused, kLightText, false, kLightText},
        // A script step's runs on a selected row: the flow keywords' blue ("Else If") stood 1.13 : 1
        // from the highlight.
        {"step: flow keyword, focused", 0x1A82DF, kListHighlight, kWhite, false, kWhite},
        {"step: plain text, focused", 0x000000, kListHighlight, kWhite, true, 0},
        {"step: calculation, focused", 0x4D1B7B, kListHighlight, kWhite, false, kWhite},
        {"step: table and field, focused", 0x990099, kListHighlight, kWhite, false, kWhite},
        {"step: comment, focused", 0x0F7400, kListHighlight, kWhite, false, kWhite},
        {"step: missing reference, focused", 0xE50000, kListHighlight, kWhite, false, kWhite},
        {"step: disabled, focused", 0x999999, kListHighlight, kWhite, false, kWhite},
        {"step: flow keyword, unfocused", 0x1A82DF, kListUnfocused, kWhite, false, kWhite},
        {"step: disabled, unfocused", 0x999999, kListUnfocused, kWhite, false, kWhite},
        {"step: ellipsis, unfocused", 0x2E807A, kListUnfocused, kWhite, false, kWhite},
        // The edges of the rule.
        {"the backdrop's own colour", 0x808080, 0x808080, kWhite, false, kWhite},
        {"a preferred colour that does not stand out either: toward black", 0x707070, 0x808080, 0x909090, false, 0x000000},
        {"on black, black preferred: toward white", 0x202020, 0x000000, 0x000000, false, 0xFFFFFF},
        {"on white, white preferred: toward black", 0xEEEEEE, 0xFFFFFF, 0xFFFFFF, false, 0x000000},
        {"the transparency byte is not looked at", 0xFF000000, 0x7FFFFFFF, 0xFF000000, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRgb readable = toolkit::readableOn(c.colour, c.backdrop, c.preferred);
        EXPECT_EQ(readable >> 24, 0u) << "opaque";
        EXPECT_GE(contrast(readable, c.backdrop & 0xFFFFFF), toolkit::kAimedContrast) << std::hex << readable;
        EXPECT_EQ(contrast(c.colour & 0xFFFFFF, c.backdrop & 0xFFFFFF) >= toolkit::kAimedContrast, c.kept);
        if (c.kept) {
            EXPECT_EQ(readable, c.colour & 0xFFFFFF) << std::hex << readable;
            continue;
        }
        EXPECT_TRUE(onTheWay(readable, c.colour, c.target)) << std::hex << readable;
        // No farther than it needs to go: two channel steps short of it, the colour does not
        // stand out yet.
        const int span = std::max({std::abs(qRed(readable) - qRed(c.colour)), std::abs(qGreen(readable) - qGreen(c.colour)),
                                   std::abs(qBlue(readable) - qBlue(c.colour))});
        ASSERT_GE(span, 4);
        const QRgb nearly = toolkit::between(c.colour, readable, 1.0 - 2.0 / span);
        EXPECT_LT(contrast(nearly, c.backdrop), toolkit::kAimedContrast) << std::hex << readable << " " << nearly;
        // The helper's own measure is the guidelines'.
        EXPECT_NEAR(toolkit::contrast(readable, c.backdrop), qbtest::contrast(readable, c.backdrop & 0xFFFFFF), 1e-9);
    }

    // Whatever the colours, the answer stands out by the aimed contrast (a margin over the 3 : 1
    // the screen must show), and a colour that does already is kept.
    quint32 seed = 74;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return QRgb(seed >> 8) & 0xFFFFFF;
    };
    for (int i = 0; i < 3000; ++i) {
        const QRgb colour = next();
        const QRgb backdrop = next();
        const QRgb preferred = i % 4 == 0 ? backdrop : next();
        const QRgb readable = toolkit::readableOn(colour, backdrop, preferred);
        ASSERT_GE(contrast(readable, backdrop), toolkit::kAimedContrast) << std::hex << colour << " on " << backdrop << ": " << readable;
        if (contrast(colour, backdrop) >= toolkit::kAimedContrast) {
            ASSERT_EQ(readable, colour);
        }
    }
}

// A script step's line is a picture of coloured text on a clear ground: made readable for the
// selection, its glyphs stand out from it once drawn there, their coverage kept, and the clear
// ground stays clear.
TEST(Contrast, APictureOfTextReadsOnTheSelectionItIsDrawnOn)
{
    QImage line(200, 20, QImage::Format_ARGB32_Premultiplied);
    line.fill(Qt::transparent);
    {
        QPainter p(&line);
        QFont font;
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor::fromRgb(0x1A82DF)); // a flow keyword
        p.drawText(QPointF(2, 15), QStringLiteral("Else If"));
        p.setPen(QColor(Qt::black)); // plain text
        p.drawText(QPointF(100, 15), QStringLiteral("[ x ]"));
    }
    const QImage readable = toolkit::readableOn(line, kListHighlight, kWhite);
    ASSERT_EQ(readable.size(), line.size());
    const auto onSelection = [&](const QImage &picture) {
        QImage shown(picture.size(), QImage::Format_RGB32);
        shown.fill(QColor::fromRgb(kListHighlight));
        QPainter(&shown).drawImage(0, 0, picture);
        return shown;
    };
    // The most that any pixel of a part of the line stands out from the selection.
    const auto standsOut = [&](const QImage &shown, int from, int to) {
        double most = 1;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = from; x < to; ++x)
                most = std::max(most, contrast(shown.pixel(x, y) & 0xFFFFFF, kListHighlight));
        }
        return most;
    };
    EXPECT_LT(standsOut(onSelection(line), 0, 95), 1.5) << "the keyword as drawn";
    EXPECT_GE(standsOut(onSelection(readable), 0, 95), 3.0) << "the keyword made readable";
    EXPECT_NEAR(standsOut(onSelection(readable), 100, 200), standsOut(onSelection(line), 100, 200), 1e-9)
        << "the black text kept";
    for (int y = 0; y < line.height(); ++y) {
        for (int x = 0; x < line.width(); ++x)
            ASSERT_EQ(qAlpha(readable.pixel(x, y)), qAlpha(line.pixel(x, y))) << x << "," << y;
    }
    EXPECT_TRUE(toolkit::readableOn(QImage(), kListHighlight, kWhite).isNull());
}

// Text drawn by a graphics on a backdrop takes the readable colour; its fore colour stays as set,
// a clip of it starts with the backdrop, and without one the text keeps its colour.
TEST(Contrast, AGraphicsDrawsItsTextReadableOnItsBackdrop)
{
    toolkit::Picture picture(120, 20, 32);
    toolkit::Graphics &g = picture.graphics();
    g.setForeColor(QColor::fromRgb(kListHighlight));
    g.FillRect(0, 0, 120, 20);
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(16);
    g.setBold(true);
    g.setForeColor(QColor::fromRgb(0x1A82DF));
    EXPECT_EQ(g.ReadableForeColor(), QColor::fromRgb(0x1A82DF)) << "no backdrop";
    g.setTextBackdrop(kListHighlight, kWhite);
    EXPECT_EQ(g.ForeColor(), QColor::fromRgb(0x1A82DF));
    const QColor drawn = g.ReadableForeColor();
    EXPECT_EQ(drawn.rgb() & 0xFFFFFF, toolkit::readableOn(0x1A82DF, kListHighlight, kWhite));
    EXPECT_EQ(g.Clip(60, 0, 60, 20)->ReadableForeColor(), drawn);
    g.DrawString(QStringLiteral("Loop"), 2, 16);
    const QImage image = picture.image();
    double most = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 60; ++x)
            most = std::max(most, contrast(image.pixel(x, y) & 0xFFFFFF, kListHighlight));
    }
    EXPECT_GE(most, 3.0);
    g.setTextBackdrop(std::nullopt);
    EXPECT_EQ(g.ReadableForeColor(), QColor::fromRgb(0x1A82DF));
}
