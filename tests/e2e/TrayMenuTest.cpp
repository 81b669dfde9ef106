// The tray menu of the running program under a real system tray (trayer, an XEmbed tray): a click
// on the program's icon opens its menu; "Show Quillbox" brings back the main window the user hid,
// and an item of History > Recent Clips puts that clip on the clipboard.
#include "e2esupport/E2ESession.h"

#include <QJsonObject>

using namespace qbe2e;

namespace {

const QByteArray kFirstCopy =
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>the first copy"
    "</Text></Step></fmxmlsnippet>";
const QByteArray kSecondCopy =
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"85\" name=\"Allow User Abort\"><Set state=\"False\"/>"
    "</Step></fmxmlsnippet>";

// The tray menu's first item, and its submenus by their titles (each inside the one before: the
// tool bar's history button answers to "History" too).
const QString kShowQuillbox = QStringLiteral("Show Quillbox");
const QString kHistoryMenu = QStringLiteral("QMenu/History");
const QString kRecentClipsMenu = QStringLiteral("QMenu/History/Recent Clips");

class TrayMenu : public E2ETest {
protected:
    SessionOptions sessionOptions() const override
    {
        SessionOptions options;
        options.systemTray = true;
        return options;
    }

    // The program started on a fresh home, its main window mapped and active, its icon in the tray.
    WidgetInfo startWithTrayIcon()
    {
        const WidgetInfo main = startShown();
        m_icon = session().waitForTrayIcon();
        EXPECT_TRUE(m_icon.found) << m_icon.error.toStdString();
        return main;
    }
    // A click on the tray icon: its menu opens; answers its first item.
    WidgetInfo openTrayMenu()
    {
        x().clickAt(m_icon.rect.center());
        return session().waitForMenuAction(QStringLiteral("QMenu"), kShowQuillbox);
    }
    // Whether the rectangle of the screen shows more than one colour (an item's text drawn on it).
    bool showsSomething(const QRect &rect)
    {
        const QImage image = x().grab(rect);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return true;
            }
        }
        return false;
    }
    static bool onScreen(const WidgetInfo &item, QSize screen) { return QRect(QPoint(0, 0), screen).contains(item.rect); }

    WidgetInfo m_icon;
};

TEST_F(TrayMenu, ShowQuillboxBringsBackTheMainWindowTheUserHid)
{
    const WidgetInfo main = startWithTrayIcon();
    ASSERT_TRUE(m_icon.found);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+w"))); // File > Close hides the window
    ASSERT_TRUE(waitFor([&] { return !x().isViewable(main.window); }, 10s, QStringLiteral("the main window hidden")));

    const WidgetInfo show = openTrayMenu();
    ASSERT_TRUE(show.found) << show.error.toStdString();
    EXPECT_TRUE(onScreen(show, x().screenSize()));
    // No FileMaker has been in front since the start: only the program's own commands are on.
    struct Item {
        const char *title;
        bool enabled;
    };
    const Item items[] = {{"Show Quillbox", true},
                          {"Show FileMaker", false},
                          {"Copy to Quillbox", false},
                          {"Record to Quillbox history", false},
                          {"Show Quillbox Palette", false},
                          {"Custom Function Installer", false},
                          {"Show Debug Window", true},
                          {"Snippets", true},
                          {"History", true}};
    for (const Item &item : items) {
        SCOPED_TRACE(item.title);
        const WidgetInfo entry = session().action(QStringLiteral("QMenu"), QLatin1String(item.title));
        ASSERT_TRUE(entry.found) << entry.error.toStdString();
        EXPECT_EQ(entry.enabled, item.enabled);
    }

    x().clickAt(show.rect.center());
    EXPECT_TRUE(waitFor([&] { return x().isViewable(main.window); }, 10s, QStringLiteral("the main window shown again")));
    EXPECT_TRUE(waitFor([&] { return x().activeWindow() == main.window && activeInTheProgram(main.window); }, 10s,
                        QStringLiteral("the main window in front, taking the keys")));
}

TEST_F(TrayMenu, AnItemOfRecentClipsPutsThatClipOnTheClipboard)
{
    startWithTrayIcon();
    ASSERT_TRUE(m_icon.found);
    recordCopy(kFirstCopy, 1);
    recordCopy(kSecondCopy, 2);
    const QString newest = QStringLiteral("SELECT name FROM cliphistory ORDER BY _K1_ID DESC LIMIT 1 OFFSET ?");
    const QStringList names = {Session::queryValue(session().historyDatabase(), newest, {0}).toString(),
                               Session::queryValue(session().historyDatabase(), newest, {1}).toString()};

    // History > Recent Clips, by the pointer as a user goes there: the newest copy first.
    ASSERT_TRUE(openTrayMenu().found);
    const WidgetInfo history = session().waitForMenuAction(QStringLiteral("QMenu"), QStringLiteral("History"));
    ASSERT_TRUE(history.found) << history.error.toStdString();
    x().moveTo(history.rect.center());
    const WidgetInfo recent = session().waitForMenuAction(kHistoryMenu, QStringLiteral("Recent Clips"));
    ASSERT_TRUE(recent.found) << recent.error.toStdString();
    EXPECT_TRUE(recent.enabled);
    x().moveTo(recent.rect.center());
    ASSERT_TRUE(session().waitForMenuAction(kRecentClipsMenu, names.at(0)).found);
    QString title;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(session().actionAt(kRecentClipsMenu, i, &title).found);
        EXPECT_EQ(title, names.at(i));
    }
    EXPECT_FALSE(session().actionAt(kRecentClipsMenu, 2).found) << "two copies, two items";
    const WidgetInfo first = session().actionAt(kRecentClipsMenu, 1); // the older copy
    ASSERT_TRUE(first.found) << first.error.toStdString();
    for (const WidgetInfo &item : {history, recent, first})
        EXPECT_TRUE(onScreen(item, x().screenSize())) << item.rect.x() << "," << item.rect.y();
    EXPECT_TRUE(waitFor([&] { return showsSomething(first.rect); }, 5s, QStringLiteral("the item drawn on the screen")));
    const QString picture = session().saveScreen(QStringLiteral("recent-clips"));
    EXPECT_FALSE(picture.isEmpty());

    x().clickAt(first.rect.center());
    EXPECT_TRUE(waitFor([&] { return xmlWithoutDeclaration(session().clipboardData(QStringLiteral("XMSS"))) == kFirstCopy; }, 10s,
                        QStringLiteral("the first copy on the clipboard again")))
        << session().clipboardData(QStringLiteral("XMSS")).toStdString();
    EXPECT_TRUE(session().clipboardTargets().contains(QLatin1String("RVQB"))) << "put there by the program";
    // Put back by the program, the clip is no new copy: in three of the recorder's reads the
    // history keeps its two rows.
    EXPECT_FALSE(waitFor([&] { return historyRows() != 2; }, 3s, QStringLiteral("another history row")));
}

} // namespace
