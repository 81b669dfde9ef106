/*
 * Paints the tab row and turns a click into a page change. Painting and hit testing each walk
 * `buttons` from kFirstTabLeft and add up the widths, so both walks must skip and advance alike,
 * or a click would land on another tab than the one drawn there. repaint hands positions to the
 * tab and separator painters in points and they scale them, while paintLabel and drawMaskedLines
 * take pixels.
 */
#include "palettes/PalletTabPanel.h"

#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"
#include "toolkit/TabPanel.h"
#include "ui/UITheme.h"

#include <cmath>

namespace {

QString tabLabel(const toolkit::Dictionary &tab)
{
    return tab.lookup(QStringLiteral("label")).toString();
}
int tabWidth(const toolkit::Dictionary &tab)
{
    return tab.lookup(QStringLiteral("width")).toInt();
}
int tabIndex(const toolkit::Dictionary &tab)
{
    return tab.lookup(QStringLiteral("index")).toInt();
}

// A line of one colour in a small picture, drawn through a mask of AAAAAA (a third opaque).
void drawMaskedLines(toolkit::Graphics &g, int pictureWidth, int pictureHeight, int x, int s,
                     const QList<std::pair<int, QColor>> &columns)
{
    toolkit::Picture line(pictureWidth, pictureHeight, 32);
    for (const auto &[column, colour] : columns) {
        line.graphics().setForeColor(colour);
        // The line's end lies beyond the picture, which callers make 19 * s high, so the picture's
        // edge ends it.
        line.graphics().DrawLine(column, 0, column, PalletTabPanel::kBarHeight * s);
    }
    toolkit::Picture &mask = line.Mask();
    mask.graphics().setForeColor(QColor(0xAA, 0xAA, 0xAA));
    mask.graphics().FillRect(0, 0, pictureWidth, PalletTabPanel::kBarHeight * s);
    g.DrawPicture(line, x, 1);
}

} // namespace

PalletTabPanel::PalletTabPanel(QWidget *parent)
    : Canvas(parent)
{
}

void PalletTabPanel::Event_Open()
{
    if (onOpen)
        onOpen();
}

toolkit::DictionaryPtr PalletTabPanel::buttonAt(int x) const
{
    int left = kFirstTabLeft;
    for (const toolkit::DictionaryPtr &tab : buttons) {
        if (!tab)
            continue;
        // Both edges are excluded: a first tab 120 wide spans 10 to 130, so 11 to 129 hit it, and
        // an x on the border of two tabs hits neither.
        const int right = left + tabWidth(*tab);
        if (left < x && x < right)
            return tab;
        left = right;
    }
    return nullptr;
}

bool PalletTabPanel::Event_MouseDown(int x, int)
{
    if (!panel || buttons.isEmpty())
        return false;
    const toolkit::DictionaryPtr tab = buttonAt(x);
    if (!tab)
        return false;
    // The tab's "index" counts here, not its place in the row: repaint compares it with
    // selectedIndex, and the panel takes it as its page.
    selectedIndex = tabIndex(*tab);
    Refresh();
    panel->setValue(selectedIndex);
    return true;
}

void PalletTabPanel::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    repaint(g);
}

void PalletTabPanel::repaint(toolkit::Graphics &g)
{
    const int w = Width(), h = Height();
    if (w == 0 || h == 0)
        return;
    const int s = UITheme::WholeScalingFactor();
    toolkit::Picture p(w * s, h * s, 32);
    toolkit::Graphics &pg = p.graphics();
    paintBackground(pg, s);
    paintBar(pg, s);
    if (!buttons.isEmpty()) {
        int x = kFirstTabLeft;
        for (const toolkit::DictionaryPtr &tab : std::as_const(buttons)) {
            if (!tab)
                continue;
            if (tabIndex(*tab) == selectedIndex)
                paintButtonSelected(x, tabWidth(*tab), tabLabel(*tab), pg, s);
            else
                paintButton(x, tabWidth(*tab), tabLabel(*tab), pg, s);
            x += tabWidth(*tab);
        }
        // Each tab draws only the line at its own left edge, so the row still needs one at its
        // right end; x now stands there, at 130 after a single tab 120 wide.
        paintSeparator(x, pg, s);
    }
    // Last, because the selected tab's fill starts at row 0 and would cover the top edge line.
    paintBorder(pg, s);
    g.ClearRect(0, 0, g.Width(), g.Height());
    g.DrawPicture(p, 0, 0, p.Width() / s, p.Height() / s, 0, 0, p.Width(), p.Height());
}

void PalletTabPanel::paintBackground(toolkit::Graphics &g, int s)
{
    g.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    g.FillRect(0, 0, Width() * s, Height() * s);
}

void PalletTabPanel::paintBar(toolkit::Graphics &g, int s)
{
    g.setForeColor(QColor(0xD1, 0xD0, 0xD1));
    g.FillRect(0, 0, g.Width(), kBarHeight * s);
}

void PalletTabPanel::paintBorder(toolkit::Graphics &g, int s)
{
    g.setForeColor(QColor(0x66, 0x66, 0x66));
    g.DrawLine(0, kBarHeight * s, Width() * s, kBarHeight * s);
    g.DrawLine(0, 0, Width() * s, 0);
}

void PalletTabPanel::paintSeparator(int x, toolkit::Graphics &g, int s)
{
    drawMaskedLines(g, 2, 19 * s, x * s, s, {{0, QColor(0, 0, 0)}, {1, QColor(0xFF, 0xFF, 0xFF)}});
}

void PalletTabPanel::paintButton(int x, int width, const QString &label, toolkit::Graphics &g, int s)
{
    paintSeparator(x, g, s);
    if (!label.isEmpty())
        paintLabel(x * s, width * s, label, g, s);
}

void PalletTabPanel::paintButtonSelected(int x, int width, const QString &label, toolkit::Graphics &g, int s)
{
    const int X = x * s, W = width * s;
    g.setForeColor(QColor(0xE8, 0xE8, 0xE8));
    g.FillRect(X, 0, W, kBarHeight * s);
    if (!label.isEmpty())
        paintLabel(X, W, label, g, s);
    // After the fill, which begins at the same X and would cover it.
    drawMaskedLines(g, 1, 19 * s, X, s, {{0, QColor(0, 0, 0)}});
}

void PalletTabPanel::paintLabel(int X, int W, const QString &label, toolkit::Graphics &g, int s)
{
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(11 * s);
    g.setBold(true);
    const int tw = int(g.StringWidth(label));
    const int th = int(g.StringHeight(QStringLiteral("a"), W));
    // With s = 1 and W = 120 the limit is 116: a label 100 wide starts at X + 10, one 118 wide
    // starts at X and is held to the limit. For a text height of 14, y is 17 - 2.75, cut to 14.
    const int limit = W - 4;
    const int y = int((kBarHeight * s + th) / 2.0 - g.TextSize() / 4.0);
    const int left = tw <= limit ? X + (W - tw) / 2 : X;
    g.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    // The white copy goes first, so the black text covers it where they overlap.
    g.DrawString(label, left, y + 1, limit, true);
    g.setForeColor(QColor(0, 0, 0));
    g.DrawString(label, left, y, limit, true);
}
