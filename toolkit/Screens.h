// Screens: the attached screens as the toolkit reports them, the main (primary) one first.
//
// Frames and available areas are in global coordinates (points); the available area leaves out
// panels and docks. The scale factor is the screen's device pixel ratio (2 on a high-density
// screen); the depth its colour depth in bits.
#pragma once

#include <QList>
#include <QRect>

namespace toolkit {

struct ScreenArea {
    QRect frame;
    QRect available;
    int depth = 32;
    double scaleFactor = 1.0;
};

// The attached screens, the main one first; one 1024 x 768 screen when the platform reports none.
[[nodiscard]] QList<ScreenArea> Screens();
[[nodiscard]] int ScreenCount();
// Screen i (0 the main one); the main one for an index out of range.
[[nodiscard]] ScreenArea Screen(int index);

} // namespace toolkit
