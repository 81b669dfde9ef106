// The panes of the preferences window (PrefsWindow), each a container of fixed controls placed
// in points from its top-left corner. Every change is written into the preferences store as it
// is made (the store saves the changed keys at quit); there is no Apply or Cancel.
//
//   prefGeneralPane   501 x 296  main window at start-up and on switching away
//   prefHistoryPane   448 x 300  recording, the unread badge, marking read at quit, reset
//   prefEditorPane    649 x 317  line numbers, invisible characters, font, size, external editor
//   prefGrowl         450 x 350  one check box per notification, in three groups
//   prefUpdatesPane   528 x 247  the update check at start-up, "Check now", the last check
//   prefAdvancedPane  546 x 350  always convert, resets, the clips folder
//
// A pane reads its settings when it opens (with the window), and the check boxes the program
// sets are guarded: the General and History panes read the window's noAction, the Editor pane
// its own opening flag. Settings that take effect elsewhere reach only what exists: the panes
// never create the main window. Main thread only.
#pragma once

#include "platform/SoftwareUpdater.h"
#include "toolkit/ContainerControl.h"
#include "toolkit/Canvas.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

class PrefsWindow;

namespace toolkit {
class CheckBox;
class GroupBox;
class PushButton;
class Label;
class Listbox;
} // namespace toolkit

namespace prefspanes {
template <class Base>
class ActionControl;
using CheckBox = ActionControl<toolkit::CheckBox>;
using PushButton = ActionControl<toolkit::PushButton>;
class PopupMenu;
} // namespace prefspanes

class prefGeneralPane : public toolkit::ContainerControl {
public:
    prefGeneralPane(PrefsWindow *window, QWidget *parent);
    prefspanes::CheckBox *CheckBox_showMainWindowOnStartup = nullptr;
    prefspanes::CheckBox *CheckBox_hideMainWindowOnSwitch = nullptr;

protected:
    void Event_Open() override;

private:
    QPointer<PrefsWindow> m_window;
};

class prefHistoryPane : public toolkit::ContainerControl {
public:
    prefHistoryPane(PrefsWindow *window, QWidget *parent);
    prefspanes::PushButton *Button_ResetHistory = nullptr;
    toolkit::GroupBox *GroupBox1 = nullptr;
    prefspanes::CheckBox *CheckBox_ToggleHistory = nullptr;
    prefspanes::CheckBox *CheckBox_ShowBadges = nullptr;
    prefspanes::CheckBox *CheckBox_Unread = nullptr;

    // Asks first; on "Reset" empties the history and reloads the main window's history list
    // (when there is a main window). A failure is reported and changes nothing.
    void Button_ResetHistory_Action();

protected:
    void Event_Open() override;

private:
    QPointer<PrefsWindow> m_window;
};

// The external editor's icon, 64 x 64 at the top-left corner.
class EditorIconCanvas : public toolkit::Canvas {
public:
    using Canvas::Canvas;

protected:
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;
};

class prefEditorPane : public toolkit::ContainerControl {
public:
    explicit prefEditorPane(QWidget *parent);

    // True while the program sets the check boxes: their Action then does nothing.
    bool opening = false;

    toolkit::GroupBox *GroupBox1 = nullptr;
    EditorIconCanvas *Canvas_XternalEditor = nullptr;
    toolkit::Label *StaticText1 = nullptr;
    toolkit::Label *StaticText_XternalEditor = nullptr;
    prefspanes::PushButton *PushButton_ChooseEditor = nullptr;
    toolkit::GroupBox *GroupBox2 = nullptr;
    prefspanes::CheckBox *CheckBox_ShowLineNumbers = nullptr;
    prefspanes::CheckBox *CheckBox_ShowInvisibleChars = nullptr;
    prefspanes::PopupMenu *Popup_Size = nullptr;
    prefspanes::PopupMenu *Popup_Font = nullptr;
    toolkit::Label *FontLabel = nullptr;

    static const QList<int> &fontSizes(); // 9 .. 18, 24, 32, 64, 72

    // The display name of the editor at the stored path: the desktop's default application for
    // the stored default, an application's own name for a desktop entry, else the file's name;
    // empty when the path names nothing.
    [[nodiscard]] static QString editorDisplayName(const QString &path);
    // Sets both check boxes from the preferences without applying anything.
    void setBoxesFromPrefs();

protected:
    void Event_Open() override;

private:
    void chooseEditor();
    void applyCheckBox(bool lineNumbers);
    void applySize();
    void applyFont();
};

class prefGrowl : public toolkit::ContainerControl {
public:
    explicit prefGrowl(QWidget *parent);

    toolkit::Listbox *GrowlSettings = nullptr;
    QStringList PrefsFolders;
    QStringList PrefsFolderLabels;
    QHash<QString, QStringList> PrefsDictionary;
    QHash<QString, QString> PrefsLabelsDictionary;

    void InitPrefs();
    void PrefChanged(int row);
    void GrowlSettings_Open();
    void GrowlSettings_ExpandRow(int row);
    void GrowlSettings_Change();

protected:
    void Event_Open() override;
};

class prefUpdatesPane : public toolkit::ContainerControl {
public:
    explicit prefUpdatesPane(QWidget *parent);
    ~prefUpdatesPane() override;

    prefspanes::CheckBox *Checkbox_CheckAtStartup = nullptr;
    prefspanes::PushButton *Button_CheckForUpdates = nullptr;
    toolkit::Label *StaticText_LastCheck = nullptr;
    toolkit::Label *StaticText1 = nullptr;

    void Button_CheckForUpdates_Action();
    // The updater's completion: refreshes the last-check label of the pane that registered it,
    // when that pane still exists; otherwise nothing.
    void WhenFinishedLoadingAppCast(const platform::Appcast &appcast);
    void showLastCheck();

protected:
    void Event_Open() override;
};

class prefAdvancedPane : public toolkit::ContainerControl {
public:
    explicit prefAdvancedPane(QWidget *parent);

    prefspanes::CheckBox *AlwaysConvert = nullptr;
    prefspanes::PushButton *Button_ResetWindowPrefs = nullptr;
    prefspanes::PushButton *Button_ResetPrefs = nullptr;
    toolkit::GroupBox *GroupBox1 = nullptr;
    toolkit::Label *clipsPathText = nullptr;
    prefspanes::PushButton *ChangeClipPathButton = nullptr;

    void ChangeClipPathButton_Action();

protected:
    void Event_Open() override;
};
