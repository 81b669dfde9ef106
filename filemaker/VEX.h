// VEX: the FileMaker process tracker and the channel to the companion plug-in (the Quillbox
// Helper, which runs inside each FileMaker).
//
// Tracker. It watches the workspace's activation, deactivation and termination of applications,
// keeps one FileMakerApp per FileMaker process (vexFileMakers, by process id, from the process's
// first activation or deactivation until its termination) and names the FileMaker activated last
// (vexCurrentApp: null before the first FileMaker activation and after that FileMaker ended; a
// deactivation leaves it). An application is a FileMaker when its bundle identifier begins with
// "com.filemaker.client" (any letter case), its bundle opens, and its Info.plist names
// "NSApplication" (any case) under "NSPrincipalClass". The tracker lists no running applications
// itself: FileMakers that ran before the program become known through the start-up activation of
// every FileMaker (FileMakerAutomation::ActivateAllFileMakers). A one-second timer attaches an
// Accessibility observer to every model while the program is trusted, and drops them when not.
// A FileMaker's deactivation says FileMaker was left ("movedAwayFromFileMakerAction") only when
// the front went to another application: when it went to this program (a click into the
// palette, the installer or the occurrence selector), FileMaker is left only once the program
// hands the front on to an application other than that FileMaker.
//
// Channel. Requests go out as distributed notifications under kRequestNotificationName, the
// request's name as the object and text entries, delivered at once; nothing waits for an answer.
// Reports come in under kReportNotificationName with the FileMaker's process id as the object
// (canonical decimal text) and "dataIdentifier" naming the kind. A report is processed only
// when the bus vouches that the process that sent it is the process it names, and when that
// process is the current FileMaker; a report from any other sender is logged and dropped. Reports
// that arrive while one is being handled (the version question is modal, and the bus keeps
// delivering under it) wait in order and are handled after it, never half-way through it.
// Accepted reports are also limited in rate, as a process posing as FileMaker passes every check:
// at most kReportBudget are handled per kReportBudgetPeriodMs of the event loop, and the rest
// wait in the same bounded line (the oldest goes, counted in the log), worked off as the budget
// comes back.
//
// Readers elsewhere read vexFileMakers and vexCurrentApp and never change them. Everything here
// runs on the main thread; the in-process notifications are delivered synchronously.
#pragma once

#include "app/ThrottledLog.h"
#include "platform/Notification.h"
#include "toolkit/Dictionary.h"

#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class FileMakerApp;

class FileMakerDocWindow;
class FileMakerFile;
class FileMakerWindow;
class TimerWithDelegate;

#ifndef QB_HELPER_REQUEST_NOTIFICATION
#define QB_HELPER_REQUEST_NOTIFICATION "com.orvenna.quillbox6.request"
#endif
#ifndef QB_HELPER_REPORT_NOTIFICATION
#define QB_HELPER_REPORT_NOTIFICATION "com.orvenna.quillboxhelper.report"
#endif

namespace VEX {

// The two names of the channel (build-time settings).
inline const QString kRequestNotificationName = QStringLiteral(QB_HELPER_REQUEST_NOTIFICATION);
inline const QString kReportNotificationName = QStringLiteral(QB_HELPER_REPORT_NOTIFICATION);
// The value of the entry named like the request itself.
inline const QString kNilPlaceholder = QStringLiteral("<<nil>>");
// What a FileMaker's bundle identifier begins with.
inline const QString kFileMakerBundlePrefix = QStringLiteral("com.filemaker.client");

// -- the tracker's state
[[nodiscard]] const QMap<qint64, std::shared_ptr<FileMakerApp>> &vexFileMakers();
[[nodiscard]] std::shared_ptr<FileMakerApp> vexCurrentApp();
// The Accessibility checker (1000 ms): repeating while any FileMaker is tracked, off while none
// is (it would have nothing to check); null before vexIniProperties.
[[nodiscard]] TimerWithDelegate *vexAXChecker();

// -- start-up, in this order (the application's Open handler): vexIniProperties, the schema
// cache (vexDB::vexInitialiseCache), vexInitWorkSpace, listenForQuillboxHelper.
// The empty model and the Accessibility checker (off until a FileMaker is tracked).
void vexIniProperties();
// Observes every notification of the workspace centre (WorkSpaceCenterModule).
void vexInitWorkSpace();
// Installs the listener for the plug-in's reports; false when it cannot be installed.
bool listenForQuillboxHelper();

// -- the tracker
void vexHandleWorkSpaceNotification(const platform::Notification &notification);
// One tick of the Accessibility checker.
void axCheckObservers();

// -- the plug-in's reports
void vexHandleQuillboxHelperNotification(const platform::Notification &notification);
// The log of the reports dropped because another process sent them for a FileMaker: counted,
// and written at most once a second.
[[nodiscard]] ThrottledLog &droppedReportsLog();
// The reports that wait for the one being handled, or for the budget (at most
// kWaitingReportsBound).
inline constexpr std::size_t kWaitingReportsBound = 256;
[[nodiscard]] std::size_t waitingReportCount();
// The budget of accepted reports: at most kReportBudget are handled before the event loop has
// refilled it, kReportBudgetPeriodMs after the first of them; the others wait in the line.
inline constexpr int kReportBudget = 20;
inline constexpr int kReportBudgetPeriodMs = 100;
// The reports handled (checked and acted on) since the start.
[[nodiscard]] quint64 handledReportCount();

// -- requests to the plug-in (a missing argument posts a debug message and sends nothing; a
// failed delivery posts one too)
void vexRequestOccurrences(const std::shared_ptr<FileMakerFile> &file);                 // "GetTables"
void vexRequestOccurrences(const QString &fileName, const std::shared_ptr<FileMakerApp> &app); // "GetTables"
void vexRequestTableChecksum(const std::shared_ptr<FileMakerFile> &file);               // "GetTableChecksum"
void vexRequestFields(const std::shared_ptr<FileMakerFile> &file, const QString &tableName); // "GetFields"
void vexRequestContextWindowLayoutFields(const std::shared_ptr<FileMakerFile> &file,
                                         const std::shared_ptr<FileMakerDocWindow> &docWindow); // "GetLayoutFields"
void vexRequestLayoutObjects(const std::shared_ptr<FileMakerFile> &file,
                             const std::shared_ptr<FileMakerDocWindow> &docWindow); // "GetLayoutObjectNames"
void vexRequestApplicationEvaluations(const std::shared_ptr<FileMakerFile> &file); // "GetApplicationEvaluations"

// -- lookups within one FileMaker: its files in order, in each file FMDocWindows before
// FMWindows; the first hit wins; null when nothing matches or app is null.
[[nodiscard]] std::shared_ptr<FileMakerWindow> vexFindWindow(const std::shared_ptr<FileMakerApp> &app, qint64 windowID);
[[nodiscard]] std::shared_ptr<FileMakerDocWindow> vexFindDocWindow(const std::shared_ptr<FileMakerApp> &app,
                                                                   qint64 windowID);
[[nodiscard]] std::shared_ptr<FileMakerFile> vexFindFile(const std::shared_ptr<FileMakerApp> &app, qint64 windowID);
// The file of that name (any letter case).
[[nodiscard]] std::shared_ptr<FileMakerFile> vexFindFile(const std::shared_ptr<FileMakerApp> &app, const QString &fileName);

// Forgets every FileMaker, the current one, the checker, the reports waiting and the count of
// dropped ones (tests).
void resetForTests();

} // namespace VEX
