// QBBrowserBadgeSelected: the count badge of a selected source-browser row: the shape of
// QBBrowserBadge (the browser sets the badge colour FFFFFF) with the digits cut out of it, so
// the row's selected background shows through them. The text colour plays no part.
#pragma once

#include "ui/QBBrowserBadge.h"

class QBBrowserBadgeSelected : public QBBrowserBadge {
public:
    using QBBrowserBadge::QBBrowserBadge;

    toolkit::PicturePtr drawBadge() override;
};
