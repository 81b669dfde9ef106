// QtStatusBar: the status bar of a Linux desktop: one QSystemTrayIcon per placed item (Qt speaks
// StatusNotifierItem when a watcher is on the session bus, else the XEmbed tray), its image as the
// icon, its tooltip, and its menu as the icon's context menu, built anew at every opening. A left
// click opens the same menu, as a click on a status item does. An icon shows once its item has a
// picture. Available only while the desktop has a tray.
#pragma once

#include "platform/StatusBar.h"

#include <QHash>

class QMenu;
class QSystemTrayIcon;

namespace platform {

class QtStatusBar : public StatusBar {
public:
    QtStatusBar();
    ~QtStatusBar() override;

    [[nodiscard]] bool isAvailable() override;
    bool addItem(StatusItem *item) override;
    void removeItem(StatusItem *item) override;
    // Whether the item's icon is shown (placed, and with its picture).
    [[nodiscard]] bool isShown(StatusItem *item) const;

private:
    struct Shown {
        QSystemTrayIcon *icon = nullptr; // owned
        QMenu *menu = nullptr;           // owned
    };
    void update(StatusItem *item);

    QHash<StatusItem *, Shown> m_shown;
};

} // namespace platform
