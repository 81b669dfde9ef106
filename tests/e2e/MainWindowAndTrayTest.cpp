// The main window as a user meets it in the real program: brought back by "Show Quillbox"
// (Ctrl+Alt+Q, the tray item's global key) after it was hidden or closed, placed with its title
// bar on the screen, and a text copy out of its source view that the history leaves alone; a
// clip file handed over by a second start shown and put back on the clipboard by Set, and Get
// showing the copy the history recorded last.
#include "e2esupport/E2ESession.h"

#include <QJsonObject>
#include <QRegularExpression>

using namespace qbe2e;

namespace {

const QByteArray kStepsXml =
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>from the "
    "end-to-end test</Text></Step><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>second</Text></Step>"
    "</fmxmlsnippet>";

class MainWindowAndTray : public E2ETest {
protected:
    // A number that xwininfo or xprop prints for the window after the label.
    QList<int> readNumbers(const QString &program, const QStringList &arguments, const QString &pattern)
    {
        const QString out = QString::fromUtf8(session().runTool(program, arguments));
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(out);
        QList<int> numbers;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            numbers.append(m.captured(i).toInt());
        return numbers;
    }
    // Waits until the widget at path is shown and enabled; answers it.
    WidgetInfo waitForEnabled(const QString &path)
    {
        WidgetInfo info;
        EXPECT_TRUE(waitFor(
            [&] {
                info = session().waitForWidget(path, 1s);
                return info.found && info.enabled;
            },
            10s, QStringLiteral("%1 enabled").arg(path)));
        return info;
    }
};

TEST_F(MainWindowAndTray, ShowQuillboxBringsBackAMainWindowHiddenByWindowMainWindowOrFileClose)
{
    const WidgetInfo main = startShown();
    struct Case {
        const char *name;
        const char *hide;
    };
    const Case cases[] = {{"Window > Main Window", "ctrl+1"}, {"File > Close", "ctrl+w"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        activate(main.window);
        ASSERT_TRUE(x().key(QLatin1String(c.hide)));
        ASSERT_TRUE(waitFor([&] { return !x().isViewable(main.window); }, 10s, QStringLiteral("the main window hidden")));
        // The tray's "Show Quillbox", through its key from anywhere on the desktop.
        ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+q")));
        EXPECT_TRUE(waitFor([&] { return x().isViewable(main.window); }, 10s, QStringLiteral("the main window shown again")));
        // In front, and taking the keys: shown again right after it was hidden, it once stayed
        // inactive in the program while the window manager showed it active.
        EXPECT_TRUE(waitFor([&] { return x().activeWindow() == main.window && activeInTheProgram(main.window); }, 10s,
                            QStringLiteral("the main window active, with a focus widget")));
    }
}

TEST_F(MainWindowAndTray, TheMainWindowsFirstPlaceHasItsTitleBarOnTheScreen)
{
    const WidgetInfo main = startShown();
    const QString id = QString::number(main.window);
    // The window manager's frame, as the X server holds it.
    QList<int> extents;
    ASSERT_TRUE(waitFor(
        [&] {
            extents = readNumbers(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")},
                                  QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
            return extents.size() == 4 && extents.at(2) > 0;
        },
        10s, QStringLiteral("the frame extents of the main window")));
    // The place once the program has settled it.
    const QString pattern = QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)\\s+Absolute upper-left Y:\\s+(-?\\d+)"
                                           "[\\s\\S]*Width:\\s+(\\d+)\\s+Height:\\s+(\\d+)");
    QList<int> client;
    QRect frame;
    const QRect screen(QPoint(0, 0), x().screenSize());
    const bool onScreen = bool(waitFor(
        [&] {
            client = readNumbers(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, pattern);
            if (client.size() != 4)
                return false;
            frame = QRect(client.at(0) - extents.at(0), client.at(1) - extents.at(2),
                          client.at(2) + extents.at(0) + extents.at(1), client.at(3) + extents.at(2) + extents.at(3));
            return screen.contains(frame);
        },
        10s, QStringLiteral("the framed main window within the screen")));
    EXPECT_TRUE(onScreen) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_GE(frame.top(), 0) << "the title bar is on the screen";
}

TEST_F(MainWindowAndTray, ACopyOutOfTheSourceViewAddsNoHistoryRow)
{
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    const WidgetInfo field = session().waitForWidget(QStringLiteral("QBSourceViewerControl/QBXMLField"), 10s);
    ASSERT_TRUE(field.found) << field.error.toStdString();
    x().clickAt(field.rect.center());
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard focus in the XML area")));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+c")));
    ASSERT_TRUE(waitFor(
        [&] {
            const QByteArray text = session().runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                                               QStringLiteral("-o"), QStringLiteral("-t"),
                                                                               QStringLiteral("UTF8_STRING")});
            return text.contains("from the end-to-end test");
        },
        10s, QStringLiteral("the source view's text on the clipboard")));
    // The recorder reads the clipboard every second: in four it has seen the copy, and kept out
    // of it (the history, made at the start, holds no row).
    EXPECT_FALSE(waitFor([&] { return historyRows() != 0; }, 4s, QStringLiteral("a history row")));
    EXPECT_EQ(historyRows(), 0);
}

const QByteArray kOtherStepsXml =
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"85\" name=\"Allow User Abort\"><Set state=\"False\"/>"
    "</Step></fmxmlsnippet>";

TEST_F(MainWindowAndTray, AClipFileHandedOverIsShownAndSetPutsItOnTheClipboardWithoutAHistoryRow)
{
    startShown();
    const QString clip = session().writeClipFile(QStringLiteral("Documents/Two Comments.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().secondStart({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    EXPECT_TRUE(waitFor([&] { return session().widgetText(QStringLiteral("infoHeader/clipNameField")) == QLatin1String("Two Comments"); },
                        10s, QStringLiteral("the clip's name in its header")))
        << session().widgetText(QStringLiteral("infoHeader/clipNameField")).toStdString();

    // Set: the shown clip goes on the clipboard under its FileMaker type, with its text and the
    // program's own mark beside it.
    const WidgetInfo set = waitForEnabled(QStringLiteral("NSToolbarGetSet/Set Clip"));
    ASSERT_TRUE(set.found) << set.error.toStdString();
    x().clickAt(set.rect.center());
    ASSERT_TRUE(waitFor([&] { return xmlWithoutDeclaration(session().clipboardData(QStringLiteral("XMSS"))) == kStepsXml; }, 10s,
                        QStringLiteral("the clip's XML on the clipboard")))
        << session().clipboardData(QStringLiteral("XMSS")).toStdString();
    const QStringList targets = session().clipboardTargets();
    EXPECT_TRUE(targets.contains(QLatin1String("RVQB"))) << targets.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(session().clipboardData(QStringLiteral("UTF8_STRING")).contains("from the end-to-end test"));

    // The recorder knows its own copy: in three of its one-second reads it records none, and the
    // next copy of another program's it records as the history's only row.
    EXPECT_FALSE(waitFor([&] { return historyRows() != 0; }, 3s, QStringLiteral("a history row")));
    recordCopy(kOtherStepsXml, 1);
    EXPECT_EQ(historyRows(), 1);
}

// FileMaker copies custom menus as plain text, and takes them back as such: Set of a menu clip
// leaves its XML as the clipboard's plain text, beside the raw "utxt" form and the mark.
TEST_F(MainWindowAndTray, SetOfACustomMenuClipLeavesItsXmlAsTheClipboardsPlainText)
{
    const QByteArray menu = "<FMObjectTransfer membercount=\"1\" version=\"1\"><CustomMenuCatalog membercount=\"1\">"
                            "<CustomMenu name=\"Invoices Menu\" id=\"5\"></CustomMenu></CustomMenuCatalog></FMObjectTransfer>";
    startShown();
    const QString clip = session().writeClipFile(QStringLiteral("Documents/Menus.xmme"), menu, QStringLiteral("XMME"));
    ASSERT_TRUE(session().secondStart({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    const WidgetInfo set = waitForEnabled(QStringLiteral("NSToolbarGetSet/Set Clip"));
    ASSERT_TRUE(set.found) << set.error.toStdString();
    x().clickAt(set.rect.center());
    ASSERT_TRUE(waitFor([&] { return session().clipboardTargets().contains(QLatin1String("RVQB")); }, 10s,
                        QStringLiteral("the clip on the clipboard")));
    EXPECT_TRUE(session().clipboardData(QStringLiteral("UTF8_STRING")).contains("<CustomMenu name=\"Invoices Menu\""))
        << session().clipboardData(QStringLiteral("UTF8_STRING")).toStdString();
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t *>(session().clipboardData(QStringLiteral("utxt")).constData()),
                                   session().clipboardData(QStringLiteral("utxt")).size() / 2)
                    .contains(QLatin1String("Invoices Menu")));
}

TEST_F(MainWindowAndTray, AtTheSmallestWindowBesideTheInspectorTheViewerKeepsAUsableWidth)
{
    const WidgetInfo main = startShown();
    recordCopy(kStepsXml, 1);
    const WidgetInfo get = waitForEnabled(QStringLiteral("NSToolbarGetSet/Get latest recorded Clip"));
    x().clickAt(get.rect.center());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 10s).found) << "a clip is shown";
    if (!session().widget(QStringLiteral("infoView")).visible) {
        ASSERT_TRUE(x().key(QStringLiteral("ctrl+i"))); // View > Show Inspector
    }
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoView"), 10s).found) << "the inspector shown";

    // The user makes the window as small as it goes (the window manager holds it at its least size).
    QString error;
    session().runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QString::number(main.window),
                                                  QStringLiteral("300"), QStringLiteral("100")},
                      {}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    WidgetInfo viewer;
    WidgetInfo window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = session().widget(QStringLiteral("MainWindow"));
            viewer = session().widget(QStringLiteral("clipViewer"));
            return window.rect.width() <= 710 && viewer.found;
        },
        10s, QStringLiteral("the window at its least width")))
        << window.rect.width();
    const WidgetInfo inspector = session().widget(QStringLiteral("infoView"));
    session().saveScreen(QStringLiteral("smallest"));
    EXPECT_TRUE(inspector.visible);
    EXPECT_GE(viewer.rect.width(), 300) << "the viewer beside the inspector";
    EXPECT_LE(viewer.rect.right(), inspector.rect.left());
    // The browser gave its place (collapsed, as View > Show Browser List says), the list kept its least width.
    EXPECT_GE(session().widget(QStringLiteral("theQBClipListController")).rect.width(), 100);
}

TEST_F(MainWindowAndTray, GetTurnsEnabledOnTheScreenWhenACopyIsRecordedWhileTheMainWindowStaysInFront)
{
    // A fresh home: nothing to get yet, and the Get segment is greyed.
    const WidgetInfo main = startShown();
    const QString getPath = QStringLiteral("NSToolbarGetSet/Get latest recorded Clip");
    const WidgetInfo greyed = session().waitForWidget(getPath);
    ASSERT_TRUE(greyed.found) << greyed.error.toStdString();
    ASSERT_FALSE(greyed.enabled) << "no clip recorded yet";
    const QImage greyedPixels = session().grab(greyed.rect);

    // Another program copies while Quillbox stays the front window: no key, no click, no
    // activation reaches the program, only the recorder's new row.
    recordCopy(kStepsXml, 1);
    ASSERT_EQ(x().activeWindow(), main.window) << "the main window stayed in front";
    EXPECT_TRUE(waitFor([&] { return session().widget(getPath).enabled; }, 10s, QStringLiteral("Get enabled")));
    // And the screen shows it: the segment is drawn again, no longer greyed.
    EXPECT_TRUE(waitFor([&] { return session().grab(greyed.rect) != greyedPixels; }, 10s,
                        QStringLiteral("the Get segment repainted enabled")));
    session().saveScreen(QStringLiteral("get-enabled"));
}

TEST_F(MainWindowAndTray, GetShowsTheCopyRecordedLastAndMarksItRead)
{
    const WidgetInfo main = startShown();
    // The copy is made in FileMaker, in front; then the user clicks into the main window's
    // title bar, which brings it to the front with its commands brought up to date.
    ASSERT_NE(session().startFileMaker(), 0u);
    recordCopy(kStepsXml, 1);
    x().clickAt(QPoint(main.rect.center().x(), main.rect.top() - 8));
    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == main.window; }, 10s, QStringLiteral("the main window in front")));
    const QString unread = QStringLiteral("SELECT unread FROM cliphistory ORDER BY _K1_ID DESC LIMIT 1");
    ASSERT_EQ(Session::queryValue(session().historyDatabase(), unread).toInt(), 1) << "a new copy is unread";
    const QString name = Session::queryValue(session().historyDatabase(),
                                             QStringLiteral("SELECT name FROM cliphistory ORDER BY _K1_ID DESC LIMIT 1")).toString();
    ASSERT_FALSE(name.isEmpty());

    // The Get segment of the tool bar: the viewer shows the recorded clip.
    const WidgetInfo get = waitForEnabled(QStringLiteral("NSToolbarGetSet/Get latest recorded Clip"));
    ASSERT_TRUE(get.found) << get.error.toStdString();
    x().clickAt(get.rect.center());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 10s).found) << "a clip is shown";
    EXPECT_TRUE(waitFor([&] { return session().widgetText(QStringLiteral("infoHeader/clipNameField")) == name; }, 10s,
                        QStringLiteral("the recorded clip's name in its header")))
        << session().widgetText(QStringLiteral("infoHeader/clipNameField")).toStdString() << " for " << name.toStdString();
    EXPECT_TRUE(waitFor([&] { return Session::queryValue(session().historyDatabase(), unread).toInt() == 0; }, 5s,
                        QStringLiteral("the clip marked read")));
    // Get reads the history, not the clipboard: what it showed stays where it was.
    EXPECT_EQ(session().clipboardData(QStringLiteral("XMSS")), kStepsXml);
}

} // namespace
