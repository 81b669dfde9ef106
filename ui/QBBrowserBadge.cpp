/*
 * Draws a count on a rounded rectangle: measure finds the size in points, roundedOutline turns it
 * into pixels and two drawing callbacks, and drawBadge passes these to buildBadge.
 */
#include "ui/QBBrowserBadge.h"

#include "toolkit/Graphics.h"
#include "ui/UITheme.h"

#include <algorithm>

QBBrowserBadge::QBBrowserBadge(const QString &text) : UIbadge(text)
{
    // The base constructor cannot reach this class's override, so the settings are applied again
    // here to keep the text whole.
    QBBrowserBadge::setSettings(text, theSize, theFont);
}

void QBBrowserBadge::setSettings(const QString &text, float size, const QString &font)
{
    UIbadge::setSettings(text, size, font);
    theText = text;
}

QBBrowserBadge::Shape QBBrowserBadge::measure()
{
    Shape shape;
    shape.s = UITheme::WholeScalingFactor();
    const int th = int(getTextHeight());
    // With th 16, h is 20 and r is 6; a text 30 wide gives W 42, while a single narrow digit gives
    // 20, a square.
    shape.h = int(th + th / 4.0);
    const int r = int(shape.h / 3.0);
    const int w = int(std::max(double(shape.h), getTextWidth()));
    shape.W = theText.size() == 1 ? w : int(w + 2.0 * r);
    return shape;
}

UIbadge::Outline QBBrowserBadge::roundedOutline()
{
    const Shape shape = measure();
    const int pw = shape.pixelWidth();
    const int ph = shape.pixelHeight();
    const int arc = 5 * shape.s;
    // Captures this, so the Outline must not be used after its badge is gone. Size, font and bold
    // are set before StringWidth measures.
    const auto text = [this, shape, pw](toolkit::Graphics &g, const QColor &colour) {
        g.setTextSize(theSize * shape.s);
        g.setTextFont(theFont);
        g.setBold(true);
        g.setForeColor(colour);
        const int x = int((pw - g.StringWidth(theText)) / 2.0);
        const int y = int(g.StringHeight(QStringLiteral("a"), 1000));
        g.DrawString(theText, x, y);
    };
    return Outline{pw, ph,
                   [pw, ph, arc](toolkit::Graphics &g, const QColor &colour) {
                       g.setForeColor(colour);
                       g.FillRoundRect(0, 0, pw, ph, arc, arc);
                   },
                   text};
}

toolkit::PicturePtr QBBrowserBadge::drawBadge()
{
    return buildBadge(roundedOutline(), false);
}
