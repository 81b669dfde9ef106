// UserNotificationCenterDouble: the UserNotificationCenter of the tests. It records every
// delivery and every banner it would show; `frontmost` plays the program being in front (then
// the should-present handler decides). Install one with UserNotificationCenterDouble::installNew().
#pragma once

#include "platform/UserNotificationCenter.h"

#include <QList>

namespace platform {

class UserNotificationCenterDouble : public UserNotificationCenter {
public:
    [[nodiscard]] bool available() const override { return isAvailable; }
    void deliver(const UserNotification &notification) override
    {
        delivered.append(notification);
        if (frontmost && shouldPresentHandler() && !shouldPresentHandler()(notification))
            return;
        shown.append(notification);
    }

    bool isAvailable = true;
    bool frontmost = true;
    QList<UserNotification> delivered; // handed to the centre
    QList<UserNotification> shown;     // shown as banners

    struct Guard {
        std::shared_ptr<UserNotificationCenterDouble> centre;
        std::shared_ptr<UserNotificationCenter> previous;
        ~Guard() { UserNotificationCenter::install(previous); }
    };
    [[nodiscard]] static std::unique_ptr<Guard> installNew()
    {
        auto guard = std::make_unique<Guard>();
        guard->centre = std::make_shared<UserNotificationCenterDouble>();
        guard->previous = UserNotificationCenter::install(guard->centre);
        return guard;
    }
};

} // namespace platform
