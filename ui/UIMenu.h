// UIMenu: the contextual menu of one row of a list. A list subclass makes a UIMenu subclass on
// the toolkit's base menu item for the clicked row's model and number (from its
// createContextualMenu), gives it the handlers its items will call, calls buildMenu and answers
// true; buildMenu appends the items. Every item remembers the row model (weakly) and the row
// number, and calls its handler with them when chosen.
//
// The menu made to become a submenu gets an item of its own that appendSubMenu later names and
// hangs under the parent (items appended to the submenu afterwards appear there too; see
// UIMenuFrame). theList holds the items appended with appendMenu, not separators or submenus.
// The menu object may go as soon as buildMenu has returned; the items live under the toolkit's
// menu. Main thread only.
#pragma once

#include "ui/UIMenuFrame.h"
#include "ui/UIMenuItem.h"

class UIMenuMultipleRows;

class UIMenu : public UIMenuFrame {
public:
    UIMenu(toolkit::MenuItem *base, UIListBoxSourcePtr source);
    UIMenu(toolkit::MenuItem *base, UIListBoxSourcePtr source, int row);
    // The submenu form: theMenuItem is a new item with no text.
    UIMenu(UIListBoxSourcePtr source, int row);

    virtual void appendMenu(const QString &text, bool enabled, UIMenuItem::UIMenuItemDelegate handler);
    virtual UIMenuItemWithParam *appendMenu(const QString &text, bool enabled,
                                            UIMenuItemWithParam::UIMenuItemWithParamDelegate handler,
                                            const QVariant &param);
    virtual void appendSubMenu(const QString &text, bool enabled, UIMenu *submenu);
    virtual void appendSubMenu(const QString &text, bool enabled, UIMenuMultipleRows *submenu);
    // Appends the items; nothing here.
    virtual void buildMenu() {}
    // A new menu item (owned by the caller) holding copies of theList's items, in order: a Qt
    // item has one parent, so the originals stay in this menu. Null when theList is empty.
    [[nodiscard]] virtual std::unique_ptr<toolkit::MenuItem> GetAsMenuItem() const;

protected:
    QList<QPointer<UIMenuItem>> theList;
    int theRow = -1;
    UIListBoxSourcePtr theSource;

private:
    void append(UIMenuItem *item, const QString &text, bool enabled);
};
