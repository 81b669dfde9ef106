#include "app/AppServices.h"

#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/QBApplication.h"
#include "app/errorLog.h"
#include "platform/Workspace.h"
#include "toolkit/MenuBarView.h"
#include "toolkit/MessageBoxService.h"

#include <QDBusConnection>
#include <QMainWindow>

namespace {

// Until the real main window is built, the program shows an empty window with the menu bar, so
// the menus, the About window and quitting can be reached.
class StandInMainWindow : public QMainWindow {
public:
    StandInMainWindow()
    {
        setObjectName(QStringLiteral("MainWindow"));
        setWindowTitle(QStringLiteral("Quillbox 6"));
        resize(1000, 650);
        toolkit::MenuBarView::createMenuBar(&MainMenuBar(), this);
        Prefs::RestoreWindowPositionPrefs(this, QStringLiteral("MainWindow"), false);
        if (Prefs::prefsInitialized() && Prefs::GetPref(QStringLiteral("showMainWindowOnStartup")).toBool())
            show();
    }
};

// A web page the desktop could not show: the box says which, so it can be opened by hand.
void showPageNotOpened(const QUrl &url)
{
    toolkit::MessageBoxRequest box;
    box.icon = toolkit::MessageBoxIcon::Caution;
    box.message = AppServices::kPageNotOpenedMessage;
    box.explanation = AppServices::kPageNotOpenedExplanation.arg(url.toString());
    toolkit::MessageBoxService::instance().show(box);
}

} // namespace

struct AppServices::StandIns {
    std::unique_ptr<StandInMainWindow> mainWindow; // created on first use
};

AppServices::AppServices()
    : m_standIns(std::make_shared<StandIns>())
{
    const std::shared_ptr<StandIns> standIns = m_standIns;

    initFileTypes = [] {};
    // Until the main window can open clips, a document handed over is noted in the log, so it
    // is not dropped without a trace.
    openDocument = [](const toolkit::FolderItem &item) {
        errorLog::Log(errorLog::kLevelMessage, QStringLiteral("Document handed to Quillbox: ") + item.nativePath());
    };

    cocoaInitialize = [] {};
    sparkleInitialize = [] {};
    sparkleCheck = [] {};
    sparkleCheckInBackGround = [] {};
    getUserDefault = [](const QString &, const QString &, QVariant &) { return false; };
    handleAppleEvent = [](toolkit::AppleEvent &, const QString &, const QString &) { return false; };
    stopFolderWatching = [] {};
    openURL = [](const QUrl &url) {
        if (!platform::Workspace::instance().openUrl(url, [url] { showPageNotOpened(url); }))
            showPageNotOpened(url);
    };

    setClipSavedHandler = [](std::function<void(bool, const QString &)>) {};
    setClipTextSavedHandler = [](std::function<void()>) {};
    // The recorder's start reaches the main window, which creates it.
    runHistoryController = [] {
        if (auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance()); app && app->services().mainWindow)
            app->services().mainWindow();
    };

    countUnread = [] { return qint64(0); };
    markAsUnreadAll = [] {};

    dockInitialize = [] {};
    dockSetWithValue = [](qint64) {};

    mainWindow = [standIns]() -> QWidget * {
        if (!standIns->mainWindow)
            standIns->mainWindow = std::make_unique<StandInMainWindow>();
        return standIns->mainWindow.get();
    };
    restoreMainWindowPosition = [standIns] {
        if (standIns->mainWindow)
            Prefs::RestoreWindowPositionPrefs(standIns->mainWindow.get(), QStringLiteral("MainWindow"), false);
    };
    setMainWindowVisibleOnActivate = [](bool) {};
    updateHistoryBadges = [](bool) {
        if (auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance()))
            app->updateDock();
    };
    newApplicationDelegate = [] { return std::make_shared<ApplicationDelegate>(); };

    vexIniProperties = [] {};
    vexInitialiseCache = [] {};
    vexInitWorkSpace = [] {};
    // The companion plug-in's reports travel on the session bus: without it there is nothing to
    // listen to.
    listenForQuillboxHelper = [] { return QDBusConnection::sessionBus().isConnected(); };
    activateAllFileMakers = [] {};

    newStatusMenu = [] { return std::shared_ptr<StatusMenu>(); };
    showPalette = [] {};
    closePalette = [] {};
    showDebugWindow = [] {};
    showOccurrenceSelector = [] {}; // no occurrence selector yet
    hideOccurrenceSelector = [] {};
    occurrenceSelectorShown = [] { return false; };
    showObjectViewer = [] {};
    showPreferencesWindow = [] {};
    updateHistoryCheckbox = [] {}; // no preferences window yet
}
