/*
 * Posts and receives named distributed notifications, reporting failure as false when a standard
 * exception is thrown. A process-wide table owns one observer for each name, while the platform's
 * registration refers to it weakly, so the table decides how long a listener hears anything.
 */
#include "macos/NotificationCenterModule.h"

#include "platform/DistributedNotificationCenter.h"

#include <QHash>
#include <memory>

namespace NotificationCenterModule {

namespace {

// usedObserversDict: folded name -> the observer registered for it.
QHash<QString, std::shared_ptr<NotificationObserver>> &usedObserversDict()
{
    static QHash<QString, std::shared_ptr<NotificationObserver>> observers;
    return observers;
}

QString keyOf(const QString &name)
{
    // Names that differ only in case, such as "Done" and "DONE", share one entry here; the
    // platform still receives the name as the caller wrote it.
    return name.toCaseFolded();
}

} // namespace

bool DeliverDistributedNotification(const QString &name, const QString &object, const toolkit::Dictionary &userInfo,
                                    bool deliverImmediately)
{
    if (name.isEmpty())
        return false;
    try {
        return platform::DistributedNotificationCenter::instance().post(name, object, userInfo, deliverImmediately);
    } catch (const std::exception &) {
        return false;
    }
}

bool ListenForNotification(const QString &name, NotificationObserver::Delegate handler)
{
    if (name.isEmpty())
        return false;
    // A second listener for a name is refused and the first handler stays in place.
    if (usedObserversDict().contains(keyOf(name)))
        return false;
    auto observer = std::make_shared<NotificationObserver>(std::move(handler));
    // The table must hold the observer, since the lambda below does not keep it alive.
    usedObserversDict().insert(keyOf(name), observer);
    try {
        // The registration holds the observer weakly: once forgotten, it hears nothing.
        const std::weak_ptr<NotificationObserver> weak = observer;
        return platform::DistributedNotificationCenter::instance().addObserver(
            name, [weak](const platform::Notification &notification) {
                if (const std::shared_ptr<NotificationObserver> alive = weak.lock()) {
                    // The delegate is read at each delivery, so replacing it on the observer from
                    // observerFor() takes effect with the next notification. The copy lets it be
                    // replaced during the call.
                    if (const NotificationObserver::Delegate delegate = alive->NotificationCenterDelegate)
                        delegate(notification);
                }
            });
    } catch (const std::exception &) {
        return false;
    }
}

std::shared_ptr<NotificationObserver> observerFor(const QString &name)
{
    // Answers null for a name nobody listens to.
    return usedObserversDict().value(keyOf(name));
}

void resetForTests()
{
    // The platform registrations are not withdrawn; their weak references expire unless someone
    // still holds an observer.
    usedObserversDict().clear();
}

} // namespace NotificationCenterModule
