/*
 * Supplies only the look; the base class calls style() on opening and passes clicks to the owner.
 */
#include "ui/UIRoundBezelButton.h"

UIRoundBezelButton::UIRoundBezelButton(QWidget *parent, const QString &title)
    : UIStyledButton(parent, title)
{
}

UIRoundBezelButton::~UIRoundBezelButton() = default;

void UIRoundBezelButton::style()
{
    setBezelStyle(kRoundRectBezel);
    setButtonType(kMomentaryPushInButton);
    useSmallSystemFont();
}
