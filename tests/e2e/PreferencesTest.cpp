// The preferences window of the running program, clicked as a user clicks it, and the
// preferences file it leaves behind.
#include "e2esupport/E2ESession.h"

#include <QColor>

using namespace qbe2e;

namespace {

// The first check box of the Notifications pane: "Copy successful notification".
const QString kList = QStringLiteral("PrefsWindow/GrowlSettings");
const QString kKey = QStringLiteral("GrowlCopySuccessNotification");
constexpr int kRow = 1;
// A check-box cell's square: 4 points in from the cell's left edge, 14 points wide.
constexpr int kSquareLeft = 4;
constexpr int kSquareSize = 14;

// Whether the square shows a check: dark pixels inside its frame (the style fills it light).
bool showsCheck(const QImage &square)
{
    int dark = 0;
    for (int y = 3; y < square.height() - 3; ++y)
        for (int x = 3; x < square.width() - 3; ++x)
            dark += qGray(square.pixel(x, y)) < 128;
    return dark >= 4;
}

class Preferences : public E2ETest {
protected:
    // Opens the preferences (Ctrl+, in the main window) at the Notifications pane.
    void openNotifications()
    {
        ASSERT_TRUE(session().start());
        const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
        ASSERT_TRUE(main.found);
        ASSERT_TRUE(waitFor([&] { return x().activeWindow() == main.window; }, 10s, QStringLiteral("the main window active")));
        x().key(QStringLiteral("ctrl+comma"));
        ASSERT_TRUE(session().clickWidget(QStringLiteral("PrefsWindow/Growl")));
        ASSERT_TRUE(session().waitForWidget(kList).found);
    }

    QRect square()
    {
        const WidgetInfo cell = session().cell(kList, kRow, 1);
        return QRect(cell.rect.x() + kSquareLeft, cell.rect.center().y() - kSquareSize / 2, kSquareSize, kSquareSize);
    }
};

// The click toggles the box; the row's selection does not toggle it a second time.
TEST_F(Preferences, OneClickOnANotificationsCheckBoxTogglesItOnceOnTheScreenAndInThePreferencesFile)
{
    openNotifications();
    ASSERT_FALSE(HasFatalFailure());
    const QRect box = square();
    ASSERT_FALSE(showsCheck(session().grab(box))) << "a fresh home has the notification off";

    x().clickAt(box.center());
    EXPECT_TRUE(waitFor([&] { return showsCheck(session().grab(box)); }, 5s, QStringLiteral("the check in the box")));

    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    const QVariant stored = Session::queryValue(session().prefsDatabase(),
                                                QStringLiteral("SELECT prefsvalue FROM prefs WHERE prefskey = ?"), {kKey});
    EXPECT_EQ(stored.toString().toLower().toStdString(), "true");
}

TEST_F(Preferences, ReturnInTheResetQuestionKeepsTheHistory)
{
    ASSERT_TRUE(session().start());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found);
    // One copy of FileMaker's script steps in the history.
    QString error;
    session().runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                QStringLiteral("XMSS"), QStringLiteral("-i")},
                      R"xml(<fmxmlsnippet type="FMObjectList"><Step enable="True" id="89" name="# (comment)"><Text>kept</Text></Step></fmxmlsnippet>)xml",
                      &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString count = QStringLiteral("SELECT count(*) FROM cliphistory");
    ASSERT_TRUE(waitFor([&] { return Session::queryValue(session().historyDatabase(), count).toInt() == 1; }, 10s,
                        QStringLiteral("the copy recorded in the history")));

    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == main.window; }, 10s, QStringLiteral("the main window active")));
    x().key(QStringLiteral("ctrl+comma"));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("PrefsWindow/History")));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("PrefsWindow/Button_ResetHistory")).found);
    ASSERT_TRUE(session().clickWidget(QStringLiteral("PrefsWindow/Button_ResetHistory")));
    const WidgetInfo question = session().waitForWidget(QStringLiteral("QMessageBox"));
    ASSERT_TRUE(question.found) << question.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == question.window; }, 10s, QStringLiteral("the question active")));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMessageBox")).visible; }, 10s,
                        QStringLiteral("the question answered")));
    EXPECT_EQ(Session::queryValue(session().historyDatabase(), count).toInt(), 1) << "Return answered Reset";

    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    EXPECT_EQ(Session::queryValue(session().historyDatabase(), count).toInt(), 1);
}

} // namespace
