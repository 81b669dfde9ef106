// Drawing through Graphics and Picture, read back as pixels. The suites are named Pixels...: the
// build runs them again at scale factor 2 (QT_SCALE_FACTOR=2), where every point must be two by
// two device pixels of one colour.
#include "GuiTestSupport.h"

#include "toolkit/Picture.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

using guitest::grab;
// Its result can be compared and streamed, so colour checks go through it and a mismatch is
// readable in the failure message.
constexpr auto name = guitest::colourName;
using toolkit::Graphics;
using toolkit::Picture;

namespace {

const QColor kWhite(Qt::white);
// The colours from here on have three different channel values each, so swapped channels would
// show up as a wrong colour.
const QColor kRed(0xD0, 0x10, 0x20);
const QColor kBlue(0x10, 0x30, 0xC0);
const QColor kGreen(0x20, 0xA0, 0x30);
const QColor kOrange(0xE3, 0x77, 0x23);
const QColor kPurple(0x80, 0x20, 0x90);

} // namespace

TEST(PixelsCanvas, ShapesFallOnWholePointsWithExactColours)
{
    guitest::TestCanvas canvas;
    canvas.resize(60, 40);
    // Runs when grab() renders the canvas, not here.
    canvas.paint = [](Graphics &g) {
        g.setForeColor(kWhite);
        // Paints the whole canvas first, so that every point expected to be untouched can be
        // compared with white.
        g.FillRect(0, 0, 60, 40);
        g.setForeColor(kRed);
        // Covers x 2 to 11 and y 3 to 7: the far edges, 12 and 8, are already outside.
        g.FillRect(2, 3, 10, 5);
        g.setForeColor(kBlue);
        // The outline lies wholly inside the given rectangle, x 20 to 29 and y 3 to 8. QPainter's
        // own drawRect would reach one point further right and down with such a pen.
        g.DrawRect(20, 3, 10, 6);
        // A thicker pen grows inwards: with 2 points the rings are at x 34 and 35 on the left and
        // 44 and 45 on the right, and the inside starts at (36, 5).
        g.setPenWidth(2);
        g.setPenHeight(2);
        g.DrawRect(34, 3, 12, 8);
        // Back to one point, or the lines below would be two points thick and cover neighbours
        // that must stay white.
        g.setPenWidth(1);
        g.setPenHeight(1);
        g.setForeColor(kGreen);
        // Both end points belong to a line, so this one colours x 2 to 11, ten points.
        g.DrawLine(2, 15, 11, 15);
        g.DrawLine(14, 12, 14, 20);
        // Goes one point right for each point down, which puts (5, 25) in its middle.
        g.DrawLine(2, 22, 8, 28);
        g.setForeColor(kOrange);
        // Fills the oval inscribed in x 20 to 29 and y 12 to 21, so the corners of that box stay
        // white.
        g.FillOval(20, 12, 10, 10);
        g.SetPixel(40, 20, kPurple);
        g.setForeColor(kPurple);
        g.FillRoundRect(44, 14, 12, 10, 6, 6);
    };
    const guitest::Shot shot = grab(&canvas);
    EXPECT_EQ(shot.scale, guitest::expectedScale());

    struct Case {
        const char *name;
        QPoint point;
        QColor colour;
    };
    const Case cases[] = {
        {"filled rectangle, first point", {2, 3}, kRed},
        {"filled rectangle, last point", {11, 7}, kRed},
        {"right of the filled rectangle", {12, 3}, kWhite},
        {"below the filled rectangle", {2, 8}, kWhite},
        {"outline, top-left corner", {20, 3}, kBlue},
        {"outline, bottom-right corner inside the rectangle", {29, 8}, kBlue},
        {"outline, just outside", {30, 8}, kWhite},
        {"outline, inside it", {21, 4}, kWhite},
        {"2-point outline, second ring", {35, 4}, kBlue},
        {"2-point outline, inside", {36, 5}, kWhite},
        {"2-point outline, right edge", {44, 7}, kBlue},
        {"horizontal line, first point", {2, 15}, kGreen},
        {"horizontal line, last point", {11, 15}, kGreen},
        {"after the horizontal line", {12, 15}, kWhite},
        {"below the horizontal line", {2, 16}, kWhite},
        {"vertical line, both ends", {14, 20}, kGreen},
        {"vertical line, top", {14, 12}, kGreen},
        {"beside the vertical line", {15, 16}, kWhite},
        {"diagonal line, middle", {5, 25}, kGreen},
        {"oval, centre", {25, 17}, kOrange},
        {"oval, inside its left edge", {21, 17}, kOrange},
        {"oval, top-left corner of its box", {20, 12}, kWhite},
        {"oval, bottom-right corner of its box", {29, 21}, kWhite},
        {"one pixel", {40, 20}, kPurple},
        {"beside the pixel", {41, 20}, kWhite},
        {"rounded rectangle, centre", {50, 19}, kPurple},
        {"rounded rectangle, top edge past the corner", {49, 14}, kPurple},
        {"rounded rectangle, corner cut away", {44, 14}, kWhite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Points are asked for, not device pixels, so the same table serves both scale factors.
        EXPECT_EQ(name(shot.at(c.point.x(), c.point.y())), name(c.colour));
    }
}

TEST(PixelsCanvas, TextLiesOnItsBaselineWithinItsMetrics)
{
    guitest::TestCanvas canvas;
    canvas.resize(220, 90);
    // Metrics can be asked only of the Graphics handed to paint, so the callback stores them here
    // for the checks that follow grab().
    double ascent = 0, descent = 0, width = 0, lineHeight = 0, wrappedHeight = 0, systemHeight = 0, smallHeight = 0;
    canvas.paint = [&](Graphics &g) {
        g.setForeColor(kWhite);
        g.FillRect(0, 0, 220, 90);
        g.setForeColor(Qt::black);
        g.setTextFont(QStringLiteral("System"));
        g.setTextSize(13);
        // The y of 30 is the baseline, not the top of the text; the ink checks at the end are all
        // measured from it.
        g.DrawString(QStringLiteral("Hgy"), 10, 30);
        ascent = g.TextAscent();
        descent = g.TextDescent();
        lineHeight = g.TextHeight();
        width = g.StringWidth(QStringLiteral("Hgy"));
        wrappedHeight = g.StringHeight(QStringLiteral("one two three four five"), 50);
        g.setTextSize(0); // the font's own size
        systemHeight = g.TextHeight();
        g.setTextFont(QStringLiteral("smallSystem"));
        smallHeight = g.TextHeight();
    };
    // Must come before any check of the values above, which are still 0 until paint has run.
    const guitest::Shot shot = grab(&canvas);
    // Builds the reference from the application's font at 13 pixels, so the comparison also pins
    // down that "System" means this font and that a text size counts in pixels of an unscaled
    // canvas.
    const QFontMetricsF metrics([] {
        QFont f = QGuiApplication::font();
        f.setPixelSize(13);
        return f;
    }());
    EXPECT_DOUBLE_EQ(ascent, metrics.ascent()) << "metrics are QFontMetricsF's of the font as set";
    EXPECT_DOUBLE_EQ(lineHeight, metrics.height());
    EXPECT_DOUBLE_EQ(width, metrics.horizontalAdvance(QStringLiteral("Hgy")));
    EXPECT_GE(wrappedHeight, 2 * lineHeight) << "wrapped at 50 points the text takes several lines";
    EXPECT_DOUBLE_EQ(std::fmod(wrappedHeight, lineHeight), 0.0) << "whole lines";
    EXPECT_LT(smallHeight, systemHeight) << "the small system font is smaller";

    // The box around everything that is not background. An invalid one would mean that no text was
    // drawn, and the bounds below would say nothing.
    const QRect ink = shot.inkBox(kWhite);
    ASSERT_TRUE(ink.isValid());
    // One point of slack on each side, since glyph outlines may reach slightly past their advance
    // and smoothed edges colour a neighbouring point.
    EXPECT_GE(ink.left(), 10 - 1);
    EXPECT_LE(ink.right(), 10 + width + 1);
    EXPECT_GE(ink.top(), 30 - ascent - 1);
    EXPECT_LE(ink.bottom(), 30 + descent + 1);
    // Upper and lower limits together fix the position: the bounds above alone would also accept
    // text that is too small or shifted within its line.
    EXPECT_LE(ink.top(), 30 - metrics.capHeight() + 1) << "the capital reaches up from the baseline";
    EXPECT_GT(ink.bottom(), 30) << "the descenders reach below it";
}

TEST(PixelsCanvas, CondensedTextStopsAtItsWidthAndWrappedTextTakesLines)
{
    struct Case {
        const char *name;
        double wrap;
        bool condensed;
        int maxRight;   // the ink ends before this point
        int minLines;   // lines of ink at least
    };
    const QString text = QStringLiteral("a text far too long for the width it is given");
    // Both rows start the text at x 10 and allow 80 points, so ink must end before 90.
    const Case cases[] = {
        {"condensed: one line, ended where it fits", 80, true, 10 + 80, 1},
        {"wrapped: lines no wider than the width", 80, false, 10 + 80, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        guitest::TestCanvas canvas;
        // Much wider than the 90 points allowed, so text that runs on is seen by the ink check and
        // not cut off by the canvas.
        canvas.resize(300, 200);
        double lineHeight = 0;
        canvas.paint = [&](Graphics &g) {
            g.setForeColor(kWhite);
            g.FillRect(0, 0, 300, 200);
            g.setForeColor(Qt::black);
            g.setTextSize(12);
            g.DrawString(text, 10, 20, c.wrap, c.condensed);
            lineHeight = g.TextHeight();
        };
        // grab() runs paint, which also sets lineHeight for the division below.
        const QRect ink = grab(&canvas).inkBox(kWhite);
        ASSERT_TRUE(ink.isValid());
        EXPECT_LT(ink.right(), c.maxRight);
        // Counts from the first baseline at 20. With a line height of 15, ink down to 26 gives 6 /
        // 15, so 0 + 1 = 1 line, and ink down to 52 gives 32 / 15, so 2 + 1 = 3 lines.
        const int lines = int((ink.bottom() - 20) / lineHeight) + 1;
        EXPECT_GE(lines, c.minLines);
        if (c.condensed) {
            EXPECT_LT(ink.bottom(), 20 + lineHeight) << "one line";
        }
    }
}

TEST(PixelsPicture, MaskGreysBecomeAlpha)
{
    struct Case {
        const char *name;
        QColor grey;
        int alpha;
    };
    // Alpha is 255 minus the grey: 0x99 is 153 and gives 102, 0x40 is 64 and gives 191.
    const Case cases[] = {
        {"black is opaque", QColor(0x00, 0x00, 0x00), 255},
        {"white is clear", QColor(0xFF, 0xFF, 0xFF), 0},
        {"999999 lets 60 % through", QColor(0x99, 0x99, 0x99), 102},
        {"404040", QColor(0x40, 0x40, 0x40), 191},
    };
    // One column for each case, all of them red, so only the mask can make the pixels differ.
    Picture picture(int(std::size(cases)), 1, 32);
    picture.graphics().setForeColor(kRed);
    picture.graphics().FillRect(0, 0, picture.Width(), 1);
    // Has to be read before the first call of Mask(), which gives the picture a mask and so ends
    // its being opaque throughout.
    EXPECT_EQ(picture.Pixel(0, 0), kRed) << "opaque until it has a mask";
    Graphics &mask = picture.Mask().graphics();
    for (int i = 0; i < int(std::size(cases)); ++i)
        mask.SetPixel(i, 0, cases[i].grey);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QColor pixel = picture.Pixel(i, 0);
        EXPECT_EQ(pixel.alpha(), cases[i].alpha);
        // The colour is compared only where the pixel is opaque. The picture's image is
        // premultiplied, so at a lower alpha the colour read back may be rounded, and at 0 it is
        // lost.
        if (cases[i].alpha == 255) {
            EXPECT_EQ(pixel.rgb(), kRed.rgb());
        }
    }
    // A new mask is white: the picture is clear until black is drawn into it.
    Picture fresh(2, 2, 32);
    (void)fresh.Mask();
    EXPECT_EQ(fresh.Pixel(1, 1).alpha(), 0);
}

TEST(PixelsPicture, EveryMaskGreyComposesAsThePainterComposesIt)
{
    // Every grey of the mask under colours with every channel's extremes and middles: the
    // picture's pixels are those QPainter makes of the colours with the grey's alpha
    // (DestinationIn through an alpha image), to the last bit.
    const QColor colours[] = {kRed, kBlue, kWhite, QColor(0x7F, 0x7F, 0x7F), QColor(0, 0, 0), QColor(0x01, 0xFE, 0x80)};
    // One column for each grey from 0 to 255 and one row for each colour.
    Picture picture(256, int(std::size(colours)), 32);
    QImage expected(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
    QImage alpha(picture.Width(), picture.Height(), QImage::Format_Alpha8);
    for (int y = 0; y < picture.Height(); ++y) {
        picture.graphics().setForeColor(colours[y]);
        picture.graphics().FillRect(0, y, picture.Width(), 1);
    }
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            expected.setPixel(x, y, colours[y].rgb());
            // qGray of three equal values is that value, so column x gets alpha 255 - x: column 0
            // is opaque and column 255 clear.
            alpha.scanLine(y)[x] = uchar(255 - qGray(x, x, x));
        }
    }
    Graphics &mask = picture.Mask().graphics();
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            mask.SetPixel(x, y, QColor(x, x, x));
    }
    {
        // The braces end the painter before expected is read, so that its drawing is finished and
        // it no longer holds the image.
        QPainter painter(&expected);
        // Keeps the colours already in expected and scales them by the alpha of the image drawn
        // over them, which is what a mask does.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
    const QImage composed = picture.image();
    // Both images need the same premultiplied format, as pixel() converts back to plain colours
    // and the conversion could otherwise hide or invent a difference.
    ASSERT_EQ(composed.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            SCOPED_TRACE(testing::Message() << "colour " << name(colours[y]) << ", grey " << x);
            // An ASSERT, so the first wrong pixel ends the test instead of printing up to 256 x 6
            // failures.
            ASSERT_EQ(composed.pixel(x, y), expected.pixel(x, y));
        }
    }
}

TEST(PixelsPicture, AlphaMasksCopiesAndTransparentWhite)
{
    // A picture with an alpha channel: its alpha becomes its mask.
    Picture alpha(4, 1);
    EXPECT_EQ(alpha.Pixel(0, 0).alpha(), 0) << "new alpha pictures are clear";
    alpha.graphics().setForeColor(kBlue);
    alpha.graphics().FillRect(0, 0, 2, 1);
    // Taking the mask turns the alpha into greys: the two filled pixels read black, the other two
    // white. The picture's own pixels must look the same afterwards, which the checks of Pixel()
    // below confirm.
    const QColor maskGrey = alpha.Mask().Pixel(0, 0);
    EXPECT_EQ(maskGrey, QColor(Qt::black));
    EXPECT_EQ(alpha.Mask().Pixel(3, 0), QColor(Qt::white));
    EXPECT_EQ(alpha.Pixel(0, 0), kBlue);
    EXPECT_EQ(alpha.Pixel(3, 0).alpha(), 0);

    // CopyMask: black where opaque, white where clear, grey between.
    Picture masked(3, 1, 32);
    masked.Mask().graphics().SetPixel(0, 0, Qt::black);
    masked.Mask().graphics().SetPixel(1, 0, QColor(0x99, 0x99, 0x99));
    const toolkit::PicturePtr copy = masked.CopyMask();
    EXPECT_EQ(copy->Pixel(0, 0), QColor(Qt::black));
    EXPECT_EQ(copy->Pixel(1, 0), QColor(0x99, 0x99, 0x99));
    EXPECT_EQ(copy->Pixel(2, 0), QColor(Qt::white));

    // ApplyMask takes another picture's greys.
    Picture target(3, 1, 32);
    // The middle grey 0x99 is 153, so the pixel gets alpha 255 - 153 = 102.
    target.ApplyMask(*copy);
    EXPECT_EQ(target.Pixel(1, 0).alpha(), 102);

    // Transparent 1: white pixels are clear, others stay.
    Picture onWhite(2, 1, 32);
    // Nothing is drawn at (0, 0), so that pixel still has the white of a new picture.
    onWhite.graphics().SetPixel(1, 0, kGreen);
    onWhite.setTransparent(1);
    EXPECT_EQ(onWhite.Pixel(0, 0).alpha(), 0);
    EXPECT_EQ(onWhite.Pixel(1, 0), kGreen);

    // Drawing after a read is seen by the next read (the cached composition follows).
    masked.Mask().graphics().SetPixel(2, 0, Qt::black);
    EXPECT_EQ(masked.Pixel(2, 0).alpha(), 255);
}

TEST(PixelsCanvas, PicturesMadeAtDevicePixelsAreDrawnAtPointSize)
{
    // A 10-point icon made at 2 x 2 pixels a point: red left half, blue right half, and its lower
    // half 999999 in the mask.
    const int e = 2;
    Picture icon(10 * e, 10 * e, 32);
    icon.graphics().setForeColor(kRed);
    icon.graphics().FillRect(0, 0, 5 * e, 10 * e);
    icon.graphics().setForeColor(kBlue);
    icon.graphics().FillRect(5 * e, 0, 5 * e, 10 * e);
    Graphics &mask = icon.Mask().graphics();
    mask.setForeColor(Qt::black);
    // Upper half opaque; without this the new mask would be white there and the icon invisible.
    mask.FillRect(0, 0, 10 * e, 5 * e);
    mask.setForeColor(QColor(0x99, 0x99, 0x99));
    mask.FillRect(0, 5 * e, 10 * e, 5 * e);

    guitest::TestCanvas canvas;
    canvas.resize(30, 30);
    canvas.paint = [&](Graphics &g) {
        g.setForeColor(kWhite);
        g.FillRect(0, 0, 30, 30);
        // The first four numbers are the place on the canvas in points, the last four the part of
        // the icon in its own pixels, here all of it.
        g.DrawPicture(icon, 5, 5, 10, 10, 0, 0, icon.Width(), icon.Height());
    };
    const guitest::Shot shot = grab(&canvas);
    const auto blend = [](const QColor &c) {
        // 102 of c over 153 of white
        const auto mix = [](int v) { return (v * 102 + 255 * 153) / 255; };
        return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
    };
    // Allows 2 a channel for rounding while blending and scaling. The validity check matters
    // because an invalid colour reads as 0 in every channel and could pass for a dark one.
    const auto near = [](const QColor &a, const QColor &b) {
        return a.isValid() && std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
            && std::abs(a.blue() - b.blue()) <= 2;
    };
    // The icon covers points 5 to 14 both ways. (9, 9) and (10, 5) lie on either side of the
    // colour border, and y 9 is the last row of the opaque half.
    EXPECT_EQ(name(shot.at(5, 5)), name(kRed));
    EXPECT_EQ(name(shot.at(9, 9)), name(kRed));
    EXPECT_EQ(name(shot.at(10, 5)), name(kBlue));
    EXPECT_EQ(name(shot.at(14, 9)), name(kBlue));
    EXPECT_EQ(name(shot.at(15, 5)), name(kWhite)) << "drawn at 10 points, not at its 20 pixels";
    EXPECT_TRUE(near(shot.at(6, 12), blend(kRed))) << name(shot.at(6, 12));
    EXPECT_TRUE(near(shot.at(12, 12), blend(kBlue))) << name(shot.at(12, 12));
    EXPECT_EQ(name(shot.at(6, 15)), name(kWhite));
}
