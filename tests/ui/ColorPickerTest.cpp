// The colour swatch: its painting at any size, and what the colour chooser's answers do.
#include "toolkit/DialogService.h"
#include "ui/ColorPicker.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// grab() paints the widget into a pixmap without it having to be shown, and Format_RGB32 makes the
// pixels opaque, so the comparison is about colours alone.
QImage render(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the image is the colour inside a black frame along its outermost pixels.
::testing::AssertionResult framedFill(const QImage &image, const QColor &fill)
{
    // Stops at the first wrong pixel and names its place and colour. In a 3 x 3 image only (1, 1)
    // is inside the frame; an image one or two pixels wide is all frame. An image without pixels
    // passes, so a caller has to check the size itself.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
            const QColor expected = edge ? QColor(Qt::black) : fill;
            if (QColor(image.pixel(x, y)) != expected)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                                     << QColor(image.pixel(x, y)).name().toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ColorPicker, PaintsItsColourInABlackFrameAtAnySize)
{
    ColorPicker swatch;
    swatch.resize(45, 24);
    EXPECT_EQ(swatch.SelectedColor(), QColor(Qt::black));
    EXPECT_TRUE(framedFill(render(swatch), Qt::black)) << "never set: black";
    // 3 x 3 is the smallest size with an inner pixel left, and 120 x 7 leaves 118 x 5.
    for (const QSize size : {QSize(45, 24), QSize(3, 3), QSize(120, 7)}) {
        swatch.resize(size);
        swatch.setSelectedColor(QColor(0x21, 0x2C, 0x3B));
        const QImage image = render(swatch);
        EXPECT_EQ(image.size(), size);
        EXPECT_TRUE(framedFill(image, QColor(0x21, 0x2C, 0x3B))) << size.width() << " x " << size.height();
    }
}

TEST(ColorPicker, TheChoosersAnswers)
{
    // Stands in for the colour chooser, so it has to be installed before the first click. It
    // records each request and, with no scripted colour, answers as if cancelled.
    auto dialogs = toolkit::DialogServiceDouble::installNew();
    ColorPicker swatch;
    swatch.resize(45, 24);
    swatch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatch));
    int changes = 0;
    swatch.ColorChanged = [&] { ++changes; };

    // Setting the colour from code raises nothing.
    swatch.setSelectedColor(QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(changes, 0);

    // Cancelled: nothing changes.
    QTest::mouseClick(&swatch, Qt::LeftButton, {}, QPoint(10, 10));
    // ASSERT ends the test here when no request came, before the list is indexed.
    ASSERT_EQ(dialogs->dialogs->colorRequests.size(), 1);
    EXPECT_EQ(dialogs->dialogs->colorRequests[0].prompt, QStringLiteral("Choose Color"));
    EXPECT_EQ(dialogs->dialogs->colorRequests[0].initial, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(swatch.SelectedColor(), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(changes, 0);

    // Chosen: the colour is taken and reported, also when it did not change.
    dialogs->dialogs->scriptedColors = {QColor(0xD7, 0xB4, 0x3D), QColor(0xD7, 0xB4, 0x3D)};
    QTest::mouseClick(&swatch, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(swatch.SelectedColor(), QColor(0xD7, 0xB4, 0x3D));
    EXPECT_EQ(changes, 1);
    // The second scripted answer equals the colour already held, yet the count goes from 1 to 2.
    QTest::mouseClick(&swatch, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return framedFill(render(swatch), QColor(0xD7, 0xB4, 0x3D)); }));
}
