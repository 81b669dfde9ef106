/*
 * Redraws its one picture whole at each paint, whatever areas are reported as dirty.
 */
#include "ui/QBBrowserOverlay.h"

#include "toolkit/Graphics.h"
#include "ui/UITheme.h"

QBBrowserOverlay::QBBrowserOverlay(QWidget *parent) : toolkit::Canvas(parent)
{
    setTransparent(true);
    setAcceptFocus(false);
}

QBBrowserOverlay::~QBBrowserOverlay() = default;

void QBBrowserOverlay::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    if (!overlayPicture)
        return;
    const int s = UITheme::WholeScalingFactor();
    // At s = 2 a picture of 400 x 48 pixels covers 200 x 24 points.
    g.DrawPicture(*overlayPicture, 0, y, overlayPicture->Width() / s, overlayPicture->Height() / s, 0, 0,
                  overlayPicture->Width(), overlayPicture->Height());
}
