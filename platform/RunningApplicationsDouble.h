// RunningApplicationsDouble: the RunningApplications of the tests, and the model in which a
// simulated FileMaker runs (launchBundle). Its applications are the ones the test launches; it starts
// with this program alone, in front. Activating, launching and terminating post the workspace
// notifications at once (once startNotifications() has run).
//
// Under a window manager (setWindowManager), the desktop behaves as X11 does: activate() only
// asks, and the change of the front application with its notifications arrives later, from the
// event loop (frontmostPid() answers the old front until then); a mouse press into one of this
// program's windows activates that window and, later in the same way, makes this program the
// front application, as does the activation of one of its windows.
// Install one with installNew().
#pragma once

#include "platform/RunningApplications.h"
#include "toolkit/InstalledService.h"

#include <QHash>
#include <QList>
#include <memory>

namespace platform {

class RunningApplicationsDouble : public RunningApplications {
public:
    RunningApplicationsDouble();

    QList<RunningApplication> applications() override;
    std::optional<RunningApplication> application(qint64 pid) override;
    qint64 currentPid() override { return m_self.pid; }
    qint64 frontmostPid() override { return frontmost; }
    bool activate(qint64 pid) override;
    std::optional<ApplicationBundle> bundle(const QString &bundleIdentifier) override;
    QStringList bundleApplicationPaths(const QString &bundleIdentifier) override;
    void startNotifications() override { notifying = true; }

    // -- the test's world
    // Starts an application (its bundle becomes installed too); it is not in front.
    void launch(const RunningApplication &app);
    // Ends an application: it leaves the list, the termination is posted, and the front goes to
    // nobody when it was in front.
    void terminate(qint64 pid);
    // Starts the application of the bundle at bundlePath (a folder with Contents/Info.plist, see
    // Bundle) as process pid, the way a simulated FileMaker runs: identifier and name come from
    // its CFBundleIdentifier and CFBundleName. Answers it; none, and nothing started, when the
    // bundle does not open.
    std::optional<RunningApplication> launchBundle(qint64 pid, const QString &bundlePath);
    // How often the applications were listed (applications()).
    int listings = 0;
    // Installs a bundle without running it.
    void installBundle(const ApplicationBundle &bundle) { m_bundles.append(bundle); }
    // Another program takes the front (the user clicked it): posts like activate() does, at
    // once also under a window manager.
    void bringToFront(qint64 pid);
    // Activation as under a window manager (see above), or at once (the default).
    void setWindowManager(bool on);
    [[nodiscard]] bool hasWindowManager() const { return m_desktop != nullptr; }
    // Activations asked for that have not arrived yet.
    [[nodiscard]] int pendingActivations() const { return m_pending; }

    qint64 frontmost = 0;     // the application in front; 0: none
    bool notifying = false;   // true once startNotifications() ran
    bool refuseActivation = false; // true: activate() fails; under a window manager, the activation never arrives
    QList<qint64> activations;     // every pid activate() was asked for, in order

    // Installs a fresh double for the life of the returned guard.
    using Guard = toolkit::InstalledDouble<RunningApplicationsDouble, RunningApplications>;
    [[nodiscard]] static Guard installNew() { return Guard(); }

    ~RunningApplicationsDouble() override;

private:
    class Desktop;
    [[nodiscard]] const RunningApplication *find(qint64 pid) const;
    // The application takes the front: posts the deactivation of the one before and its activation.
    void takeFront(qint64 pid);

    RunningApplication m_self;
    QList<RunningApplication> m_apps; // launched, in launch order
    QList<ApplicationBundle> m_bundles;
    std::unique_ptr<Desktop> m_desktop; // the window manager's events; none: activation at once
    int m_pending = 0;
};

} // namespace platform
