// UIMenuItemMultipleRows: an item of a multi-row context menu (UIMenuMultipleRows). It holds the
// menu's list of row models and list of row numbers (the same list objects as the menu and its
// other items, so a change to either is seen by all) and calls its handler with both when chosen.
// The row models are held strongly: they stay alive while an item does. `state` is applied as
// the enabled state every time the menu is prepared. Main thread only.
#pragma once

#include "toolkit/MenuItem.h"
#include "ui/UIListBoxSource.h"

#include <functional>
#include <memory>

using UIListBoxSourceList = std::shared_ptr<QList<UIListBoxSourcePtr>>;
using UIRowList = std::shared_ptr<QList<int>>;

class UIMenuItemMultipleRows : public toolkit::MenuItem {
    Q_OBJECT
public:
    using UIMenuItemDelegate = std::function<void(const QList<UIListBoxSourcePtr> &sources, const QList<int> &rows)>;

    UIMenuItemMultipleRows() = default;
    // A new item like this one, sharing its lists, for a second menu.
    [[nodiscard]] virtual UIMenuItemMultipleRows *copy() const;

    UIMenuItemDelegate menuHandler;
    bool state = true;
    UIRowList theRows;
    UIListBoxSourceList theSource;

protected:
    bool Event_Action() override;
    void Event_EnableMenu() override { setEnabled(state); }
    virtual void doAction();
    void copyInto(UIMenuItemMultipleRows &other) const;
};

class UIMenuItemMultipleRowsWithParam : public UIMenuItemMultipleRows {
    Q_OBJECT
public:
    using UIMenuItemWithParamDelegate =
        std::function<void(const QList<UIListBoxSourcePtr> &sources, const QList<int> &rows, const QVariant &param)>;

    [[nodiscard]] UIMenuItemMultipleRows *copy() const override;

    UIMenuItemWithParamDelegate menuHandlerWithParam;
    QVariant param;

protected:
    void doAction() override;
};
