// QBBrowserOverlay: a transparent canvas laid over the source browser's list that shows one
// picture, the drop highlight of the row under a drag, with its top at y.
//
// It paints nothing but overlayPicture, drawn at (0, y) at 1/s of its pixel size (s being
// UITheme::WholeScalingFactor()), and nothing while that is null. Being transparent it lets every
// click, drag and key through to the list beneath it, also while it is visible, and it never
// takes the focus. The browser's drag handling sets overlayPicture and y, repaints it and shows
// or hides it. Main thread only.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Picture.h"

class QBBrowserOverlay : public toolkit::Canvas {
public:
    explicit QBBrowserOverlay(QWidget *parent = nullptr);
    ~QBBrowserOverlay() override;

    toolkit::PicturePtr overlayPicture; // shown; null shows nothing
    int y = 0;                          // top of the picture, in points from the canvas's top

protected:
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;
};
