// AXObserver: the Accessibility observer of one running FileMaker: it registers the
// notifications the process model listens to (focused window and element changes, menu item
// selections, unit changes) and hands every one that arrives to AXObserverHandler.
//
// created tells whether the last registration through AddNotification succeeded. Made by
// FileMakerAutomationService::createObserver; main thread only.
#pragma once

#include "filemaker/AXObserverInterface.h"
#include "filemaker/AXUIElement.h"
#include "platform/Accessibility.h"

#include <memory>

class AXObserver : public AXObserverInterface {
public:
    AXObserver();
    // Made for a process (the interface's Create; its answer is dropped, see Create).
    explicit AXObserver(qint64 pid);

    // Makes the observer for the process; 0 when made.
    int Create(qint64 pid);
    // Registers four notifications on the application that has the focus now; created after.
    bool AddAllNotifications() override;
    // Registers three notifications on element through the interface directly (results dropped).
    void AddAllNotifications(const AXUIElementPtr &element);
    // Registers one notification; created := it succeeded.
    void AddNotification(const AXUIElementPtr &element, const QString &name);
    // A notification arrived.
    void Event_Action(const AXUIElementPtr &element, const QString &name);

    bool created = false;
    qint64 PID = 0; // not set by the constructors; kept for the owner

private:
    std::shared_ptr<platform::Accessibility::Observer> m_observer; // the interface's side
};
