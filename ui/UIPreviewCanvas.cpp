/*
 * Paints either a centred picture or a centred text label, chosen by showLabel on each paint. Both
 * paths fill the background first, so an absent picture or an empty label leaves a plain canvas.
 * Colours are looked up while painting, so a change between light and dark mode shows at the next
 * paint.
 */
#include "ui/UIPreviewCanvas.h"

#include "toolkit/Appearance.h"

#include <algorithm>
#include <cmath>

UIPreviewCanvas::UIPreviewCanvas(QWidget *parent)
    : toolkit::Canvas(parent)
{
}

UIPreviewCanvas::~UIPreviewCanvas() = default;

QColor UIPreviewCanvas::backgroundColour()
{
    return toolkit::IsDarkMode() ? QColor(0x31, 0x31, 0x31) : QColor(0xC5, 0xC6, 0xCB);
}

QColor UIPreviewCanvas::labelColour()
{
    return toolkit::IsDarkMode() ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x31, 0x31, 0x31);
}

QColor UIPreviewCanvas::shadowColour()
{
    return toolkit::IsDarkMode() ? QColor(0x00, 0x00, 0x00) : QColor(0xFF, 0xFF, 0xFF);
}

void UIPreviewCanvas::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    if (showLabel)
        DrawLabel(g);
    else
        DrawPreview(g);
}

void UIPreviewCanvas::paintBackground(toolkit::Graphics &g)
{
    g.ClearRect(0, 0, g.Width(), g.Height());
    g.setForeColor(backgroundColour());
    g.FillRect(0, 0, g.Width(), g.Height());
}

void UIPreviewCanvas::DrawPreview(toolkit::Graphics &g)
{
    paintBackground(g);
    // Also keeps the divisions below from dividing by zero.
    if (!preview || preview->Width() <= 0 || preview->Height() <= 0)
        return;
    const double W = g.Width(), H = g.Height();
    const double w = preview->Width(), h = preview->Height();
    // The smaller ratio makes both sides fit, and it is applied only below 1, so small pictures
    // are never enlarged. A 400 by 100 picture on a 200 by 100 canvas gets 0.5 and is drawn 200 by
    // 50 at (0, 25).
    const double factor = std::min(W / w, H / h);
    const double drawnW = factor < 1 ? w * factor : w;
    const double drawnH = factor < 1 ? h * factor : h;
    g.DrawPicture(*preview, int(std::trunc((W - drawnW) / 2)), int(std::trunc((H - drawnH) / 2)),
                  int(std::trunc(drawnW)), int(std::trunc(drawnH)), 0, 0, int(w), int(h));
}

void UIPreviewCanvas::DrawLabel(toolkit::Graphics &g)
{
    paintBackground(g);
    if (label.isEmpty())
        return;
    const int W = g.Width(), H = g.Height();
    // Size, weight and font must be set before the measurements below, which depend on them.
    g.setTextSize(labelFontSize);
    g.setBold(true);
    g.setTextFont(QStringLiteral("System"));
    const int textWidth = int(std::trunc(g.StringWidth(label)));
    const int lineHeight = int(std::trunc(g.StringHeight(QStringLiteral("a"), W)));
    // Leaves 2 points free on each side.
    const int available = W - 4;
    const bool wraps = available < textWidth;
    const int x = wraps ? 2 : (Width() - textWidth) / 2;
    // A label wider than the canvas is wrapped ("Custom Functions" in a narrow inspector), and
    // its lines stand centred as one line does.
    const int textHeight = wraps ? int(std::trunc(g.StringHeight(label, available))) : lineHeight;
    // The y given to DrawString is the first line's baseline, so one line height less a quarter of
    // the font size is added to the top of the centred block. With H 100, one line of height 20
    // and font size 16, y is 40 + 20 - 4 = 56.
    const int y = int(std::trunc((H - textHeight) / 2.0 + lineHeight - labelFontSize / 4.0));
    g.setForeColor(shadowColour());
    // Drawn first and one point lower, so that the label covers all but its edge.
    g.DrawString(label, x, y + 1, available);
    g.setForeColor(labelColour());
    g.DrawString(label, x, y, available);
}
