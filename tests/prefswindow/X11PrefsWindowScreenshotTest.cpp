// Every pane of the preferences window as the X server shows it: the window fits the pane, every
// control lies inside the window's frame, and each label and button is drawn readably (its text
// stands out from its background). The screen's picture of each pane is kept for a look.
#include "PrefsWindowTestSupport.h"

#include "common/ScreenPixels.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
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
        for (const QWidget *outside : qbtest::controlsOutside(window))
            ADD_FAILURE() << "outside the frame: " << outside->metaObject()->className() << " "
                          << outside->objectName().toStdString();
        // Labels and buttons with text: the text stands out from what is behind it on the screen.
        for (QWidget *control : window.pane(i)->findChildren<QWidget *>()) {
            const auto *label = qobject_cast<QLabel *>(control);
            const auto *button = qobject_cast<QAbstractButton *>(control);
            const QString text = label ? label->text() : button ? button->text() : QString();
            if (text.trimmed().isEmpty() || !control->isVisibleTo(&window) || control->width() < 8)
                continue;
            EXPECT_GE(qbtest::greyRange(qbtest::screenImage(*control)), 96)
                << "unreadable on the screen: " << text.toStdString();
        }
        const QImage screen = qbtest::screenImage(window);
        ASSERT_FALSE(screen.isNull());
        EXPECT_TRUE(screen.save(dir.filePath(QStringLiteral("prefs-%1.png").arg(QLatin1String(names[i])))));
    }
}
