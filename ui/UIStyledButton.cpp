/*
 * Runs the subclass's style() and then the owner's handler on opening; empty handlers are skipped,
 * since calling an empty std::function throws.
 */
#include "ui/UIStyledButton.h"

UIStyledButton::UIStyledButton(QWidget *parent, const QString &title)
    : platform::NativeButton(parent, title)
{
}

UIStyledButton::~UIStyledButton() = default;

void UIStyledButton::Event_Open()
{
    style();
    Open();
}

void UIStyledButton::Open()
{
    if (openHandler)
        openHandler(*this);
}

void UIStyledButton::Event_Action()
{
    if (actionHandler)
        actionHandler(*this);
}

void UIStyledButton::useSmallSystemFont()
{
    setFont(systemFontOfSize(smallSystemFontSize()));
}
