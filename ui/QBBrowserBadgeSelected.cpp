/*
 * Differs from its base class only in passing true to buildBadge.
 */
#include "ui/QBBrowserBadgeSelected.h"

toolkit::PicturePtr QBBrowserBadgeSelected::drawBadge()
{
    return buildBadge(roundedOutline(), true);
}
