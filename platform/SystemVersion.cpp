/*
 * Keeps the installed version in a function-local static and falls back to LinuxSystemVersion
 * while that is empty. instance() returns a plain reference without ownership, so don't hold it
 * across an install() that may release the object.
 */
#include "platform/SystemVersion.h"

#include "platform/LinuxSystemVersion.h"

namespace platform {

namespace {

std::shared_ptr<SystemVersion> &installedVersion()
{
    static std::shared_ptr<SystemVersion> version;
    return version;
}

} // namespace

SystemVersion &SystemVersion::instance()
{
    static LinuxSystemVersion linuxVersion;
    const std::shared_ptr<SystemVersion> &version = installedVersion();
    return version ? *version : static_cast<SystemVersion &>(linuxVersion);
}

std::shared_ptr<SystemVersion> SystemVersion::install(std::shared_ptr<SystemVersion> version)
{
    std::shared_ptr<SystemVersion> previous = std::move(installedVersion());
    installedVersion() = std::move(version);
    return previous;
}

} // namespace platform
