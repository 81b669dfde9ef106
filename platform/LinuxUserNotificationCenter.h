// LinuxUserNotificationCenter: banners through the freedesktop notification service
// (org.freedesktop.Notifications, method Notify) on the session bus. The call is sent without
// waiting for an answer, so a missing server drops the banner quietly. The subtitle, which the
// service has no field for, becomes the first line of the body.
#pragma once

#include "platform/UserNotificationCenter.h"

namespace platform {

class LinuxUserNotificationCenter : public UserNotificationCenter {
public:
    // True when the session bus is reachable.
    [[nodiscard]] bool available() const override;
    void deliver(const UserNotification &notification) override;

    // The arguments of the Notify call for a notification (for tests of the mapping):
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout.
    [[nodiscard]] static QList<QVariant> notifyArguments(const UserNotification &notification,
                                                         const QString &applicationName);
};

} // namespace platform
