// Screens: the attached screens as the toolkit reports them, the main (primary) one first.
//
// Frames and available areas are in global coordinates (points); the available area leaves out
// panels and docks. The scale factor is the screen's device pixel ratio (2 on a high-density
// screen); the depth its colour depth in bits.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

class QWidget;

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

// The window manager's frame around a window's content (title bar and borders): the window's own
// once the manager has framed it, else the last frame noted around any window, else on X11 a
// title bar of the style's height. None for a frameless window, nor off X11 (offscreen).
[[nodiscard]] QMargins FrameMargins(const QWidget *window);
// Notes the frame the manager put around a shown window: the estimate for windows not yet shown.
void NoteFrameMargins(const QMargins &margins);
// The frame (content and margins) moved, and shrunk where it is larger, to lie within the area.
[[nodiscard]] QRect FitFrameInto(const QRect &frame, const QRect &area);

} // namespace toolkit
