#include "ui/QBBrowserBadge.h"

#include "toolkit/Graphics.h"
#include "ui/UITheme.h"

#include <algorithm>

QBBrowserBadge::Shape QBBrowserBadge::measure()
{
    Shape shape;
    shape.s = UITheme::WholeScalingFactor();
    const int th = int(getTextHeight());
    shape.h = int(th + th / 4.0);
    const int r = int(shape.h / 3.0);
    const int w = int(std::max(double(shape.h), getTextWidth()));
    shape.W = theText.size() == 1 ? w : int(w + 2.0 * r);
    return shape;
}

toolkit::PicturePtr QBBrowserBadge::makePicture(const Shape &shape)
{
    const int pw = shape.pixelWidth();
    const int ph = shape.pixelHeight();
    auto picture = std::make_shared<toolkit::Picture>(pw, ph, 32);
    toolkit::Graphics &g = picture->graphics();
    g.setForeColor(Qt::black);
    g.FillRect(0, 0, pw, ph);
    g.setForeColor(badgeColor);
    g.FillRoundRect(0, 0, pw, ph, 5 * shape.s, 5 * shape.s);
    thePicture = picture;
    return picture;
}

std::unique_ptr<toolkit::Picture> QBBrowserBadge::makeMask(const Shape &shape)
{
    auto mask = std::make_unique<toolkit::Picture>(shape.pixelWidth(), shape.pixelHeight(), 32);
    mask->graphics().setForeColor(Qt::black);
    mask->graphics().FillRoundRect(0, 0, shape.pixelWidth(), shape.pixelHeight(), 5 * shape.s, 5 * shape.s);
    return mask;
}

void QBBrowserBadge::drawText(toolkit::Graphics &g, const Shape &shape, const QColor &colour)
{
    g.setTextSize(theSize * shape.s);
    g.setTextFont(theFont);
    g.setBold(true);
    g.setForeColor(colour);
    const int x = int((shape.pixelWidth() - g.StringWidth(theText)) / 2.0);
    const int y = int(g.StringHeight(QStringLiteral("a"), 1000));
    g.DrawString(theText, x, y);
}

toolkit::PicturePtr QBBrowserBadge::drawBadge()
{
    const Shape shape = measure();
    toolkit::PicturePtr picture = makePicture(shape);
    drawText(picture->graphics(), shape, textColor);
    picture->ApplyMask(*makeMask(shape));
    return picture;
}
