// NotificationObserver: the observer that every owner of a bus registration uses.
//
// It hands each notification it receives to its delegate, NotificationCenterDelegate, which the
// owner sets to its GotNotification method; without a delegate a notification is ignored. The
// owner keeps the observer as a member (so it dies with the owner, and the centre forgets it
// then) and registers it through QBNotification::addObserver.
#pragma once

#include "platform/NotificationCenter.h"

#include <functional>

class NotificationObserver : public platform::NotificationCenter::Observer {
public:
    using Delegate = std::function<void(const platform::Notification &)>;

    NotificationObserver() = default;
    explicit NotificationObserver(Delegate delegate) : NotificationCenterDelegate(std::move(delegate)) {}

    Delegate NotificationCenterDelegate; // may be empty: notifications are then ignored

protected:
    void Event_GotNotification(const platform::Notification &notification) override
    {
        // Call a copy: the delegate may close its owner, and with it this observer.
        if (const Delegate delegate = NotificationCenterDelegate)
            delegate(notification);
    }
};
