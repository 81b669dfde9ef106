// QBBrowserBadge: the count badge of an unselected source-browser row: a rectangle with rounded
// corners in the badge colour (the browser sets 767F8B) carrying the count in bold text of the
// text colour, transparent outside the rounded rectangle.
//
// Size, in points, with th the height of the text in its font at its size, bold:
//   h = trunc(th + th / 4), r = trunc(h / 3), w = trunc(max(h, text width)),
//   W = w for a one-character text, else trunc(w + 2 r).
// The count is shown whole (unlike UIbadge, which cuts texts of 5 bytes or more): a row's badge
// is as wide as its number, however many clips it counts.
// The picture is W x s by h x s pixels, s being UITheme::WholeScalingFactor(), with corner arcs
// of 5 s pixels; the text is drawn at theSize x s, centred, its baseline at the height of "a".
// A new picture at every drawBadge; nothing is cached. Main thread only.
#pragma once

#include "ui/UIbadge.h"

class QBBrowserBadge : public UIbadge {
public:
    explicit QBBrowserBadge(const QString &text);

    toolkit::PicturePtr drawBadge() override;

protected:
    // UIbadge's settings with the text kept whole.
    void setSettings(const QString &text, float size, const QString &font) override;

    struct Shape {
        int W = 0; // points
        int h = 0; // points
        int s = 1; // pixels per point
        [[nodiscard]] int pixelWidth() const { return W * s; }
        [[nodiscard]] int pixelHeight() const { return h * s; }
    };
    // Measures the badge for theText.
    [[nodiscard]] Shape measure();
    // The rounded rectangle's outline: the shape and theText centred in it, at the scale.
    [[nodiscard]] Outline roundedOutline();
};
