// StatusBar: the desktop's status bar, where status items show (the system tray on Linux).
//
// The application uses QtStatusBar (a QSystemTrayIcon per item with its menu as a QMenu); tests
// install StatusBarDouble. A placed item tells its changes through StatusItem::changed and is
// removed when it goes. Main thread only.
#pragma once

#include <memory>

namespace platform {

class StatusItem;

class StatusBar {
public:
    virtual ~StatusBar() = default;

    [[nodiscard]] virtual bool isAvailable() = 0;
    // Shows the item; false when it cannot.
    virtual bool addItem(StatusItem *item) = 0;
    virtual void removeItem(StatusItem *item) = 0;

    // The installed service; a QtStatusBar until one is installed.
    static StatusBar &instance();
    // Installs a service (nullptr restores the Qt one). Returns the previous one.
    static std::shared_ptr<StatusBar> install(std::shared_ptr<StatusBar> service);
};

} // namespace platform
