// AppServices: what the application object asks of the subsystems that are built above it (the
// clip files, the recorder, the stores, the system services, the FileMaker model, the UI
// library's Dock badge, the main window, the status-bar menu, the palette and the preferences
// window).
//
// The application shell is the lowest layer of the program, yet its start-up sequence starts all
// of those. So it owns this interface, and the entry point (main.cpp) fills each entry with the
// real operation of its subsystem. A default-constructed AppServices holds a stand-in in every
// entry that does the least the application needs, so the start-up order is real before every
// subsystem exists; tests replace entries with recording doubles.
//
// Every entry runs on the main thread. An exception from an entry passes to the caller (the
// start-up sequence, a menu handler), and from there to the unhandled-exception path.
#pragma once

#include "platform/ApplicationEvents.h"
#include "toolkit/AppleEvent.h"
#include "toolkit/FolderItem.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

struct AppServices {
    // The status-bar menu (status item and its menus), as the application holds it.
    class StatusMenu {
    public:
        virtual ~StatusMenu() = default;
        // Creates the status item and its menus.
        virtual void BuildMenu() = 0;
    };
    // The object that answers the desktop's application-level requests (the Dock menu).
    class ApplicationDelegate {
    public:
        virtual ~ApplicationDelegate() = default;
    };

    AppServices(); // every entry holds its stand-in

    // -- clip model and clip files
    std::function<void()> initFileTypes; // registers the clip file types
    // A file opened from the file manager: opened (or converted) into the main window.
    std::function<void(const toolkit::FolderItem &)> openDocument;

    // -- system services and scripting
    std::function<void()> cocoaInitialize;          // the helper environment and its hourly timer
    std::function<void()> sparkleInitialize;        // prepares the updater
    std::function<void()> sparkleCheck;             // the user-initiated update check
    std::function<void()> sparkleCheckInBackGround; // the background update check
    // Reads a user default: key, type name ("Boolean", "String", ...), value out; false when it
    // could not be read.
    std::function<bool(const QString &key, const QString &type, QVariant &value)> getUserDefault;
    // Hands a scripting request to the scripting interface; true when handled.
    std::function<bool(toolkit::AppleEvent &event, const QString &eventClass, const QString &eventID)> handleAppleEvent;
    std::function<void()> stopFolderWatching; // stops every folder watcher
    // In the default web browser; when no browser takes it, a box says so and names the page.
    std::function<void(const QUrl &)> openURL;
    static inline const QString kPageNotOpenedMessage = QStringLiteral("The web page could not be opened.");
    // "%1": the page's address.
    static inline const QString kPageNotOpenedExplanation =
        QStringLiteral("No web browser could be started to show it. The page is at %1");

    // -- clipboard recorder
    std::function<void(std::function<void(bool saved, const QString &flavor)>)> setClipSavedHandler;
    // Hears when recorded clips' plain-text forms were stored, after their analysis.
    std::function<void(std::function<void()>)> setClipTextSavedHandler;
    std::function<void()> runHistoryController; // starts the recorder (reaches the main window)

    // -- history store
    std::function<qint64()> countUnread;  // unread clips in the whole history
    std::function<void()> markAsUnreadAll; // marks every history clip as read

    // -- Dock badge
    std::function<void()> dockInitialize;
    std::function<void(qint64)> dockSetWithValue;

    // -- main window
    std::function<QWidget *()> mainWindow; // the single main window, created on first use
    std::function<void()> restoreMainWindowPosition;
    std::function<void(bool)> setMainWindowVisibleOnActivate;
    // Refreshes the unread marks and badges, then the Dock (the application's updateDock).
    std::function<void(bool)> updateHistoryBadges;
    std::function<std::shared_ptr<ApplicationDelegate>()> newApplicationDelegate;

    // -- FileMaker tracking and automation
    std::function<void()> vexIniProperties;  // tracked processes and the accessibility timer
    std::function<void()> vexInitialiseCache; // the in-memory table and field cache
    std::function<void()> vexInitWorkSpace;   // observes application activation and termination
    // Installs the listener for the companion plug-in's reports; false when it cannot.
    std::function<bool()> listenForQuillboxHelper;
    std::function<void()> activateAllFileMakers;

    // -- status-bar menu, palette, preferences window
    std::function<std::shared_ptr<StatusMenu>()> newStatusMenu;
    std::function<void()> showPalette;
    std::function<void()> closePalette;    // closes the palette window when it is open
    std::function<void()> showDebugWindow; // the FileMaker model debug window, made on first use
    // The occurrence selector, taken through its accessor (made when none exists), shown or
    // hidden (the debug window's Show and Hide buttons).
    std::function<void()> showOccurrenceSelector;
    std::function<void()> hideOccurrenceSelector;
    std::function<bool()> occurrenceSelectorShown; // whether one exists and is visible
    // The live-object viewer (the Debug menu's "Show Debug Window"), made when none is open.
    std::function<void()> showObjectViewer;
    std::function<void()> showPreferencesWindow;
    // When the preferences window is open: its recording checkbox follows the recorder's state.
    std::function<void()> updateHistoryCheckbox;

    // -- documents and scripting requests from the desktop; none: nothing arrives
    std::shared_ptr<platform::ApplicationEvents> applicationEvents;

private:
    struct StandIns;
    std::shared_ptr<StandIns> m_standIns; // what the stand-ins keep (the stand-in main window)
};
