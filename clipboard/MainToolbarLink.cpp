/*
 * Callers reach the toolbar through one replaceable link, falling back to a built-in base object
 * while none is installed.
 */
#include "clipboard/MainToolbarLink.h"

#include "app/QBApplication.h"

void MainToolbarLink::updateGetMenu()
{
    auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance());
    // An application of another class, or one without this service, makes the call do nothing.
    if (app && app->services().mainWindow)
        app->services().mainWindow();
}

namespace {

std::shared_ptr<MainToolbarLink> &installedLink()
{
    static std::shared_ptr<MainToolbarLink> link;
    return link;
}

} // namespace

MainToolbarLink &MainToolbarLink::instance()
{
    static MainToolbarLink standIn;
    const std::shared_ptr<MainToolbarLink> &link = installedLink();
    // The reference owns nothing: it must not outlive the installed link.
    return link ? *link : standIn;
}

std::shared_ptr<MainToolbarLink> MainToolbarLink::install(std::shared_ptr<MainToolbarLink> link)
{
    std::shared_ptr<MainToolbarLink> previous = std::move(installedLink());
    installedLink() = std::move(link);
    return previous;
}
