// The tray menu's global hot keys on a desktop that keeps one of them for itself (xfwm4 holds
// Ctrl+Alt+D as its "show desktop"): here another X client grabs the key before the program
// starts, and the program says which key it could not have, once; and on a desktop that holds
// keys at every start (Xfce, or openbox with a grab of another program's), the user is told once
// for a set of keys: at the next start the log and the tray menu say it, no box.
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

class HeldHotKeys : public UnderWindowManagers<HotKeys> {};

TEST_P(HeldHotKeys, TheUserIsToldOnceForTheKeysTheDesktopHoldsAfterThatTheLogAndTheTrayMenuSayIt)
{
    // Xfce holds Ctrl+Alt+D (xfwm4) and Ctrl+Alt+F (xfsettingsd); under openbox another
    // program holds Ctrl+Alt+D.
    if (!underXfwm4()) {
        ASSERT_TRUE(x().grabKey(QStringLiteral("ctrl+alt+d"))) << "the other program's grab";
    }
    const QString told = underXfwm4()
        ? QStringLiteral("Another program holds these hot keys: Ctrl+Alt+F (Show FileMaker), Ctrl+Alt+D (Show Debug Window).")
        : QStringLiteral("Another program holds the hot key Ctrl+Alt+D (Show Debug Window).");
    ASSERT_TRUE(session().start());
    const WidgetInfo box = session().waitForWidget(QStringLiteral("QMessageBox"), 20s);
    ASSERT_TRUE(box.found) << "nothing said: " << box.error.toStdString();
    EXPECT_EQ(box.text, told);
    EXPECT_TRUE(waitFor([&] { return session().containsColour(box.rect, QColor(0, 0, 0), 40); }, 10s,
                        QStringLiteral("the box's text on the screen")));
    session().saveScreen(QStringLiteral("first-start"));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("QMessageBox/OK")));
    ASSERT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMessageBox")).visible; }, 10s,
                        QStringLiteral("the box closed")));
    ASSERT_TRUE(session().quit());

    // The next start: the same keys held. The log says it, the tray menu names the keys held,
    // and no box comes.
    ASSERT_TRUE(session().start());
    const WidgetInfo icon = session().waitForTrayIcon();
    ASSERT_TRUE(icon.found) << icon.error.toStdString();
    const QString logged = QStringLiteral("The global hot key Ctrl+Alt+D (Show Debug Window) is not registered: another program holds it.");
    EXPECT_TRUE(waitFor([&] { return session().logText().count(logged) == 2; }, 10s, QStringLiteral("the key logged again")))
        << session().logText().toStdString();
    // (A click that came while the tray was still embedding the icon opens nothing: a user
    // clicks again.)
    x().clickAt(icon.rect.center());
    if (!session().waitForMenuAction(QStringLiteral("QMenu"), QStringLiteral("Show Quillbox"), 5s).found)
        x().clickAt(session().waitForTrayIcon().rect.center());
    ASSERT_TRUE(session().waitForMenuAction(QStringLiteral("QMenu"), QStringLiteral("Show Quillbox")).found);
    struct Item {
        int index;
        const char *text;
    };
    const Item items[] = {
        {0, "Show Quillbox"},
        {1, underXfwm4() ? "Show FileMaker\tCtrl+Alt+F is held by another program" : "Show FileMaker"},
        {8, "Show Debug Window\tCtrl+Alt+D is held by another program"},
    };
    for (const Item &item : items) {
        SCOPED_TRACE(item.index);
        QString text;
        ASSERT_TRUE(session().actionAt(QStringLiteral("QMenu"), item.index, &text).found);
        EXPECT_EQ(text, QString::fromUtf8(item.text));
    }
    const WidgetInfo debugItem = session().actionAt(QStringLiteral("QMenu"), 8);
    EXPECT_TRUE(debugItem.enabled) << "the item still works from the menu";
    session().saveScreen(QStringLiteral("next-start-tray-menu"));
    EXPECT_FALSE(session().widget(QStringLiteral("QMessageBox")).visible) << "told again";
    ASSERT_TRUE(x().key(QStringLiteral("Escape")));
    EXPECT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMenu")).visible; }, 10s,
                        QStringLiteral("the tray menu closed")));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, HeldHotKeys, kWindowManagers, windowManagerName);

} // namespace
