/*
 * Paints a clip row as a stack of layers chosen by the public properties. The three paint entry
 * points differ only in the state number they pass to PaintAll, which first has the pending texts
 * made and then runs the layers in a fixed order. Layers share the Graphics, so font and style
 * settings carry from one to the next unless they are set again. Tinted marks come from QBTheme's
 * glyphs; the info line is built here as a masked picture.
 */
#include "ui/QBClipListCell.h"

#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "ui/QBTheme.h"
#include "ui/UITheme.h"

#include <algorithm>

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);

// Title and subtitle: black, or white in the dark appearance; white on a selected row.
QColor textColour(int paintState)
{
    if (paintState != 0)
        return kWhite;
    return toolkit::IsDarkMode() ? kWhite : QColor(0, 0, 0);
}

// A mark of side points in the colour, in the shape of the glyph, drawn into the box at (x, y).
void drawMark(toolkit::Graphics &g, const QString &glyphName, const QColor &colour, int side, int x, int y)
{
    const toolkit::PicturePtr glyph = QBTheme::glyph(glyphName);
    if (!glyph)
        return;
    // Built in pixels but placed in points: a 12-point star at factor 2 is made 24 x 24 and drawn
    // into 12 x 12.
    const int pixels = side * UITheme::WholeScalingFactor();
    const toolkit::PicturePtr mark = QBTheme::glyphPicture(*glyph, pixels, colour);
    g.DrawPicture(*mark, x, y, side, side, 0, 0, pixels, pixels);
}

} // namespace

QBClipListCell::QBClipListCell() = default;

QBClipListCell::~QBClipListCell() = default;

bool QBClipListCell::cellClick(int, int)
{
    // A click anywhere, the star included, is the list's.
    return false;
}

void QBClipListCell::cellPaint(toolkit::Graphics &g, int)
{
    PaintAll(g, 0);
}

toolkit::PicturePtr QBClipListCell::cellPaintOver(int, int)
{
    return nullptr; // a clip-list row has no drop highlight
}

void QBClipListCell::cellPaintSelected(toolkit::Graphics &g, int)
{
    PaintAll(g, 1);
}

void QBClipListCell::cellPaintSelectedUnfocus(toolkit::Graphics &g, int)
{
    PaintAll(g, 2);
}

qint64 QBClipListCell::compareValue()
{
    return 0;
}

void QBClipListCell::setOwner(UIListBoxwithCustomCell *)
{
    // The cell needs nothing of its list.
}

void QBClipListCell::setBackgroundColor(const QColor &)
{
    // The clip lists keep their own background.
}

void QBClipListCell::ensureTexts()
{
    if (!textsOnDemand)
        return;
    // Moved out and cleared before the call, so a maker that itself calls ensureTexts does not run
    // again, and the function object stays alive until it returns. The explicit null is needed
    // because a moved-from std::function has no specified state.
    const std::function<void(QBClipListCell &)> make = std::move(textsOnDemand);
    textsOnDemand = nullptr;
    make(*this);
}

void QBClipListCell::PaintAll(toolkit::Graphics &g, int paintState)
{
    // Has to come first: the subtitle and info layers skip themselves while their strings are
    // empty.
    ensureTexts();
    paintBackground(g);
    Unread(g, paintState);
    Loaded(g, paintState);
    paintIcon(g, paintState);
    paintTitle(g, paintState);
    paintsubTitle(g, paintState);
    paintInfo(g, paintState);
}

void QBClipListCell::paintBackground(toolkit::Graphics &g)
{
    g.setForeColor(QColor(0xF3, 0xF3, 0xF3));
    g.DrawLine(0, g.Height() - 1, g.Width(), g.Height() - 1);
}

void QBClipListCell::Unread(toolkit::Graphics &g, int paintState)
{
    if (!showUnread || showLoaded)
        return;
    g.setForeColor(paintState == 0 ? QColor(0x73, 0xAE, 0xEB) : kWhite);
    g.FillOval(7, 9, 8, 8);
}

void QBClipListCell::Loaded(toolkit::Graphics &g, int paintState)
{
    if (!showLoaded)
        return;
    drawMark(g, QStringLiteral("iconSelectedClip"), paintState == 0 ? QColor(0x3A, 0x98, 0x55) : kWhite, 10, 7, 8);
}

void QBClipListCell::paintIcon(toolkit::Graphics &g, int)
{
    if (!drawsIcon())
        return;
    g.DrawPicture(*icon, g.Width() - 28, 6, 20, 20, 0, 0, icon->Width(), icon->Height());
}

void QBClipListCell::paintTitle(toolkit::Graphics &g, int paintState)
{
    // An empty title also drops the star, since favorite is called from here.
    if (title.isEmpty())
        return;
    // With a width of 300, an icon and a star this leaves 300 - 28 - 28 - 20 = 224.
    int available = g.Width() - 28;
    if (drawsIcon())
        available -= 28;
    if (showFavorite)
        available -= 20;
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(12);
    g.setBold(true);
    g.setForeColor(textColour(paintState));
    g.setItalic(isAlias);
    g.DrawString(title, 20, 18, available, true);
    int starX = 0;
    // Measured after the font is set. A 150-point title puts the star at 174; one too long for 224
    // stops it at 248.
    if (showFavorite)
        starX = std::min(available, int(g.StringWidth(title))) + 24;
    favorite(g, paintState, starX);
}

void QBClipListCell::favorite(toolkit::Graphics &g, int paintState, int x)
{
    if (!showFavorite)
        return;
    drawMark(g, QStringLiteral("iconFavorites"), paintState == 0 ? QColor(0xFF, 0xC2, 0x00) : kWhite, 12, x, 7);
}

void QBClipListCell::paintsubTitle(toolkit::Graphics &g, int paintState)
{
    if (subtitle.isEmpty())
        return;
    // No room is taken off for the star, which sits on the title's line.
    int available = g.Width() - 28;
    if (drawsIcon())
        available -= 28;
    // The italic style is left as the title set it: an alias row's subtitle is italic too.
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(11);
    g.setBold(false);
    g.setForeColor(textColour(paintState));
    g.DrawString(subtitle, 20, 33, available, true);
}

void QBClipListCell::paintInfo(toolkit::Graphics &g, int paintState)
{
    if (info.isEmpty())
        return;
    QColor colour = kWhite;
    if (paintState == 0 && !toolkit::IsDarkMode())
        colour = QColor(0x7F, 0x7F, 0x7F);
    // Drawn through a mask: in the colour the title's DrawString takes on the selection.
    g.setForeColor(colour);
    colour = g.ReadableForeColor();
    const int available = g.Width() - 28;
    const int e = UITheme::WholeScalingFactor();
    // Leaves before a picture of zero or negative width would be created.
    if (available <= 0)
        return;
    // At e = 2 and a row width of 300 this is 544 x 50 pixels; the baseline at pixel 20 is 10
    // points down, which lands at 50 in the row.
    toolkit::Picture line(e * available, e * 25, 32);
    line.graphics().setForeColor(colour);
    line.graphics().FillRect(0, 0, line.Width(), line.Height());
    toolkit::Graphics &mask = line.Mask().graphics();
    // White in the mask hides and black shows, so the solid colour appears only where the text is
    // drawn.
    mask.setForeColor(kWhite);
    mask.FillRect(0, 0, line.Width(), line.Height());
    mask.setForeColor(QColor(0, 0, 0));
    mask.setTextFont(QStringLiteral("System"));
    mask.setTextSize(10 * e);
    mask.setBold(false);
    mask.DrawString(info, 0, 10 * e, e * available, true);
    g.DrawPicture(line, 20, 40, available, 25, 0, 0, line.Width(), line.Height());
}
