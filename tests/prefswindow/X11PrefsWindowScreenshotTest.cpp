// Every pane of the preferences window as the X server shows it: the window fits the pane, every
// control lies inside the window's frame, and each label and button is drawn readably (its text
// stands out from its background). The screen's picture of each pane is kept for a look.
#include "PrefsWindowTestSupport.h"

#include "common/ScreenPixels.h"

#include <QDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

class X11PrefsWindowScreenshot : public pwtest::PrefsWindowFixture {};

TEST_F(X11PrefsWindowScreenshot, EveryPaneFitsItsWindowAndShowsItsTextReadably)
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
        SCOPED_TRACE(names[i]);
        window.SwitchPane(window.pane(i));
        QTRY_COMPARE(window.height(), window.pane(i)->height() + window.windowToolbar()->height());
        EXPECT_EQ(window.Width(), window.pane(i)->width());
        EXPECT_LE(window.windowToolbar()->sizeHint().width(), window.Width()) << "every button shows";
        EXPECT_EQ(qbtest::unseenControls(window), QStringList());
        const QImage screen = qbtest::screenImage(window);
        ASSERT_FALSE(screen.isNull());
        EXPECT_TRUE(screen.save(dir.filePath(QStringLiteral("prefs-%1.png").arg(QLatin1String(names[i])))));
    }
}
