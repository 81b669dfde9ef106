/*
 * Paints an icon-only cell that swaps to a second picture when its row is selected. Both selected
 * states run the same steps, and since the background and text steps are overridden to do nothing,
 * only the picture and the badge can leave marks.
 */
#include "ui/UIPictureCellWithInvert.h"

#include "toolkit/Graphics.h"
#include "ui/UITheme.h"

UIPictureCellWithInvert::UIPictureCellWithInvert(const QString &title, int badge, int level, toolkit::PicturePtr icon,
                                                 int row, toolkit::PicturePtr iconSelected)
    : UICustomCell(Bare{}), iconSelected(std::move(iconSelected))
{
    // The parameters hide the members of the same names, hence this->. The iconSelected parameter
    // has already been moved from and must not be read here.
    this->title = title;
    this->badge = badge;
    this->level = level;
    this->icon = std::move(icon);
    this->row = row;
    loadBackgroundColors();
}

void UIPictureCellWithInvert::cellPaintSelected(toolkit::Graphics &g, int)
{
    drawBackgroundSelected(g);
    drawIconSelected(g);
    drawBadgeSelected(g);
    drawTextSelected(g, title);
}

void UIPictureCellWithInvert::cellPaintSelectedUnfocus(toolkit::Graphics &g, int)
{
    drawBackgroundSelectedUnfocus(g);
    drawIconSelected(g);
    drawBadgeSelected(g);
    drawTextSelected(g, title);
}

void UIPictureCellWithInvert::drawScaled(toolkit::Graphics &g, const toolkit::PicturePtr &picture)
{
    // Without a picture iconWidth keeps its earlier value.
    if (!picture)
        return;
    const int s = UITheme::WholeScalingFactor();
    // Integer division drops the fraction: at s = 2 a picture 33 pixels wide is drawn 16 points
    // wide and iconWidth becomes 20. The source rectangle still spans all 33 pixels, so nothing is
    // cropped.
    const int width = picture->Width() / s;
    const int height = picture->Height() / s;
    g.DrawPicture(*picture, level * levelCorrection + 4, 1, width, height, 0, 0, picture->Width(),
                  picture->Height());
    iconWidth = width + 4;
}

void UIPictureCellWithInvert::drawIcon(toolkit::Graphics &g)
{
    drawScaled(g, icon);
}

void UIPictureCellWithInvert::drawIconSelected(toolkit::Graphics &g)
{
    drawScaled(g, iconSelected);
}
