#include "ui/QBBrowserBadgeSelected.h"

toolkit::PicturePtr QBBrowserBadgeSelected::drawBadge()
{
    const Shape shape = measure();
    toolkit::PicturePtr picture = makePicture(shape);
    const std::unique_ptr<toolkit::Picture> mask = makeMask(shape);
    // White in a mask is transparent: the digits become holes in the shape.
    drawText(mask->graphics(), shape, Qt::white);
    picture->ApplyMask(*mask);
    return picture;
}
