/*
 * Gathers splitter and control marks in an off-screen picture, then copies the marked part to the
 * canvas on paint. clearP has to run with debug set before marks count, because it creates the
 * picture and markControl and markSplitter return early without one. These two choose m_pen, and
 * the drawing helpers write each shape twice: its colour into the picture and a grey into the
 * mask. Only drawRect widens the bounds that Event_Paint copies.
 */
#include "ui/CanvasSmartSplitterDebugger.h"

#include "toolkit/ControlSet.h"
#include "ui/SmartSplitter.h"
#include "ui/UIMsgBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

const QColor kGreen(0x00, 0x96, 0x00);
const QColor kBlue(0x00, 0x00, 0x96);
const QColor kRed(0xC8, 0x00, 0x00);
// These greys go into the mask, not onto the screen as colours. clearP resets the mask to white,
// where nothing shows; darker is more opaque, so labels cover more than lines.
const QColor kLineMask(0x44, 0x44, 0x44);
const QColor kLabelMask(0x22, 0x22, 0x22);

} // namespace

CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger(QWidget *parent)
    : toolkit::Canvas(parent)
{
}

CanvasSmartSplitterDebugger::~CanvasSmartSplitterDebugger() = default;

void CanvasSmartSplitterDebugger::Event_Open()
{
    setLocks(true, true, true, true);
    const toolkit::ControlSet *set = Window();
    setBounds(0, 0, set ? set->Width() : width(), set ? set->Height() : height());
    m_boxHeight = 11;
}

// Allocates only while debug is set, but an existing picture outlives a later debug = false, and
// the result then stays false, so clearP still wipes it.
bool CanvasSmartSplitterDebugger::createP()
{
    if (debug && !m_p) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->size() : QSize();
        if (!size.isEmpty())
            m_p = std::make_unique<toolkit::Picture>(size.width(), size.height(), 32);
        // Reached with a null m_p when there is no screen size. Later calls try again, but the
        // message appears once per canvas.
        if (!m_p || m_p->Width() == 0) {
            m_p.reset();
            if (!m_alreadyWarned) {
                m_alreadyWarned = true;
                UIMsgBox::ShowMessageBox(
                    QStringLiteral("CanvasSmartSplitterDebugger can not be initialized.   Not enough available memory."));
            }
        } else {
            toolkit::Graphics &g = m_p->graphics();
            g.setPenWidth(2);
            g.setPenHeight(2);
            g.setTextFont(QStringLiteral("Geneva"));
            g.setTextSize(9);
            g.setBold(true);
            m_p->setTransparent(1);
        }
    }
    return !m_p;
}

void CanvasSmartSplitterDebugger::clearP()
{
    if (createP())
        return;
    m_p->graphics().ClearRect(0, 0, width(), height());
    toolkit::Graphics &mask = m_p->Mask().graphics();
    mask.setForeColor(Qt::white);
    mask.FillRect(0, 0, width(), height());
    // Inverted bounds mean nothing is drawn: on an 800 by 600 canvas the paint computes a width of
    // 0 - 800 and skips the copy until drawRect widens them.
    m_minXdrawn = width();
    m_minYdrawn = height();
    m_maxXdrawn = 0;
    m_maxYdrawn = 0;
}

void CanvasSmartSplitterDebugger::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    if (debug && m_p) {
        const int w = int(m_maxXdrawn - m_minXdrawn);
        const int h = int(m_maxYdrawn - m_minYdrawn);
        if (w > 0 && h > 0)
            g.DrawPicture(*m_p, int(m_minXdrawn), int(m_minYdrawn), w, h, int(m_minXdrawn), int(m_minYdrawn), w, h);
    }
    // The last sizes start at 0, so the first paint of a canvas with a size runs clearP, which
    // creates the picture if debug is set.
    if (width() != m_lastWidth || height() != m_lastHeight)
        clearP();
    m_lastWidth = width();
    m_lastHeight = height();
}

void CanvasSmartSplitterDebugger::markControl(toolkit::RectControl *control)
{
    if (!m_p || !control)
        return;
    m_pen = kRed;
    drawBox(control);
}

void CanvasSmartSplitterDebugger::drawBox(toolkit::RectControl *control)
{
    // The helpers from here on use m_p unchecked; the mark methods test it first.
    drawRect(control->Left(), control->Top(), control->Width(), control->Height());
    if (!control->Visible())
        drawX(control);
}

void CanvasSmartSplitterDebugger::drawX(toolkit::RectControl *c)
{
    // The 2 taken off leaves room for the two-unit pen at the far edges.
    drawLine(c->Left(), c->Top(), c->Left() + c->Width() - 2, c->Top() + c->Height() - 2);
    drawLine(c->Left(), c->Top() + c->Height() - 2, c->Left() + c->Width() - 2, c->Top());
}

void CanvasSmartSplitterDebugger::drawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    toolkit::Graphics &g = m_p->graphics();
    g.setForeColor(m_pen);
    g.DrawLine(int(x1), int(y1), int(x2), int(y2));
    toolkit::Graphics &mask = m_p->Mask().graphics();
    // The mask has its own pen; the sizes set in createP apply to the picture alone.
    mask.setPenWidth(2);
    mask.setPenHeight(2);
    mask.setForeColor(kLineMask);
    mask.DrawLine(int(x1), int(y1), int(x2), int(y2));
}

void CanvasSmartSplitterDebugger::drawRect(qint64 x, qint64 y, qint64 width, qint64 height)
{
    toolkit::Graphics &g = m_p->graphics();
    g.setForeColor(m_pen);
    g.DrawRect(int(x), int(y), int(width), int(height));
    toolkit::Graphics &mask = m_p->Mask().graphics();
    mask.setPenWidth(2);
    mask.setPenHeight(2);
    mask.setForeColor(kLineMask);
    mask.DrawRect(int(x), int(y), int(width), int(height));
    m_minXdrawn = std::min(m_minXdrawn, x);
    m_minYdrawn = std::min(m_minYdrawn, y);
    // The maximum is exclusive: x 10 with width 50 gives 60, so the paint's subtraction yields the
    // full width.
    m_maxXdrawn = std::max(m_maxXdrawn, x + width);
    m_maxYdrawn = std::max(m_maxYdrawn, y + height);
}

void CanvasSmartSplitterDebugger::drawBoxedString(const QString &text, qint64 x, qint64 y, int align)
{
    toolkit::Graphics &g = m_p->graphics();
    // One unit of margin on each side of the text: a width of 40.6 gives a box of 42, moved left
    // by 21 when centred or by 42 when right-aligned.
    const qint64 w = qint64(std::trunc(g.StringWidth(text) + 2));
    if (align == 1)
        x -= w / 2;
    else if (align == 2)
        x -= w;
    g.setForeColor(m_pen);
    g.FillRect(int(x), int(y), int(w), m_boxHeight);
    toolkit::Graphics &mask = m_p->Mask().graphics();
    mask.setForeColor(kLabelMask);
    mask.FillRect(int(x), int(y), int(w), m_boxHeight);
    g.setForeColor(SmartSplitter::grey(0.94));
    g.DrawString(text, double(x + 1), double(y + 9));
    g.setForeColor(m_pen);
}

void CanvasSmartSplitterDebugger::markSplitter(SmartSplitter *splitter, qint64 minLimit, qint64 maxLimit, bool vertical)
{
    if (!m_p || !splitter)
        return;
    const qint64 L = splitter->Left(), T = splitter->Top(), W = splitter->Width(), H = splitter->Height();
    const qint64 lo = splitter->MinLimitOffset, hi = splitter->MaxLimitOffset, b = m_boxHeight;
    const QString minOffsetText = QStringLiteral("minLOffset=") + QString::number(lo);
    const QString maxOffsetText = QStringLiteral("maxLOffset=") + QString::number(hi);
    const QString minText = QStringLiteral("minLimit=") + QString::number(minLimit);
    const QString maxText = QStringLiteral("maxLimit=") + QString::number(maxLimit);
    m_pen = kGreen;
    drawBox(splitter);
    if (vertical) {
        m_pen = kBlue;
        // Offsets count inwards from the limits: with limits 100 and 500 and offsets 30 and 50,
        // the blue lines stand at 130 and 450. One label ends at mid-height and the other starts
        // there, so they cannot overlap.
        drawLine(minLimit + lo, T, minLimit + lo, T + H - 2);
        drawBoxedString(minOffsetText, minLimit + lo, T + H / 2 - b, 0);
        drawLine(maxLimit - hi, T, maxLimit - hi, T + H - 2);
        drawBoxedString(maxOffsetText, maxLimit - hi, T + H / 2, 2);
        m_pen = kGreen;
        drawRect(minLimit, T, maxLimit - minLimit, H);
        drawLine(minLimit + 20, T, maxLimit - 22, T + H - 2);
        drawBoxedString(minText, minLimit, T, 0);
        drawBoxedString(maxText, maxLimit, T + H - b, 2);
    } else {
        m_pen = kBlue;
        drawLine(L, minLimit + lo, L + W - 2, minLimit + lo);
        drawBoxedString(minOffsetText, L + W / 2, minLimit + lo, 1);
        drawLine(L, maxLimit - hi, L + W - 2, maxLimit - hi);
        // Places the label above its line, sharing the line's two rows: for a line at 350 and a
        // box height of 11, it fills 341 to 351.
        drawBoxedString(maxOffsetText, L + W / 2, maxLimit - hi - b + 2, 1);
        m_pen = kGreen;
        drawRect(L, minLimit, W, maxLimit - minLimit);
        drawLine(L + 20, minLimit, L + W - 22, maxLimit - 2);
        drawBoxedString(minText, L, minLimit, 0);
        drawBoxedString(maxText, L + W, maxLimit - b, 2);
    }
}
