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

} // namespace
