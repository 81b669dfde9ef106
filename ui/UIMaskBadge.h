// UIMaskBadge: a count badge whose digits are cut out of the pill, so that whatever lies behind
// the badge shows through them. The selected rows of the list cells use it with a white pill over
// their selection gradient. The text colour plays no part.
#pragma once

#include "ui/UIbadge.h"

class UIMaskBadge : public UIbadge {
public:
    using UIbadge::UIbadge;

    toolkit::PicturePtr drawBadge() override;
};
