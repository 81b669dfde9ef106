// AXObserverInterface: the Accessibility observer of one running FileMaker, through which the
// program hears FileMaker's window-focus, element-focus, menu and unit notifications.
//
// FileMakerAutomation::createObserver makes one for a process; the process tracker stores it in
// the FileMaker's model and sets AXObserverHandler before anything is registered; the window
// events register the notifications (AddAllNotifications) the first time FileMaker reports a
// main window. Dropping the last reference ends every registration. Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class AXElementInterface;

class AXObserverInterface {
public:
    using AXObserverDelegate = std::function<void(const std::shared_ptr<AXElementInterface> &element,
                                                  const QString &notification)>;

    virtual ~AXObserverInterface() = default;

    // Registers the focused-window-changed, focused-element-changed, menu-item-selected and
    // units-changed notifications on the application that has the focus now; true when the last
    // of the four registrations succeeded.
    virtual bool AddAllNotifications() = 0;

    AXObserverDelegate AXObserverHandler; // every notification heard; empty until the owner sets it
};
