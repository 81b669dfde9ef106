/*
 * Draws the badge through the inherited builder, handing it the pill outline.
 */
#include "ui/UIMaskBadge.h"

toolkit::PicturePtr UIMaskBadge::drawBadge()
{
    return buildBadge(pillOutline(), true);
}
