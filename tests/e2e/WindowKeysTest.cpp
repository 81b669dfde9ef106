// The keys a user reaches for, pressed in the running program: Escape leaves the Go to line
// dialog; Escape and Ctrl+W close the About window and the debug window, and a clip handed over
// by a second start has the keyboard in its view (under openbox and under xfwm4); Find Clip's key
// reaches the toolbar's search field while Ctrl+Alt+F stays Show FileMaker's, from Quillbox's own
// window too; the application's menu keys (Main Window, Preferences, Quit) work in the windows
// that have no menu bar of their own.
#include "e2esupport/E2ESession.h"

#include <QJsonObject>

using namespace qbe2e;

namespace {

const QByteArray kStepsXml = "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                             "<Text>first</Text></Step><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                             "<Text>second</Text></Step></fmxmlsnippet>";

class WindowKeys : public E2ETest {
protected:
    // The X11 window of the program's shown top-level window of that class (0: none).
    quint64 shownWindowOf(const QString &className)
    {
        for (const QJsonObject &w : session().windows()) {
            if (w.value(QStringLiteral("className")).toString() == className && w.value(QStringLiteral("visible")).toBool())
                return quint64(w.value(QStringLiteral("window")).toDouble());
        }
        return 0;
    }
    bool focusIn(const QString &objectName)
    {
        return session().focusWidget().value(QStringLiteral("objectName")).toString() == objectName;
    }
};

// With a tray (the debug window's way in where the desktop holds its key), under each window
// manager.
class WindowKeysWithTray : public WindowKeys {
protected:
    SessionOptions sessionOptions() const override
    {
        SessionOptions options;
        options.systemTray = true;
        return options;
    }
};
class WindowKeysUnder : public UnderWindowManagers<WindowKeysWithTray> {};

TEST_F(WindowKeys, EscapeLeavesTheGoToLineDialogFromItsFieldAndItsButton)
{
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("QBSourceViewerControl/QBXMLField"), 10s).found);
    const quint64 mainWindow = session().widget(QStringLiteral("MainWindow")).window;

    for (const QString &focus : {QStringLiteral("LineField"), QStringLiteral("GoButton")}) {
        SCOPED_TRACE(focus.toStdString());
        ASSERT_TRUE(x().key(QStringLiteral("ctrl+shift+l"))); // Go > Go to Line
        ASSERT_TRUE(waitFor([&] { return focusIn(QStringLiteral("LineField")); }, 10s, QStringLiteral("the line field")));
        const quint64 dialog = shownWindowOf(QStringLiteral("GoToLineDialog"));
        ASSERT_NE(dialog, 0u);
        ASSERT_TRUE(waitFor([&] { return x().activeWindow() == dialog; }, 10s, QStringLiteral("the dialog active")));
        if (focus == QLatin1String("GoButton")) {
            ASSERT_TRUE(x().key(QStringLiteral("Tab")));
            ASSERT_TRUE(waitFor([&] { return focusIn(focus); }, 5s, QStringLiteral("the Go button focused")));
        }
        ASSERT_TRUE(x().key(QStringLiteral("Escape")));
        // (Closed, its X11 window is gone: the program's list of windows says so.)
        ASSERT_TRUE(waitFor([&] { return shownWindowOf(QStringLiteral("GoToLineDialog")) == 0; }, 10s,
                            QStringLiteral("the dialog gone after Escape")));
        // The main window takes the next key again.
        ASSERT_TRUE(waitFor([&] { return activeInTheProgram(mainWindow); }, 10s, QStringLiteral("the main window active")));
    }
}

TEST_P(WindowKeysUnder, EscapeAndCtrlWCloseTheAboutWindowAndTheDebugWindow)
{
    ASSERT_TRUE(session().start());
    ASSERT_TRUE(answerHeldHotKeysBox());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found) << main.error.toStdString();
    const WidgetInfo icon = session().waitForTrayIcon();
    ASSERT_TRUE(icon.found) << icon.error.toStdString();
    struct Case {
        const char *window; // its class
        const char *key;    // the key that closes it
    };
    const Case cases[] = {
        {"AboutWindow", "Escape"},
        {"AboutWindow", "ctrl+w"},
        {"vexDebugWindow", "Escape"},
        {"vexDebugWindow", "ctrl+w"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.key);
        const QString name = QLatin1String(c.window);
        if (name == QLatin1String("AboutWindow")) {
            activate(main.window);
            ASSERT_TRUE(chooseMenuItem(QStringLiteral("Window"), QStringLiteral("About Quillbox\u2026")));
        } else {
            // The tray menu's Show Debug Window (its key, Ctrl+Alt+D, is xfwm4's).
            x().clickAt(icon.rect.center());
            const WidgetInfo item = session().waitForMenuAction(QStringLiteral("QMenu"), QStringLiteral("Show Debug Window"));
            ASSERT_TRUE(item.found) << item.error.toStdString();
            x().clickAt(item.rect.center());
        }
        ASSERT_TRUE(waitFor([&] { return shownWindowOf(name) != 0; }, 15s, QStringLiteral("the window shown")));
        const quint64 window = shownWindowOf(name);
        if (name == QLatin1String("vexDebugWindow")) {
            // Opened from the tray it floats over the windows without the keyboard: a click into
            // it gives it the keyboard, as it gives a user.
            ASSERT_TRUE(session().waitForWidget(QStringLiteral("vexDebugWindow/debugObjects")).found);
            ASSERT_TRUE(session().clickWidget(QStringLiteral("vexDebugWindow/debugObjects")));
        }
        ASSERT_TRUE(waitFor([&] { return x().activeWindow() == window && activeInTheProgram(window); }, 10s,
                            QStringLiteral("the window in front, taking the keys")));
        if (name == QLatin1String("AboutWindow") && QLatin1String(c.key) == QLatin1String("Escape"))
            session().saveScreen(QStringLiteral("about"));
        ASSERT_TRUE(x().key(QLatin1String(c.key)));
        EXPECT_TRUE(x().isViewable(main.window)) << "the main window closed instead";
        ASSERT_TRUE(waitFor([&] { return shownWindowOf(name) == 0; }, 10s, QStringLiteral("the window closed by the key")));
    }
}

TEST_P(WindowKeysUnder, AClipHandedOverByASecondStartHasTheKeyboardInTheViewThatShowsIt)
{
    // A clip shown, the keyboard in its view (the user worked there), then other clips handed
    // over by second starts, in each view.
    const QString first = session().writeClipFile(QStringLiteral("Documents/first.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({first}));
    ASSERT_TRUE(answerHeldHotKeysBox());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found);
    const auto drawn = [&] {
        return waitFor([&] { const ClipAnalysis a = session().clipAnalysis(); return a.found && !a.running && a.drawn; },
                       20s, QStringLiteral("the clip drawn"));
    };
    ASSERT_TRUE(drawn());
    ASSERT_TRUE(session().clickWidget(QStringLiteral("QBSourceViewerControl/QBXMLField")));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("path")).toString().contains(
                                         QLatin1String("xmlField")); },
                        10s, QStringLiteral("the keyboard in the clip's view")));

    struct Case {
        const char *view;    // the view the clip is shown in
        const char *key;     // the key that shows that view first, or none
        const char *control; // a part of the focus path in that view
    };
    const Case cases[] = {
        {"Source view", nullptr, "xmlField"},
        {"Clip view", "ctrl+alt+3", "XMSSContainer"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        if (c.key) {
            ASSERT_TRUE(x().key(QLatin1String(c.key)));
        }
        const QString clip = session().writeClipFile(QStringLiteral("Documents/handed over %1.xmss").arg(++n), kStepsXml,
                                                     QStringLiteral("XMSS"));
        ASSERT_TRUE(session().secondStart({clip}));
        ASSERT_TRUE(waitFor([&] { return session().widgetText(QStringLiteral("infoHeader/clipNameField"))
                                         .contains(QStringLiteral("handed over %1").arg(n)); },
                            20s, QStringLiteral("the clip handed over shown")));
        ASSERT_TRUE(drawn());
        ASSERT_TRUE(waitFor([&] { return activeInTheProgram(main.window); }, 10s, QStringLiteral("the main window in front")));
        const QString path = session().focusWidget().value(QStringLiteral("path")).toString();
        EXPECT_FALSE(path.contains(QLatin1String("WindowSearchField"))) << "the next keys would search the history";
        EXPECT_TRUE(path.contains(QLatin1String(c.control))) << path.toStdString();
        session().saveScreen(QString::fromLatin1(c.view).replace(u' ', u'-'));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowKeysUnder, kWindowManagers, windowManagerName);

TEST_F(WindowKeys, FindClipHasAKeyOfItsOwnAndCtrlAltFShowsFileMakerFromQuillbox)
{
    const WidgetInfo main = startShown();
    ASSERT_TRUE(main.found);
    const quint64 fileMaker = session().startFileMaker();
    ASSERT_NE(fileMaker, 0u);
    activate(main.window);

    ASSERT_TRUE(x().key(QStringLiteral("ctrl+shift+f"))); // Edit > Find > Find Clip
    EXPECT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("path")).toString()
                                     .contains(QLatin1String("WindowSearchField")); },
                        10s, QStringLiteral("the toolbar's search field taking the keyboard")))
        << session().focusWidget().value(QStringLiteral("path")).toString().toStdString();

    // The global key, pressed in Quillbox's window: FileMaker comes to the front.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+f")));
    EXPECT_TRUE(waitFor([&] { return x().activeWindow() == fileMaker; }, 10s, QStringLiteral("FileMaker in front")));
}

TEST_F(WindowKeys, TheApplicationsMenuKeysWorkInWindowsWithoutAMenuBar)
{
    const WidgetInfo main = startShown();
    ASSERT_TRUE(main.found);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+comma"))); // File > Preferences
    const WidgetInfo prefs = session().waitForWidget(QStringLiteral("PrefsWindow"), 15s);
    ASSERT_TRUE(prefs.found) << prefs.error.toStdString();
    // The main window closed (hidden, as closing it does), the preferences in front.
    activate(main.window);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+w")));
    ASSERT_TRUE(waitFor([&] { return !x().isViewable(main.window); }, 10s, QStringLiteral("the main window hidden")));
    activate(prefs.window);

    // Window > Main Window brings it back.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+1")));
    ASSERT_TRUE(waitFor([&] { return x().isViewable(main.window); }, 10s, QStringLiteral("the main window shown again")));

    // The preferences closed, Go to line in front: Preferences comes back from there.
    activate(prefs.window);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+w")));
    ASSERT_TRUE(waitFor([&] { return shownWindowOf(QStringLiteral("PrefsWindow")) == 0; }, 10s,
                        QStringLiteral("the preferences closed")));
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().secondStart({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    activate(main.window);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("QBSourceViewerControl/QBXMLField"), 10s).found);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+shift+l"))); // Go > Go to Line
    ASSERT_TRUE(waitFor([&] { return focusIn(QStringLiteral("LineField")); }, 10s, QStringLiteral("the line field")));
    const quint64 dialog = shownWindowOf(QStringLiteral("GoToLineDialog"));
    ASSERT_NE(dialog, 0u);
    activate(dialog);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+comma")));
    const WidgetInfo again = session().waitForWidget(QStringLiteral("PrefsWindow"), 15s);
    ASSERT_TRUE(again.found) << again.error.toStdString();

    // Quit from the preferences window.
    activate(again.window);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+q")));
    ASSERT_TRUE(session().waitForExit());
    EXPECT_TRUE(session().checkExit());
}

} // namespace
