// vexMenuItem: a menu item that reports its own choice to a delegate instead of to a fixed
// handler, so that one method of its owner can serve several items and tell them apart (by tag,
// for example 1002 for a search field's "Clear" item). Without a delegate a choice does nothing;
// a failure raised by the delegate goes on to the menu's event handling.
#pragma once

#include "platform/NativeMenuItem.h"

#include <functional>

class vexMenuItem : public platform::NativeMenuItem {
public:
    using menuActionDelegate = std::function<void(vexMenuItem &item)>;

    vexMenuItem();
    ~vexMenuItem() override;

    menuActionDelegate menuActionSelector; // null until set

protected:
    void Event_Action() override;
};
