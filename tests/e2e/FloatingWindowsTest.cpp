// Quillbox's floating windows beside FileMaker on a desktop with a window manager (openbox):
// showing them and clicking into them activates them, as any window manager does; that is not
// the user leaving FileMaker.
#include "e2esupport/E2ESession.h"

using namespace qbe2e;

namespace {

class FloatingWindows : public E2ETest {
protected:
    // A move-away rule hides a window within a moment of the activation that triggers it: the
    // window counts as staying when it is still shown after a bound well beyond that moment.
    bool staysShown(quint64 window)
    {
        return !waitFor([&] { return !x().isViewable(window); }, 2s, QStringLiteral("the window hidden"));
    }
};

// The installer's move-away rule does not take the program's own windows for another
// application.
TEST_F(FloatingWindows, TheInstallerOpenedWithCtrlAltUStaysShownWhileClickedInto)
{
    ASSERT_TRUE(session().start());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("MainWindow"), 20s).found);
    // The user works in FileMaker, which the window manager puts in front.
    const quint64 fileMaker = session().startFileMaker();
    ASSERT_NE(fileMaker, 0u);

    x().key(QStringLiteral("ctrl+alt+u")); // the global hot key of Custom Function Installer
    // The window manager shows it (and the program may hide it again at once).
    quint64 window = 0;
    ASSERT_TRUE(waitFor([&] {
        window = session().widget(QStringLiteral("CFIWindow")).window;
        return window != 0 && x().isViewable(window);
    }, 10s, QStringLiteral("the installer's window shown")));
    ASSERT_TRUE(staysShown(window)) << "the installer hid itself once shown";
    const WidgetInfo installer = session().waitForWidget(QStringLiteral("CFIWindow"));
    ASSERT_TRUE(installer.found) << installer.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == installer.window; }, 10s,
                        QStringLiteral("the window manager activating the installer")));
    EXPECT_TRUE(staysShown(installer.window)) << "the installer hid itself once activated";

    // A click into its list (the program takes it: the list has the keyboard focus).
    x().clickAt(installer.rect.center() - QPoint(installer.rect.width() / 4, 0));
    ASSERT_TRUE(waitFor([&] { return !session().focusWidget().isEmpty(); }, 5s, QStringLiteral("the click taken")));
    EXPECT_TRUE(staysShown(installer.window)) << "the installer hid itself when clicked into";
    EXPECT_TRUE(session().widget(QStringLiteral("CFIWindow")).visible);
}

// The palette stands beside FileMaker's Manage Database: it shows when FileMaker reports Manage
// Database in front, lists the file's table occurrences, stays when clicked into, and its search
// field narrows the list to the occurrences whose name holds the text.
TEST_F(FloatingWindows, ThePaletteShowsBesideManageDatabaseStaysWhenClickedIntoAndSearches)
{
    const QString palette = QStringLiteral("PalletWindow");
    const QString list = QStringLiteral("PalletWindow/occurrenceList");
    ASSERT_TRUE(session().presetPreference(QStringLiteral("ShowPalletPref"), QStringLiteral("True"), 3));
    ASSERT_TRUE(session().start());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("MainWindow"), 20s).found);
    ASSERT_NE(session().startFileMaker(), 0u);
    // With FileMaker's document window in front there is nothing for the palette to do.
    ASSERT_TRUE(session().fileMakerShows(QStringLiteral("document")));
    EXPECT_FALSE(session().widget(palette).visible) << "the palette shows without Manage Database";

    ASSERT_TRUE(session().fileMakerShows(QStringLiteral("manage-database")));
    const WidgetInfo shown = session().waitForWidget(palette, 15s);
    ASSERT_TRUE(shown.found) << shown.error.toStdString();
    ASSERT_TRUE(staysShown(shown.window)) << "the palette hid itself once shown";
    // The file's four occurrences, from the plug-in's table report.
    const auto rows = [&] {
        int count = 0;
        while (session().cell(list, count, 0).found)
            ++count;
        return count;
    };
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }, 10s, QStringLiteral("the four table occurrences listed")))
        << "rows listed: " << rows();

    // A click into the search field makes the program the active application: no leaving FileMaker.
    ASSERT_TRUE(session().clickWidget(QStringLiteral("PalletWindow/searchFieldController")));
    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == shown.window; }, 10s,
                        QStringLiteral("the window manager activating the palette")));
    EXPECT_TRUE(staysShown(shown.window)) << "the palette hid itself when clicked into";
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("path")).toString()
                                     .contains(QLatin1String("searchFieldController")); },
                        5s, QStringLiteral("the search field taking the keyboard")));

    // Typed text and Return: the list keeps the names that hold "inv" in any letter case
    // (Invoices_Open, Line_inv), not Orders, nor Stock, whose base table is Inventory.
    ASSERT_TRUE(x().type(QStringLiteral("inv")));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("text")).toString()
                                     == QLatin1String("inv"); },
                        5s, QStringLiteral("the search field holding the typed text")));
    ASSERT_TRUE(x().key(QStringLiteral("Return")));
    EXPECT_TRUE(waitFor([&] { return rows() == 2; }, 10s, QStringLiteral("the list narrowed to two occurrences")))
        << "rows listed: " << rows();
    EXPECT_TRUE(staysShown(shown.window)) << "the palette hid itself after the search";
    EXPECT_TRUE(session().widget(palette).visible);

    // FileMaker closes Manage Database: the palette goes.
    ASSERT_TRUE(session().fileMakerShows(QStringLiteral("document")));
    EXPECT_TRUE(waitFor([&] { return !x().isViewable(shown.window); }, 10s, QStringLiteral("the palette hidden")));
}

} // namespace
