// UIMenuFrame: what the row context menus (UIMenu, UIMenuMultipleRows) share: the menu item
// under which their items, separators and submenus hang, and hanging a submenu in.
//
// theMenuItem is the toolkit's base item (not owned) or, for a menu made to become a submenu, a
// new item with no text that the frame owns until a parent menu takes it; a frame that goes
// before that deletes it. Appending to a frame without a menu item raises the toolkit's
// nil-object exception.
#pragma once

#include "toolkit/MenuItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class UIMenuFrame {
public:
    virtual ~UIMenuFrame();
    UIMenuFrame(const UIMenuFrame &) = delete;
    UIMenuFrame &operator=(const UIMenuFrame &) = delete;

    // A separator ("-"), not listed among the menu's items.
    virtual void appendSeparator();

    QPointer<toolkit::MenuItem> theMenuItem;

protected:
    explicit UIMenuFrame(toolkit::MenuItem *base) : theMenuItem(base) {}
    // The submenu form: a new item with no text.
    UIMenuFrame();

    // Appends the item (taking it) under theMenuItem.
    void appendItem(toolkit::MenuItem *item);
    // Names the submenu's item, sets its enabled state and hangs it under this menu's item;
    // nothing for a null submenu or one without an item.
    void hangSubmenu(const UIMenuFrame *submenu, const QString &text, bool enabled);

    // A new item holding copies of the items (a Qt item has one parent), or null for none.
    template <class Item>
    static std::unique_ptr<toolkit::MenuItem> copies(const QList<QPointer<Item>> &items)
    {
        if (items.isEmpty())
            return nullptr;
        auto menu = std::make_unique<toolkit::MenuItem>();
        for (const QPointer<Item> &item : items) {
            if (item)
                menu->append(item->copy());
        }
        return menu;
    }

private:
    bool m_ownsMenuItem = false;       // the submenu form, until a parent takes the item
};
