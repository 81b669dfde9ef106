// MainToolbarLink: the main window's toolbar as the history recorder asks it to refresh its Get
// button (NSToolbar.updateGetMenu: tooltip "Get latest recorded Clip" while recording is on, "Get
// Clip" otherwise). The main window is built after the recorder and installs its own link.
//
// Until then the base class does the least the recorder needs: the main window is referred to
// through its single shared instance, which the application makes on first use (its service
// mainWindow), so asking for the refresh makes the main window exist; there is no toolbar to
// refresh yet. Main thread only.
#pragma once

#include <memory>

class MainToolbarLink {
public:
    virtual ~MainToolbarLink() = default;

    // Refreshes the Get button of the main window's toolbar.
    virtual void updateGetMenu();

    // The installed link; the base class until one is installed.
    static MainToolbarLink &instance();
    // Installs a link (nullptr restores the base class). Returns the previous one.
    static std::shared_ptr<MainToolbarLink> install(std::shared_ptr<MainToolbarLink> link);
};
