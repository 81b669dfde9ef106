/*
 * Gives the styled button its borderless look by overriding style(), which sets border, bezel,
 * push behaviour and font together.
 */
#include "ui/UIBorderlessButton.h"

UIBorderlessButton::UIBorderlessButton(QWidget *parent, const QString &title)
    : UIStyledButton(parent, title)
{
}

UIBorderlessButton::~UIBorderlessButton() = default;

void UIBorderlessButton::style()
{
    setBordered(false);
    setBezelStyle(kTexturedRoundedBezel);
    setButtonType(kMomentaryPushInButton);
    useSmallSystemFont();
}
