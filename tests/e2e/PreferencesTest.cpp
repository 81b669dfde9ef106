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

// Mended when the row's selection no longer toggles the box a second time.
TEST_F(Preferences, DISABLED_OneClickOnANotificationsCheckBoxTogglesItOnceOnTheScreenAndInThePreferencesFile)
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

} // namespace
