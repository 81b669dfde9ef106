// UIMenuItem: an item of a row context menu (UIMenu). It remembers the row model and the row
// number of its menu and, when chosen, calls its handler with them, so a handler never has to
// ask the list which row was clicked.
//
// The row model is held weakly: once the list drops it, a chosen item calls nothing. `state` is
// applied as the enabled state every time the menu is prepared. UIMenuItemWithParam adds a value
// of the caller's choosing and calls its handler even when the row model is gone (with null).
// Items belong to the menu they hang under (Qt parent). Main thread only.
#pragma once

#include "toolkit/MenuItem.h"
#include "ui/UIListBoxSource.h"

#include <functional>

class UIMenuItem : public toolkit::MenuItem {
    Q_OBJECT
public:
    using UIMenuItemDelegate = std::function<void(const UIListBoxSourcePtr &source, int row)>;

    UIMenuItem() = default;

    [[nodiscard]] UIListBoxSourcePtr theSource() const { return theListBoxSource.lock(); }
    void setTheSource(const UIListBoxSourcePtr &source) { theListBoxSource = source; }
    // A new item like this one (text, handler, row model, row, state), for a second menu.
    [[nodiscard]] virtual UIMenuItem *copy() const;

    UIMenuItemDelegate menuHandler;    // none for separators
    bool state = true;                 // the enabled state applied whenever the menu is prepared
    int theRow = -1;

protected:
    bool Event_Action() override;
    void Event_EnableMenu() override { setEnabled(state); }
    virtual void doAction();
    void copyInto(UIMenuItem &other) const;

    std::weak_ptr<UIListBoxSource> theListBoxSource;
};

class UIMenuItemWithParam : public UIMenuItem {
    Q_OBJECT
public:
    using UIMenuItemWithParamDelegate =
        std::function<void(const UIListBoxSourcePtr &source, int row, const QVariant &param)>;

    [[nodiscard]] UIMenuItem *copy() const override;

    UIMenuItemWithParamDelegate menuHandlerWithParam;
    QVariant param;

protected:
    void doAction() override;
};
