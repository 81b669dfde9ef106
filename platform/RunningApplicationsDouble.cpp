/*
 * Simulates a session in memory: the launched applications, this program and the installed
 * bundles. Without a window manager, activate() calls takeFront() directly; with one, Desktop
 * queues the request and a zero timer calls takeFront() from the event loop. takeFront() moves the
 * front to a running application and posts the change, while terminate() clears it. Notifications
 * go out only while notifying is set.
 */
#include "platform/RunningApplicationsDouble.h"

#include "platform/Bundle.h"
#include "platform/ProgramIdentity.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace platform {

// The window manager: it answers activation requests from the event loop, and activates the
// window of this program that a mouse button goes down in.
class RunningApplicationsDouble::Desktop : public QObject {
public:
    explicit Desktop(RunningApplicationsDouble &model) : m_model(model)
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

    void answerLater(qint64 pid)
    {
        ++m_model.m_pending;
        // Desktop is the timer's context, so destroying it cancels the answers still queued.
        QTimer::singleShot(0, this, [this, pid] {
            --m_model.m_pending;
            // Checked when the timer fires, not when asked: the process may have ended or
            // refuseActivation may have changed in between.
            if (m_model.find(pid) && !m_model.refuseActivation)
                m_model.takeFront(pid);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::MouseButtonPress && type != QEvent::WindowActivate) || !watched->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (!window || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return false;
        // Qt passes WindowActivate on to child widgets too; counting only the window itself keeps
        // one activation from queuing many answers.
        if (type == QEvent::WindowActivate && watched != window)
            return false;
        if (type == QEvent::MouseButtonPress && !window->isActiveWindow())
            window->activateWindow();
        answerLater(m_model.m_self.pid);
        // The event is only observed, so the widget still receives it.
        return false;
    }

private:
    RunningApplicationsDouble &m_model;
};

RunningApplicationsDouble::RunningApplicationsDouble()
{
    m_self.pid = QCoreApplication::applicationPid();
    m_self.name = QStringLiteral("Quillbox 6");
    m_self.executablePath = QCoreApplication::applicationFilePath();
    m_self.bundle.identifier = ProgramIdentity::kIdentifier;
    m_self.bundle.info.insert(QStringLiteral("CFBundleIdentifier"), m_self.bundle.identifier);
    m_self.bundle.info.insert(QStringLiteral("NSPrincipalClass"), QStringLiteral("NSApplication"));
    frontmost = m_self.pid;
}

RunningApplicationsDouble::~RunningApplicationsDouble() = default;

void RunningApplicationsDouble::setWindowManager(bool on)
{
    // Switching off destroys the queued answers together with their decrements of m_pending, hence
    // the reset below.
    if (!on)
        m_desktop.reset();
    else if (!m_desktop)
        m_desktop = std::make_unique<Desktop>(*this);
    m_pending = 0;
}

const RunningApplication *RunningApplicationsDouble::find(qint64 pid) const
{
    // This program is not in m_apps, so it is matched separately. A pointer into m_apps holds only
    // until that list changes.
    if (pid == m_self.pid)
        return &m_self;
    for (const RunningApplication &app : m_apps) {
        if (app.pid == pid)
            return &app;
    }
    return nullptr;
}

QList<RunningApplication> RunningApplicationsDouble::applications()
{
    ++listings;
    QList<RunningApplication> all = m_apps;
    all.append(m_self);
    // With 300 and 100 launched and this program as 200, the result is 100, 200, 300.
    std::stable_sort(all.begin(), all.end(), [](const RunningApplication &a, const RunningApplication &b) {
        return a.pid < b.pid;
    });
    return all;
}

std::optional<RunningApplication> RunningApplicationsDouble::application(qint64 pid)
{
    const RunningApplication *app = find(pid);
    return app ? std::optional<RunningApplication>(*app) : std::nullopt;
}

bool RunningApplicationsDouble::activate(qint64 pid)
{
    // Recorded before any check, so unknown and refused process ids appear in the list as well.
    activations.append(pid);
    if (!find(pid))
        return false;
    if (m_desktop) {
        // The answer is true even with refuseActivation set, because the refusal is applied only
        // when the timer fires.
        m_desktop->answerLater(pid); // the request is sent; the window manager answers later
        return true;
    }
    if (refuseActivation)
        return false;
    takeFront(pid);
    return true;
}

void RunningApplicationsDouble::bringToFront(qint64 pid)
{
    // Under a window manager this skips the queue, refuseActivation and the activations list;
    // otherwise the move goes through activate() and is subject to both.
    if (m_desktop && find(pid))
        takeFront(pid);
    else
        (void)activate(pid);
}

void RunningApplicationsDouble::takeFront(qint64 pid)
{
    const RunningApplication *app = find(pid);
    // A mouse press can queue two answers, its own and that of the window activation it causes;
    // the second stops here and posts nothing.
    if (!app || frontmost == pid)
        return;
    const RunningApplication *previous = find(frontmost);
    // Copied because a receiver of the deactivation may launch or end applications, which could
    // invalidate the pointer. The front is set before posting, so receivers already see the new
    // one.
    const RunningApplication now = *app;
    frontmost = pid;
    // Another application's window takes the keyboard from this program's.
    if (m_desktop && pid != m_self.pid && QApplication::activeWindow())
        QApplication::setActiveWindow(nullptr);
    if (notifying) {
        // Null when nobody was in front, for instance after terminate() ended the front
        // application; then only the activation is posted.
        if (previous)
            postWorkspaceNotification(kDidDeactivate, *previous);
        postWorkspaceNotification(kDidActivate, now);
    }
}

std::optional<ApplicationBundle> RunningApplicationsDouble::bundle(const QString &bundleIdentifier)
{
    for (const ApplicationBundle &bundle : std::as_const(m_bundles)) {
        if (bundle.identifier.compare(bundleIdentifier, Qt::CaseInsensitive) == 0)
            return bundle;
    }
    // Consulted last, so an installed bundle with the same identifier wins over this program's
    // own.
    if (m_self.bundle.identifier.compare(bundleIdentifier, Qt::CaseInsensitive) == 0)
        return m_self.bundle;
    return std::nullopt;
}

QStringList RunningApplicationsDouble::bundleApplicationPaths(const QString &bundleIdentifier)
{
    QStringList paths;
    for (const ApplicationBundle &bundle : std::as_const(m_bundles)) {
        // Launching one bundle twice appends it to m_bundles twice; the contains() test still
        // lists its path once.
        if (bundle.identifier.compare(bundleIdentifier, Qt::CaseInsensitive) == 0 && !bundle.path.isEmpty()
            && !paths.contains(bundle.path))
            paths.append(bundle.path);
    }
    return paths;
}

void RunningApplicationsDouble::launch(const RunningApplication &app)
{
    m_apps.append(app);
    // A bundle without an identifier could not be looked up usefully, so it is not installed.
    if (!app.bundle.identifier.isEmpty())
        m_bundles.append(app.bundle);
}

std::optional<RunningApplication> RunningApplicationsDouble::launchBundle(qint64 pid, const QString &bundlePath)
{
    const std::optional<Bundle> opened = Bundle::open(bundlePath);
    if (!opened)
        return std::nullopt;
    RunningApplication app;
    app.pid = pid;
    app.bundle.identifier = opened->infoDictionary.value(QStringLiteral("CFBundleIdentifier")).toString();
    app.bundle.path = opened->path;
    app.bundle.info = opened->infoDictionary;
    app.name = opened->infoDictionary.value(QStringLiteral("CFBundleName")).toString();
    launch(app);
    return app;
}

void RunningApplicationsDouble::terminate(qint64 pid)
{
    // Searches the launched applications only, so this program's own process id normally changes
    // nothing.
    const auto it = std::find_if(m_apps.begin(), m_apps.end(), [pid](const RunningApplication &a) { return a.pid == pid; });
    if (it == m_apps.end())
        return;
    // Copied before the erase because the notification still needs it. The bundle stays installed,
    // and no deactivation is posted even if the application was in front.
    const RunningApplication gone = *it;
    m_apps.erase(it);
    if (frontmost == pid)
        frontmost = 0;
    if (notifying)
        postWorkspaceNotification(kDidTerminate, gone);
}

} // namespace platform
