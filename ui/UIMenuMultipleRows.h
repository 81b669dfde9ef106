// UIMenuMultipleRows: the twin of UIMenu for a contextual menu that acts on every selected row at
// once: it carries a list of row models and a list of row numbers, and its items call handlers
// that take both. The lists are shared, not copied: the caller, the menu and all its items refer
// to the same two list objects. Everything else (buildMenu, separators, submenus, GetAsMenuItem,
// the menu item of the submenu form) is as in UIMenu. Main thread only.
#pragma once

#include "ui/UIMenuFrame.h"
#include "ui/UIMenuItemMultipleRows.h"

class UIMenu;

class UIMenuMultipleRows : public UIMenuFrame {
public:
    UIMenuMultipleRows(toolkit::MenuItem *base, UIListBoxSourceList sources);
    UIMenuMultipleRows(toolkit::MenuItem *base, UIListBoxSourceList sources, UIRowList rows);
    // The submenu form: theMenuItem is a new item with no text.
    UIMenuMultipleRows(UIListBoxSourceList sources, UIRowList rows);

    virtual void appendMenu(const QString &text, bool enabled, UIMenuItemMultipleRows::UIMenuItemDelegate handler);
    virtual void appendMenu(const QString &text, bool enabled,
                            UIMenuItemMultipleRowsWithParam::UIMenuItemWithParamDelegate handler,
                            const QVariant &param);
    virtual void appendSubMenu(const QString &text, bool enabled, UIMenu *submenu);
    virtual void appendSubMenu(const QString &text, bool enabled, UIMenuMultipleRows *submenu);
    virtual void buildMenu() {}
    [[nodiscard]] virtual std::unique_ptr<toolkit::MenuItem> GetAsMenuItem() const;

    // The shared lists, for a submenu built over the same rows.
    [[nodiscard]] UIListBoxSourceList sources() const { return theSource; }
    [[nodiscard]] UIRowList rows() const { return theRows; }

protected:
    QList<QPointer<UIMenuItemMultipleRows>> theList;
    UIRowList theRows;
    UIListBoxSourceList theSource;

private:
    void append(UIMenuItemMultipleRows *item, const QString &text, bool enabled);
};
