// Windows that are not resizeable keep the content size they were given, in whatever order the
// size and the flag are set, before and after their first show, and on the real display too;
// Left and Top read back what was set.
#include "toolkit/MenuItem.h"
#include "toolkit/PushButton.h"
#include "toolkit/Window.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The orders of calls that must all end in the same fixed content size.
enum class Order { SizeThenFixed, FixedThenSize, FixedThenSizeTwice, FixedThenMenuBar };

// Each branch ends with a content size of 229 by 64 and the window not resizeable; only the path
// to it differs.
void build(toolkit::Window &w, Order order)
{
    switch (order) {
    case Order::SizeThenFixed:
        w.setContentSize(229, 64);
        w.setResizeable(false);
        break;
    case Order::FixedThenSize:
        w.setResizeable(false);
        w.setContentSize(229, 64);
        break;
    case Order::FixedThenSizeTwice:
        w.setResizeable(false);
        // Once the window is fixed its limits hold it at one size, so the second call has to move
        // those limits from 50 by 20 as well as the size.
        w.setContentSize(50, 20);
        w.setContentSize(229, 64);
        break;
    // The menu bar itself is added by the caller after this returns, as the bar belongs to the
    // test.
    case Order::FixedThenMenuBar:
        w.setContentSize(229, 64);
        w.setResizeable(false);
        break;
    }
}

} // namespace

TEST(X11FixedSizeWindow, KeepsItsContentSizeBeforeAndAfterItShows)
{
    // One bar serves the whole table and is declared outside the loop, so it outlives the window
    // that uses it.
    toolkit::MenuItem bar(QStringLiteral("bar"));
    auto *file = new toolkit::MenuItem(QStringLiteral("File"), QStringLiteral("File"));
    bar.append(file);
    file->append(new toolkit::MenuItem(QStringLiteral("FileClose"), QStringLiteral("Close")));
    const struct {
        const char *name;
        Order order;
    } cases[] = {{"size, then fixed", Order::SizeThenFixed},
                 {"fixed, then size", Order::FixedThenSize},
                 {"fixed, then two sizes", Order::FixedThenSizeTwice},
                 {"fixed, then a menu bar", Order::FixedThenMenuBar}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 600 by 400, so a size call that was ignored would show.
        toolkit::Window w(600, 400, toolkit::Window::Frame::Floating);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        new toolkit::PushButton(&w, QStringLiteral("Go"));
        build(w, c.order);
        if (c.order == Order::FixedThenMenuBar)
            w.setMenuBar(&bar);
        // Width and Height are compared with the content size, but size() only with the widget's
        // own limits, because a menu bar can take room beside the content.
        EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(229, 64));
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        EXPECT_EQ(w.size(), w.minimumSize());
        w.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(229, 64));
        EXPECT_EQ(w.size(), w.minimumSize());
        EXPECT_EQ(w.size(), w.maximumSize());
        // QWidget::resize keeps within the minimum and maximum, which are equal here, so 500 by
        // 500 has no effect.
        w.resize(500, 500); // the user cannot make it larger
        EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(229, 64));
    }
}

TEST(X11FixedSizeWindow, LeftAndTopReadBackWhatWasSet)
{
    toolkit::Window w(229, 64, toolkit::Window::Frame::Floating);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setResizeable(false);
    w.setLeft(300);
    w.setTop(200);
    // Read before the first show, when the display has not yet placed the window.
    EXPECT_EQ(QPoint(w.Left(), w.Top()), QPoint(300, 200));
    w.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setLeft(320);
    w.setTop(210);
    // Once the window is shown, a move may need the display's answer, so the position is polled
    // for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QPoint(w.Left(), w.Top()) == QPoint(320, 210); }, 5000));
    // Moving must leave the fixed size as it was.
    EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(229, 64));
}
