// The panes: what each shows on a new installation and after a change, what each change
// stores, the history reset with its question, and the mended behaviours (the Editor pane's
// boxes apply their own state, no pane makes the main window, the clips-folder fallback is not
// stored, a late updater completion is harmless).
#include "PrefsWindowTestSupport.h"

#include "../platform/WaitUntil.h"

#include "app/QBDefaultPrefs.h"
#include "browser/ClipListPanes.h"
#include "app/qbClipsFolder.h"
#include "clipboard/HistoryController.h"
#include "macos/Sparkle.h"
#include "macos/UserDefaults.h"
#include "platform/SoftwareUpdaterDouble.h"
#include "platform/UserNotificationCenterDouble.h"
#include "app/QBMessaging.h"
#include "toolkit/Database.h"
#include "toolkit/Fonts.h"
#include "toolkit/Label.h"
#include "toolkit/Listbox.h"
#include "toolkit/PopupMenu.h"
#include "viewer/PaneTestSupport.h"
#include "viewer/QBSourceViewerControl.h"
#include "viewer/QBXMLField.h"
#include "viewer/ViewerPaneTestSupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using pwtest::PrefsWindowFixture;

// Drives the preferences window as a user would, by clicks and popup choices, and checks the
// result where it ends up: in Prefs, in the history database file, in the main window, or in a
// window closed and made again. A pane reads the settings when it is made, so a test stores a
// value before it asks for the pane and calls closePrefs() before it expects a new value to show.
// Message boxes, file dialogs, the updater and notifications are doubles that take scripted
// answers and record what they were asked. The fixtures differ in the viewer they bring: none, one
// that counts its toggles, or the program's own source view.
QString historyPath()
{
    return QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/QuillboxClipDB");
}

// Answers -1 when the file cannot be opened or the query fails, so that an expected 0 cannot be
// met by a database that was not read.
int historyRows()
{
    // Read from the file itself, past the store.
    toolkit::Database db;
    if (!db.open(historyPath(), true))
        return -1;
    toolkit::Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM cliphistory"));
    return count.isValid() && count.next() ? int(count.integer(0)) : -1;
}

// -- General ---------------------------------------------------------------------------------------

TEST_F(PrefsWindowFixture, GeneralPaneShowsAndStoresItsTwoSettings)
{
    // On a new installation the first box is on and the second off, so one click on each checks
    // storing in both directions.
    prefGeneralPane *pane = prefs().generalPane();
    EXPECT_TRUE(pane->CheckBox_showMainWindowOnStartup->Value());
    EXPECT_FALSE(pane->CheckBox_hideMainWindowOnSwitch->Value());
    EXPECT_EQ(pane->CheckBox_showMainWindowOnStartup->Caption(), QStringLiteral("Show Quillbox window on application launch"));

    pane->CheckBox_hideMainWindowOnSwitch->click();
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("hideMainWindowOnSwitchAway")).toBool());
    pane->CheckBox_showMainWindowOnStartup->click();
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("showMainWindowOnStartup")).toBool());

    // While the window sets boxes itself, nothing is stored.
    prefs().noAction = true;
    // This click turns the box off on screen while the stored value stays true. Box and setting
    // disagree until the window is made again.
    pane->CheckBox_hideMainWindowOnSwitch->click();
    prefs().noAction = false;
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("hideMainWindowOnSwitchAway")).toBool());

    closePrefs();
    // The new window has to take its boxes from the stored values. The hide box was clicked twice,
    // but the second click stored nothing, so it shows as on.
    restart();
    EXPECT_TRUE(prefs().generalPane()->CheckBox_hideMainWindowOnSwitch->Value());
    EXPECT_FALSE(prefs().generalPane()->CheckBox_showMainWindowOnStartup->Value());
}

// -- History ---------------------------------------------------------------------------------------

TEST_F(PrefsWindowFixture, HistoryPaneShowsItsDefaultsAndStoresItsBoxes)
{
    prefHistoryPane *pane = prefs().historyPane();
    EXPECT_TRUE(pane->CheckBox_ToggleHistory->Value());
    EXPECT_TRUE(pane->CheckBox_ShowBadges->Value());
    EXPECT_FALSE(pane->CheckBox_Unread->Value());
    // Badges start on and unread starts off, so the two clicks store false and true. The setting
    // names differ from the box names: recordDock belongs to ShowBadges, recordSetUnreadOnClose to
    // Unread.
    pane->CheckBox_ShowBadges->click();
    pane->CheckBox_Unread->click();
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("recordDock")).toBool());
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("recordSetUnreadOnClose")).toBool());
}

// Presses the button twice, answering Cancel and then Reset, and counts the rows in the file after
// each, so a deletion made before the question was answered would show.
TEST_F(PrefsWindowFixture, ResettingTheHistoryAsksFirstAndEmptiesTheTableOnlyWhenConfirmed)
{
    for (const QString &name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
        storedHistoryClip(name);
    ASSERT_EQ(historyRows(), 3);
    prefHistoryPane *pane = prefs().historyPane();

    // Scripted before the click, because the box is asked and answered inside it.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Cancel};
    pane->Button_ResetHistory->click();
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown[0].icon, toolkit::MessageBoxIcon::Caution);
    EXPECT_EQ(boxes->box->shown[0].actionButton, QStringLiteral("Reset"));
    EXPECT_EQ(boxes->box->shown[0].cancelButton, QStringLiteral("Cancel"));
    EXPECT_TRUE(boxes->box->shown[0].destructive) << "Return answers Cancel, never Reset";
    EXPECT_EQ(historyRows(), 3) << "cancelling leaves the history";

    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Action};
    pane->Button_ResetHistory->click();
    // The list of shown boxes keeps growing: one question from the cancelled click and one from
    // this click make 2. A report of failure would be a third.
    EXPECT_EQ(boxes->box->shown.size(), 2) << "no failure to report";
    EXPECT_EQ(historyRows(), 0);
    EXPECT_EQ(MainWindow::existing(), nullptr) << "no main window is made to refresh its list";
}

// Checks that an open history list follows the reset. It needs the program's own list in the main
// window, so it installs that factory first and puts the earlier one back at the end.
TEST_F(PrefsWindowFixture, ResettingTheHistoryReloadsTheMainWindowsList)
{
    // The main window with its real history list.
    const MainWindowPanes::ClipListFactory previous = ClipListPanes::install();
    // The factory is shared by all main windows of the process. Restoring it in a destructor also
    // covers an ASSERT that leaves the test early, and previous is declared first, so the
    // reference is still good then.
    struct Restore {
        const MainWindowPanes::ClipListFactory &factory;
        ~Restore() { MainWindowPanes::setClipListFactory(factory); }
    } restore{previous};
    // Stored before the source is set, so the list has one row to load and its later emptiness
    // means something.
    storedHistoryClip(QStringLiteral("One"));
    MainWindow &main = window();
    QBClipListController *controller = main.theQBClipListController();
    ASSERT_NE(controller, nullptr);
    auto history = std::make_shared<UIListBoxSource>(QStringLiteral("History"), 2);
    history->expandAction = 2; // the history list shows, loaded
    main.show();
    controller->setSource(history);
    ASSERT_TRUE(controller->HistoryListBox && controller->HistoryListBox->list());
    // The list may fill as the event loop runs. Without waiting for its one row, the final count
    // of 0 could just mean that it had not loaded yet.
    ASSERT_TRUE(qbtest::waitUntil([controller] { return controller->HistoryListBox->list()->ListCount() == 1; }, 5000));
    // No answer is scripted here; the emptied table below shows that the box double then confirms.
    prefs().historyPane()->Button_ResetHistory->click();
    EXPECT_EQ(historyRows(), 0);
    // Read straight after the click, with no wait: the list has to be reloaded before the button's
    // action returns.
    EXPECT_EQ(controller->HistoryListBox->list()->ListCount(), 0);
}

// Makes the deletion fail inside SQLite and checks that the user is told and the row survives.
TEST_F(PrefsWindowFixture, AFailedHistoryResetIsReportedAndDeletesNothing)
{
    storedHistoryClip(QStringLiteral("Kept"));
    {
        // Another program forbids deleting rows.
        toolkit::Database db;
        // The trigger is stored in the database file, so it also holds for the program's own
        // connection. The block closes this one before the reset runs.
        ASSERT_TRUE(db.open(historyPath()));
        ASSERT_TRUE(db.execute(QStringLiteral(
            "CREATE TRIGGER keep BEFORE DELETE ON cliphistory BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    }
    prefs().historyPane()->Button_ResetHistory->click();
    // The question is at index 0 and the report of the failure at index 1.
    ASSERT_EQ(boxes->box->shown.size(), 2);
    EXPECT_EQ(boxes->box->shown[1].icon, toolkit::MessageBoxIcon::Stop);
    EXPECT_EQ(boxes->box->shown[1].message, QStringLiteral("The capture history could not be reset."));
    // RAISE(ABORT) undoes what the failing statement had changed, so the one clip is still there.
    EXPECT_EQ(historyRows(), 1);
}

// -- Editor ----------------------------------------------------------------------------------------

// An XML source view whose toggles flip the stored settings, as the real one does.
class FlippingSourceView : public QBSourceView {
public:
    // The editor pane uses just the two toggles and the settings behind them, so the rest of the
    // interface is filled with empty answers.
    QWidget *control() override { return nullptr; }
    void bindPane(clipContainer *) override {}
    void setContent() override {}
    void Reset() override {}
    bool updateClipForce(bool) override { return true; }
    void loseFocus() override {}
    bool showLineNumbers() override { return flip(QStringLiteral("source_linenumbers")); }
    bool showInvisibleCharacters() override { return flip(QStringLiteral("source_hiddencharacters")); }
    void SelectLine(int, bool) override {}
    void Search(QBClipSearchHeader &) override {}
    void SearchAgain(QBClipSearchHeader &) override {}
    void Replace(QBClipSearchHeader &) override {}
    void ReplaceAll(QBClipSearchHeader &) override {}
    // Counts the flips of both settings together, so a test can tell a setting left alone from one
    // flipped twice, which ends at the same value.
    int toggles = 0;

private:
    // Inverts whatever is stored instead of taking a wanted state. A caller that wants a certain
    // state must therefore compare first and call just when the stored value differs.
    bool flip(const QString &key)
    {
        ++toggles;
        Prefs::SetPref(key, !Prefs::GetPref(key).toBool());
        return true;
    }
};

// A clip viewer whose source view is the counting one above, so that the editor pane finds a view
// to work through.
class ViewerPane : public panetest::TestPane {
public:
    using TestPane::TestPane;
    QBSourceView *XML_Viewer() const override { return &view; }
    // Mutable because XML_Viewer() is const but hands out a pointer through which the view is
    // changed.
    mutable FlippingSourceView view;
};

class EditorPane : public PrefsWindowFixture {
protected:
    void TearDown() override
    {
        PrefsWindowFixture::TearDown();
        // The factory outlives the test. Left in place, the next main window would be built with
        // this file's ViewerPane.
        MainWindowPanes::setViewerFactory({});
    }
    // Asks the window anew at each call, so it also works right after closePrefs(). A pane pointer
    // kept across closePrefs() must not be used.
    static prefEditorPane *pane() { return prefs().editorPane(); }
};

// Covers sizes stored as whole numbers and as a double, and sizes the popup does not offer. A size
// it lacks selects nothing instead of the nearest one.
TEST_F(EditorPane, TheSizePopupSelectsTheStoredSizeOrNothing)
{
    // The popup has 14 rows: 12 is row 3, 14 is row 5 and 72 is the last, row 13. The sizes 20 and
    // 8 are not among them, hence -1.
    const struct {
        QVariant stored;
        int row;
    } cases[] = {{qint64(12), 3}, {qint64(20), -1}, {qint64(8), -1}, {14.0, 5}, {qint64(72), 13}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        Prefs::SetPref(QStringLiteral("source_fontsize"), c.stored);
        EXPECT_EQ(pane()->Popup_Size->ListIndex(), c.row);
        EXPECT_EQ(pane()->Popup_Size->count(), 14);
        // Closing lets the next round build the popup from the size it stores; an open pane would
        // go on showing the earlier one.
        closePrefs();
    }
    // With no view to take it, a chosen size is stored as a number.
    pane()->Popup_Size->setListIndex(5);
    // Row 5 is the one that the stored 14.0 selected in the cases above.
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_fontsize")).toDouble(), 14.0);
    EXPECT_EQ(MainWindow::existing(), nullptr);
}

TEST_F(EditorPane, AFontIsFoundWithoutRegardToCaseAndAMissingOneShowsTheFixedFont)
{
    const QStringList families = toolkit::fontFamilies();
    ASSERT_FALSE(families.isEmpty());
    const QString installed = families.first();

    // Stored in lower case on purpose: making the pane has to find the family and then write the
    // list's own spelling back.
    Prefs::SetPref(QStringLiteral("source_font"), installed.toLower());
    EXPECT_EQ(pane()->Popup_Font->currentText(), installed);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_font")).toString(), installed) << "the list's spelling is stored";
    closePrefs();

    Prefs::SetPref(QStringLiteral("source_font"), QStringLiteral("Monaco"));
    // Where Monaco is installed there is nothing to fall back from, so the check is left out
    // there.
    if (!families.contains(QStringLiteral("Monaco"), Qt::CaseInsensitive)) {
        // The system's fixed font may carry a generic name. QFontInfo gives the family really used
        // for it, which is the one the popup can show.
        EXPECT_EQ(pane()->Popup_Font->currentText(), QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
        EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_font")).toString(), QStringLiteral("Monaco"))
            << "the fallback is shown, not stored";
    }
}

TEST_F(EditorPane, TheFontPopupShowsAndStoresFamiliesWithoutTheirFoundries)
{
    // A name stored with a foundry (as the database may list a family that several foundries
    // make) is found by its family.
    QString withFoundry;
    // Qt lists a family that several foundries make as "Family [Foundry]". Any such entry on this
    // machine will do; the loop keeps the last one.
    for (const QString &entry : QFontDatabase::families()) {
        if (toolkit::familyOf(entry) != entry)
            withFoundry = entry;
    }
    // A machine may have no such family. Then a foundry is added to an installed one, which still
    // has to be found by its family part.
    if (withFoundry.isEmpty())
        withFoundry = toolkit::fontFamilies().first() + QStringLiteral(" [nofoundry]");
    const QString family = toolkit::familyOf(withFoundry);
    Prefs::SetPref(QStringLiteral("source_font"), withFoundry);

    toolkit::PopupMenu *popup = pane()->Popup_Font;
    EXPECT_EQ(popup->currentText(), family);
    QStringList rows;
    // The rows are copied out first, because the checks below count each name over the whole
    // popup.
    for (int row = 0; row < popup->ListCount(); ++row)
        rows << popup->List(row);
    for (const QString &row : std::as_const(rows)) {
        EXPECT_EQ(toolkit::familyOf(row), row) << "no foundry in the popup";
        // With the foundries cut off, "Family [A]" and "Family [B]" both become "Family", which
        // must then be listed once.
        EXPECT_EQ(rows.count(row), 1) << row.toStdString();
    }
    // The user's choice is stored as the family.
    popup->setListIndex(int(rows.indexOf(family)));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_font")).toString(), family);
}

// With no main window there is no view to do the storing, so the pane writes the settings itself,
// as 1 and 0.
TEST_F(EditorPane, CheckBoxesStoreTheirStateWithoutAView)
{
    EXPECT_TRUE(pane()->CheckBox_ShowLineNumbers->Value());
    EXPECT_FALSE(pane()->CheckBox_ShowInvisibleChars->Value());
    pane()->CheckBox_ShowInvisibleChars->click();
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_hiddencharacters")).toLongLong(), 1);
    pane()->CheckBox_ShowLineNumbers->click();
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_linenumbers")).toLongLong(), 0);
    // Looking for a view must not create the main window as a side effect.
    EXPECT_EQ(MainWindow::existing(), nullptr);
}

// Checks the pane against a view that can just flip a setting. The pane has to compare the box
// with the stored value and call the view when they differ, and otherwise leave it alone.
TEST_F(EditorPane, CheckBoxesApplyTheirOwnStateThroughTheView)
{
    // Set before window() is called, since the main window gets its viewer from the factory when
    // it is made.
    MainWindowPanes::setViewerFactory([](QWidget *parent) { return new ViewerPane(parent); });
    auto *viewer = dynamic_cast<ViewerPane *>(window().clipViewer());
    ASSERT_NE(viewer, nullptr);
    prefEditorPane *editor = pane();
    ASSERT_TRUE(editor->CheckBox_ShowLineNumbers->Value());

    editor->CheckBox_ShowLineNumbers->click();
    // The box went off while the setting was on, so they differed and the view flipped it once.
    // That flip is also what stored the false below.
    EXPECT_EQ(viewer->view.toggles, 1);
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool());

    // The setting changes elsewhere without the box hearing of it; a click then asks for what
    // the box shows, which is already the setting: the view is left alone.
    Prefs::SetPref(QStringLiteral("source_linenumbers"), true);
    // The box goes from off to on, and the setting is already on. Flipping without comparing would
    // have turned it off.
    editor->CheckBox_ShowLineNumbers->click();
    EXPECT_TRUE(editor->CheckBox_ShowLineNumbers->Value());
    EXPECT_EQ(viewer->view.toggles, 1);
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool());

    // The View menu's refresh sets the boxes and applies nothing.
    Prefs::SetPref(QStringLiteral("source_hiddencharacters"), true);
    Prefs::SetPref(QStringLiteral("source_linenumbers"), false);
    // Both settings were changed behind the pane, so both boxes have to move. If setting them
    // counted as clicks, the toggles would rise above 1.
    prefs().UpdateEditorPane();
    EXPECT_TRUE(editor->CheckBox_ShowInvisibleChars->Value());
    EXPECT_FALSE(editor->CheckBox_ShowLineNumbers->Value());
    EXPECT_EQ(viewer->view.toggles, 1);
    // The flag must be down again after the refresh; left up, it would mark later clicks as the
    // pane's own.
    EXPECT_FALSE(editor->opening);
}

// Follows the external editor through four states: the default, a cancelled dialog, a chosen
// desktop entry, and an entry that has since been deleted.
TEST_F(EditorPane, ChoosingTheEditorStoresItsPathAndShowsItsName)
{
    EXPECT_EQ(pane()->StaticText_XternalEditor->text(), QStringLiteral("Default application"))
        << "the stored default stands for the desktop's default application";

    pane()->PushButton_ChooseEditor->click(); // cancelled
    ASSERT_EQ(dialogs->dialogs->openRequests.size(), 1);
    EXPECT_EQ(dialogs->dialogs->openRequests[0].title, QStringLiteral("External Editor"));
    EXPECT_EQ(dialogs->dialogs->openRequests[0].actionButton, QStringLiteral("Select"));
    // A cancelled dialog must leave the default path in place, not store an empty one.
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("externalEditorPath")).toString(), QBDefaultPrefs::defaultExternalEditorPath());

    const QString entry = home->file(QStringLiteral("kate.desktop"));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The pane has to show the Name of the entry, "Kate", and not its file name, kate.desktop.
    file.write("[Desktop Entry]\nType=Application\nName=Kate\nExec=kate %U\n");
    // Closed before the dialog hands the path over, because QFile buffers what is written and the
    // pane reads the file itself.
    file.close();
    dialogs->dialogs->scriptedOpenFiles = {toolkit::FolderItem(entry)};
    pane()->PushButton_ChooseEditor->click();
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("externalEditorPath")).toString(), entry);
    EXPECT_EQ(pane()->StaticText_XternalEditor->text(), QStringLiteral("Kate"));

    // A stored editor that has gone shows as undefined and stays stored.
    closePrefs();
    // Removed while the window is closed, so the next pane() call meets a stored path with no file
    // behind it.
    QFile::remove(entry);
    EXPECT_EQ(pane()->StaticText_XternalEditor->text(), QStringLiteral("<undefined>"));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("externalEditorPath")).toString(), entry);
}

// -- Notifications ---------------------------------------------------------------------------------

TEST_F(PrefsWindowFixture, NotificationsPaneAClickOnACheckBoxTogglesItOnce)
{
    // A real mouse click needs a window on screen with this pane in front, so the test shows the
    // window, switches to the pane and waits until it is exposed.
    PrefsWindow::showWindow();
    prefs().SwitchPane(prefs().growlPane());
    toolkit::Listbox *list = prefs().growlPane()->GrowlSettings;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prefs()));
    // The row's tag is the name of the setting it stores, so this pins down which setting the
    // clicks below must change.
    ASSERT_EQ(list->RowTag(2).toString(), QStringLiteral("GrowlCopyFailNotification"));
    // The square sits 4 points into the cell, 14 points wide.
    const QRect cell = list->visualRect(list->model()->index(2, 1));
    // The left edge plus 4 plus half of 14 is the middle of the square across, and the cell's
    // centre is its middle down.
    const QPoint square(cell.left() + 4 + 7, cell.center().y());
    // The click reaches both the check box and the row's selection. If each toggled the setting,
    // the two would cancel out and the first round would read false where true is expected.
    for (const bool expected : {true, false}) {
        SCOPED_TRACE(expected);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, square);
        EXPECT_EQ(list->CellCheck(2, 1), expected);
        EXPECT_EQ(Prefs::GetPref(QStringLiteral("GrowlCopyFailNotification")).toBool(), expected);
        EXPECT_EQ(list->ListIndex(), -1) << "the click chose no row";
    }
}

// Reads the list as a new installation shows it, then toggles a row by choosing it, tries a group
// row, and folds and unfolds a group.
TEST_F(PrefsWindowFixture, NotificationsPaneListsTheGroupsAndTogglesARowOnAClick)
{
    toolkit::Listbox *list = prefs().growlPane()->GrowlSettings;
    const QStringList expected{QStringLiteral("Copy"),
                               QStringLiteral("Copy successful notification"),
                               QStringLiteral("Copy failure notification"),
                               QStringLiteral("Record successful notification"),
                               QStringLiteral("Record failure notification"),
                               QStringLiteral("Find & Replace"),
                               QStringLiteral("Show search results"),
                               QStringLiteral("Show search results of selected row detail"),
                               QStringLiteral("Custom Functions"),
                               QStringLiteral("Show custom function conflict warnings")};
    // The ASSERT keeps expected[row] below within its bounds.
    ASSERT_EQ(list->ListCount(), expected.size());
    for (int row = 0; row < list->ListCount(); ++row) {
        EXPECT_EQ(list->Cell(row, 1), expected[row]);
        // Depth 1 is a setting below its group; group rows have no state to check.
        if (list->RowDepth(row) == 1) {
            EXPECT_FALSE(list->CellCheck(row, 1)) << "absent reads as off";
        }
    }
    EXPECT_EQ(list->RowTag(2).toString(), QStringLiteral("GrowlCopyFailNotification"));

    list->setListIndex(2); // a click on the label
    EXPECT_TRUE(list->CellCheck(2, 1));
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("GrowlCopyFailNotification")).toBool());
    // The selection is cleared again after each toggle. That is what lets the same row be chosen a
    // second time below and count as a new click.
    EXPECT_EQ(list->ListIndex(), -1);
    list->setListIndex(2);
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("GrowlCopyFailNotification")).toBool());

    // Row 5 is "Find & Replace". Choosing a group neither stays selected nor folds it, so the
    // number of rows is unchanged.
    list->setListIndex(5); // a group row
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->ListCount(), expected.size());

    // Collapsing and expanding shows the stored states again, right below the group.
    list->setListIndex(1);
    list->setExpanded(0, false);
    // Folding "Copy" hides its four settings: 10 rows less 4 leaves 6.
    EXPECT_EQ(list->ListCount(), 6);
    list->setExpanded(0, true);
    EXPECT_EQ(list->Cell(1, 1), expected[1]);
    // The rows were made anew on expanding, so the check mark can come just from the stored
    // setting that the click on row 1 turned on.
    EXPECT_TRUE(list->CellCheck(1, 1));
    // One group row and its four settings take rows 0 to 4, so the next group is back at row 5.
    // Rows added at the end of the list would fail here.
    EXPECT_EQ(list->Cell(5, 1), expected[5]);
}

// -- Updates ---------------------------------------------------------------------------------------

class UpdatesPane : public PrefsWindowFixture {
protected:
    // Sparkle and QBMessaging keep state for the whole process. It is cleared before each test,
    // and again in TearDown, so that neither a handler nor a check leaks from one test into
    // another.
    void SetUp() override
    {
        PrefsWindowFixture::SetUp();
        Sparkle::resetForTests();
        Sparkle::SetHandlers(nullptr);
        QBMessaging::resetForTests();
    }
    void TearDown() override
    {
        PrefsWindowFixture::TearDown();
        Sparkle::SetHandlers(nullptr);
        Sparkle::resetForTests();
        QBMessaging::resetForTests();
    }
    // As members, both doubles are installed before SetUp runs and stay until after TearDown, so
    // no step of the fixture reaches the desktop's own services.
    platform::SoftwareUpdaterDouble::Guard updater = platform::SoftwareUpdaterDouble::installNew();
    std::unique_ptr<platform::UserNotificationCenterDouble::Guard> banners = platform::UserNotificationCenterDouble::installNew();
};

TEST_F(UpdatesPane, TheStartupBoxWritesTheDefault)
{
    Sparkle::Initialize(); // as the application's start-up does
    prefUpdatesPane *pane = prefs().updatesPane();
    EXPECT_TRUE(pane->Checkbox_CheckAtStartup->Value());
    // No check has been made yet, so the label ends after its colon and space.
    EXPECT_EQ(pane->StaticText_LastCheck->text(), QStringLiteral("Last check: "));
    pane->Checkbox_CheckAtStartup->click();
    QVariant value;
    // The call's own result is asserted because a missing default would also read as false and
    // pass for a stored one.
    ASSERT_TRUE(UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), value));
    EXPECT_FALSE(value.toBool());
}

// Runs the updater's completion twice, once with the pane open and once after the window has
// closed. The first must fill in the label, the second must do nothing harmful.
TEST_F(UpdatesPane, CheckNowShowsTheTimeOfTheCheckAndALateCompletionIsHarmless)
{
    prefUpdatesPane *pane = prefs().updatesPane();
    pane->Button_CheckForUpdates->click();
    pane->Button_CheckForUpdates->click();
    // Each click asks the updater, even though the first check has not finished yet.
    EXPECT_EQ(updater->userChecks, 2);
    // Hours, minutes and seconds include single digits, 5 and 9, so the label must pad them to 05
    // and 09.
    updater->lastCheck = QDateTime(QDate(2016, 3, 1), QTime(14, 5, 9));
    updater->finishLoading({});
    EXPECT_EQ(pane->StaticText_LastCheck->text(), QStringLiteral("Last check: 2016-03-01 14:05:09"));

    closePrefs();
    ASSERT_EQ(PrefsWindow::existing(), nullptr);
    updater->finishLoading({}); // the handler is still registered: it finds no pane
    Sparkle::Check();
    // Two clicks and this direct call make 3: the late completion did not keep the updater from
    // checking again.
    EXPECT_EQ(updater->userChecks, 3);
}

// -- Advanced --------------------------------------------------------------------------------------

TEST_F(PrefsWindowFixture, AdvancedPaneStoresAlwaysConvertAndTheChosenFolder)
{
    prefAdvancedPane *pane = prefs().advancedPane();
    EXPECT_FALSE(pane->AlwaysConvert->Value());
    pane->AlwaysConvert->click();
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("alwaysConvert")).toBool());

    const QString before = Prefs::GetPref(QStringLiteral("clipsPath")).toString();
    pane->ChangeClipPathButton->click(); // cancelled
    ASSERT_EQ(dialogs->dialogs->folderRequests.size(), 1);
    // The dialog opens at the folder in use, so the user starts from the present choice.
    EXPECT_EQ(dialogs->dialogs->folderRequests[0].initialFolder.nativePath(), qb::GetQuillboxFolder());
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("clipsPath")).toString(), before);

    const QString chosen = home->file(QStringLiteral("My Clips"));
    // The folder is really made, because a stored folder that is missing shows as the default one,
    // as the next test checks.
    QDir().mkpath(chosen);
    dialogs->dialogs->scriptedFolders = {toolkit::FolderItem(chosen)};
    pane->ChangeClipPathButton->click();
    EXPECT_EQ(pane->clipsPathText->text(), chosen);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("clipsPath")).toString(), chosen);
    // A new window has to show the chosen folder from the setting, not from the label that the
    // click changed.
    closePrefs();
    EXPECT_EQ(prefs().advancedPane()->clipsPathText->text(), chosen);
}

TEST_F(PrefsWindowFixture, AGoneClipsFolderShowsTheDefaultWithoutStoringIt)
{
    // This path is never made, which is how a folder on an unmounted drive looks to the program.
    const QString gone = home->file(QStringLiteral("Unmounted/Clips"));
    Prefs::SetPref(QStringLiteral("clipsPath"), gone);
    EXPECT_EQ(prefs().advancedPane()->clipsPathText->text(), QBDefaultPrefs::defaultClipsPath());
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("clipsPath")).toString(), gone) << "the choice is kept for when it is back";
}

// Both buttons ask their question, and a cancelled one must not reach the quit handler. Just the
// window preferences are then reset for real, which has to quit once.
TEST_F(PrefsWindowFixture, ResetButtonsAskAndResetOnlyOnReset)
{
    int quits = 0;
    // Replaces the program's quitting with a counter, so that a confirmed reset does not end the
    // test run.
    const Prefs::QuitHandler previous = Prefs::setQuitHandler([&] { ++quits; });
    prefAdvancedPane *pane = prefs().advancedPane();
    // One answer for each of the two clicks, used in order.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Cancel, toolkit::MessageBoxAnswer::Cancel};
    pane->Button_ResetPrefs->click();
    pane->Button_ResetWindowPrefs->click();
    ASSERT_EQ(boxes->box->shown.size(), 2);
    EXPECT_EQ(boxes->box->shown[0].message, QStringLiteral("Reset preferences?"));
    EXPECT_EQ(boxes->box->shown[1].explanation, QStringLiteral("The application will quit."));
    EXPECT_EQ(quits, 0);
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Action};
    pane->Button_ResetWindowPrefs->click();
    EXPECT_EQ(quits, 1);
    // The counting handler refers to the local quits, so it has to be replaced before the test
    // returns.
    Prefs::setQuitHandler(previous);
}

} // namespace

// -- Editor pane with the program's clip viewer and XML source view ----------------------------------

namespace {

// Comes from the viewer's fixture and not from the preferences one, so closing the preferences
// window is left to this class. It does so first, while the viewer the editor pane works with is
// still there.
class EditorPaneWithViews : public viewertest::ViewerPaneFixture {
protected:
    void TearDown() override
    {
        pwtest::closePrefsWindow();
        ViewerPaneFixture::TearDown();
    }
};

// With a source view present, the size goes to the view and the view does the storing, unlike in
// EditorPane, where the pane stores it alone.
TEST_F(EditorPaneWithViews, SizeAndFontGoToTheSourceViewWhichStoresThem)
{
    useXmlSourceView();
    auto *control = dynamic_cast<QBSourceViewerControl *>(pane().sourceView());
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->xmlField(), nullptr);
    prefEditorPane *editor = PrefsWindow::instance().editorPane();
    // The row is looked up from the size, so the test does not depend on where 72 stands in the
    // popup.
    editor->Popup_Size->setListIndex(int(prefEditorPane::fontSizes().indexOf(72)));
    EXPECT_EQ(control->xmlField()->TextSize(), 72);
    const QVariant stored = Prefs::GetPref(QStringLiteral("source_fontsize"));
    // The type is checked as well as the value, because a double of 72.0 would pass the
    // toLongLong() comparison below.
    EXPECT_EQ(stored.typeId(), QMetaType::LongLong) << "the view stores a whole number";
    EXPECT_EQ(stored.toLongLong(), 72);
}

} // namespace
