// Shared helpers of the FileMaker model's tests: a simulated FileMaker in the running
// applications model (an application bundle with its Info.plist, launched under a process id),
// a recorder of the in-process notifications, an automation whose trust and automators the test
// sets, and a fixture that starts the model as the program's start-up does.
#pragma once

#include "../platform/WaitUntil.h"
#include "app/QBNotification.h"
#include "app/errorLog.h"
#include "common/TestSupport.h"
#include "filemaker/AXElementInterface.h"
#include "filemaker/AXObserverInterface.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomation.h"
#include "filemaker/FileMakerAutomatorInterface.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/VEX.h"
#include "filemaker/vexDB.h"
#include "macos/NotificationCenterModule.h"
#include "platform/DistributedNotificationCenterDouble.h"
#include "platform/RunningApplicationsDouble.h"
#include "toolkit/Beep.h"
#include "toolkit/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace fmtest {

// Writes "<folder>/<name>.app/Contents/Info.plist" and answers the bundle's path.
inline QString writeBundle(const QString &folder, const QString &identifier, const QString &version,
                           const QString &principalClass = QStringLiteral("NSApplication"),
                           const QString &name = QStringLiteral("FileMaker Pro"))
{
    const QString bundle = folder + u'/' + name + QStringLiteral(".app");
    QDir().mkpath(bundle + QStringLiteral("/Contents"));
    QString plist = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                   "<plist version=\"1.0\">\n<dict>\n"
                                   "  <key>CFBundleIdentifier</key><string>%1</string>\n"
                                   "  <key>CFBundleName</key><string>%2</string>\n")
                        .arg(identifier, name);
    if (!version.isEmpty())
        plist += QStringLiteral("  <key>CFBundleShortVersionString</key><string>%1</string>\n").arg(version);
    if (!principalClass.isEmpty())
        plist += QStringLiteral("  <key>NSPrincipalClass</key><string>%1</string>\n").arg(principalClass);
    plist += QStringLiteral("</dict>\n</plist>\n");
    QFile file(bundle + QStringLiteral("/Contents/Info.plist"));
    if (file.open(QIODevice::WriteOnly))
        file.write(plist.toUtf8());
    return bundle;
}

// Records every in-process notification's action (and the notifications themselves).
class ActionRecorder {
public:
    ActionRecorder() { QBNotification::addObserver(&m_observer); }
    ~ActionRecorder() { QBNotification::removeObserver(&m_observer); }

    // The actions in order, without the debug messages.
    [[nodiscard]] QStringList actions() const
    {
        QStringList list;
        for (const platform::Notification &n : notifications) {
            if (!QBNotification::isAction(n, QBNotification::kDebugMessage))
                list.append(QBNotification::action(n));
        }
        return list;
    }
    [[nodiscard]] QStringList debugMessages() const
    {
        QStringList list;
        for (const platform::Notification &n : notifications) {
            if (QBNotification::isAction(n, QBNotification::kDebugMessage))
                list.append(QBNotification::debugMessage(n).section(u' ', 1)); // without the time
        }
        return list;
    }
    [[nodiscard]] int count(const QString &action) const { return int(actions().count(action)); }
    // The last notification of that action; null when there was none.
    [[nodiscard]] const platform::Notification *last(const QString &action) const
    {
        for (auto it = notifications.crbegin(); it != notifications.crend(); ++it) {
            if (QBNotification::isAction(*it, action))
                return &*it;
        }
        return nullptr;
    }
    void clear() { notifications.clear(); }

    QList<platform::Notification> notifications;

private:
    NotificationObserver m_observer{[this](const platform::Notification &n) { notifications.append(n); }};
};

// An automator that records what the model asks of it.
class RecordingAutomator : public FileMakerAutomatorInterface {
public:
    void UpdateCustomFunctionsFromFileMaker() override { ++customFunctionReads; }
    QList<float> GetFRGScrollbarValues() override { return graph; }
    void SetFRGScrollBarValues(const QList<float> &values) override { written.append(values); }

    int customFunctionReads = 0;
    QList<float> graph;             // what the graph's scroll bars show
    QList<QList<float>> written;    // every SetFRGScrollBarValues
};

class RecordingObserver : public AXObserverInterface {
public:
    bool AddAllNotifications() override
    {
        ++registrations;
        return registers;
    }
    int registrations = 0;
    bool registers = true;
};

class Element : public AXElementInterface {
public:
    explicit Element(qint64 pid) : m_pid(pid) {}
    qint64 pid() const override { return m_pid; }

private:
    qint64 m_pid;
};

// An automation the test steers: trust, observer creation, the focused application, and an
// automator for every FileMaker.
class AutomationDouble : public FileMakerAutomation {
public:
    std::shared_ptr<FileMakerAutomatorInterface> NewFileMakerAutomator(const std::shared_ptr<FileMakerApp> &) override
    {
        if (!makeAutomators)
            return nullptr;
        auto automator = std::make_shared<RecordingAutomator>();
        automators.append(automator);
        return automator;
    }
    bool isTrusted() override { return trusted; }
    std::shared_ptr<AXObserverInterface> createObserver(qint64 pid, int &errorCode) override
    {
        observerRequests.append(pid);
        errorCode = observerError;
        auto observer = std::make_shared<RecordingObserver>();
        observers.append(observer);
        return observer;
    }
    std::shared_ptr<AXElementInterface> focusedApplicationElement() override
    {
        return focusedPid ? std::make_shared<Element>(focusedPid) : nullptr;
    }

    bool makeAutomators = false;
    bool trusted = false;
    int observerError = 0;
    qint64 focusedPid = 0;
    QList<qint64> observerRequests;
    QList<std::shared_ptr<RecordingObserver>> observers;
    QList<std::shared_ptr<RecordingAutomator>> automators;

    using Guard = toolkit::InstalledDouble<AutomationDouble, FileMakerAutomation>;
};

// A report's user info: "dataIdentifier" first, then the entries.
inline toolkit::DictionaryPtr report(const QString &kind, std::initializer_list<std::pair<QVariant, QVariant>> entries)
{
    auto info = std::make_shared<toolkit::Dictionary>();
    info->setValue(QStringLiteral("dataIdentifier"), kind);
    for (const auto &[key, value] : entries)
        info->setValue(key, value);
    return info;
}

// A document window's "becomeMainWindow" report of the file Invoices.
inline toolkit::DictionaryPtr docWindowReport(qint64 windowID, const QString &fileName = QStringLiteral("Invoices"),
                                              std::initializer_list<std::pair<QVariant, QVariant>> more = {})
{
    toolkit::DictionaryPtr info = report(QStringLiteral("windowEvent"),
                                         {{"command", "becomeMainWindow"},
                                          {"class", "FMDocWindowCocoa"},
                                          {"windowID", QString::number(windowID)},
                                          {"FilePath", QStringLiteral("file:/Users/dev/") + fileName + QStringLiteral(".fmp12")},
                                          {"FileName", fileName},
                                          {"PluginVersion", "3000024"},
                                          {"WindowName", fileName},
                                          {"LayoutName", "Invoice List"},
                                          {"LayoutTableName", "Invoices"},
                                          {"windowTitle", fileName},
                                          {"language", "en"}});
    for (const auto &[key, value] : more)
        info->setValue(key, value);
    return info;
}

// The model started as at start-up, with a simulated FileMaker at hand. Every test gets a fresh
// home, a fresh running-applications model, message boxes that answer from a script, a beep
// counter, and an automation double (no automators unless asked, not trusted). Requests go to the
// distributed centre that is installed (ModelTest: a double that records them).
class ModelBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        VEX::resetForTests();
        vexDB::resetForTests();
        NotificationCenterModule::resetForTests();
        FileMakerAutomation::delayVersionPluginCheck = false;
        m_previousBeep = toolkit::setBeepHandler([this] { ++beeps; });
        errorLog::SetLogFile(QStringLiteral("Quillbox 6"));
        VEX::vexIniProperties();
        vexDB::vexInitialiseCache();
        VEX::vexInitWorkSpace();
    }
    void TearDown() override
    {
        VEX::resetForTests();
        vexDB::resetForTests();
        toolkit::setBeepHandler(m_previousBeep);
        FileMakerAutomation::delayVersionPluginCheck = true;
        errorLog::ForgetLogFile();
    }

public:
    // A FileMaker of that version runs as process pid (not in front yet).
    void launchFileMaker(qint64 pid, const QString &version = QStringLiteral("16.0.4"),
                         const QString &identifier = QStringLiteral("com.filemaker.client.pro12"))
    {
        const QString bundle = writeBundle(home.file(QStringLiteral("Applications/") + QString::number(pid)), identifier,
                                           version);
        ASSERT_TRUE(apps->launchBundle(pid, bundle));
    }
    // Launched and activated: the tracker knows it and it is current.
    std::shared_ptr<FileMakerApp> activeFileMaker(qint64 pid, const QString &version = QStringLiteral("16.0.4"))
    {
        launchFileMaker(pid, version);
        apps->bringToFront(pid);
        return VEX::vexFileMakers().value(pid);
    }
    // Hands a report to the channel as if the bus brought it from process sender.
    void receive(const QString &object, const toolkit::DictionaryPtr &info, qint64 sender)
    {
        VEX::vexHandleQuillboxHelperNotification(
            platform::Notification{VEX::kReportNotificationName, object, info, sender});
    }
    // A report from the FileMaker itself.
    void receive(qint64 pid, const toolkit::DictionaryPtr &info) { receive(QString::number(pid), info, pid); }

    [[nodiscard]] QString logText() const { return QString::fromUtf8(qbtest::readFile(errorLog::logFile())); }

protected:

    qbtest::TempHome home;
    platform::RunningApplicationsDouble::Guard apps = platform::RunningApplicationsDouble::installNew();
    AutomationDouble::Guard automation;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> boxes = toolkit::MessageBoxServiceDouble::installNew();
    ActionRecorder recorder;
    int beeps = 0;

private:
    std::function<void()> m_previousBeep;
};

// The model with requests recorded by a distributed centre double (centre->posted).
class ModelTest : public ModelBase {
protected:
    // The requests posted so far: (object, user info).
    [[nodiscard]] QList<std::pair<QString, toolkit::Dictionary>> requests() const
    {
        QList<std::pair<QString, toolkit::Dictionary>> list;
        for (const platform::Notification &n : centre->posted) {
            if (n.name == VEX::kRequestNotificationName)
                list.append({n.object.toString(), n.userInfo ? *n.userInfo : toolkit::Dictionary()});
        }
        return list;
    }
    [[nodiscard]] QStringList requestNames() const
    {
        QStringList names;
        for (const auto &[name, info] : requests())
            names.append(name);
        return names;
    }

    platform::DistributedNotificationCenterDouble::Guard centre =
        platform::DistributedNotificationCenterDouble::installNew();
};

} // namespace fmtest
