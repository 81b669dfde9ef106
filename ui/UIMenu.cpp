/*
 * Builds a one-row menu: both appendMenu forms create an item, and append gives it the row model,
 * row number and enabled state before hanging it under theMenuItem. Submenus bypass append, since
 * hangSubmenu only names and attaches the item they already have, so they stay out of theList and
 * out of what GetAsMenuItem copies.
 */
#include "ui/UIMenu.h"

#include "ui/UIMenuMultipleRows.h"

// Leaves theRow at -1, which the handlers of this menu's items then receive as their row.
UIMenu::UIMenu(toolkit::MenuItem *base, UIListBoxSourcePtr source) : UIMenuFrame(base), theSource(std::move(source)) {}

UIMenu::UIMenu(toolkit::MenuItem *base, UIListBoxSourcePtr source, int row)
    : UIMenuFrame(base), theRow(row), theSource(std::move(source))
{
}

UIMenu::UIMenu(UIListBoxSourcePtr source, int row) : theRow(row), theSource(std::move(source)) {}

void UIMenu::append(UIMenuItem *item, const QString &text, bool enabled)
{
    item->setText(text);
    item->setTheSource(theSource);
    item->theRow = theRow;
    item->state = enabled;
    // Must come before the listing below: appendItem deletes the item and throws when theMenuItem
    // is gone, so theList gains no entry for it.
    appendItem(item);
    theList.append(item);
}

void UIMenu::appendMenu(const QString &text, bool enabled, UIMenuItem::UIMenuItemDelegate handler)
{
    auto *item = new UIMenuItem;
    item->menuHandler = std::move(handler);
    append(item, text, enabled);
}

UIMenuItemWithParam *UIMenu::appendMenu(const QString &text, bool enabled,
                                        UIMenuItemWithParam::UIMenuItemWithParamDelegate handler, const QVariant &param)
{
    auto *item = new UIMenuItemWithParam;
    item->menuHandlerWithParam = std::move(handler);
    item->param = param;
    append(item, text, enabled);
    return item;
}

void UIMenu::appendSubMenu(const QString &text, bool enabled, UIMenu *submenu)
{
    hangSubmenu(submenu, text, enabled);
}

void UIMenu::appendSubMenu(const QString &text, bool enabled, UIMenuMultipleRows *submenu)
{
    hangSubmenu(submenu, text, enabled);
}

std::unique_ptr<toolkit::MenuItem> UIMenu::GetAsMenuItem() const
{
    return copies(theList);
}
