// UserNotificationCenter: the desktop's notification banners.
//
// A notification carries a title, an informative text and a subtitle. Before a banner is shown
// while the program is the active application, the centre asks the should-present handler (when
// one is set) and shows nothing when it answers false.
//
// The application uses LinuxUserNotificationCenter (org.freedesktop.Notifications over the
// session bus; without a bus, or without a notification server, banners are dropped quietly);
// tests install UserNotificationCenterDouble, which records them. Delivery never blocks: a
// banner is handed to the desktop and the call returns.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

struct UserNotification {
    QString title;
    QString informativeText;
    QString subtitle;
};

class UserNotificationCenter {
public:
    virtual ~UserNotificationCenter() = default;

    // Whether banners can be shown on this system at all.
    [[nodiscard]] virtual bool available() const = 0;
    // Hands one notification to the desktop (subject to the should-present handler).
    virtual void deliver(const UserNotification &notification) = 0;

    using ShouldPresentHandler = std::function<bool(const UserNotification &)>;
    void setShouldPresentHandler(ShouldPresentHandler handler) { m_shouldPresent = std::move(handler); }
    [[nodiscard]] const ShouldPresentHandler &shouldPresentHandler() const { return m_shouldPresent; }

    // The installed centre; a LinuxUserNotificationCenter until one is installed.
    static UserNotificationCenter &instance();
    // Installs a centre (nullptr restores the Linux one). Returns the previous one.
    static std::shared_ptr<UserNotificationCenter> install(std::shared_ptr<UserNotificationCenter> centre);

private:
    ShouldPresentHandler m_shouldPresent;
};

} // namespace platform
