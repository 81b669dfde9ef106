/*
 * Resolves the application model in use and posts its workspace notifications. instance() prefers
 * the model held by InstalledService and falls back to one shared LinuxRunningApplications, built
 * on first need.
 */
#include "platform/RunningApplications.h"

#include "platform/LinuxRunningApplications.h"
#include "platform/NotificationCenter.h"
#include "toolkit/InstalledService.h"

namespace platform {

RunningApplications &RunningApplications::instance()
{
    if (RunningApplications *installed = toolkit::InstalledService<RunningApplications>::get())
        return *installed;
    static LinuxRunningApplications *const session = new LinuxRunningApplications; // lives until exit
    return *session;
}

NotificationCenter &RunningApplications::notificationCenter()
{
    // Starts whichever model is installed at this moment; one installed later is not started by
    // this call.
    instance().startNotifications();
    return NotificationCenter::workspaceCenter();
}

std::shared_ptr<RunningApplications> RunningApplications::install(std::shared_ptr<RunningApplications> model)
{
    return toolkit::InstalledService<RunningApplications>::install(std::move(model));
}

void RunningApplications::postWorkspaceNotification(const QString &name, const RunningApplication &app)
{
    // Process id, identifier, name and path are stored beside the whole application, so a receiver
    // can read them without unpacking the RunningApplication.
    auto info = std::make_shared<toolkit::Dictionary>();
    info->setValue(kWorkspaceApplicationKey, QVariant::fromValue(app));
    info->setValue(kApplicationProcessIdentifier, app.pid);
    info->setValue(kApplicationBundleIdentifier, app.bundle.identifier);
    info->setValue(kApplicationName, app.name);
    info->setValue(kApplicationPath, app.executablePath);
    NotificationCenter::workspaceCenter().post(Notification{name, QVariant(), info, 0});
}

} // namespace platform
