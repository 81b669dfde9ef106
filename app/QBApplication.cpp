#include "app/QBApplication.h"

#include "app/AboutWindow.h"
#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "platform/ProgramIdentity.h"
#include "strings/LocStrings.h"
#include "toolkit/Runtime.h"
#include "toolkit/RuntimeException.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {

bool prefBool(const char *key)
{
    return Prefs::GetPref(QLatin1String(key)).toBool();
}

} // namespace

QBApplication::QBApplication(AppServices services)
    : m_services(std::move(services))
{
}

QBApplication::~QBApplication()
{
    // The About window is a top-level window of this application: it goes with it.
    DiscardAboutWindow();
}

void QBApplication::Init()
{
    setApplicationIdentifier(platform::ProgramIdentity::kIdentifier);
    setApplicationName(QStringLiteral("Quillbox 6"));
    previousApplicationName = QStringLiteral("Quillbox 5");
    brandName = QStringLiteral("Orvenna");
    OSMinMajorVersion = 10;
    OSMinMinorVersion = 8;
    defaultPrefs = std::make_shared<QBDefaultPrefs>();
}

void QBApplication::Open()
{
    AppServices &s = m_services;
    // 1, 2: the helper environment and the updater.
    s.cocoaInitialize();
    s.sparkleInitialize();
    // 3: the background update check the user asked for.
    QVariant checkAtStartup;
    if (s.getUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), checkAtStartup)
        && checkAtStartup.toBool())
        s.sparkleCheckInBackGround();
    // 4: the history recorder, reporting to handleClipSaved.
    s.setClipSavedHandler([this](bool saved, const QString &flavor) { handleClipSaved(saved, flavor); });
    // A recorded clip's list line and tooltip come with its plain-text form, after its analysis.
    s.setClipTextSavedHandler([this] { m_services.updateHistoryBadges(false); });
    s.runHistoryController();
    // 5: the Dock badge.
    s.dockInitialize();
    updateDock();
    // 6, 7, 8: the Help item, the status-bar menu, the Dock-menu delegate.
    loadHelpMenu();
    initStatusMenu();
    applicationDelegate = s.newApplicationDelegate();
    // 9: FileMaker tracking.
    s.vexIniProperties();
    s.vexInitialiseCache();
    s.vexInitWorkSpace();
    // 10: the companion plug-in's reports.
    if (!s.listenForQuillboxHelper()) {
        ShowMessageBox(kUnableToListenMessage);
        Quit(0);
    }
    // 11: the FileMaker palette (the key has no default: absent reads as false).
    if (prefBool("ShowPalletPref"))
        s.showPalette();
    // 12: every running FileMaker once, then Quillbox again.
    s.activateAllFileMakers();
}

void QBApplication::Close()
{
    if (Prefs::prefsInitialized() && prefBool("recordSetUnreadOnClose"))
        m_services.markAsUnreadAll();
    m_services.stopFolderWatching();
}

void QBApplication::Event_Activate()
{
    refreshMenuItems();
}

void QBApplication::Event_EnableMenuItems()
{
    for (toolkit::MenuItem *item : {WindowCheckForUpdates(), WindowAboutMenuItem(), WindowProvideQuillboxFeedback()}) {
        if (item)
            item->setEnabled(true);
    }
    if (toolkit::MenuItem *help = HelpMenu()) {
        if (toolkit::MenuItem *helpHTML = help->child(QStringLiteral("HelpHTML")))
            helpHTML->setEnabled(true);
    }
}

bool QBApplication::Event_HandleAppleEvent(toolkit::AppleEvent &event, const QString &eventClass,
                                           const QString &eventID)
{
    return m_services.handleAppleEvent(event, eventClass, eventID);
}

void QBApplication::Event_OpenDocument(const toolkit::FolderItem &item)
{
    m_services.openDocument(item);
}

bool QBApplication::_FilePreferences_Action()
{
    m_services.showPreferencesWindow();
    return true;
}

bool QBApplication::_HelpHTML_Action()
{
    m_services.openURL(QUrl(locQBApp::kHelpURL.text()));
    return true;
}

bool QBApplication::_WindowAboutMenuItem_Action()
{
    class AboutWindow &about = AboutWindow();
    about.show();
    about.raise();
    about.activateWindow();
    return true;
}

bool QBApplication::_WindowCheckForUpdates_Action()
{
    m_services.sparkleCheck();
    return true;
}

bool QBApplication::_WindowProvideQuillboxFeedback_Action()
{
    m_services.openURL(QUrl(locQBApp::kFeedbackURL.text()));
    return true;
}

bool QBApplication::_WindowShowMain_Action()
{
    QWidget *window = m_services.mainWindow();
    // A minimised window is visible to Qt but not to the user: the command brings it back.
    if (window && window->isVisible() && !window->isMinimized()) {
        window->hide();
        m_services.setMainWindowVisibleOnActivate(false);
    } else {
        ShowMainWindow();
    }
    return true;
}

void QBApplication::initStatusMenu()
{
    statusMenu = m_services.newStatusMenu();
    if (statusMenu)
        statusMenu->BuildMenu();
}

void QBApplication::ShowMainWindow()
{
    QWidget *window = m_services.mainWindow();
    if (!window)
        throw toolkit::NilObjectException(QStringLiteral("There is no main window."));
    m_services.restoreMainWindowPosition();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    // Hiding the window took it out of the active state, but a window shown again soon after
    // (within the platform's pause before it lets a lost focus go) still holds the platform's
    // focus: no activation comes then, and the window the window manager shows active would
    // take no keys until a click. It is the active window again.
    if (QWindow *handle = window->windowHandle(); handle && QGuiApplication::focusWindow() == handle
        && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    m_services.setMainWindowVisibleOnActivate(true);
    window->update(0, 0, window->width(), window->height());
}

void QBApplication::updateDock()
{
    if (prefBool("recordDock"))
        m_services.dockSetWithValue(m_services.countUnread());
    else
        m_services.dockSetWithValue(0);
}

void QBApplication::handleClipSaved(bool saved, const QString &flavor)
{
    m_services.updateHistoryBadges(false);
    // A copy: the status-bar menu's handler clears the property as it runs.
    if (const auto done = copyToQuillboxDoneHandler)
        done(saved, flavor);
}

void QBApplication::loadHelpMenu()
{
    toolkit::MenuItem *bar = menuBar();
    toolkit::MenuItem *help = bar ? bar->child(QStringLiteral("HelpMenu")) : nullptr;
    if (!help)
        throw toolkit::NilObjectException(QStringLiteral("The menu bar has no Help menu."));
    auto *item = new toolkit::MenuItem;
    item->setText(locMenu::KHelpHTML.text());
    item->setName(QStringLiteral("HelpHTML"));
    item->setShortcut(QStringLiteral("?"));
    help->append(item);
}

void QBApplication::EnableDebugMenu()
{
    toolkit::MenuItem *bar = menuBar();
    if (!bar)
        throw toolkit::NilObjectException(QStringLiteral("The application has no menu bar."));
    if (bar->child(QStringLiteral("DebugMenu")))
        return;
    auto *menu = new toolkit::MenuItem;
    menu->setName(QStringLiteral("DebugMenu"));
    menu->setText(QStringLiteral("Debug"));
    menu->setAutoEnable(true);
    menu->setVisible(true);
    auto *item = new toolkit::MenuItem;
    item->setName(QStringLiteral("DebugShowDebugWindow"));
    item->setText(QStringLiteral("Show Debug Window"));
    item->setAutoEnable(true);
    item->setVisible(true);
    menu->append(item);
    bar->append(menu);
    addMenuHandler(QStringLiteral("DebugShowDebugWindow"), [this] { return _DebugShowDebugWindow_Action(); });
    toolkit::Runtime::beginListening();
}

bool QBApplication::_DebugShowDebugWindow_Action()
{
    m_services.showObjectViewer();
    return true;
}
