// DistributedNotificationCenter: notifications between processes (the channel of the FileMaker
// companion plug-in).
//
// A notification has a name, an object text (the sender's own label) and a user-info dictionary.
// post() hands one to every process that listens for its name, this one included; addObserver()
// starts delivering the notifications of one name, from any process, to a handler on the main
// thread. Each delivered notification names the process that posted it (senderPid), so the
// receiver can check it against the process it expects; a notification whose sender cannot be
// told has senderPid 0.
//
// The application uses DBusDistributedNotificationCenter (signals on the session bus); tests
// install DistributedNotificationCenterDouble, or a D-Bus centre on a private bus of their own.
#pragma once

#include "platform/Notification.h"
#include "toolkit/Dictionary.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform {

class DistributedNotificationCenter {
public:
    using Handler = std::function<void(const Notification &notification)>;

    virtual ~DistributedNotificationCenter() = default;

    // Sends the notification; false when it could not be sent (no bus, empty name).
    // deliverImmediately is accepted for the callers' sake: delivery is always immediate here.
    virtual bool post(const QString &name, const QString &object, const toolkit::Dictionary &userInfo,
                      bool deliverImmediately) = 0;
    // Delivers the notifications of name (compared exactly) to handler; a name may have several
    // handlers, called in the order added. False when nothing can be received. It returns
    // without waiting for the bus: every notification posted once listening() holds is heard.
    virtual bool addObserver(const QString &name, Handler handler) = 0;
    // The centre hears every notification posted from now on (its observers' subscription is
    // in place).
    [[nodiscard]] virtual bool listening() const { return true; }

    // The installed centre; a DBusDistributedNotificationCenter on the session bus until one is
    // installed.
    static DistributedNotificationCenter &instance();
    // Installs a centre (nullptr restores the session bus's). Returns the previous one.
    static std::shared_ptr<DistributedNotificationCenter> install(std::shared_ptr<DistributedNotificationCenter> centre);
};

} // namespace platform
