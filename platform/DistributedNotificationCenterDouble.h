// DistributedNotificationCenterDouble: the DistributedNotificationCenter of the tests. It records
// every post and hands it to the observers of its name from the event loop, as a bus would, with
// this process as the sender; deliver() plays a notification that another process posted (the
// simulated companion plug-in), at once. Install one with installNew().
#pragma once

#include "platform/DistributedNotificationCenter.h"
#include "toolkit/InstalledService.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>
#include <vector>

namespace platform {

class DistributedNotificationCenterDouble : public DistributedNotificationCenter {
public:
    bool post(const QString &name, const QString &object, const toolkit::Dictionary &userInfo, bool) override
    {
        if (name.isEmpty() || refuse)
            return false;
        Notification notification{name, object, std::make_shared<toolkit::Dictionary>(userInfo),
                                  QCoreApplication::applicationPid()};
        posted.append(notification);
        QTimer::singleShot(0, &m_context, [this, notification] { deliver(notification); });
        return true;
    }
    bool addObserver(const QString &name, Handler handler) override
    {
        if (name.isEmpty() || !handler || refuse)
            return false;
        m_handlers.emplace_back(name, std::move(handler));
        return true;
    }
    // Delivers a notification to the handlers of its name now.
    void deliver(const Notification &notification)
    {
        std::vector<Handler> handlers;
        for (const auto &[name, handler] : m_handlers) {
            if (name == notification.name)
                handlers.push_back(handler);
        }
        for (const Handler &handler : handlers)
            handler(notification);
    }

    bool refuse = false;          // true: no bus, every post and listen fails
    QList<Notification> posted;   // every notification posted, in order

    // Installs a fresh double for the life of the returned guard.
    using Guard = toolkit::InstalledDouble<DistributedNotificationCenterDouble, DistributedNotificationCenter>;
    [[nodiscard]] static Guard installNew() { return Guard(); }

private:
    std::vector<std::pair<QString, Handler>> m_handlers;
    QObject m_context; // ties the queued deliveries to this double's life
};

} // namespace platform
