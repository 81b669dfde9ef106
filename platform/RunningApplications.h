// RunningApplications: the applications running in the user's session, which one is in front,
// bringing one to the front, and the installed application bundles.
//
// An application is a process with an application bundle: on Linux, a desktop entry (its file
// id, without ".desktop", is the bundle identifier, "org.gnome.gedit"). The program itself is
// always one, under its identifier (ProgramIdentity: "com.orvenna.quillbox6"). The bundle's
// information dictionary holds the keys Quillbox reads of an Info.plist: CFBundleIdentifier, CFBundleName, CFBundleExecutable,
// CFBundleShortVersionString (when the bundle tells one) and NSPrincipalClass ("NSApplication"
// for an application with windows).
//
// Once startNotifications() has run (notificationCenter() runs it), the model posts on
// NotificationCenter::workspaceCenter():
//   kDidActivate    an application came to the front      userInfo kWorkspaceApplicationKey and
//   kDidDeactivate  the front application lost the front  the four kApplication... keys
//   kDidTerminate   an application that was seen ended
// kWorkspaceApplicationKey holds the RunningApplication (QVariant::fromValue); the other keys its
// process id, bundle identifier, name and executable path.
//
// The application uses LinuxRunningApplications; tests and the simulated FileMaker of later
// work install RunningApplicationsDouble, whose applications are whatever the test launches.
// Main thread only.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace platform {

struct ApplicationBundle {
    QString identifier; // the bundle identifier
    QString path;       // the bundle (the desktop entry file); empty when not known
    QVariantMap info;   // the information dictionary (see above)
};

struct RunningApplication {
    qint64 pid = 0;
    QString name;           // the bundle's name, else the process's
    QString executablePath; // the program file the process runs
    ApplicationBundle bundle;

    [[nodiscard]] QString bundleIdentifier() const { return bundle.identifier; }
};

class RunningApplications {
public:
    static inline const QString kDidActivate = QStringLiteral("NSWorkspaceDidActivateApplicationNotification");
    static inline const QString kDidDeactivate = QStringLiteral("NSWorkspaceDidDeactivateApplicationNotification");
    static inline const QString kDidTerminate = QStringLiteral("NSWorkspaceDidTerminateApplicationNotification");
    static inline const QString kWorkspaceApplicationKey = QStringLiteral("NSWorkspaceApplicationKey");
    static inline const QString kApplicationProcessIdentifier = QStringLiteral("NSApplicationProcessIdentifier");
    static inline const QString kApplicationBundleIdentifier = QStringLiteral("NSApplicationBundleIdentifier");
    static inline const QString kApplicationName = QStringLiteral("NSApplicationName");
    static inline const QString kApplicationPath = QStringLiteral("NSApplicationPath");

    virtual ~RunningApplications() = default;

    // The running applications, in process-id order.
    [[nodiscard]] virtual QList<RunningApplication> applications() = 0;
    // The running application of one process; none when the process is no application (or gone).
    [[nodiscard]] virtual std::optional<RunningApplication> application(qint64 pid) = 0;
    // This program's process id.
    [[nodiscard]] virtual qint64 currentPid() = 0;
    // The application in front; 0 when none is known.
    [[nodiscard]] virtual qint64 frontmostPid() = 0;
    // Brings the application to the front; true when it is the front application afterwards (as
    // far as the model knows: a window manager may still refuse).
    virtual bool activate(qint64 pid) = 0;
    // The installed application bundle of that identifier (compared without regard to case).
    // Every running application's bundle is an installed one: none here means that no
    // application of that identifier runs.
    [[nodiscard]] virtual std::optional<ApplicationBundle> bundle(const QString &bundleIdentifier) = 0;
    // The installed bundles of that identifier, as paths (all copies, each once).
    [[nodiscard]] virtual QStringList bundleApplicationPaths(const QString &bundleIdentifier) = 0;
    // Starts posting the workspace notifications; later calls do nothing.
    virtual void startNotifications() = 0;

    // The installed model; a LinuxRunningApplications until one is installed.
    static RunningApplications &instance();
    // The workspace centre, with the installed model posting on it (the workspace's
    // notification centre of the Mac program).
    static class NotificationCenter &notificationCenter();
    // Installs a model (nullptr restores the Linux one). Returns the previous one.
    static std::shared_ptr<RunningApplications> install(std::shared_ptr<RunningApplications> model);

protected:
    // Posts one workspace notification about app on the workspace centre.
    static void postWorkspaceNotification(const QString &name, const RunningApplication &app);
};

} // namespace platform

Q_DECLARE_METATYPE(platform::RunningApplication)
