// QBApplication: Quillbox's application class. It gives the application its identity and
// default preferences (Init), starts every long-lived service in a fixed order (Open), stops what
// must be stopped at quit (Close), answers the application-level menu commands and events
// (activation, scripting requests, documents from the file manager), and keeps the status-bar
// menu, the Dock-menu delegate and the hook through which the status-bar menu learns that a clip
// was recorded.
//
// The services it starts belong to subsystems built above this one; it reaches them through
// AppServices (see there), which the entry point fills.
//
// Start-up (Open), in this order; an exception in a step stops the sequence and reaches the
// unhandled-exception path:
//   1 cocoaInitialize  2 sparkleInitialize  3 user default "SUCheckAtStartup" -> background check
//   4 clip-saved handler, then the recorder  5 Dock badge object, then updateDock
//   6 loadHelpMenu  7 initStatusMenu  8 the application delegate
//   9 FileMaker tracking (processes, cache, workspace)
//  10 the companion plug-in listener ("Unable to listen to quillbox helper" and quit on failure)
//  11 the palette when "ShowPalletPref"  12 activate every running FileMaker
// Quit (Close): mark every history clip read when "recordSetUnreadOnClose" (and the store
// exists), then stop folder watching.
//
// ZRApplication's events Init, Open and Close are handled by overriding them.
#pragma once

#include "app/AppServices.h"
#include "app/ZRApplication.h"

#include <functional>
#include <memory>

class QBApplication : public ZRApplication {
public:
    explicit QBApplication(AppServices services = AppServices());
    ~QBApplication() override;

    [[nodiscard]] AppServices &services() { return m_services; }

    // -- properties
    std::shared_ptr<AppServices::ApplicationDelegate> applicationDelegate; // from Open until quit
    // Set by the status-bar menu before it asks FileMaker to copy something to record.
    std::function<void(bool saved, const QString &flavor)> copyToQuillboxDoneHandler;
    std::shared_ptr<AppServices::StatusMenu> statusMenu; // from Open until quit

    // -- menu handlers (each answers true: the choice is dealt with)
    bool _FilePreferences_Action();
    bool _HelpHTML_Action();
    bool _WindowAboutMenuItem_Action();
    bool _WindowCheckForUpdates_Action();
    bool _WindowProvideQuillboxFeedback_Action();
    bool _WindowShowMain_Action();
    bool _DebugShowDebugWindow_Action(); // the live-object viewer


    // -- operations
    void initStatusMenu();
    // Restores the main window's frame, shows it in front, marks it visible on activation, and
    // redraws it.
    void ShowMainWindow();
    // The Dock badge: the number of unread history clips when "recordDock", else none.
    void updateDock();
    // The recorder's report after each attempt to save a pasteboard change.
    void handleClipSaved(bool saved, const QString &flavor);
    // Appends "Quillbox 6 Help" (Command-?) to the Help menu; a menu bar without one fails with
    // toolkit::NilObjectException.
    void loadHelpMenu();
    // Puts the Debug menu with "Show Debug Window" (the live-object viewer) on the menu bar,
    // binds its handler, and has the table of live objects listen for the rest of the run, so
    // the viewer lists every object made from then on. Nothing in the program calls it; a
    // developer's build does. Calling it again changes nothing.
    void EnableDebugMenu();

    // The message shown when the companion plug-in listener cannot be installed.
    static inline const QString kUnableToListenMessage = QStringLiteral("Unable to listen to quillbox helper");

protected:
    void Init() override;
    void Open() override;
    void Close() override;
    void Event_Activate() override;
    void Event_EnableMenuItems() override;
    bool Event_HandleAppleEvent(toolkit::AppleEvent &event, const QString &eventClass, const QString &eventID) override;
    void Event_OpenDocument(const toolkit::FolderItem &item) override;

private:
    AppServices m_services;
};
