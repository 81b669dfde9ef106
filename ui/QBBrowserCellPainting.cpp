/*
 * Stateless painting helpers that work on the graphics and numbers handed in. What one step leaves
 * for the next travels through the caller: drawBadge writes badgeWidth, and textPlace takes it
 * back together with iconWidth, so the badge has to come before the title.
 */
#include "ui/QBBrowserCellPainting.h"

#include "toolkit/Graphics.h"
#include "ui/QBBrowserBadge.h"
#include "ui/QBBrowserBadgeSelected.h"
#include "ui/UITheme.h"

#include <memory>

namespace QBBrowserCellPainting {

void drawSelectedBackground(toolkit::Graphics &g)
{
    g.setForeColor(QColor(0x5E, 0x62, 0x67));
    g.FillRect(0, 0, g.Width(), g.Height());
}

void drawBadge(toolkit::Graphics &g, int count, int level, int iconWidth, int &badgeWidth, bool selected)
{
    if (count == 0)
        return;
    const QString text = QString::number(count);
    std::unique_ptr<QBBrowserBadge> badge;
    if (selected) {
        badge = std::make_unique<QBBrowserBadgeSelected>(text);
        badge->setBadgeColor(QColor(0xFF, 0xFF, 0xFF));
    } else {
        badge = std::make_unique<QBBrowserBadge>(text);
        badge->setBadgeColor(QColor(0x76, 0x7F, 0x8B));
    }
    const toolkit::PicturePtr picture = badge->drawBadge();
    const int s = UITheme::WholeScalingFactor();
    const int bw = picture->Width() / s;
    const int bh = picture->Height() / s;
    badgeWidth = bw;
    // In a row 200 wide, a badge of 30 starts at 162. With level 1 and iconWidth 20 the limit is
    // 34, so it is drawn; in a row too narrow it is left out, though its width stays reserved.
    const int x = g.Width() - bw - 8;
    const int y = int((g.Height() - bh) / 2.0);
    if (level * 10 + iconWidth + 4 < x)
        g.DrawPicture(*picture, x, y, bw, bh, 0, 0, picture->Width(), picture->Height());
}

TextPlace textPlace(toolkit::Graphics &g, int level, int iconWidth, int badgeWidth)
{
    TextPlace place;
    place.x = level * 10 + 4 + iconWidth;
    // With the same numbers x is 34 and the title gets 200 - 34 - 30 - 4 - 20 = 112 points.
    place.width = g.Width() - place.x - badgeWidth - 4 - iconWidth;
    const int a = int(g.StringHeight(QStringLiteral("a"), g.Width()));
    place.y = int((g.Height() + a) / 2.0 - g.TextSize() / 4.0);
    return place;
}

toolkit::PicturePtr dropHighlight(int width, int height)
{
    const int s = UITheme::WholeScalingFactor();
    const int pw = width * s;
    const int ph = height * s;
    auto picture = std::make_shared<toolkit::Picture>(pw, ph, 32);
    // Drawn once into the mask and once into the picture, so that the opaque pixels and the
    // coloured ones coincide.
    const auto outline = [&](toolkit::Graphics &g, const QColor &colour) {
        g.setForeColor(colour);
        g.setPenWidth(2 * s);
        g.setPenHeight(2 * s);
        g.DrawRoundRect(s, s, (width - 2) * s, (height - 2) * s, 10 * s, 10 * s);
    };
    toolkit::Graphics &mask = picture->Mask().graphics();
    mask.setForeColor(Qt::white);
    // White makes everything transparent first; the black outline must follow, or this fill would
    // wipe it out.
    mask.FillRect(0, 0, pw, ph);
    outline(mask, Qt::black);
    outline(picture->graphics(), QColor(0xD2, 0x69, 0x26));
    return picture;
}

} // namespace QBBrowserCellPainting
