// LinuxWorkspace: Workspace on a freedesktop desktop.
//
// openUrl and openWithDefaultApplication run the desktop's opener ("xdg-open", else "gio open")
// on the URL, and openWithApplication hands a desktop entry and a file to GLib's launcher ("gio
// launch", which reads the entry's Exec line and runs it without a shell). Each runs as an
// argument vector and is watched: an opener that ends with an error (it found no application,
// as on a desktop without a browser) runs the request's `failed`. An opener still running when
// the program quits is left to run.
//
// selectItem asks the file manager over the session bus (org.freedesktop.FileManager1, method
// ShowItems with the item's file URI). When no such service is running or can be started, or
// the call fails later, it falls back to opening the item's parent folder with the opener, and
// `failed` runs when that comes to nothing too. ShowItems raises the file manager's window
// itself, so activateFileManager has nothing left to do and answers true.
//
// The desktop calls go through Hooks, so tests can check what would be sent without opening a
// window; the default hooks talk to the real desktop.
#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QUrl>
#include <functional>

namespace platform {

class LinuxWorkspace : public Workspace {
public:
    struct Hooks {
        // Opens a URL with the desktop's opener; true when it started. `failed` runs later when
        // the opener ends with an error.
        std::function<bool(const QUrl &url, std::function<void()> failed)> openUrl;
        // Sends ShowItems for the URI; `failed` runs later, on the main thread, when the call
        // comes back with an error. False when no file manager service is there to ask.
        std::function<bool(const QString &uri, std::function<void()> failed)> showItems;
        // Starts the desktop's launcher on a desktop entry and a file ("gio launch"); true when
        // it started. `failed` runs later when the launcher ends with an error.
        std::function<bool(const QString &desktopEntry, const QString &path, std::function<void()> failed)> launch;
        // The desktop's icon of a file (QFileIconProvider).
        std::function<QImage(const QString &path, int side)> icon;
    };

    LinuxWorkspace();                 // the real desktop
    explicit LinuxWorkspace(Hooks hooks);

    bool selectItem(const QString &path, std::function<void()> failed = {}) override;
    bool activateFileManager() override;
    bool openWithDefaultApplication(const QString &path, std::function<void()> failed = {}) override;
    bool openWithApplication(const QString &desktopEntry, const QString &path,
                             std::function<void()> failed = {}) override;
    bool openUrl(const QUrl &url, std::function<void()> failed = {}) override;
    QImage iconForFile(const QString &path, int side) override;

    static Hooks desktopHooks();

private:
    Hooks m_hooks;
    QHash<QString, QImage> m_iconCache; // "<kind>|<suffix>|<side>" -> icon; icons depend only on these
};

} // namespace platform
