// The General, History and Advanced panes.
#include "prefswindow/PrefsPanes.h"

#include "app/Prefs.h"
#include "app/QBApplication.h"
#include "app/qbClipsFolder.h"
#include "clipboard/HistoryController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowPanes.h"
#include "mainwindow/QBClipListBox.h"
#include "mainwindow/QBClipListController.h"
#include "prefswindow/PaneControls.h"
#include "prefswindow/PrefsWindow.h"
#include "stores/QBHistory.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"
#include "toolkit/DialogService.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/MessageBoxService.h"

namespace {

bool prefBool(const QString &key)
{
    return Prefs::GetPref(key).toBool();
}

// A check box of a pane that stores its state under key, unless the window's noAction is set
// (window null: always).
prefspanes::CheckBox *prefCheckBox(QWidget *pane, const QString &name, const QString &caption, const QString &key,
                                   const QPointer<PrefsWindow> &window = {}, bool guarded = false)
{
    // The key and the window are copied into the Action, so they outlive this call. The box holds
    // its own Action, so the plain box pointer is good for as long as the Action can run, and the
    // QPointer turns null once the window is destroyed.
    auto *box = new prefspanes::CheckBox(pane, name, caption);
    box->Action = [box, key, window, guarded] {
        // Passing a window is not enough to guard a box: guarded must be true as well. With the
        // defaults, as for recordSetUnreadOnClose, a change is stored whatever noAction says.
        if (guarded && window && window->noAction)
            return;
        Prefs::SetPref(key, box->Value());
    };
    return box;
}

// Brings a box in line with the store when its pane opens. Should setting the value run the box's
// Action, that writes back the state just read, so loading does not alter a setting.
void setFromPref(prefspanes::CheckBox *box, const QString &key)
{
    box->setValue(prefBool(key));
}

} // namespace

// -- General ---------------------------------------------------------------------------------------

prefGeneralPane::prefGeneralPane(PrefsWindow *window, QWidget *parent)
    : toolkit::ContainerControl(parent), m_window(window)
{
    // The same size stands in kPanes in PrefsWindow.cpp, and the window applies that one over
    // this, so the two must be changed together.
    resize(501, 296);
    CheckBox_showMainWindowOnStartup =
        prefCheckBox(this, QStringLiteral("CheckBox_showMainWindowOnStartup"), locPref::kShowMainWindowOnStartup.text(),
                     QStringLiteral("showMainWindowOnStartup"), m_window, true);
    CheckBox_showMainWindowOnStartup->setBounds(20, 20, 461, 20);
    // The control's name ends in "Switch" but the preference key in "SwitchAway". The key must be
    // spelled the same here and in Event_Open, or the box would load one setting and store
    // another.
    CheckBox_hideMainWindowOnSwitch =
        prefCheckBox(this, QStringLiteral("CheckBox_hideMainWindowOnSwitch"), locPref::kHideMainWindowOnSwitchAway.text(),
                     QStringLiteral("hideMainWindowOnSwitchAway"), m_window, true);
    CheckBox_hideMainWindowOnSwitch->setBounds(20, 52, 461, 20);
}

// Runs at opening rather than in the constructor, so the boxes show what the store holds at that
// moment.
void prefGeneralPane::Event_Open()
{
    setFromPref(CheckBox_showMainWindowOnStartup, QStringLiteral("showMainWindowOnStartup"));
    setFromPref(CheckBox_hideMainWindowOnSwitch, QStringLiteral("hideMainWindowOnSwitchAway"));
}

// -- History ---------------------------------------------------------------------------------------

prefHistoryPane::prefHistoryPane(PrefsWindow *window, QWidget *parent)
    : toolkit::ContainerControl(parent), m_window(window)
{
    resize(448, 300);
    Button_ResetHistory = new prefspanes::PushButton(this, QStringLiteral("Button_ResetHistory"),
                                                     locPref::kHistoryResetCaptureHistory.text());
    Button_ResetHistory->setBounds(129, 260, 168, 20);
    Button_ResetHistory->Action = [this] { Button_ResetHistory_Action(); };
    // The group box is a sibling of the check boxes, not their parent, so their positions count
    // from the pane's corner. It is made before them because Qt stacks later siblings on top; made
    // last, it would lie over them.
    GroupBox1 = new toolkit::GroupBox(this);
    GroupBox1->setName(QStringLiteral("GroupBox1"));
    GroupBox1->setBounds(20, 14, 408, 156);

    // Not made with prefCheckBox, because its state is HistoryController's and not a preference
    // the box writes itself.
    CheckBox_ToggleHistory = new prefspanes::CheckBox(this, QStringLiteral("CheckBox_ToggleHistory"),
                                                      locPref::kCheckboxLabel_RecordClipHistory.text());
    CheckBox_ToggleHistory->setBounds(39, 27, 370, 20);
    CheckBox_ToggleHistory->Action = [this] {
        // The Action flips recording instead of setting it to the box's value. Without this test,
        // a box set by the program could switch recording over when it was only meant to show the
        // state.
        if (m_window && m_window->noAction)
            return;
        HistoryController::toggleHistory();
    };
    CheckBox_ShowBadges = prefCheckBox(this, QStringLiteral("CheckBox_ShowBadges"),
                                       locPref::kCheckboxLabel_ShowRecordedInDockIcon.text(), QStringLiteral("recordDock"));
    CheckBox_ShowBadges->setBounds(39, 59, 370, 20);
    // This replaces the Action that prefCheckBox installed, so it has to store the preference
    // itself. The store comes first, so that updateDock already finds the new value.
    CheckBox_ShowBadges->Action = [this] {
        Prefs::SetPref(QStringLiteral("recordDock"), CheckBox_ShowBadges->Value());
        if (auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance()))
            app->updateDock();
    };
    CheckBox_Unread = prefCheckBox(this, QStringLiteral("CheckBox_Unread"), locPref::kCheckboxLabel_ResetUnread.text(),
                                   QStringLiteral("recordSetUnreadOnClose"));
    CheckBox_Unread->setBounds(39, 91, 370, 20);
}

void prefHistoryPane::Event_Open()
{
    // The recording box is set through the window because UpdateHistoryCheckbox raises noAction
    // around the change. With the window gone the box keeps its state.
    if (m_window)
        m_window->UpdateHistoryCheckbox();
    setFromPref(CheckBox_ShowBadges, QStringLiteral("recordDock"));
    setFromPref(CheckBox_Unread, QStringLiteral("recordSetUnreadOnClose"));
}

void prefHistoryPane::Button_ResetHistory_Action()
{
    toolkit::MessageBoxRequest question;
    question.icon = toolkit::MessageBoxIcon::Caution;
    question.message = QStringLiteral("Reset the capture history?");
    question.explanation = QStringLiteral("Every clip in the history is deleted. This cannot be undone.");
    question.actionButton = locPref::kButtonLabel_Reset.text();
    question.cancelButton = locPref::kButtonLabel_Cancel.text();
    question.destructive = true; // Return keeps the history
    // Anything but the action button, so also a dismissed question, leaves the history untouched.
    if (toolkit::MessageBoxService::instance().show(question) != toolkit::MessageBoxAnswer::Action)
        return;

    if (!QBHistory::ResetCaptureHistory()) {
        toolkit::MessageBoxRequest failure;
        failure.icon = toolkit::MessageBoxIcon::Stop;
        failure.message = QStringLiteral("The capture history could not be reset.");
        failure.explanation = QStringLiteral("The history database could not be changed; no clip was deleted.");
        toolkit::MessageBoxService::instance().show(failure);
        // Leaving here skips the list reload and the dock update below, since the history they
        // show has not changed.
        return;
    }
    // The history list shows the now empty history; a main window that does not exist has no
    // list to refresh and is not made for it.
    if (MainWindow *window = MainWindow::existing()) {
        // The controller and its list box are each tested before use, so a main window that lacks
        // one of them is passed over and the dock is still updated.
        if (QBClipListController *controller = window->theQBClipListController(); controller && controller->HistoryListBox) {
            if (QBClipListBox *list = controller->HistoryListBox->list())
                list->loadList();
        }
    }
    // The dock can show recorded clips, so it is refreshed after a successful reset too. The cast
    // gives null when the running application is not a QBApplication, and the step is then
    // skipped.
    if (auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance()))
        app->updateDock();
}

// -- Advanced --------------------------------------------------------------------------------------

prefAdvancedPane::prefAdvancedPane(QWidget *parent) : toolkit::ContainerControl(parent)
{
    resize(546, 350);
    GroupBox1 = new toolkit::GroupBox(this, locPref::kPathToClipsFolderLabel.text());
    GroupBox1->setName(QStringLiteral("GroupBox1"));
    GroupBox1->setBounds(20, 235, 506, 95);
    ChangeClipPathButton = new prefspanes::PushButton(this, QStringLiteral("ChangeClipPathButton"),
                                                      locPref::kChangeClipsFolderButtonCaption.text());
    ChangeClipPathButton->setBounds(396, 278, 112, 20);
    ChangeClipPathButton->Action = [this] { ChangeClipPathButton_Action(); };
    clipsPathText = new toolkit::Label(this);
    clipsPathText->setName(QStringLiteral("clipsPathText"));
    clipsPathText->setBounds(45, 267, 323, 44);
    clipsPathText->setWordWrap(true);
    clipsPathText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Builds a button that asks before it calls reset. The two reset buttons differ in their texts
    // and in the function they run, which is a plain function pointer and so needs no object to
    // stay alive.
    const auto resetButton = [this](const QString &name, const QString &caption, const QString &message,
                                    const QString &explanation, void (*reset)()) {
        auto *button = new prefspanes::PushButton(this, name, caption);
        // The texts arrive as references to temporaries of the constructor. Capturing them by
        // value copies them, which the Action needs because it runs long after the constructor has
        // returned.
        button->Action = [reset, message, explanation] {
            toolkit::MessageBoxRequest question;
            question.icon = toolkit::MessageBoxIcon::Caution;
            question.message = message;
            question.explanation = explanation;
            question.actionButton = locPref::kButtonLabel_Reset.text();
            question.cancelButton = locPref::kButtonLabel_Cancel.text();
            if (toolkit::MessageBoxService::instance().show(question) == toolkit::MessageBoxAnswer::Action)
                reset();
        };
        return button;
    };
    // Prefs::ResetPrefs is passed, not called: it runs only after the question is answered with
    // the action button.
    Button_ResetPrefs = resetButton(QStringLiteral("Button_ResetPrefs"), locPref::kButtonLabel_ResetPrefs.text(),
                                    locPref::kResetPrefsMessage.text(), locPref::kResetPrefsExplanation.text(), Prefs::ResetPrefs);
    Button_ResetPrefs->setBounds(20, 203, 270, 20);
    // No window is passed, so this box has no noAction guard and stores each change as it comes.
    AlwaysConvert = prefCheckBox(this, QStringLiteral("AlwaysConvert"), locQBClipStrings::kAlwaysConvertPref.text(),
                                 QStringLiteral("alwaysConvert"));
    AlwaysConvert->setBounds(20, 20, 506, 20);
    // Made after the button below it on the pane: this one sits at y 171 and Button_ResetPrefs at
    // 203. The places come from setBounds, not from the order of creation.
    Button_ResetWindowPrefs = resetButton(QStringLiteral("Button_ResetWindowPrefs"),
                                          locPref::kButtonLabel_ResetWindowPrefs.text(), locPref::kResetWindowsPrefsMessage.text(),
                                          locPref::kResetWindowPrefsExplanation.text(), Prefs::ResetWindowPrefs);
    Button_ResetWindowPrefs->setBounds(20, 171, 270, 20);
}

void prefAdvancedPane::Event_Open()
{
    setFromPref(AlwaysConvert, QStringLiteral("alwaysConvert"));
    // The folder in use; when the chosen one has gone this is the default, shown for this run
    // while the choice stays stored for when the folder is back.
    clipsPathText->setText(qb::GetQuillboxFolder());
}

void prefAdvancedPane::ChangeClipPathButton_Action()
{
    toolkit::ChooseFolderRequest request;
    request.title = locPref::kDialogQBFolderTitle.text();
    request.prompt = locPref::kDialogSelectQBFolder.text();
    // The dialog starts in the folder in use, the same one the label shows when the pane opens.
    request.initialFolder = toolkit::FolderItem(qb::GetQuillboxFolder());
    // Inside the pane, window() is the top-level window that holds it, so the dialog belongs to
    // the preferences window and not to the pane.
    request.parent = window();
    const toolkit::FolderItem folder = toolkit::DialogService::instance().chooseFolder(request);
    // A null folder means none was chosen; label and stored choice both stay as they were.
    if (folder.isNull())
        return;
    // The label takes the path from the chosen folder itself and does not ask GetQuillboxFolder
    // again, so its text does not depend on when the new choice takes effect.
    clipsPathText->setText(folder.nativePath());
    Prefs::SetQuillboxFolder(folder);
}
