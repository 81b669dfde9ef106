/*
 * Gives the styled button its recessed toggle look and keeps the state set by code beside the
 * native one.
 */
#include "ui/UIRecessedButton.h"

UIRecessedButton::UIRecessedButton(QWidget *parent, const QString &title)
    : UIStyledButton(parent, title)
{
}

UIRecessedButton::~UIRecessedButton() = default;

void UIRecessedButton::setState(bool on)
{
    mState = on;
    // The qualified name matters: a plain setState(1) would pick this bool version again and
    // recurse without end.
    NativeButton::setState(on ? 1 : 0);
}

void UIRecessedButton::style()
{
    setBezelStyle(kRecessedBezel);
    setButtonType(kPushOnPushOffButton);
    setShowsBorderOnlyWhileMouseInside(true);
    setBezelStyle(kRecessedBezel);
    useSmallSystemFont();
}
