// The main window with the source browser on the X server (the xcb platform under Xvfb),
// photographed for a look: clip folders, the history with unread counts and snippet folders.
// The picture is kept in qbtest::screenshotDir(). Skipped on other platforms.
#include "SourceBrowserFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace browsertest;

class X11SourceBrowser : public SourceBrowserFixture {};

TEST_F(X11SourceBrowser, TheTreeInTheMainWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    for (const char *name : {"Scripts", "Layouts", "Tables"})
        QBSnippets::addFolder(QLatin1String(name));
    for (int i = 0; i < 3; ++i)
        QBHistory::markAsUnread(storedHistoryClip(QStringLiteral("Field %1").arg(i)), true);
    MainWindow &w = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    expand(QStringLiteral("Alpha"));
    expand(QStringLiteral("HISTORY"));
    select(QStringLiteral("Fields"));
    QTest::qWait(150);
    const QRect frame = w.frameGeometry();
    const QPixmap shot = w.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("source-browser.png"))));
}

// The drop highlight over a clip folder while a drag passes over it.
TEST_F(X11SourceBrowser, TheDropHighlightOverAFolder)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    MainWindow &w = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int beta = rowOf(QStringLiteral("Beta"));
    QBBrowserDropHandler::instance().overLay(list(), 30, list().RowHeight() * beta + 3);
    ASSERT_EQ(list().targetRow, beta);
    QTest::qWait(150);
    const QRect frame = w.frameGeometry();
    const QPixmap shot = w.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("source-browser-drop.png"))));
}
