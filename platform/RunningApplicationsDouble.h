// RunningApplicationsDouble: the RunningApplications of the tests, and the model in which a
// simulated FileMaker runs (launchBundle). Its applications are the ones the test launches; it starts
// with this program alone, in front. Activating, launching and terminating post the workspace
// notifications at once (once startNotifications() has run), as the session model does.
// Install one with installNew().
#pragma once

#include "platform/RunningApplications.h"
#include "toolkit/InstalledService.h"

#include <QHash>
#include <QList>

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
    // Installs a bundle without running it.
    void installBundle(const ApplicationBundle &bundle) { m_bundles.append(bundle); }
    // Another program takes the front (the user clicked it): posts like activate() does.
    void bringToFront(qint64 pid) { (void)activate(pid); }

    qint64 frontmost = 0;     // the application in front; 0: none
    bool notifying = false;   // true once startNotifications() ran
    bool refuseActivation = false; // true: activate() fails (a window manager that says no)
    QList<qint64> activations;     // every pid activate() was asked for, in order

    // Installs a fresh double for the life of the returned guard.
    using Guard = toolkit::InstalledDouble<RunningApplicationsDouble, RunningApplications>;
    [[nodiscard]] static Guard installNew() { return Guard(); }

private:
    [[nodiscard]] const RunningApplication *find(qint64 pid) const;

    RunningApplication m_self;
    QList<RunningApplication> m_apps; // launched, in launch order
    QList<ApplicationBundle> m_bundles;
};

} // namespace platform
