// Pictures of every pane of the preferences window on the real display, kept in the screenshot
// folder for a look, with the window's size checked against each pane.
#include "PrefsWindowTestSupport.h"

#include <QDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

class X11PrefsWindowScreenshot : public pwtest::PrefsWindowFixture {};

TEST_F(X11PrefsWindowScreenshot, EveryPane)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform";
    Prefs::SetPref(QStringLiteral("GrowlCopyFailNotification"), true);
    PrefsWindow &window = prefs();
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QDir dir(qbtest::screenshotDir());
    const char *names[] = {"general", "history", "editor", "colors", "notifications", "updates", "advanced"};
    for (int i = 0; i < 7; ++i) {
        window.SwitchPane(window.pane(i));
        QTRY_COMPARE(window.height(), window.pane(i)->height() + window.windowToolbar()->height());
        EXPECT_EQ(window.Width(), window.pane(i)->width());
        EXPECT_LE(window.windowToolbar()->sizeHint().width(), window.Width()) << "every button shows";
        EXPECT_TRUE(window.grab().toImage().save(dir.filePath(QStringLiteral("prefs-%1.png").arg(QLatin1String(names[i])))));
    }
}
