#include "platform/DistributedNotificationCenter.h"

#include "platform/DBusDistributedNotificationCenter.h"
#include "toolkit/InstalledService.h"

namespace platform {

DistributedNotificationCenter &DistributedNotificationCenter::instance()
{
    if (DistributedNotificationCenter *installed = toolkit::InstalledService<DistributedNotificationCenter>::get())
        return *installed;
    // Made on first use and kept until the process ends, like the bus connection it uses.
    static DBusDistributedNotificationCenter *const sessionCentre = new DBusDistributedNotificationCenter;
    return *sessionCentre;
}

std::shared_ptr<DistributedNotificationCenter>
DistributedNotificationCenter::install(std::shared_ptr<DistributedNotificationCenter> centre)
{
    return toolkit::InstalledService<DistributedNotificationCenter>::install(std::move(centre));
}

} // namespace platform
