// The Notifications and Updates panes.
#include "prefswindow/PrefsPanes.h"

#include "app/Prefs.h"
#include "macos/Sparkle.h"
#include "macos/UserDefaults.h"
#include "prefswindow/PaneControls.h"
#include "strings/LocStrings.h"
#include "toolkit/Label.h"
#include "toolkit/Listbox.h"

namespace {

const QString kCheckAtStartup = QStringLiteral("SUCheckAtStartup");

// The notification list, its events handed to the pane.
class GrowlList : public toolkit::Listbox {
public:
    // Passes the list's protected events on to the pane, which is also its parent widget; the
    // pointer to it is borrowed, not owned.
    GrowlList(prefGrowl *pane) : toolkit::Listbox(pane), m_pane(pane) {}

protected:
    void Event_ExpandRow(int row) override { m_pane->GrowlSettings_ExpandRow(row); }
    void Event_Change() override { m_pane->GrowlSettings_Change(); }
    void Event_CellAction(int row, int) override { m_pane->PrefChanged(row); }

private:
    prefGrowl *m_pane;
};

} // namespace

// -- Notifications ---------------------------------------------------------------------------------

prefGrowl::prefGrowl(QWidget *parent) : toolkit::ContainerControl(parent)
{
    resize(450, 350);
    auto *list = new GrowlList(this);
    GrowlSettings = list;
    list->setName(QStringLiteral("GrowlSettings"));
    list->setBounds(20, 20, 410, 310);
    list->setHierarchical(true);
    list->setColumnCount(2);
    // The narrow first column is left without text; folder titles, setting labels and check boxes
    // all go into column 1.
    list->setColumnWidths(QStringLiteral("5%, *"));
    list->setHasHeading(false);
    list->setSelectionType(toolkit::Listbox::SelectionType::Single);
    list->setScrollBarVertical(true);
    list->setScrollBarHorizontal(false);
    list->setEnableDrag(false);
    list->setEnableDragReorder(false);
}

void prefGrowl::Event_Open()
{
    GrowlSettings_Open();
}

// Builds the tables behind the list: each folder's key leads to its setting keys, and each setting
// key to its label. GrowlSettings_Open must call this before it adds folders, as expanding a row
// looks the keys up here. A new setting needs an entry in both dictionaries, or its row has no
// label.
void prefGrowl::InitPrefs()
{
    // Folder keys and folder labels are paired by position, so both lists must keep the same order
    // and length.
    PrefsFolders = {QStringLiteral("Copy"), QStringLiteral("FindReplace"), QStringLiteral("CustomFunctions")};
    PrefsFolderLabels = {locPref::kGrowlFolderLabelCopy.text(), locPref::kGrowlFolderLabelFindReplace.text(),
                         locPref::kGrowlFolderLabelCustomFunctions.text()};
    PrefsDictionary.clear();
    PrefsDictionary.insert(QStringLiteral("Copy"),
                           {QStringLiteral("GrowlCopySuccessNotification"), QStringLiteral("GrowlCopyFailNotification"),
                            QStringLiteral("GrowlRecordSuccessNotification"), QStringLiteral("GrowlRecordFailNotification")});
    PrefsDictionary.insert(QStringLiteral("FindReplace"),
                           {QStringLiteral("GrowlSearchResults"), QStringLiteral("GrowlSearchResultsDetail")});
    PrefsDictionary.insert(QStringLiteral("CustomFunctions"), {QStringLiteral("GrowlShowCustomFunctionConflictWarning")});
    PrefsLabelsDictionary.clear();
    PrefsLabelsDictionary.insert(QStringLiteral("GrowlCopySuccessNotification"), locPref::kGrowlCopySuccesNotification.text());
    PrefsLabelsDictionary.insert(QStringLiteral("GrowlCopyFailNotification"), locPref::kGrowlCopyFailureNotification.text());
    PrefsLabelsDictionary.insert(QStringLiteral("GrowlRecordSuccessNotification"),
                                 locPref::kGrowlRecordSuccesNotification.text());
    PrefsLabelsDictionary.insert(QStringLiteral("GrowlRecordFailNotification"),
                                 locPref::kGrowlRecordFailureNotification.text());
    PrefsLabelsDictionary.insert(QStringLiteral("GrowlSearchResults"), locPref::kGrowlShowSearchResults.text());
    PrefsLabelsDictionary.insert(QStringLiteral("GrowlSearchResultsDetail"), locPref::kGrowlShowSearchResultsOfDetail.text());
    PrefsLabelsDictionary.insert(QStringLiteral("GrowlShowCustomFunctionConflictWarning"),
                                 locPref::kGrowlShowCustomFunctionConflictWarning.text());
}

void prefGrowl::GrowlSettings_Open()
{
    InitPrefs();
    for (int i = 0; i < PrefsFolders.size(); ++i) {
        GrowlSettings->AddFolder();
        // Read after each AddFolder, since the rows of folders already expanded can come in
        // between and the row number is then not i.
        const int row = GrowlSettings->LastIndex();
        // Tagged before it is expanded, because GrowlSettings_ExpandRow finds the folder's
        // settings by this tag.
        GrowlSettings->setRowTag(row, PrefsFolders[i]);
        GrowlSettings->setCell(row, 1, PrefsFolderLabels[i]);
        GrowlSettings->setExpanded(row, true);
    }
}

// Fills a folder when it opens, reading the check marks afresh from the preferences. The rows go
// directly below the folder in key order: Copy at row 0 with four keys gets rows 1 to 4. A tag
// that is no known folder gives no keys and adds nothing.
void prefGrowl::GrowlSettings_ExpandRow(int row)
{
    const QStringList keys = PrefsDictionary.value(GrowlSettings->RowTag(row).toString());
    for (int i = 0; i < keys.size(); ++i) {
        const int n = row + i + 1;
        GrowlSettings->InsertRow(n, QString(), 1);
        GrowlSettings->setCellType(n, 1, toolkit::Listbox::TypeCheckbox);
        GrowlSettings->setRowTag(n, keys[i]);
        GrowlSettings->setCell(n, 1, PrefsLabelsDictionary.value(keys[i]));
        GrowlSettings->setCellCheck(n, 1, Prefs::GetPref(keys[i]).toBool());
    }
}

// Makes a click anywhere on a setting's row work like a click on its box: flip the mark, store it,
// then drop the selection so that a second click on the same row is a change again. Folder rows
// are only deselected.
void prefGrowl::GrowlSettings_Change()
{
    const int selected = GrowlSettings->ListIndex();
    // Dropping the selection below may report another change, which ends here.
    if (selected < 0)
        return;
    if (GrowlSettings->RowDepth(selected) == 1) {
        GrowlSettings->setCellCheck(selected, 1, !GrowlSettings->CellCheck(selected, 1));
        PrefChanged(selected);
    }
    GrowlSettings->setSelected(selected, false);
}

// Stores the mark the row shows now, so the cell must be set before the call. Folder rows carry
// tags as well, so callers must pass only the row of a setting.
void prefGrowl::PrefChanged(int row)
{
    const QString key = GrowlSettings->RowTag(row).toString();
    if (!key.isEmpty())
        Prefs::SetPref(key, GrowlSettings->CellCheck(row, 1));
}

// -- Updates ---------------------------------------------------------------------------------------

prefUpdatesPane::prefUpdatesPane(QWidget *parent) : toolkit::ContainerControl(parent)
{
    resize(528, 247);
    Checkbox_CheckAtStartup = new prefspanes::CheckBox(this, QStringLiteral("Checkbox_CheckAtStartup"),
                                                       locPref::kCheckBoxLabel_CheckForUpdatesOnStartup.text());
    Checkbox_CheckAtStartup->setBounds(20, 14, 438, 22);
    Button_CheckForUpdates = new prefspanes::PushButton(this, QStringLiteral("Button_CheckForUpdates"),
                                                        locPref::kButtonLabel_CheckForUpdate.text());
    Button_CheckForUpdates->setBounds(170, 63, 191, 28);
    Button_CheckForUpdates->Action = [this] { Button_CheckForUpdates_Action(); };
    StaticText_LastCheck = new toolkit::Label(this, locPref::kStaticText_LastCheck.text());
    StaticText_LastCheck->setName(QStringLiteral("StaticText_LastCheck"));
    StaticText_LastCheck->setBounds(20, 113, 488, 20);
    StaticText1 = new toolkit::Label(this, locPref::kUpdatesComment.text());
    StaticText1->setName(QStringLiteral("StaticText1"));
    StaticText1->setBounds(20, 187, 490, 40);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

prefUpdatesPane::~prefUpdatesPane() = default;

void prefUpdatesPane::Event_Open()
{
    QVariant value;
    // Without a stored value the box keeps the state it was created with.
    if (UserDefaults::GetUserDefault(kCheckAtStartup, QStringLiteral("Boolean"), value))
        Checkbox_CheckAtStartup->setValue(value.toBool());
    // The box is set above before it hears the user: from now on a change is the user's.
    Checkbox_CheckAtStartup->Action = [this] {
        UserDefaults::SetUserDefault(kCheckAtStartup, QStringLiteral("-boolean"), Checkbox_CheckAtStartup->Value());
    };
    showLastCheck();
}

void prefUpdatesPane::Button_CheckForUpdates_Action()
{
    // The updater keeps the handler after this window has gone: it then finds no pane and does
    // nothing.
    QPointer<prefUpdatesPane> pane(this);
    Sparkle::SetHandlers([pane](const platform::Appcast &appcast) {
        if (pane)
            pane->WhenFinishedLoadingAppCast(appcast);
    });
    // Started last, so the handler is in place whenever the answer comes.
    Sparkle::Check();
}

// The feed's content is not used: its arrival only means that the date of the last check may have
// moved on.
void prefUpdatesPane::WhenFinishedLoadingAppCast(const platform::Appcast &)
{
    showLastCheck();
}

void prefUpdatesPane::showLastCheck()
{
    // An invalid date leaves the label as it is. The text is built from the caption again each
    // time instead of being added to the label, so repeated checks do not string dates together.
    const QDateTime last = Sparkle::GetLastCheckDate();
    if (last.isValid())
        StaticText_LastCheck->setText(locPref::kStaticText_LastCheck.text()
                                      + last.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}
