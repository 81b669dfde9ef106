// StatusBarDouble: a status bar for tests: available unless told otherwise, it keeps the items
// placed in it, in order, and places nothing on screen. A test opens an item's menu as a click
// would (NativeMenu::prepareToOpen) and chooses among its items (raiseAction). Installed for a
// test's life with toolkit::InstalledDouble<StatusBarDouble, StatusBar>.
#pragma once

#include "platform/StatusBar.h"
#include "platform/StatusItem.h"

#include <QList>
#include <QPointer>

namespace platform {

class StatusBarDouble : public StatusBar {
public:
    bool available = true;
    QList<QPointer<StatusItem>> items; // placed and not removed

    [[nodiscard]] bool isAvailable() override { return available; }
    bool addItem(StatusItem *item) override
    {
        if (!available || !item)
            return false;
        items.append(item);
        return true;
    }
    void removeItem(StatusItem *item) override { items.removeAll(item); }
};

} // namespace platform
