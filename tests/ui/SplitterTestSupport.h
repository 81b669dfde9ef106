// A window with a vertical splitter between two panes, as the main window and the clip viewers
// lay theirs out, for the splitter tests.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Listbox.h"
#include "toolkit/Window.h"
#include "ui/SmartSplitter.h"

#include <QTest>
#include <memory>

namespace splittertest {

// A pane that paints one colour (a canvas, as the viewers' detail panes are).
class Pane : public toolkit::Canvas {
public:
    Pane(QWidget *parent, const QColor &colour)
        : toolkit::Canvas(parent)
        , m_colour(colour)
    {
    }

protected:
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &) override
    {
        g.setForeColor(m_colour);
        g.FillRect(0, 0, g.Width(), g.Height());
    }

private:
    QColor m_colour;
};

// A window of width x height that stays alive when it closes (the test owns it).
inline std::unique_ptr<toolkit::Window> makeWindow(int width, int height)
{
    auto w = std::make_unique<toolkit::Window>(width, height);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

template <class Bar = SmartSplitter>
struct TwoPanes {
    std::unique_ptr<toolkit::Window> window;
    toolkit::Listbox *left = nullptr;
    Bar *bar = nullptr;
    toolkit::Listbox *right = nullptr;
    QList<qint64> moves; // every Moved distance

    // left pane 0..barAt, a 1-point bar at barAt, right pane from there to the window's right edge.
    explicit TwoPanes(int width = 600, int height = 400, int barAt = 175)
        : window(makeWindow(width, height))
    {
        left = new toolkit::Listbox(window.get());
        left->setBounds(0, 0, barAt, height);
        left->setLocks(true, true, false, true);
        bar = new Bar(window.get());
        bar->setName(QStringLiteral("Bar"));
        bar->setBounds(barAt, 0, 1, height);
        bar->setLocks(true, true, false, true);
        bar->AutoAttachEdge = 5;
        bar->movedHandler = [this](SmartSplitter &, qint64 d) { moves.append(d); };
        right = new toolkit::Listbox(window.get());
        right->setBounds(barAt + 1, 0, width - barAt - 1, height);
        right->setLocks(true, true, true, true);
    }
};

// A real drag with the mouse on a control that takes it (the bar, a grip): pressed at from (in
// the control's coordinates), moved in steps of at most 10 points to dx points right of there,
// released. The control grabs the mouse at the press, so each event goes to it, at the pointer's
// place in its coordinates of that moment, as the window system delivers them while it moves.
inline void drag(QWidget *control, QPoint from, int dx)
{
    QWidget *top = control->window();
    const QPoint start = control->mapTo(top, from);
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    const int steps = std::max(1, std::abs(dx) / 10);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(control, control->mapFrom(top, start + QPoint(dx * i / steps, 0)));
    QTest::mouseRelease(control, Qt::LeftButton, {}, control->mapFrom(top, start + QPoint(dx, 0)));
}

// Drags the bar by dx from its middle.
inline void dragBar(SmartSplitter *bar, int dx)
{
    drag(bar, QPoint(0, bar->height() / 2), dx);
}

} // namespace splittertest
