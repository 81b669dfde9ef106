/*
 * Falls back to a built-in service when none is installed.
 */
#include "platform/GlobalHotKeys.h"

#include "platform/LinuxGlobalHotKeys.h"
#include "toolkit/InstalledService.h"

namespace platform {

GlobalHotKeys &GlobalHotKeys::instance()
{
    // Constructed on the first call, even when an installed service is the one returned.
    static LinuxGlobalHotKeys x11;
    GlobalHotKeys *installed = toolkit::InstalledService<GlobalHotKeys>::get();
    return installed ? *installed : x11;
}

std::shared_ptr<GlobalHotKeys> GlobalHotKeys::install(std::shared_ptr<GlobalHotKeys> service)
{
    return toolkit::InstalledService<GlobalHotKeys>::install(std::move(service));
}

} // namespace platform
