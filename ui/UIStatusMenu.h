// UIStatusMenu: a status-bar menu that keeps its own list of the items appended to it (plain
// items, separators and submenu items, in order) and finds items by their tag.
//
// Separators and submenu items carry tag 0, so a look-up of tag 0 also reaches them (only
// EnableMenu and GetMenuEnabledState stop at the first match). Items inside submenus are not
// searched: each submenu keeps its own list. A subclass appends its items in buildMenu, and may
// bring them up to date in Event_EnableMenuItems, raised before the menu opens. The list owns
// its items for the life of the menu. Main thread only.
#pragma once

#include "platform/NativeMenu.h"
#include "ui/UIStatusMenuItem.h"

#include <QList>
#include <memory>

class UIStatusMenu : public platform::NativeMenu {
public:
    explicit UIStatusMenu(const QString &title = {});
    ~UIStatusMenu() override;

    virtual void appendMenu(std::shared_ptr<UIStatusMenuItem> item);
    virtual void appendSeparator();
    // A titled item with no handler that opens submenu (without one: a plain titled item).
    virtual void appendSubMenu(const QString &title, bool enabled, const QImage &image,
                               std::shared_ptr<UIStatusMenu> submenu);
    virtual void appendSubMenu(const QString &title, bool enabled, std::shared_ptr<UIStatusMenu> submenu);
    virtual void buildMenu() {}
    // The first item of the tag: its enabled flag set / answered (false when no item has the tag).
    virtual void EnableMenu(qint64 tag, bool enabled);
    [[nodiscard]] virtual bool GetMenuEnabledState(qint64 tag);
    // Every item of the tag: its check state (1 on, 0 off, -1 mixed) / its title.
    virtual void SetMenuState(qint64 tag, int state);
    virtual void SetMenuTitle(qint64 tag, const QString &title);

    [[nodiscard]] const QList<std::shared_ptr<UIStatusMenuItem>> &menuItems() const { return menuItemList; }

protected:
    QList<std::shared_ptr<UIStatusMenuItem>> menuItemList;
};
