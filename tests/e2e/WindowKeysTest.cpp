// The keys a user reaches for, pressed in the running program: Escape leaves the Go to line
// dialog; Find Clip's key reaches the toolbar's search field while Ctrl+Alt+F stays Show
// FileMaker's, from Quillbox's own window too; the application's menu keys (Main Window,
// Preferences, Quit) work in the windows that have no menu bar of their own.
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
