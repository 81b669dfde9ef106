// NotificationCenter: an in-process notification centre. The process has two: the default
// centre (the program's own notifications) and the workspace centre, on which the running
// applications model (RunningApplications) posts the activation, deactivation and termination of
// applications.
//
// Observers register for a notification name (an empty name: every name) and receive each
// notification posted under it through their Event_GotNotification. Delivery is synchronous:
// post() returns after every observer's event has run, on the posting (main) thread. Nothing is
// locked; every poster and observer lives on the main thread.
//
// Promises that make delivery safe while the observers change the registrations themselves:
// - An observer that is removed (or destroyed) during a delivery is not called afterwards, not
//   even by the delivery that is running.
// - An observer added during a delivery receives only notifications posted after it was added.
// - A notification posted from inside an observer is delivered completely before the outer
//   delivery continues.
// - Registrations are kept per call: an observer added twice for a name is called twice for
//   each notification of that name; removeObserver(observer) drops all of its registrations.
// - An observer removes itself from the centre when it is destroyed, so the centre never
//   calls a destroyed object.
// Observers are called in the order in which they were registered.
#pragma once

#include "platform/Notification.h"

#include <QString>
#include <vector>

namespace platform {

class NotificationCenter {
public:
    // The base of every observer: override Event_GotNotification.
    class Observer {
    public:
        Observer() = default;
        virtual ~Observer(); // removes every registration of this observer, on every centre
        Observer(const Observer &) = delete;
        Observer &operator=(const Observer &) = delete;

    protected:
        friend class NotificationCenter;
        virtual void Event_GotNotification(const Notification &notification) = 0;
    };

    // The centres of this process; each lives until the process ends.
    static NotificationCenter &defaultCenter();
    static NotificationCenter &workspaceCenter();

    // Registers observer for name (empty: all names); nullptr is ignored.
    void addObserver(Observer *observer, const QString &name);
    // Removes every registration of observer; nullptr and unknown observers are ignored.
    void removeObserver(Observer *observer);
    // Delivers the notification to every observer registered for its name, in order.
    void post(const Notification &notification);

    // How many registrations observer has (for tests and assertions).
    [[nodiscard]] int registrationCount(const Observer *observer) const;

private:
    NotificationCenter() = default;
    void compact();

    struct Registration {
        Observer *observer; // not owned; nullptr once removed during a delivery
        QString name;
    };
    std::vector<Registration> m_registrations;
    int m_deliveryDepth = 0;  // > 0 while post() runs; removals then only clear the entry
    bool m_needsCompact = false;
};

} // namespace platform
