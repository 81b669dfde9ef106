// The splitter's look: grip styles by handle type, the grip's pixels, the cursor, the grab
// handle's ridges and the debug overlay's needs.
#include "SplitterTestSupport.h"

#include "toolkit/Appearance.h"
#include "toolkit/MessageBoxService.h"
#include "ui/CanvasSmartSplitterDebugger.h"
#include "ui/SmartSplitterHandle.h"

#include <gtest/gtest.h>

using namespace splittertest;

namespace {

QImage render(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(SplitterAppearance, HandleTypesChooseTheGrip)
{
    struct Case {
        const char *name;
        int type;
        QSize size;
        toolkit::Window::Frame frame;
        int layoutCount;
        int count;
        bool dimple, large;
    };
    using Frame = toolkit::Window::Frame;
    const Case cases[] = {
        {"5: no grip", 5, {1, 300}, Frame::Document, 3, 0, false, false},
        {"outside 0..4: no grip", 9, {1, 300}, Frame::Document, 3, 0, false, false},
        {"2 keeps the layout's count", 2, {8, 300}, Frame::Document, 1, 1, false, true},
        {"3: small dimples, count kept", 3, {8, 300}, Frame::Document, 0, 0, true, false},
        {"0 in a metal window: one large dimple", 0, {6, 30}, Frame::Metal, 0, 1, true, true},
        {"0 in another window, thin: two small bars", 0, {6, 30}, Frame::Document, 0, 2, false, false},
        {"0, 11 x 200: three small bars", 0, {11, 200}, Frame::Document, 0, 3, false, false},
        {"0, 13 x 121: two large bars", 0, {13, 121}, Frame::Document, 0, 2, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toolkit::Window window(400, 300, c.frame);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        auto *bar = new SmartSplitter(&window);
        bar->setBounds(100, 0, c.size.width(), c.size.height());
        bar->HandleType = c.type;
        bar->handleCount = c.layoutCount;
        window.ensureOpen();
        EXPECT_EQ(bar->handleCount, c.count);
        EXPECT_EQ(bar->handleDimple, c.dimple);
        EXPECT_EQ(bar->handleLarge, c.large);
        EXPECT_EQ(bar->mouseCursor(), std::optional(toolkit::MouseCursor::SplitterEastWest));
    }
}

TEST(SplitterAppearance, GripsAreDrawnOnWholePixelsInNeutralGreys)
{
    toolkit::Window window(400, 300);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto *bar = new SmartSplitter(&window);
    bar->setBounds(100, 0, 9, 100);
    bar->HandleType = 2; // large bars
    bar->handleCount = 3;
    window.ensureOpen();
    const QImage shot = render(*bar);
    // Three large bars at cx - 3, cx, cx + 3 (cx = 4): a light line with a medium edge on its left
    // and medium caps, in the disabled look of a window that is not the active one.
    const QRgb light = SmartSplitter::grey(0.63).rgb(), medium = SmartSplitter::grey(0.55).rgb();
    for (int x : {1, 4, 7}) {
        SCOPED_TRACE(x);
        for (int y = 50 - 9; y <= 50 + 9; ++y) {
            const bool cap = y == 50 - 9 || y == 50 + 9;
            EXPECT_EQ(shot.pixel(x, y), cap ? medium : light) << "y " << y;
            EXPECT_EQ(shot.pixel(x - 1, y), medium) << "y " << y;
        }
        EXPECT_NE(shot.pixel(x, 50 - 10), medium);
    }
    // Concealed: nothing drawn, no cursor.
    bar->setConceal(true);
    const QImage concealed = render(*bar);
    EXPECT_NE(concealed.pixel(4, 50), light);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(101, 1));
    QCoreApplication::sendEvent(bar, &enter);
    EXPECT_EQ(bar->mouseCursor(), std::nullopt);
}

TEST(SplitterAppearance, TheGrabHandleDrawsThreeRidges)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        toolkit::setDarkModeOverride(dark);
        SmartSplitterHandle grip;
        grip.resize(22, 12);
        const QImage shot = render(grip);
        const QRgb ink = dark ? qRgb(255, 255, 255) : qRgb(0x5B, 0x5B, 0x5B);
        const QRgb shine = dark ? qRgb(0, 0, 0) : qRgb(0xF2, 0xF2, 0xF2);
        for (int x : {8, 11, 14}) {
            for (int y = 3; y <= 9; ++y) {
                EXPECT_EQ(shot.pixel(x, y), ink) << x << "," << y;
                EXPECT_EQ(shot.pixel(x + 1, y + 1), shine) << x + 1 << "," << y + 1;
            }
        }
    }
    toolkit::setDarkModeOverride(std::nullopt);
}

TEST(SplitterAppearance, DebugModeNeedsAnOverlayOnTheWindow)
{
    {
        auto boxes = toolkit::MessageBoxServiceDouble::installNew();
        TwoPanes<> f(600, 300);
        f.window->ensureOpen();
        f.bar->setDebug(true);
        EXPECT_FALSE(f.bar->Debug);
        ASSERT_EQ(boxes->box->shown.size(), qsizetype(1));
        EXPECT_EQ(boxes->box->shown.front().message.toStdString(),
                  "SmartSplitter 'Bar' needs a CanvasSmartSplitterDebugger to be present in the window for debug "
                  "mode to work.");
    }
    TwoPanes<> f(600, 300);
    auto *first = new CanvasSmartSplitterDebugger(f.window.get());
    auto *second = new CanvasSmartSplitterDebugger(f.window.get());
    first->setTransparent(true);
    second->setTransparent(true);
    f.window->ensureOpen();
    EXPECT_EQ(first->Width(), 600); // covers the window from its Open on
    f.bar->setDebug(true);
    EXPECT_TRUE(f.bar->Debug);
    EXPECT_EQ(f.bar->debugCanvas(), first) << "the overlay with the lower index";
    ASSERT_NE(first->picture(), nullptr);
    // The bar, its range from MinLimit -1 to MaxLimit 600 and the offsets: the drawn box holds
    // every rectangle drawn (the range and the bar).
    EXPECT_EQ(first->drawnBox(), QRect(-1, 0, 601, 300));
    f.bar->setPosition(250);
    EXPECT_EQ(f.left->Width(), 250);
    f.bar->setDebug(false);
    EXPECT_FALSE(first->debug);
    EXPECT_NE(first->picture(), nullptr) << "kept until the canvas goes";
}
