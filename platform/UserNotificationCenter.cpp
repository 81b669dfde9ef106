/*
 * Keeps one process-wide slot for a replacement centre, and falls back to a desktop centre that is
 * built on the first instance() call even while a replacement is installed.
 */
#include "platform/UserNotificationCenter.h"

#include "platform/LinuxUserNotificationCenter.h"

namespace platform {

namespace {

std::shared_ptr<UserNotificationCenter> &installedCentre()
{
    static std::shared_ptr<UserNotificationCenter> centre;
    return centre;
}

} // namespace

UserNotificationCenter &UserNotificationCenter::instance()
{
    static LinuxUserNotificationCenter desktop;
    const std::shared_ptr<UserNotificationCenter> &centre = installedCentre();
    return centre ? *centre : static_cast<UserNotificationCenter &>(desktop);
}

std::shared_ptr<UserNotificationCenter> UserNotificationCenter::install(std::shared_ptr<UserNotificationCenter> centre)
{
    // Null when the desktop centre was in use, so handing the result back to install() restores
    // that state.
    std::shared_ptr<UserNotificationCenter> previous = std::move(installedCentre());
    installedCentre() = std::move(centre);
    return previous;
}

} // namespace platform
