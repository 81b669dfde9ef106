// Workspace: the desktop services that Quillbox asks of the file manager and the desktop: reveal
// an item in the file manager, bring the file manager to the front, open a file in its default
// application, and the icon the desktop shows for a file.
//
// The application uses LinuxWorkspace (org.freedesktop.FileManager1 over D-Bus, QDesktopServices,
// QFileIconProvider); tests install WorkspaceDouble, which records every request and opens
// nothing. Code calls Workspace::instance(), never the desktop services directly.
//
// All calls run on the main thread and never block on the desktop: a request is "sent" when it
// has been handed to the desktop, not when the desktop has acted on it. A request that was sent
// and then came to nothing (no file manager answered, the opener found no application) runs its
// `failed` callback later, on the main thread, once; one that succeeds never runs it.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {

class Workspace {
public:
    virtual ~Workspace() = default;

    // Shows the item (an absolute path) selected in a file manager window. False when the request
    // could not be sent anywhere.
    virtual bool selectItem(const QString &path, std::function<void()> failed = {}) = 0;
    // Brings the file manager to the front. False when it could not be asked to.
    virtual bool activateFileManager() = 0;
    // Opens a regular file in the application the desktop associates with it. Anything else (a
    // folder, a device, a missing path, an executable) is refused with false and nothing is
    // started, so a clip folder or a program is never "opened" by accident.
    virtual bool openWithDefaultApplication(const QString &path, std::function<void()> failed = {}) = 0;
    // Opens a regular file with the application of a desktop entry (a ".desktop" file), through
    // the desktop's launcher, which reads the entry's command. False, and nothing started, when
    // the entry or the file is not a regular file, or the launcher could not be started.
    virtual bool openWithApplication(const QString &desktopEntry, const QString &path,
                                     std::function<void()> failed = {}) = 0;
    // Opens a web address (http, https or mailto) with the desktop's opener. Anything else is
    // refused with false; false too when no opener could be started.
    virtual bool openUrl(const QUrl &url, std::function<void()> failed = {}) = 0;
    // The desktop's icon of the item at path (links not followed), side x side pixels with an
    // alpha channel; a null image when there is none.
    virtual QImage iconForFile(const QString &path, int side) = 0;

    // The installed workspace; a LinuxWorkspace until one is installed.
    static Workspace &instance();
    // Installs a workspace (nullptr restores LinuxWorkspace). Returns the previous one.
    static std::shared_ptr<Workspace> install(std::shared_ptr<Workspace> workspace);
};

} // namespace platform
