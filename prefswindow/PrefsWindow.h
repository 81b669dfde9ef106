// PrefsWindow: the preferences window. A toolbar of seven toggle buttons that form one
// selection chooses which of the seven panes is shown; the window takes the shown pane's size
// (its content area, left and top staying where they are) and is not resizable by the user.
//
//   index  button     caption          pane          size
//   0      General    "General"        generalPane   501 x 296
//   1      History    "History"        historyPane   448 x 300
//   2      Editor     "Editor"         editorPane    649 x 317
//   3      Colors     "Colors"         colorsPane    568 x 456
//   4      Growl      "Notifications"  growlPane     450 x 350
//   5      Updates    "Updates"        updatesPane   528 x 247
//   6      Advanced   "Advanced"       advancedPane  546 x 350
//
// There is at most one window (instance() makes it, hidden, already on its pane; existing()
// makes none). Opening restores the frame kept under "prefsWindow" and shows the pane whose
// index "prefs_lastPane" holds (General for anything outside 0..6); every switch stores the
// index. Closing (the close button or Ctrl+W) keeps the frame and ends the window.
//
// UpdateEditorPane and UpdateHistoryCheckbox refresh check boxes after code elsewhere changed
// their settings; callers reach them through existing() only. Main thread only.
#pragma once

#include "toolkit/Window.h"

#include <QList>

class QActionGroup;
class QToolBar;
class prefAdvancedPane;
class prefColorsPane;
class prefEditorPane;
class prefGeneralPane;
class prefGrowl;
class prefHistoryPane;
class prefUpdatesPane;
struct AppServices;

class PrefsWindow : public toolkit::Window {
public:
    PrefsWindow();
    ~PrefsWindow() override;

    // The one window: the existing one, or a new one (hidden, opened, on its restored pane).
    static PrefsWindow &instance();
    [[nodiscard]] static PrefsWindow *existing();
    // Shows the window (making it first when there is none) and brings it to the front.
    static void showWindow();

    // Plugs the window into the application's menu command, the toolbar's history button and the
    // clip viewer's View menu (line numbers, invisible characters).
    static void install(AppServices &services);

    // True only while UpdateHistoryCheckbox sets the recording check box.
    bool noAction = false;

    [[nodiscard]] QToolBar *windowToolbar() const { return m_toolbar; }
    [[nodiscard]] prefGeneralPane *generalPane() const { return m_general; }
    [[nodiscard]] prefUpdatesPane *updatesPane() const { return m_updates; }
    [[nodiscard]] prefHistoryPane *historyPane() const { return m_history; }
    [[nodiscard]] prefEditorPane *editorPane() const { return m_editor; }
    [[nodiscard]] prefColorsPane *colorsPane() const { return m_colors; }
    [[nodiscard]] prefAdvancedPane *advancedPane() const { return m_advanced; }
    [[nodiscard]] prefGrowl *growlPane() const { return m_growl; }

    // The pane at a toolbar index (0..6), and the index of a pane (-1 for none of them).
    [[nodiscard]] QWidget *pane(int index) const;
    [[nodiscard]] int paneIndex(const QWidget *pane) const;
    // The pane shown (null before the window opened).
    [[nodiscard]] QWidget *currentPane() const;
    // The pushed toolbar button's index (-1 for none).
    [[nodiscard]] int pushedButton() const;

    void SwitchPane(QWidget *pane);
    // The toolbar's click: by the button's name, without regard to case; an unknown name does
    // nothing.
    void windowToolbar_Action(const QString &buttonName);
    void UpdateEditorPane();
    void UpdateHistoryCheckbox();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void RestorePane();

    QToolBar *m_toolbar = nullptr;
    QActionGroup *m_buttons = nullptr;
    prefGeneralPane *m_general = nullptr;
    prefUpdatesPane *m_updates = nullptr;
    prefHistoryPane *m_history = nullptr;
    prefEditorPane *m_editor = nullptr;
    prefColorsPane *m_colors = nullptr;
    prefAdvancedPane *m_advanced = nullptr;
    prefGrowl *m_growl = nullptr;
};
