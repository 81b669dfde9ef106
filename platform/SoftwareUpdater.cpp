/*
 * Answers the updater in force: the one toolkit::InstalledService holds when there is one,
 * otherwise a function-local PackageSystemUpdater built on the first call and reused by later
 * ones.
 */
#include "platform/SoftwareUpdater.h"

#include "platform/PackageSystemUpdater.h"
#include "toolkit/InstalledService.h"

namespace platform {

SoftwareUpdater &SoftwareUpdater::instance()
{
    static PackageSystemUpdater packages;
    SoftwareUpdater *installed = toolkit::InstalledService<SoftwareUpdater>::get();
    return installed ? *installed : packages;
}

std::shared_ptr<SoftwareUpdater> SoftwareUpdater::install(std::shared_ptr<SoftwareUpdater> updater)
{
    return toolkit::InstalledService<SoftwareUpdater>::install(std::move(updater));
}

} // namespace platform
