/*
 * Routes callers to a replaceable workspace, with one LinuxWorkspace kept as the fallback until
 * the program exits.
 */
#include "platform/Workspace.h"

#include "platform/LinuxWorkspace.h"

namespace platform {

namespace {

// The installed workspace; null means the desktop's.
std::shared_ptr<Workspace> &installedWorkspace()
{
    static std::shared_ptr<Workspace> workspace;
    return workspace;
}

} // namespace

Workspace &Workspace::instance()
{
    static LinuxWorkspace desktop;
    const std::shared_ptr<Workspace> &workspace = installedWorkspace();
    // The caller gets no share in the workspace, so a reference kept across install() lasts only
    // as long as some other owner does.
    return workspace ? *workspace : static_cast<Workspace &>(desktop);
}

std::shared_ptr<Workspace> Workspace::install(std::shared_ptr<Workspace> workspace)
{
    std::shared_ptr<Workspace> previous = std::move(installedWorkspace());
    installedWorkspace() = std::move(workspace);
    return previous;
}

} // namespace platform
