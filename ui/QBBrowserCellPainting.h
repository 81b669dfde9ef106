// QBBrowserCellPainting: what the two source-browser cells (QBBrowserCell for folder rows,
// QBBrowserTitleCell for section titles) paint alike, whatever their base class: the flat
// selected background, the count badge at the right edge, the title's place and the drop
// highlight. Sizes are points of the row's graphics; s is UITheme::WholeScalingFactor().
#pragma once

#include "toolkit/Picture.h"

#include <QColor>
#include <QString>

namespace QBBrowserCellPainting {

// The background of a selected row, with or without the list's focus: 5E6267 all over.
void drawSelectedBackground(toolkit::Graphics &g);

// The count badge: nothing for a count of 0 (badgeWidth keeps its value); else the badge of the
// count's decimal text (QBBrowserBadge in 767F8B, or QBBrowserBadgeSelected in FFFFFF), bw x bh
// points at (width - bw - 8, trunc((height - bh) / 2)), drawn only when it starts right of
// level x 10 + iconWidth + 4; badgeWidth becomes bw either way.
void drawBadge(toolkit::Graphics &g, int count, int level, int iconWidth, int &badgeWidth, bool selected);

// Where the title goes, once the font, size and style are set on g.
struct TextPlace {
    int x = 0;     // level x 10 + 4 + iconWidth
    int y = 0;     // baseline: trunc((height + a) / 2 - text size / 4), a the height of "a"
    int width = 0; // width - x - badgeWidth - 4 - iconWidth (the icon counts twice)
};
[[nodiscard]] TextPlace textPlace(toolkit::Graphics &g, int level, int iconWidth, int badgeWidth);

// The drop highlight of a row of width x height points: a picture of width x s by height x s
// pixels, transparent but for a rounded outline in D26926 (corner (s, s), (width - 2) s by
// (height - 2) s, arcs 10 s, pen 2 s).
[[nodiscard]] toolkit::PicturePtr dropHighlight(int width, int height);

} // namespace QBBrowserCellPainting
