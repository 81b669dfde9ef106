/*
 * Runs the handler of a chosen multi-row item with the lists of row models and row numbers it
 * shares with its menu. Either list pointer may be null; listOf then supplies an empty list, so
 * handlers always get valid references.
 */
#include "ui/UIMenuItemMultipleRows.h"

namespace {

const QList<UIListBoxSourcePtr> &listOf(const UIListBoxSourceList &list)
{
    // Static because a reference to it is returned; a local list would be gone before the handler
    // read it.
    static const QList<UIListBoxSourcePtr> none;
    return list ? *list : none;
}

const QList<int> &listOf(const UIRowList &list)
{
    static const QList<int> none;
    return list ? *list : none;
}

} // namespace

bool UIMenuItemMultipleRows::Event_Action()
{
    doAction();
    return false;
}

void UIMenuItemMultipleRows::doAction()
{
    if (menuHandler)
        menuHandler(listOf(theSource), listOf(theRows));
}

void UIMenuItemMultipleRows::copyInto(UIMenuItemMultipleRows &other) const
{
    other.setText(text());
    other.menuHandler = menuHandler;
    other.state = state;
    // Copies the pointers, not the lists, so the copy sees later changes too.
    other.theRows = theRows;
    other.theSource = theSource;
}

UIMenuItemMultipleRows *UIMenuItemMultipleRows::copy() const
{
    auto *item = new UIMenuItemMultipleRows;
    copyInto(*item);
    return item;
}

void UIMenuItemMultipleRowsWithParam::doAction()
{
    // Unlike the plain item, which calls its handler even with no rows, this one stays silent when
    // there are no row models.
    if (listOf(theSource).isEmpty() || !menuHandlerWithParam)
        return;
    menuHandlerWithParam(listOf(theSource), listOf(theRows), param);
}

UIMenuItemMultipleRows *UIMenuItemMultipleRowsWithParam::copy() const
{
    auto *item = new UIMenuItemMultipleRowsWithParam;
    copyInto(*item);
    item->menuHandlerWithParam = menuHandlerWithParam;
    item->param = param;
    return item;
}
