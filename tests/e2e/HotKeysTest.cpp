// The tray menu's global hot keys on a desktop that keeps one of them for itself (xfwm4 holds
// Ctrl+Alt+D as its "show desktop"): here another X client grabs the key before the program
// starts, and the program says which key it could not have, once.
#include "e2esupport/E2ESession.h"

using namespace qbe2e;

namespace {

class HotKeys : public E2ETest {
protected:
    SessionOptions sessionOptions() const override
    {
        SessionOptions options;
        options.systemTray = true;
        return options;
    }
};

TEST_F(HotKeys, AKeyTheDesktopHoldsIsNamedToTheUserOnceAndLogged)
{
    ASSERT_TRUE(x().grabKey(QStringLiteral("ctrl+alt+d"))) << "the desktop's grab";
    ASSERT_TRUE(session().start());
    const WidgetInfo box = session().waitForWidget(QStringLiteral("QMessageBox"), 20s);
    ASSERT_TRUE(box.found) << "nothing said: " << box.error.toStdString();
    EXPECT_EQ(box.text, QStringLiteral("Another program holds the hot key Ctrl+Alt+D (Show Debug Window)."));
    EXPECT_TRUE(box.informativeText.contains(QLatin1String("system tray"))) << box.informativeText.toStdString();
    // On the screen: the box painted its text (dark on the light face of the box).
    EXPECT_TRUE(waitFor([&] { return session().containsColour(box.rect, QColor(0, 0, 0), 40); }, 10s,
                        QStringLiteral("the box's text on the screen")));
    session().saveScreen(QStringLiteral("taken-hot-key"));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("QMessageBox/OK")));
    ASSERT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMessageBox")).visible; }, 10s,
                        QStringLiteral("the box closed")));
    EXPECT_TRUE(session().logText().contains(
        QStringLiteral("The global hot key Ctrl+Alt+D (Show Debug Window) is not registered: another program holds it.")))
        << session().logText().toStdString();

    // The other keys are the program's: Ctrl+Alt+Q still brings the main window.
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found) << main.error.toStdString();
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+q")));
    EXPECT_TRUE(waitFor([&] { return x().activeWindow() == main.window; }, 10s, QStringLiteral("the main window in front")));
    EXPECT_FALSE(session().widget(QStringLiteral("QMessageBox")).visible) << "told once";
}

} // namespace
