// A window shown from an event handler, as the program shows its main window at the start, is
// painted once on the display: showing posts each widget's first update, and when those came
// after the window's first expose, every widget was painted a second time.
#include "toolkit/Window.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class CountedPane : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

TEST(X11WindowFirstPaint, AWindowShownFromAnEventHandlerPaintsEachWidgetOnce)
{
    toolkit::Window w(400, 300, toolkit::Window::Frame::Document);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_NE(w.centralWidget(), nullptr);
    auto *back = new CountedPane(w.centralWidget());
    back->setGeometry(0, 0, 400, 300);
    std::vector<CountedPane *> panes{back};
    for (int i = 0; i < 3; ++i) {
        auto *pane = new CountedPane(back);
        pane->setGeometry(10 + 120 * i, 10, 100, 100);
        panes.push_back(pane);
    }
    QTimer::singleShot(0, &w, [&w] { w.Show(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isVisible() && panes.back()->paints > 0; }, 10000));
    // Whatever the show left for later turns of the event loop has run.
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    for (const CountedPane *pane : panes)
        EXPECT_EQ(pane->paints, 1);
}
