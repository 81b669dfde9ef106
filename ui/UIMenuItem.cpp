#include "ui/UIMenuItem.h"

bool UIMenuItem::Event_Action()
{
    doAction();
    return false;
}

void UIMenuItem::doAction()
{
    const UIListBoxSourcePtr source = theSource();
    if (!source || !menuHandler)
        return;
    menuHandler(source, theRow);
}

void UIMenuItem::copyInto(UIMenuItem &other) const
{
    other.setText(text());
    other.menuHandler = menuHandler;
    other.theListBoxSource = theListBoxSource;
    other.theRow = theRow;
    other.state = state;
}

UIMenuItem *UIMenuItem::copy() const
{
    auto *item = new UIMenuItem;
    copyInto(*item);
    return item;
}

void UIMenuItemWithParam::doAction()
{
    // The row model is not tested here: a handler with a param hears of the choice even after
    // the row is gone, with no source.
    if (menuHandlerWithParam)
        menuHandlerWithParam(theSource(), theRow, param);
}

UIMenuItem *UIMenuItemWithParam::copy() const
{
    auto *item = new UIMenuItemWithParam;
    copyInto(*item);
    item->menuHandlerWithParam = menuHandlerWithParam;
    item->param = param;
    return item;
}
