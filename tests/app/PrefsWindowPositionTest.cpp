// Window frames kept per number of screens, and the pull back into the visible area.
#include "PrefsTestSupport.h"

#include <QWidget>

using namespace prefstest;
using Prefs::ScreenArea;

namespace {

// A main screen of 1440x900 with a 25-point menu bar, and a second one to its right.
const ScreenArea kMain{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875)};
// The two screens touch: the main one ends at x = 1439 and this one begins at 1440. It has no menu
// bar, so its whole area is available.
const ScreenArea kRight{QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080)};
// A second screen below the main one.
const ScreenArea kBelow{QRect(0, 900, 1280, 800), QRect(0, 900, 1280, 800)};

} // namespace

// Answers an index into the list. A corner lying exactly on an edge is not inside, and 0 is also
// the answer when no screen holds the corner, so 0 alone does not prove that the window is on the
// main screen.
TEST(PrefsWindowScreen, TheFirstScreenThatHoldsTheTopLeftCornerStrictly)
{
    struct Case {
        const char *name;
        QList<ScreenArea> screens;
        QPoint topLeft;
        int screen;
    };
    // In the edge case x = 1440 is not greater than the right screen's left edge and not less than
    // the main screen's width, so neither holds it and the answer falls back to 0. On the screen
    // below, y = 1000 passes the top of 900 but not the height of 800.
    const Case cases[] = {
        {"inside the main screen", {kMain, kRight}, {100, 100}, 0},
        {"inside the right screen", {kMain, kRight}, {1500, 100}, 1},
        {"on the right screen's left edge", {kMain, kRight}, {1440, 100}, 0},
        {"on the main screen's top edge", {kMain, kRight}, {100, 0}, 0},
        {"right of every screen", {kMain, kRight}, {4000, 100}, 0},
        {"below the right screen's available height", {kMain, kRight}, {1500, 1080}, 0},
        // The vertical bound is the available height itself, so a screen below the main one
        // never holds a window lower than its own height.
        {"on the screen below", {kMain, kBelow}, {100, 1000}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Prefs::GetWindowScreen(QRect(c.topLeft, QSize(400, 300)), c.screens), c.screen);
    }
}

// The screen found for the corner picks the rule. On the main screen, or with no match, the frame
// is shrunk and moved; on another screen it is only shrunk.
TEST(PrefsWindowScreen, FittingPullsTheFrameIntoItsScreen)
{
    struct Case {
        const char *name;
        QList<ScreenArea> screens;
        QRect frame;
        QRect fitted;
    };
    // The size is cut first, then the place is set. A top at 20000 with height 520 becomes 900 -
    // 520 = 380. A right edge at 1800 moves the left to 1440 - 800 = 640, but a left already
    // beyond the width, such as 2000, goes to 0. In the last case the top of 1000 stays, because a
    // screen does reach that far down.
    const Case cases[] = {
        {"fits already", {kMain}, {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"left beyond the available width", {kMain}, {2000, 300, 800, 600}, {0, 300, 800, 600}},
        {"negative left", {kMain}, {-50, 300, 800, 600}, {0, 300, 800, 600}},
        {"under the menu bar", {kMain}, {100, 10, 800, 600}, {100, 25, 800, 600}},
        // A top below every screen comes back: the window's bottom meets the available bottom.
        {"top far below the main screen", {kMain}, {100, 20000, 300, 520}, {100, 380, 300, 520}},
        {"top just at the available bottom", {kMain}, {100, 900, 800, 600}, {100, 300, 800, 600}},
        {"top below, taller than the screen", {kMain}, {100, 2000, 800, 1200}, {100, 25, 800, 875}},
        {"top on the lowest row of the main screen comes up", {kMain}, {100, 899, 800, 600}, {100, 300, 800, 600}},
        {"bottom below the available bottom", {kMain}, {100, 400, 800, 600}, {100, 300, 800, 600}},
        {"right edge beyond the screen", {kMain}, {1000, 100, 800, 600}, {640, 100, 800, 600}},
        {"larger than the main screen", {kMain}, {100, 100, 3000, 2000}, {0, 25, 1440, 875}},
        {"larger than the secondary screen: shrunk, not moved", {kMain, kRight},
         {1500, 100, 2500, 1500}, {1500, 100, 1920, 1080}},
        {"a window on the screen below falls to the main-screen rule", {kMain, kBelow},
         {-20, 1000, 800, 600}, {0, 1000, 800, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Prefs::fitWindowFrame(c.frame, c.screens), c.fitted);
    }
}

// The stored frame is the content without its decoration, so the margins must be taken off the
// available area before fitting. Otherwise the content would fit while the title bar lay under the
// menu bar.
TEST(PrefsWindowScreen, FittingKeepsTheWindowManagersFrameOnTheScreen)
{
    // A title bar of 22 points and one-point borders around the frame stored.
    const QMargins frame(1, 22, 1, 1);
    struct Case {
        const char *name;
        QRect frame;
        QRect fitted;
    };
    // The content may start at 25 + 22 = 47 and at left 0 + 1 = 1. Its greatest height is 875 - 22
    // - 1 = 852, and with height 590 its lowest top is 900 - 1 - 590 = 309.
    const Case cases[] = {
        {"first place at the origin: the title bar below the menu bar", {0, 0, 800, 600}, {1, 47, 800, 600}},
        {"content at the available top", {100, 25, 800, 600}, {100, 47, 800, 600}},
        {"content as high as the available area: the frame shrinks", {100, 25, 600, 875}, {100, 47, 600, 852}},
        {"bottom border below the available bottom", {100, 320, 500, 590}, {100, 309, 500, 590}},
        {"fits with its frame", {100, 100, 800, 600}, {100, 100, 800, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect fitted = Prefs::fitWindowFrame(c.frame, {kMain}, frame);
        EXPECT_EQ(fitted, c.fitted);
        // Adds the margins back to get the outer frame: {100, 47, 600, 852} becomes {99, 25, 602,
        // 875}, which ends exactly at the available bottom of 900.
        EXPECT_TRUE(kMain.available.contains(fitted.marginsAdded(frame))) << "title bar and borders on the screen";
    }
}

// Saving and restoring go through the store, so it is loaded before each test. Most tests pass
// their own screens, which keeps the results independent of the displays of the machine.
class PrefsWindowPositionTest : public PrefsTest {
protected:
    void SetUp() override
    {
        // The base must run first: it discards the old store and sets the quit handler, which a
        // failing load would call.
        PrefsTest::SetUp();
        start();
    }
    // Builds the four keys from a prefix such as "MainWindowScreen1". A missing key reads as 0, so
    // an unsaved frame comes back as QRect(0, 0, 0, 0) and not as an error.
    QRect frameOf(const QString &prefix)
    {
        return QRect(int(Prefs::GetPref(prefix + "Left").toLongLong()), int(Prefs::GetPref(prefix + "Top").toLongLong()),
                     int(Prefs::GetPref(prefix + "Width").toLongLong()),
                     int(Prefs::GetPref(prefix + "Height").toLongLong()));
    }
    QWidget window;
};

// The number in the key is the count of screens less one, so two screens use "Screen1". With
// nothing stored for that count, restoring keeps the window where it is and stores that frame.
TEST_F(PrefsWindowPositionTest, FirstOpenStoresTheFrameUnderTheScreenCount)
{
    window.setGeometry(200, 150, 700, 500);
    Prefs::RestoreWindowPositionPrefs(&window, "MainWindow", false, {kMain, kRight});
    EXPECT_EQ(frameOf("MainWindowScreen1"), QRect(200, 150, 700, 500));
    EXPECT_FALSE(Prefs::GetPref("MainWindowScreen0Width").isValid());
    EXPECT_EQ(window.geometry(), QRect(200, 150, 700, 500));
}

// The key depends on how many screens there are, not on which. Saving with one screen and then
// with two fills separate sets of keys, and neither overwrites the other.
TEST_F(PrefsWindowPositionTest, EachScreenCountRestoresItsOwnFrame)
{
    window.setGeometry(100, 100, 600, 400);
    Prefs::SaveWindowPositionPrefs(&window, "prefsWindow", {kMain});
    window.setGeometry(1600, 200, 900, 700);
    Prefs::SaveWindowPositionPrefs(&window, "prefsWindow", {kMain, kRight});

    Prefs::RestoreWindowPositionPrefs(&window, "prefsWindow", false, {kMain});
    EXPECT_EQ(window.geometry(), QRect(100, 100, 600, 400));
    // Another second display in place of the first: the two-screen frame still applies.
    const ScreenArea otherRight{QRect(1440, 0, 2560, 1440), QRect(1440, 0, 2560, 1440)};
    Prefs::RestoreWindowPositionPrefs(&window, "prefsWindow", false, {kMain, otherRight});
    EXPECT_EQ(window.geometry(), QRect(1600, 200, 900, 700));
}

// Left 3000 lies beyond the width of 1440 and becomes 0, top 5 is moved below the menu bar to 25,
// and height 2000 is cut to the available 875.
TEST_F(PrefsWindowPositionTest, AStoredFrameOffTheScreensReopensOnTheMainScreen)
{
    Prefs::SetPref("quillboxPalletScreen0Left", 3000);
    Prefs::SetPref("quillboxPalletScreen0Top", 5);
    Prefs::SetPref("quillboxPalletScreen0Width", 300);
    Prefs::SetPref("quillboxPalletScreen0Height", 2000);
    Prefs::RestoreWindowPositionPrefs(&window, "quillboxPallet", false, {kMain});
    EXPECT_EQ(window.geometry(), QRect(0, 25, 300, 875));
    // The fitted frame is stored only by the next save.
    EXPECT_EQ(frameOf("quillboxPalletScreen0"), QRect(3000, 5, 300, 2000));
    Prefs::SaveWindowPositionPrefs(&window, "quillboxPallet", {kMain});
    EXPECT_EQ(frameOf("quillboxPalletScreen0"), QRect(0, 25, 300, 875));
}

// Each save first copies the values it is about to replace into the backup. After tops of 100 and
// then 300, the backup holds 100, and a restore that asks for the backup goes one save back.
TEST_F(PrefsWindowPositionTest, TheBackupHoldsTheValuesTheLastSaveReplaced)
{
    window.setGeometry(100, 100, 600, 400);
    Prefs::SaveWindowPositionPrefs(&window, "customfunctionWindow", {kMain});
    EXPECT_FALSE(Prefs::BackupDictionary().lookup("customfunctionWindowScreen0Top").isValid()); // had none
    window.setGeometry(300, 300, 500, 300);
    Prefs::SaveWindowPositionPrefs(&window, "customfunctionWindow", {kMain});
    EXPECT_EQ(Prefs::BackupDictionary().lookup("customfunctionWindowScreen0Top"), QVariant(qint64(100)));

    // With two screens the backup is ignored.
    Prefs::RestoreWindowPositionPrefs(&window, "customfunctionWindow", true, {kMain, kRight});
    // The one-screen frame is still the last one saved; the restore above left it alone although
    // it asked for the backup.
    EXPECT_EQ(frameOf("customfunctionWindowScreen0"), QRect(300, 300, 500, 300));
    // With one screen it is put back and applied.
    Prefs::RestoreWindowPositionPrefs(&window, "customfunctionWindow", true, {kMain});
    EXPECT_EQ(window.geometry(), QRect(100, 100, 600, 400));
    // The backup's values are written to the preferences too, not just applied to the window, so a
    // later plain restore finds them.
    EXPECT_EQ(frameOf("customfunctionWindowScreen0"), QRect(100, 100, 600, 400));
}

// Uses the attached screens and the file, so the expected place and key are worked out from the
// machine: with one screen the prefix is "MainWindowScreen0".
TEST_F(PrefsWindowPositionTest, FramesOfTheAttachedScreensReachTheFileAtQuit)
{
    const QList<ScreenArea> screens = Prefs::attachedScreens();
    ASSERT_FALSE(screens.isEmpty());
    const QRect available = screens.first().available;
    const QString prefix = "MainWindowScreen" + QString::number(screens.size() - 1);
    // Set a little inside the available area, so that fitting has nothing to move and the same
    // frame can be expected back.
    window.setGeometry(available.left() + 10, available.top() + 20, 300, 200);
    Prefs::SaveWindowPositionPrefs(&window, "MainWindow");
    quit();

    start();
    // A second widget with another frame: the expected geometry can reach it only through the
    // file.
    QWidget reopened;
    reopened.setGeometry(available.left() + 50, available.top() + 50, 100, 100);
    Prefs::RestoreWindowPositionPrefs(&reopened, "MainWindow", false);
    EXPECT_EQ(reopened.geometry(), QRect(available.left() + 10, available.top() + 20, 300, 200));
    EXPECT_EQ(Prefs::GetWindowScreen(&reopened), 0);
    EXPECT_EQ(Prefs::GetPref(prefix + "Width"), QVariant(qint64(300)));
}
