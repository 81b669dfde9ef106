// MainWindowServices: plugs the main window into the layers below it, which reach it through
// interfaces of their own:
//   - the application's start-up (AppServices): the main window (made on first use), its frame
//     restore and visibility flag, the unread badges, documents from the file manager (opened or
//     converted in the window), the unread count of the history, and the Dock-menu delegate,
//     which answers the status-bar menu (the tray shows it on Linux);
//   - the recorder's toolbar refresh (MainToolbarLink);
//   - the clip files' save dialogs, which become sheets of the window (QBFileHandler).
// The entry point calls install() on the services before it hands them to the start-up.
#pragma once

#include "app/AppServices.h"

#include <memory>

// The application delegate: its Dock menu is the application's status-bar menu.
class QBApplicationDelegate : public AppServices::ApplicationDelegate {
public:
    // The status-bar menu of the application object; null when it has none.
    [[nodiscard]] virtual std::shared_ptr<AppServices::StatusMenu> Event_applicationDockMenu();
};

namespace MainWindowServices {

void install(AppServices &services);

} // namespace MainWindowServices
