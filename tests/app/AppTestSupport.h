// Shared fixture of the application tests: a fresh home, scripted message boxes, an application
// object whose services record each call (in `steps`), a recorded quit, and helpers that read
// the log.
#pragma once

#include "app/AboutWindow.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/QBMessaging.h"
#include "app/errorLog.h"
#include "common/TestSupport.h"
#include "platform/SystemVersionDouble.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBoxService.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace apptest {

// A main window for the tests: a plain widget, created on first use.
struct MainWindowDouble {
    std::unique_ptr<QWidget> window;
    // The widget is made on the first call and the same pointer is answered from then on.
    // Ownership stays with the struct, so callers must not delete it.
    QWidget *get()
    {
        if (!window) {
            window = std::make_unique<QWidget>();
            window->setObjectName(QStringLiteral("MainWindow"));
            window->resize(400, 300);
        }
        return window.get();
    }
};

// Holds a borrowed pointer to the fixture's step list, so that list has to outlive the status menu
// made from it.
class StatusMenuDouble : public AppServices::StatusMenu {
public:
    explicit StatusMenuDouble(QStringList *steps) : m_steps(steps) {}
    void BuildMenu() override { m_steps->append(QStringLiteral("BuildMenu")); }

private:
    QStringList *m_steps;
};

// A test changes `services` or the fields below if it needs to, calls start(), and then reads
// `steps`, `quits`, the log or the shown messages. The service lambdas point into the fixture, so
// the application object must be discarded before the fixture goes, which TearDown() does.
class AppTest : public ::testing::Test {
protected:
    // Globals are reset before the services are built, so a test begins clean even if the one
    // before left something behind. The services are ready before the test body runs, which lets a
    // test replace single entries before start().
    void SetUp() override
    {
        resetGlobals();
        services = recordingServices();
    }
    void TearDown() override
    {
        DiscardAppInstance();
        resetGlobals();
    }

    // Runs before and after each test. The application object goes first, then the preferences
    // store, the log name, the menu bar and the messaging state.
    static void resetGlobals()
    {
        DiscardAppInstance();
        Prefs::DiscardStore();
        errorLog::ForgetLogFile();
        DiscardMainMenuBar();
        QBMessaging::resetForTests();
        // A null receiver means all objects: whatever was handed to deleteLater() is destroyed
        // here and not in the event loop of a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Services whose every entry appends its name to `steps` and does nothing else.
    AppServices recordingServices()
    {
        AppServices s;
        // The lambdas capture this pointer, not the list, so copies of the services passed to
        // start() still write to the one `steps` member.
        QStringList *log = &steps;
        // Keeps the bare character pointer, which is sound for the string literals passed here,
        // since they last as long as the program.
        const auto record = [log](const char *name) { return [log, name] { log->append(QLatin1String(name)); }; };
        s.initFileTypes = record("initFileTypes");
        s.openDocument = [log](const toolkit::FolderItem &item) { log->append(QStringLiteral("openDocument:") + item.name()); };
        s.cocoaInitialize = record("cocoaInitialize");
        s.sparkleInitialize = record("sparkleInitialize");
        s.sparkleCheck = record("sparkleCheck");
        s.sparkleCheckInBackGround = record("sparkleCheckInBackGround");
        // Both answers are read from the fixture at the time of the call, so a test may change
        // them after SetUp(). The value is filled in even when the result says that it could not
        // be read.
        s.getUserDefault = [this, log](const QString &key, const QString &type, QVariant &value) {
            log->append(QStringLiteral("getUserDefault:%1:%2").arg(key, type));
            value = userDefaultCheckAtStartup;
            return userDefaultReadable;
        };
        // Answers true for the event class QVBX and false for others, so a test can see both a
        // handled and an unhandled event.
        s.handleAppleEvent = [log](toolkit::AppleEvent &, const QString &cls, const QString &id) {
            log->append(QStringLiteral("handleAppleEvent:%1:%2").arg(cls, id));
            return cls == QLatin1String("QVBX");
        };
        s.stopFolderWatching = record("stopFolderWatching");
        s.openURL = [log](const QUrl &url) { log->append(QStringLiteral("openURL:") + url.toString()); };
        // The handler is kept so that a test can call it later as if a clip had been saved.
        s.setClipSavedHandler = [this, log](std::function<void(bool, const QString &)> handler) {
            log->append(QStringLiteral("setClipSavedHandler"));
            clipSavedHandler = std::move(handler);
        };
        // The step is logged before the hook runs, so whatever the hook causes appears below it in
        // `steps`.
        s.runHistoryController = [this, log] {
            log->append(QStringLiteral("runHistoryController"));
            if (beforeRecorder)
                beforeRecorder();
        };
        s.countUnread = [this, log] {
            log->append(QStringLiteral("countUnread"));
            return unread;
        };
        s.markAsUnreadAll = record("markAsUnreadAll");
        s.dockInitialize = record("dockInitialize");
        s.dockSetWithValue = [log](qint64 v) { log->append(QStringLiteral("dockSetWithValue:%1").arg(v)); };
        // Leaves no entry in `steps`, so asking for the window does not disturb a comparison of
        // the step list.
        s.mainWindow = [this] { return mainWindow.get(); };
        s.restoreMainWindowPosition = record("restoreMainWindowPosition");
        s.setMainWindowVisibleOnActivate = [log](bool on) {
            log->append(QStringLiteral("visibleOnActivate:%1").arg(on ? "true" : "false"));
        };
        s.updateHistoryBadges = [log](bool b) {
            log->append(QStringLiteral("updateHistoryBadges:%1").arg(b ? "true" : "false"));
        };
        s.newApplicationDelegate = [log] {
            log->append(QStringLiteral("newApplicationDelegate"));
            return std::make_shared<AppServices::ApplicationDelegate>();
        };
        s.vexIniProperties = record("vexIniProperties");
        s.vexInitialiseCache = record("vexInitialiseCache");
        s.vexInitWorkSpace = record("vexInitWorkSpace");
        s.listenForQuillboxHelper = [this, log] {
            log->append(QStringLiteral("listenForQuillboxHelper"));
            return listenerInstalls;
        };
        s.activateAllFileMakers = record("activateAllFileMakers");
        s.newStatusMenu = [log] {
            log->append(QStringLiteral("newStatusMenu"));
            return std::make_shared<StatusMenuDouble>(log);
        };
        s.showPalette = record("showPalette");
        s.showPreferencesWindow = record("showPreferencesWindow");
        return s;
    }

    // The early start-up with these services, then the application's Open event.
    void start() { start(services); }
    // The services are handed over before App() is first used here, and the quit hook is set
    // before the Open event, so a quit asked for while opening lands in `quits`.
    void start(AppServices s)
    {
        _EarlyStartup(std::move(s));
        App().setQuitHook([this](int code) { quits.append(code); });
        App().raiseOpen();
    }
    // The application's quit, as the Quit item or the toolkit ends it.
    void quit()
    {
        toolkit::Application::runGuarded([] { App().Quit(0); });
    }

    [[nodiscard]] QStringList logLines() const
    {
        // Before a log is named, or after its name is forgotten, the usual path in the temporary
        // home is read instead.
        QFile f(errorLog::logFile().isEmpty() ? home.file(QStringLiteral(".local/state/Orvenna/Logs/Quillbox 6"))
                                              : errorLog::logFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // A final line end yields an empty last element: "a\nb\n" becomes "a", "b" and "". A file
        // that cannot be opened gives an empty list instead.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    }
    [[nodiscard]] QString logPath() const { return home.file(QStringLiteral(".local/state/Orvenna/Logs/Quillbox 6")); }
    [[nodiscard]] QString prefsPath() const { return home.file(QStringLiteral(".local/share/Orvenna/Quillbox 6/prefs")); }
    [[nodiscard]] toolkit::MessageBoxServiceDouble &boxes() const { return *m_boxes->box; }
    [[nodiscard]] QStringList shownMessages() const
    {
        QStringList out;
        for (const auto &r : boxes().shown)
            out.append(r.message);
        return out;
    }

    // Declared first, so the temporary home exists before the other members are made and outlasts
    // them.
    qbtest::TempHome home;
    // Stands before `services`, whose lambdas point to it, and is therefore destroyed after them.
    QStringList steps;
    QList<int> quits;
    AppServices services;
    MainWindowDouble mainWindow;
    // Empty until the application registers its handler through setClipSavedHandler, so a test
    // must start the application before calling it.
    std::function<void(bool, const QString &)> clipSavedHandler;
    std::function<void()> beforeRecorder; // runs inside step 4 (preferences are loaded then)
    QVariant userDefaultCheckAtStartup = true;
    bool userDefaultReadable = true;
    bool listenerInstalls = true;
    qint64 unread = 0;

private:
    // Installed while the fixture is constructed, before SetUp(), so message boxes raised during
    // start-up already reach the double.
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> m_boxes = toolkit::MessageBoxServiceDouble::installNew();
};

} // namespace apptest
