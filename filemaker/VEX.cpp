#include "filemaker/VEX.h"

#include "app/QBNotification.h"
#include "app/ThrottledLog.h"
#include "app/errorLog.h"
#include "filemaker/AXObserverInterface.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomation.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/ReportEntries.h"
#include "filemaker/vexDB.h"
#include "macos/NotificationCenterModule.h"
#include "macos/WorkSpaceCenterModule.h"
#include "platform/Bundle.h"
#include "platform/RunningApplications.h"
#include "toolkit/Application.h"
#include "toolkit/Beep.h"
#include "toolkit/Text.h"
#include "toolkit/Thread.h"
#include "ui/TimerWithDelegate.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <optional>
#include <utility>

using platform::RunningApplications;
using ReportEntries::has;
using ReportEntries::text;

namespace VEX {

namespace {

struct State {
    QMap<qint64, std::shared_ptr<FileMakerApp>> fileMakers;
    std::shared_ptr<FileMakerApp> current;
    // The FileMaker that the user left for one of this program's own windows (0: none). Going
    // from FileMaker to the palette, the installer or the selector is no leaving FileMaker; it
    // is left only when the program hands the front on to an application other than it.
    qint64 leftForSelf = 0;
    QPointer<TimerWithDelegate> axChecker; // owned by the application object
    bool handlingReport = false;           // a report is being handled now
    std::deque<platform::Notification> waitingReports; // arrived meanwhile, in order
    // What is left of the reports that may be handled before the budget is refilled; a process
    // posing as FileMaker passes the checks and must not hold the main thread all the same.
    int reportBudget = kReportBudget;
    std::unique_ptr<QTimer> budgetTimer; // refills the budget and works off the line
    quint64 handledReports = 0;
    // Any program of the desktop can send forged reports by the hundred thousand: their
    // refusals are counted and logged once a second.
    std::unique_ptr<ThrottledLog> droppedReports = std::make_unique<ThrottledLog>(errorLog::kLevelMessage);
};

State &state()
{
    static State *const s = new State; // lives until exit: models hold timers of the event loop
    return *s;
}

// The Info.plist of the application's bundle, or none when the bundle does not open.
std::optional<QVariantMap> bundleInfo(const platform::RunningApplication &app)
{
    const std::optional<platform::Bundle> bundle = platform::Bundle::open(app.bundle.path);
    return bundle ? std::optional<QVariantMap>(bundle->infoDictionary) : std::nullopt;
}

bool isApplicationClass(const QVariantMap &info)
{
    return info.contains(QStringLiteral("NSPrincipalClass"))
           && toolkit::sameText(info.value(QStringLiteral("NSPrincipalClass")).toString(), QStringLiteral("NSApplication"));
}

// The Accessibility checker has work only while FileMakers are tracked: it runs while there are
// any, so an idle program is not woken every second for none.
void followTrackedFileMakers()
{
    State &s = state();
    if (!s.axChecker)
        return;
    const toolkit::Timer::Mode wanted = s.fileMakers.isEmpty() ? toolkit::Timer::Mode::Off : toolkit::Timer::Mode::Multiple;
    if (s.axChecker->mode() != wanted)
        s.axChecker->setMode(wanted);
}

// The model under the process id, made on first sight.
std::shared_ptr<FileMakerApp> modelFor(const platform::RunningApplication &app)
{
    QMap<qint64, std::shared_ptr<FileMakerApp>> &fileMakers = state().fileMakers;
    if (!fileMakers.contains(app.pid)) {
        fileMakers.insert(app.pid, FileMakerApp::New(app));
        followTrackedFileMakers();
    }
    return fileMakers.value(app.pid);
}

void applicationTerminated(const toolkit::DictionaryPtr &info)
{
    if (!has(info, RunningApplications::kApplicationProcessIdentifier))
        return;
    const qint64 pid = ReportEntries::integer(info, RunningApplications::kApplicationProcessIdentifier);
    State &s = state();
    const auto it = s.fileMakers.find(pid);
    if (it == s.fileMakers.end())
        return;
    const std::shared_ptr<FileMakerApp> gone = it.value();
    const bool wasCurrent = s.current == gone;
    if (wasCurrent)
        s.current.reset();
    s.fileMakers.erase(it);
    followTrackedFileMakers();
    // Nothing of a FileMaker that has ended may keep running: its scroll timer and its
    // Accessibility observer stop with it.
    gone->processEnded();
    // What follows the current FileMaker goes with it (the palette): no deactivation need come
    // first, a desktop that activates no other window after FileMaker's last one closed tells none.
    if (wasCurrent)
        QBNotification::postNotification(QBNotification::kFileMakerTerminated);
}

void applicationActivated(const platform::RunningApplication &app)
{
    const QString bundleID = app.bundleIdentifier();
    if (bundleID.startsWith(kFileMakerBundlePrefix, Qt::CaseInsensitive)) {
        const std::optional<QVariantMap> info = bundleInfo(app);
        if (!info)
            return;
        if (isApplicationClass(*info)) {
            const std::shared_ptr<FileMakerApp> model = modelFor(app);
            state().current = model;
            model->becameSelectedApplication();
        }
        if (const std::shared_ptr<FileMakerApp> current = state().current; current && current->frontMostWindow) {
            const FileMakerWindowPtr front = current->frontMostWindow;
            front->becameFrontMost();
        }
    }
    auto details = std::make_shared<toolkit::Dictionary>();
    details->setValue(QStringLiteral("BundleIdentifier"), bundleID);
    QBNotification::postNotification(QBNotification::kApplicationKey, QString(), details);
}

void applicationDeactivated(const platform::RunningApplication &app)
{
    RunningApplications &apps = RunningApplications::instance();
    const qint64 self = apps.currentPid();
    if (app.pid == self) {
        // The front goes on from this program: to the FileMaker it came from (which was never
        // left), or elsewhere, which leaves that FileMaker now.
        const qint64 left = std::exchange(state().leftForSelf, 0);
        const std::shared_ptr<FileMakerApp> model = state().fileMakers.value(left);
        if (model && apps.frontmostPid() != left)
            model->becameUnSelectedApplication();
        return;
    }
    if (!app.bundleIdentifier().startsWith(kFileMakerBundlePrefix, Qt::CaseInsensitive))
        return;
    const std::optional<QVariantMap> info = bundleInfo(app);
    if (!info || !isApplicationClass(*info))
        return;
    const std::shared_ptr<FileMakerApp> model = modelFor(app);
    if (apps.frontmostPid() == self) {
        state().leftForSelf = app.pid;
        return;
    }
    model->becameUnSelectedApplication();
}

// -- the plug-in's reports

// The checks every report passes before anything is done with it (or it waits its turn): the
// name, the process it speaks for and the one that sent it, the current FileMaker, a kind.
// Answers that process, or 0 for a report refused (and said so where it is said).
qint64 checkedReport(const platform::Notification &notification)
{
    if (!toolkit::sameText(notification.name, kReportNotificationName))
        return 0;
    const QString object = notification.object.toString();
    const qint64 pid = ReportEntries::integerOf(object);
    if (QString::number(pid) != object) {
        toolkit::beep();
        return 0;
    }
    // The bus tells which process sent the report; only the FileMaker itself may speak for it.
    if (notification.senderPid != pid) {
        state().droppedReports->note(QStringLiteral("Report of the Quillbox Helper dropped: process %1 sent it for process %2.")
                                         .arg(notification.senderPid)
                                         .arg(pid));
        return 0;
    }
    const std::shared_ptr<FileMakerApp> app = vexCurrentApp();
    if (!app || app->PID != pid)
        return 0; // another FileMaker's report
    const toolkit::DictionaryPtr info = notification.userInfo;
    if (!info) {
        QBNotification::postDebugMessage(QStringLiteral("NotificationHandler: invalid notification information"));
        return 0;
    }
    if (!info->hasKey(QStringLiteral("dataIdentifier")))
        return 0;
    return pid;
}

void handleReport(const platform::Notification &notification)
{
    const qint64 pid = checkedReport(notification);
    if (pid == 0)
        return;
    const std::shared_ptr<FileMakerApp> app = vexCurrentApp(); // kept alive to the end of the report
    const toolkit::DictionaryPtr info = notification.userInfo;
    const QString kind = text(info, QStringLiteral("dataIdentifier"));
    if (toolkit::sameText(kind, QStringLiteral("windowEvent"))) {
        app->AnalyseWindowNotification(info);
    } else if (toolkit::sameText(kind, QStringLiteral("menuEvent"))) {
        app->AnalyseMenuNotification(info, pid);
    } else if (toolkit::sameText(kind, QStringLiteral("tabViewEvent"))) {
        app->AnalyseTabViewNotification(info, pid);
    } else if (toolkit::sameText(kind, QStringLiteral("ApplicationEvaluations"))) {
        app->AnalyseApplicationEvaluations(info, pid);
    } else if (toolkit::sameText(kind, QStringLiteral("LayoutFields"))) {
        app->AnalyzeLayoutFieldsNotification(info, pid);
    } else if (toolkit::sameText(kind, QStringLiteral("LayoutObjectNames"))) {
        app->AnalyzeLayoutObjectsNotification(info, pid);
    } else if (toolkit::sameText(kind, QStringLiteral("dataEvent"))) {
        vexDB::vexAnalyzeDataEvent(info, pid);
        const std::shared_ptr<FileMakerApp> current = vexCurrentApp();
        if (current && current->PID == pid && current->contextFile) {
            const FileMakerFilePtr file = current->contextFile;
            file->AnalyzeDataEvent(info, pid);
        }
    } else {
        toolkit::beep();
    }
}

// -- the budget of accepted reports

void refillReportBudget();

// Starts the period at whose end the budget is whole again (when none is running).
void startBudgetPeriod()
{
    State &s = state();
    if (!s.budgetTimer) {
        s.budgetTimer = std::make_unique<QTimer>();
        s.budgetTimer->setSingleShot(true);
        s.budgetTimer->setInterval(kReportBudgetPeriodMs);
        // A report that fails takes the application's unhandled-exception path, as one from the
        // bus does, never unwinding through the event loop.
        QObject::connect(s.budgetTimer.get(), &QTimer::timeout,
                         [] { toolkit::Application::runGuarded([] { refillReportBudget(); }); });
    }
    if (!s.budgetTimer->isActive())
        s.budgetTimer->start();
}

// Takes one report from the budget; false when it is spent for this period.
bool takeFromBudget()
{
    State &s = state();
    if (s.reportBudget <= 0)
        return false;
    --s.reportBudget;
    startBudgetPeriod();
    return true;
}

void handleCounted(const platform::Notification &notification)
{
    ++state().handledReports;
    handleReport(notification);
}

// Handles the waiting reports in order while the budget lasts.
void workOffWaitingReports()
{
    State &s = state();
    while (!s.waitingReports.empty() && takeFromBudget()) {
        const platform::Notification next = std::move(s.waitingReports.front());
        s.waitingReports.pop_front();
        handleCounted(next);
    }
    if (!s.waitingReports.empty())
        startBudgetPeriod(); // the rest when the budget is whole again
}

// Puts a checked report in the line, where beyond its bound the oldest goes, counted.
void enqueue(const platform::Notification &notification)
{
    State &s = state();
    if (s.waitingReports.size() >= kWaitingReportsBound) {
        s.waitingReports.pop_front();
        s.droppedReports->note(QStringLiteral("Report of the Quillbox Helper dropped: %1 reports were already "
                                              "waiting to be handled.")
                                   .arg(kWaitingReportsBound));
    }
    s.waitingReports.push_back(notification);
}

void refillReportBudget()
{
    State &s = state();
    s.reportBudget = kReportBudget;
    if (s.handlingReport || s.waitingReports.empty())
        return; // the report being handled works off the line when it ends
    s.handlingReport = true;
    struct Done {
        ~Done() { state().handlingReport = false; }
    } done;
    workOffWaitingReports();
}

// -- requests

void deliver(const QString &request, const toolkit::Dictionary &userInfo)
{
    if (!NotificationCenterModule::DeliverDistributedNotification(kRequestNotificationName, request, userInfo, true))
        QBNotification::postDebugMessage(request + QStringLiteral(" request delivery failed"));
}

// The process id of the file's FileMaker as decimal text; empty without one.
QString pidOf(const FileMakerFilePtr &file)
{
    const std::shared_ptr<FileMakerApp> app = file ? file->fmApp() : nullptr;
    return app ? QString::number(app->PID) : QString();
}

void requestForFile(const QString &request, const FileMakerFilePtr &file, const QString &failure)
{
    const QString pid = pidOf(file);
    if (pid.isEmpty()) {
        QBNotification::postDebugMessage(failure);
        return;
    }
    toolkit::Dictionary userInfo;
    userInfo.setValue(QStringLiteral("ForProcessID"), pid);
    userInfo.setValue(QStringLiteral("SetCurrentFileName"), file->name);
    userInfo.setValue(request, kNilPlaceholder);
    deliver(request, userInfo);
}

void requestForLayout(const QString &request, const FileMakerFilePtr &file, const FileMakerDocWindowPtr &docWindow)
{
    const QString pid = pidOf(file);
    if (pid.isEmpty() || !docWindow) {
        QBNotification::postDebugMessage(request + QStringLiteral(" request failed: nil parameters"));
        return;
    }
    toolkit::Dictionary userInfo;
    userInfo.setValue(QStringLiteral("ForProcessID"), pid);
    userInfo.setValue(QStringLiteral("SetCurrentFileName"), file->name);
    userInfo.setValue(QStringLiteral("SetCurrentLayoutName"), docWindow->layoutName);
    userInfo.setValue(request, kNilPlaceholder);
    deliver(request, userInfo);
}

template <class Test>
std::shared_ptr<FileMakerFile> findFile(const std::shared_ptr<FileMakerApp> &app, const Test &test)
{
    if (!app)
        return nullptr;
    for (const FileMakerFilePtr &file : app->files()) {
        if (test(*file))
            return file;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// State and start-up

const QMap<qint64, std::shared_ptr<FileMakerApp>> &vexFileMakers()
{
    return state().fileMakers;
}

std::shared_ptr<FileMakerApp> vexCurrentApp()
{
    return state().current;
}

TimerWithDelegate *vexAXChecker()
{
    return state().axChecker.data();
}

void vexIniProperties()
{
    State &s = state();
    s.fileMakers.clear();
    delete s.axChecker.data();
    s.axChecker = new TimerWithDelegate(QCoreApplication::instance());
    s.axChecker->setPeriod(1000);
    s.axChecker->actionHandler = [] { axCheckObservers(); };
    followTrackedFileMakers();
}

void vexInitWorkSpace()
{
    WorkSpaceCenterModule::workSpaceCenter = &RunningApplications::notificationCenter();
    // No name: every notification of the workspace centre; the handler picks its three.
    WorkSpaceCenterModule::workSpaceObserver = std::make_shared<NotificationObserver>(
        [](const platform::Notification &notification) { vexHandleWorkSpaceNotification(notification); });
    WorkSpaceCenterModule::workSpaceCenter->addObserver(WorkSpaceCenterModule::workSpaceObserver.get(), QString());
}

bool listenForQuillboxHelper()
{
    return NotificationCenterModule::ListenForNotification(
        kReportNotificationName,
        [](const platform::Notification &notification) { vexHandleQuillboxHelperNotification(notification); });
}

// ---------------------------------------------------------------------------------------------
// The tracker

void vexHandleWorkSpaceNotification(const platform::Notification &notification)
{
    const QString &name = notification.name;
    const toolkit::DictionaryPtr &info = notification.userInfo;
    if (toolkit::sameText(name, RunningApplications::kDidTerminate)) {
        applicationTerminated(info);
        return;
    }
    const bool activated = toolkit::sameText(name, RunningApplications::kDidActivate);
    if (!activated && !toolkit::sameText(name, RunningApplications::kDidDeactivate))
        return;
    if (!has(info, RunningApplications::kWorkspaceApplicationKey))
        return;
    const QVariant record = info->lookup(RunningApplications::kWorkspaceApplicationKey);
    if (!record.canConvert<platform::RunningApplication>())
        return;
    const platform::RunningApplication app = record.value<platform::RunningApplication>();
    if (app.bundleIdentifier().isEmpty())
        return;
    if (activated)
        applicationActivated(app);
    else
        applicationDeactivated(app);
}

void axCheckObservers()
{
    FileMakerAutomation &automation = FileMakerAutomation::instance();
    const bool trusted = automation.isTrusted();
    QMap<qint64, std::shared_ptr<FileMakerApp>> &fileMakers = state().fileMakers;
    // By index, reading the size afresh: the models may change while other threads run.
    for (qsizetype i = 0; i < fileMakers.size(); ++i) {
        const std::shared_ptr<FileMakerApp> app = std::next(fileMakers.cbegin(), i).value();
        if (!trusted) {
            if (app->accessibiltyObserver) {
                app->axObserved = false;
                app->accessibiltyObserver.reset();
            }
        } else if (!app->accessibiltyObserver) {
            int errorCode = 0;
            app->accessibiltyObserver = automation.createObserver(app->PID, errorCode);
            if (errorCode == 0 && app->accessibiltyObserver) {
                const std::weak_ptr<FileMakerApp> weak = app;
                app->accessibiltyObserver->AXObserverHandler = [weak](const std::shared_ptr<AXElementInterface> &element,
                                                                      const QString &name) {
                    if (const std::shared_ptr<FileMakerApp> model = weak.lock())
                        model->axObservedSomething(element, name);
                };
            } else {
                app->accessibiltyObserver.reset(); // tried again at the next tick
            }
        }
        toolkit::Thread::yield();
    }
}

// ---------------------------------------------------------------------------------------------
// The plug-in's reports

void vexHandleQuillboxHelperNotification(const platform::Notification &notification)
{
    State &s = state();
    // Every report is checked as it comes; a refused one costs nothing more.
    if (checkedReport(notification) == 0)
        return;
    // A report waits its turn while one is being handled (a modal question may be up, and the
    // bus keeps delivering: it must not land in the middle of it), while others wait before it,
    // and while this period's budget is spent.
    if (s.handlingReport || !s.waitingReports.empty() || !takeFromBudget()) {
        enqueue(notification);
        startBudgetPeriod();
        return;
    }
    s.handlingReport = true;
    struct Done {
        ~Done() { state().handlingReport = false; }
    } done;
    handleCounted(notification);
    workOffWaitingReports();
}

// ---------------------------------------------------------------------------------------------
// Requests

void vexRequestOccurrences(const std::shared_ptr<FileMakerFile> &file)
{
    requestForFile(QStringLiteral("GetTables"), file, QStringLiteral("GetTables request failed: File = Nil"));
}

void vexRequestOccurrences(const QString &fileName, const std::shared_ptr<FileMakerApp> &app)
{
    if (fileName.isEmpty() || !app) {
        QBNotification::postDebugMessage(QStringLiteral("GetTables request failed: File = Nil"));
        return;
    }
    toolkit::Dictionary userInfo;
    userInfo.setValue(QStringLiteral("ForProcessID"), QString::number(app->PID));
    userInfo.setValue(QStringLiteral("SetCurrentFileName"), fileName);
    userInfo.setValue(QStringLiteral("GetTables"), kNilPlaceholder);
    deliver(QStringLiteral("GetTables"), userInfo);
}

void vexRequestTableChecksum(const std::shared_ptr<FileMakerFile> &file)
{
    requestForFile(QStringLiteral("GetTableChecksum"), file, QStringLiteral("GetTableChecksum request failed: File = Nil"));
}

void vexRequestFields(const std::shared_ptr<FileMakerFile> &file, const QString &tableName)
{
    const QString pid = pidOf(file);
    if (pid.isEmpty() || tableName.isEmpty()) {
        QBNotification::postDebugMessage(QStringLiteral("GetFields request failed: nil parameters"));
        return;
    }
    toolkit::Dictionary userInfo;
    userInfo.setValue(QStringLiteral("ForProcessID"), pid);
    userInfo.setValue(QStringLiteral("SetCurrentFileName"), file->name);
    userInfo.setValue(QStringLiteral("SetCurrentTableName"), tableName);
    userInfo.setValue(QStringLiteral("GetFields"), kNilPlaceholder);
    deliver(QStringLiteral("GetFields"), userInfo);
}

void vexRequestContextWindowLayoutFields(const std::shared_ptr<FileMakerFile> &file,
                                         const std::shared_ptr<FileMakerDocWindow> &docWindow)
{
    requestForLayout(QStringLiteral("GetLayoutFields"), file, docWindow);
}

void vexRequestLayoutObjects(const std::shared_ptr<FileMakerFile> &file,
                             const std::shared_ptr<FileMakerDocWindow> &docWindow)
{
    requestForLayout(QStringLiteral("GetLayoutObjectNames"), file, docWindow);
}

void vexRequestApplicationEvaluations(const std::shared_ptr<FileMakerFile> &file)
{
    const QString pid = pidOf(file);
    if (pid.isEmpty()) {
        QBNotification::postDebugMessage(QStringLiteral("ApplicationEvaluations request failed: File = Nil"));
        return;
    }
    toolkit::Dictionary userInfo;
    userInfo.setValue(QStringLiteral("ForProcessID"), pid);
    userInfo.setValue(QStringLiteral("ForFileName"), file->name);
    userInfo.setValue(QStringLiteral("ForFilePath"), file->path);
    userInfo.setValue(QStringLiteral("GetApplicationEvaluations"), kNilPlaceholder);
    if (!NotificationCenterModule::DeliverDistributedNotification(kRequestNotificationName,
                                                                  QStringLiteral("GetApplicationEvaluations"), userInfo, true))
        QBNotification::postDebugMessage(QStringLiteral("ApplicationEvaluations request delivery failed"));
}

// ---------------------------------------------------------------------------------------------
// Lookups

std::shared_ptr<FileMakerWindow> vexFindWindow(const std::shared_ptr<FileMakerApp> &app, qint64 windowID)
{
    const FileMakerFilePtr file = vexFindFile(app, windowID);
    if (!file)
        return nullptr;
    if (const FileMakerDocWindowPtr docWindow = file->FMDocWindows.value(windowID))
        return docWindow;
    return file->FMWindows.value(windowID);
}

std::shared_ptr<FileMakerDocWindow> vexFindDocWindow(const std::shared_ptr<FileMakerApp> &app, qint64 windowID)
{
    const FileMakerFilePtr file =
        findFile(app, [windowID](const FileMakerFile &f) { return f.FMDocWindows.contains(windowID); });
    return file ? file->FMDocWindows.value(windowID) : nullptr;
}

std::shared_ptr<FileMakerFile> vexFindFile(const std::shared_ptr<FileMakerApp> &app, qint64 windowID)
{
    return findFile(app, [windowID](const FileMakerFile &f) {
        return f.FMDocWindows.contains(windowID) || f.FMWindows.contains(windowID);
    });
}

std::shared_ptr<FileMakerFile> vexFindFile(const std::shared_ptr<FileMakerApp> &app, const QString &fileName)
{
    return findFile(app, [&fileName](const FileMakerFile &f) { return toolkit::sameText(f.name, fileName); });
}

// ---------------------------------------------------------------------------------------------
// Tests

void resetForTests()
{
    State &s = state();
    for (const std::shared_ptr<FileMakerApp> &app : std::as_const(s.fileMakers))
        app->processEnded();
    s.fileMakers.clear();
    s.current.reset();
    delete s.axChecker.data();
    s.waitingReports.clear();
    s.handlingReport = false;
    s.reportBudget = kReportBudget;
    s.budgetTimer.reset();
    s.handledReports = 0;
    s.droppedReports = std::make_unique<ThrottledLog>(errorLog::kLevelMessage);
}

ThrottledLog &droppedReportsLog()
{
    return *state().droppedReports;
}

std::size_t waitingReportCount()
{
    return state().waitingReports.size();
}

quint64 handledReportCount()
{
    return state().handledReports;
}

} // namespace VEX
