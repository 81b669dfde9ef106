// The darker-pixel combination of two pictures, which unites two icon masks.
#include "toolkit/PictureCombine.h"

#include <gtest/gtest.h>

// Checks both forms of CombineDarker, first on one-pixel images and then on whole pictures. A
// pixel is taken complete from one input, the one with the lower smallest component, and from the
// second on a tie: (255, 5, 255) beats (100, 100, 100) because 5 is below 100. Black has the
// lowest component possible, so it survives over white from either side.
TEST(PictureCombine, EachPixelIsTheDarkerByItsSmallestComponent)
{
    struct Case {
        const char *name;
        QRgb first;
        QRgb second;
        QRgb expected;
    };
    const Case cases[] = {
        {"black over white", qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"white over black", qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {"equal smallest: the second", qRgb(10, 200, 90), qRgb(10, 20, 30), qRgb(10, 20, 30)},
        {"smaller first: the first", qRgb(255, 5, 255), qRgb(100, 100, 100), qRgb(255, 5, 255)},
        {"greys", qRgb(0x80, 0x80, 0x80), qRgb(0x40, 0x40, 0x40), qRgb(0x40, 0x40, 0x40)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage a(1, 1, QImage::Format_RGB32);
        a.setPixel(0, 0, c.first);
        QImage b(1, 1, QImage::Format_RGB32);
        b.setPixel(0, 0, c.second);
        EXPECT_EQ(toolkit::CombineDarker(a, b).pixel(0, 0), c.expected);
    }
}

TEST(PictureCombine, TheResultCoversWhatBothCoverAndUnitesTwoMasks)
{
    // Two white masks, 6 x 4 and 4 x 8, each with one black square of its own.
    toolkit::Picture a(6, 4, 32);
    a.graphics().setForeColor(Qt::black);
    a.graphics().FillRect(0, 0, 2, 2);
    toolkit::Picture b(4, 8, 32);
    b.graphics().setForeColor(Qt::black);
    b.graphics().FillRect(2, 2, 2, 2);
    const toolkit::PicturePtr both = toolkit::CombineDarker(a, b);
    // The result is the overlap: the smaller width of 6 and 4, the smaller height of 4 and 8. A
    // wrong size stops the test before the pixels are read.
    ASSERT_EQ(both->Width(), 4);
    ASSERT_EQ(both->Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The square of a covers 0 to 1 and that of b covers 2 to 3 in both directions, so
            // they touch only at a corner and each must show up on its own.
            const bool opaque = (x < 2 && y < 2) || (x >= 2 && y >= 2);
            EXPECT_EQ(both->Pixel(x, y).rgb(), opaque ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
        }
}
