// The preferences window: the pane it opens on, switching, the frame and pane kept across a
// quit, the refresh hooks, and that it never makes the main window.
#include "PrefsWindowTestSupport.h"

#include "app/AppServices.h"
#include "clipboard/HistoryController.h"
#include "viewer/ClipViewerPane.h"
#include "viewer/prefColorsPane.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

using pwtest::PrefsWindowFixture;

// Tests share the one PrefsWindow reached through prefs(), which makes it on first use; after
// closePrefs() the next prefs() call builds a new one that reads prefs_lastPane again. The stored
// preferences are what carries over from one window to the next. Pane numbers equal the buttons'
// places on the toolbar, 0 to 6.
class PrefsWindowTest : public PrefsWindowFixture {
protected:
    // Looks the button up by objectName, matching case, and triggers its action as a user's click
    // would. A name that isn't found records a failure but does not stop the test.
    static void click(const char *buttonName)
    {
        for (QAction *action : prefs().windowToolbar()->actions()) {
            if (action->objectName() == QLatin1String(buttonName)) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no button " << buttonName;
    }
};

TEST_F(PrefsWindowTest, OpensOnTheStoredPaneAtItsSize)
{
    // The row without a stored value has to come first, as opening a window stores an index and
    // the rows share one key. The last three rows fall back to pane 0: 7 is one past the last
    // index, -1 lies below the first, and the text "Colors" is not taken as the name of pane 3.
    const struct {
        QVariant stored; // invalid: none stored
        int pane;
        int width, height;
        const char *caption;
    } cases[] = {
        {QVariant(), 0, 501, 296, "General"},
        {qint64(4), 4, 450, 350, "Notifications"},
        {qint64(2), 2, 649, 317, "Editor"},
        {qint64(7), 0, 501, 296, "General"},
        {qint64(-1), 0, 501, 296, "General"},
        {QStringLiteral("Colors"), 0, 501, 296, "General"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        if (c.stored.isValid())
            Prefs::SetPref(QStringLiteral("prefs_lastPane"), c.stored);
        PrefsWindow &window = prefs();
        EXPECT_FALSE(window.isVisible()) << "made hidden, already on its pane";
        EXPECT_EQ(window.paneIndex(window.currentPane()), c.pane);
        EXPECT_EQ(window.pushedButton(), c.pane);
        EXPECT_EQ(window.windowToolbar()->actions().at(c.pane)->text(), QLatin1String(c.caption));
        EXPECT_EQ(QSize(window.Width(), window.Height()), QSize(c.width, c.height));
        // Opening writes back the index in use, so a stored 7 has become 0 here.
        EXPECT_EQ(lastPane(), c.pane);
        // Without closing, the next row would get the same window, still on this row's pane, and
        // its stored value would go unread.
        closePrefs();
    }
    EXPECT_EQ(MainWindow::existing(), nullptr) << "opening the preferences makes no main window";
}

TEST_F(PrefsWindowTest, SwitchingSizesTheWindowKeepsItsCornerAndStoresTheIndex)
{
    PrefsWindow &window = prefs();
    window.Show();
    // Taken after Show(), when the window has its place on screen, and compared only after two
    // switches to panes of different sizes.
    const QPoint corner = window.geometry().topLeft();
    click("Colors");
    EXPECT_EQ(QSize(window.Width(), window.Height()), QSize(568, 456));
    EXPECT_EQ(window.currentPane(), window.colorsPane());
    EXPECT_EQ(lastPane(), 3);
    click("Updates");
    EXPECT_EQ(QSize(window.Width(), window.Height()), QSize(528, 247));
    EXPECT_EQ(window.geometry().topLeft(), corner);
    EXPECT_EQ(lastPane(), 5);
    EXPECT_EQ(window.pushedButton(), 5);
    // One pane shows at a time; its button alone is pushed.
    int shown = 0;
    for (int i = 0; i < 7; ++i)
        shown += window.pane(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);

    // The same button again: the same pane, the index written again; an unknown name: nothing.
    Prefs::SetPref(QStringLiteral("prefs_lastPane"), qint64(99));
    // The index stored was already 5, so the 99 put there first is what shows that a write took
    // place.
    click("Updates");
    EXPECT_EQ(lastPane(), 5);
    // Calls the handler directly, since click() matches case and would report a failure for both
    // this name and "Printing".
    window.windowToolbar_Action(QStringLiteral("advanced"));
    EXPECT_EQ(window.currentPane(), window.advancedPane()) << "names match without regard to case";
    window.windowToolbar_Action(QStringLiteral("Printing"));
    EXPECT_EQ(window.currentPane(), window.advancedPane());
}

TEST_F(PrefsWindowTest, AfterQuitThePrefsFileHoldsThePaneShownLastAndTheFrame)
{
    {
        // The block ends the reference's scope together with the window, which closePrefs()
        // deletes.
        PrefsWindow &window = prefs();
        window.Show();
        click("Advanced");
        closePrefs();
    }
    EXPECT_EQ(PrefsWindow::existing(), nullptr) << "closing ends the window";
    restart(); // the preferences reach their file and are read again

    // Read before prefs() is called, because opening a window stores the index itself and would
    // hide a value missing from the file.
    EXPECT_EQ(lastPane(), 6);
    // The frame's keys carry the number of attached screens less one: with a single screen the
    // width is under prefsWindowScreen0Width.
    const int screens = int(Prefs::attachedScreens().size()) - 1;
    const QString frame = QStringLiteral("prefsWindowScreen%1").arg(screens);
    PrefsWindow &window = prefs();
    EXPECT_EQ(window.currentPane(), window.advancedPane());
    EXPECT_EQ(QSize(window.Width(), window.Height()), QSize(546, 350));
    // The frame is the whole window: the pane below the toolbar.
    EXPECT_EQ(Prefs::GetPref(frame + QStringLiteral("Width")).toInt(), 546);
    EXPECT_EQ(Prefs::GetPref(frame + QStringLiteral("Height")).toInt(), 350 + window.windowToolbar()->height());
}

TEST_F(PrefsWindowTest, TheHistoryCheckboxFollowsTheRecorderWithoutSwitchingIt)
{
    AppServices services;
    PrefsWindow::install(services);
    services.updateHistoryCheckbox(); // no window: none is made
    EXPECT_EQ(PrefsWindow::existing(), nullptr);

    PrefsWindow &window = prefs();
    prefspanes::CheckBox *box = window.historyPane()->CheckBox_ToggleHistory;
    // The steps below count on a recorder that starts switched on; from 0 each expected state
    // would be reversed.
    ASSERT_EQ(HistoryController::state(), 1);
    EXPECT_TRUE(box->Value());

    // The toolbar's history button: the recorder switches once, the box follows.
    HistoryController::toggleHistory();
    services.updateHistoryCheckbox();
    // Had refreshing the box also run its action, the recorder would have switched twice and be
    // back at 1.
    EXPECT_EQ(HistoryController::state(), 0);
    EXPECT_FALSE(box->Value());
    EXPECT_FALSE(window.noAction);

    // The box itself switches the recorder.
    box->click();
    EXPECT_EQ(HistoryController::state(), 1);
    EXPECT_TRUE(box->Value());
}

TEST_F(PrefsWindowTest, TheViewMenuRefreshesTheEditorBoxesOfAnOpenWindowOnly)
{
    AppServices services;
    PrefsWindow::install(services);
    Prefs::SetPref(QStringLiteral("source_linenumbers"), false);
    // What the View menu runs after flipping a setting: the hook the window plugged.
    const ClipViewerPane::EditorPaneUpdate hook = ClipViewerPane::setEditorPaneUpdate({});
    // The setter hands back the hook it replaces, so the hook is read by swapping in an empty one
    // and must then be put back.
    ClipViewerPane::setEditorPaneUpdate(hook);
    ASSERT_TRUE(hook);
    hook();
    EXPECT_EQ(PrefsWindow::existing(), nullptr);
    EXPECT_FALSE(prefs().editorPane()->CheckBox_ShowLineNumbers->Value()) << "a new window reads the setting";

    Prefs::SetPref(QStringLiteral("source_linenumbers"), true);
    Prefs::SetPref(QStringLiteral("source_hiddencharacters"), true);
    // The window opened above is still there, so the boxes can change only through this call, not
    // by being built anew.
    hook();
    EXPECT_TRUE(prefs().editorPane()->CheckBox_ShowLineNumbers->Value());
    EXPECT_TRUE(prefs().editorPane()->CheckBox_ShowInvisibleChars->Value());
    // The hook is static and outlives the test, so it is emptied for the tests that follow.
    ClipViewerPane::setEditorPaneUpdate({});
}

TEST_F(PrefsWindowTest, TheMenuCommandShowsTheOneWindow)
{
    AppServices services;
    PrefsWindow::install(services);
    services.showPreferencesWindow();
    PrefsWindow *first = PrefsWindow::existing();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Moves off pane 0, so that a second show that went back to the default pane would be noticed.
    first->SwitchPane(first->editorPane());
    services.showPreferencesWindow();
    EXPECT_EQ(PrefsWindow::existing(), first);
    EXPECT_EQ(first->currentPane(), first->editorPane()) << "brought forward unchanged";
    EXPECT_EQ(first->Title(), QStringLiteral("Preferences"));
    EXPECT_EQ(MainWindow::existing(), nullptr);
}

// A desktop icon theme whose every picture is pure red, under every name a desktop gives the
// pictures of preferences (and the names the style's own pictures are looked up by): the window's
// buttons show the program's artwork all the same, as the theme is never read.
TEST_F(PrefsWindowTest, TheToolbarShowsTheProgramsOwnPicturesWhateverTheIconThemeHolds)
{
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    const QString folder = themes.path() + QStringLiteral("/Red/32x32/apps");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile index(themes.path() + QStringLiteral("/Red/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // An icon theme's folders are searched only if index.theme lists them, so the Directories
    // entry has to match the folder made above. The size, 32, is also that of the pictures saved
    // and of the pixmaps asked for below.
    index.write("[Icon Theme]\nName=Red\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
    index.close();
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    for (const char *name : {"preferences-system", "document-open-recent", "accessories-text-editor",
                             "preferences-desktop-color", "preferences-desktop-notification", "system-software-update",
                             "preferences-other", "view-list-details", "view-list-icons", "document-new",
                             "dialog-information", "view-refresh", "messagebox_info"})
        ASSERT_TRUE(red.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    // Search paths and theme name belong to the whole process, so they are kept here and put back
    // at the end.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("Red"));

    // The window is first made here, with the red theme already in force, so its buttons get their
    // icons under that theme.
    const QList<QAction *> buttons = prefs().windowToolbar()->actions();
    ASSERT_EQ(buttons.size(), 7);
    for (QAction *button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QImage picture = button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull());
        int drawn = 0, themeRed = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // Counts pixels more than about half opaque, leaving out faint edges. An opaque
                // (255, 0, 0) adds to both counts, an opaque (200, 30, 30) to drawn alone.
                drawn += pixel.alpha() > 128;
                themeRed += pixel.alpha() > 128 && pixel.red() > 240 && pixel.green() < 16 && pixel.blue() < 16;
            }
        }
        // A blank picture would have no red pixels either, so the next check means something only
        // once enough is drawn.
        EXPECT_GT(drawn, 20) << "a picture is drawn";
        EXPECT_EQ(themeRed, 0) << "no pixel of the theme's picture";
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

} // namespace
