/*
 * Builds a menu over several rows, passing the same two list pointers to each item that append
 * sets up. The lists can therefore be filled or changed after the items are made, and a handler
 * sees their contents as they are when its item is chosen. Submenus are only named and attached,
 * and bring their own lists.
 */
#include "ui/UIMenuMultipleRows.h"

#include "ui/UIMenu.h"

// Starts with an empty row list rather than a null one, so a caller can fill it through rows() and
// the items see the numbers.
UIMenuMultipleRows::UIMenuMultipleRows(toolkit::MenuItem *base, UIListBoxSourceList sources)
    : UIMenuFrame(base), theRows(std::make_shared<QList<int>>()), theSource(std::move(sources))
{
}

UIMenuMultipleRows::UIMenuMultipleRows(toolkit::MenuItem *base, UIListBoxSourceList sources, UIRowList rows)
    : UIMenuFrame(base), theRows(std::move(rows)), theSource(std::move(sources))
{
}

UIMenuMultipleRows::UIMenuMultipleRows(UIListBoxSourceList sources, UIRowList rows)
    : theRows(std::move(rows)), theSource(std::move(sources))
{
}

void UIMenuMultipleRows::append(UIMenuItemMultipleRows *item, const QString &text, bool enabled)
{
    item->setText(text);
    // Shares the pointer held at this moment: changing the list's contents reaches the item later,
    // but pointing theSource at another list does not.
    item->theSource = theSource;
    item->theRows = theRows;
    item->state = enabled;
    // Throws, after deleting the item, when there is no menu item; listing comes second so theList
    // stays unchanged then.
    appendItem(item);
    theList.append(item);
}

void UIMenuMultipleRows::appendMenu(const QString &text, bool enabled, UIMenuItemMultipleRows::UIMenuItemDelegate handler)
{
    auto *item = new UIMenuItemMultipleRows;
    item->menuHandler = std::move(handler);
    append(item, text, enabled);
}

void UIMenuMultipleRows::appendMenu(const QString &text, bool enabled,
                                    UIMenuItemMultipleRowsWithParam::UIMenuItemWithParamDelegate handler,
                                    const QVariant &param)
{
    auto *item = new UIMenuItemMultipleRowsWithParam;
    item->menuHandlerWithParam = std::move(handler);
    item->param = param;
    append(item, text, enabled);
}

void UIMenuMultipleRows::appendSubMenu(const QString &text, bool enabled, UIMenu *submenu)
{
    hangSubmenu(submenu, text, enabled);
}

void UIMenuMultipleRows::appendSubMenu(const QString &text, bool enabled, UIMenuMultipleRows *submenu)
{
    hangSubmenu(submenu, text, enabled);
}

std::unique_ptr<toolkit::MenuItem> UIMenuMultipleRows::GetAsMenuItem() const
{
    return copies(theList);
}
