#include "ui/UIMaskBadge.h"

toolkit::PicturePtr UIMaskBadge::drawBadge()
{
    const Geometry geo = geometry();
    toolkit::PicturePtr canvas = makeFilledCanvas(geo);

    toolkit::Picture mask(geo.width(), geo.height(), 32);
    paintPill(mask.graphics(), geo);
    // White in a mask is transparent: the digits become holes in the pill.
    drawCentredText(mask.graphics(), geo, Qt::white);
    canvas->ApplyMask(mask);
    return canvas;
}
