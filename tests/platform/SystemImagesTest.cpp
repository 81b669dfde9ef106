#include "platform/SystemImages.h"

#include <gtest/gtest.h>

// The stop sign: a disc in the colour asked for, the cross through its middle and the corners
// outside it clear, at the size asked for.
TEST(SystemImages, TheStopSignIsADiscInItsColourWithAClearCross)
{
    for (const int scale : {1, 2}) {
        const QImage image = platform::stopProgressImage(QColor(200, 30, 10), 12, scale);
        ASSERT_EQ(image.size(), QSize(12 * scale, 12 * scale));
        const auto at = [&](double x, double y) { return image.pixelColor(int(x * scale), int(y * scale)); };
        EXPECT_EQ(at(6, 6).alpha(), 0) << "the cross's middle, scale " << scale;
        EXPECT_EQ(at(0, 0).alpha(), 0) << "a corner, scale " << scale;
        const QColor disc = at(6, 1.5);
        EXPECT_EQ(disc.alpha(), 255) << "the disc above the cross, scale " << scale;
        EXPECT_EQ(disc.rgb(), QColor(200, 30, 10).rgb());
    }
}
