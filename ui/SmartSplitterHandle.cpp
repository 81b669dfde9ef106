/*
 * Turns presses and drags on a painted grip into moves of a separate splitter. The press stores
 * its start point on the splitter and each drag step reads it back. Press, drag and enter look the
 * splitter up afresh, so disabling it mid-drag stops the moves.
 */
#include "ui/SmartSplitterHandle.h"

#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "ui/SmartSplitter.h"

SmartSplitterHandle::SmartSplitterHandle(QWidget *parent)
    : toolkit::Canvas(parent)
{
}

SmartSplitterHandle::~SmartSplitterHandle() = default;

SmartSplitter *SmartSplitterHandle::theSmartSplitter() const
{
    // The downcast holds because the setter accepts only a SmartSplitter; the guard yields null
    // once the widget is destroyed.
    return static_cast<SmartSplitter *>(m_splitter.data());
}

void SmartSplitterHandle::setTheSmartSplitter(SmartSplitter *splitter)
{
    m_splitter = splitter;
}

SmartSplitter *SmartSplitterHandle::usableSplitter() const
{
    SmartSplitter *s = theSmartSplitter();
    return s && s->Enabled() ? s : nullptr;
}

bool SmartSplitterHandle::Event_MouseDown(int x, int y)
{
    SmartSplitter *s = usableSplitter();
    if (!s)
        return false;
    s->mouseDownTriggered = true;
    s->mouseDownX = x;
    s->mouseDownY = y;
    return true;
}

void SmartSplitterHandle::Event_MouseDrag(int x, int)
{
    // Pressed at 10 and now at 14, the bar is asked to move 4; once the grip has followed, the
    // pointer reads 10 again, so mouseDownX stays unchanged.
    if (SmartSplitter *s = usableSplitter())
        s->moveDistance(x - s->mouseDownX, false);
}

void SmartSplitterHandle::Event_MouseEnter()
{
    if (usableSplitter())
        setMouseCursor(toolkit::MouseCursor::SplitterEastWest);
}

void SmartSplitterHandle::Event_MouseUp(int, int)
{
}

void SmartSplitterHandle::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    drawHandle(g);
}

void SmartSplitterHandle::drawHandle(toolkit::Graphics &g)
{
    g.setPenWidth(1);
    g.setPenHeight(1);
    const bool dark = toolkit::IsDarkMode();
    const QColor ink = dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x5B, 0x5B, 0x5B);
    const QColor shine = dark ? QColor(0x00, 0x00, 0x00) : QColor(0xF2, 0xF2, 0xF2);
    const int W = g.Width();
    const int H = g.Height();
    const int cx = W / 2;
    // Integer division: a height of 20 gives 6, so ridges run from 6 to 14.
    const int d = H * 30 / 100;
    for (int offset : {0, 3, -3}) {
        g.setForeColor(ink);
        g.DrawLine(cx + offset, d, cx + offset, H - d);
        g.setForeColor(shine);
        g.DrawLine(cx + offset + 1, d + 1, cx + offset + 1, H - d + 1);
    }
}
