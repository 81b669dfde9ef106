// The main window on the X server (the xcb platform under Xvfb), photographed for a look: first
// with a script clip open, then with a search running and the inspector shown. The pictures are
// kept in qbtest::screenshotDir(). Skipped on other platforms.
#include "MainWindowTestSupport.h"

#include "clips/QBGetClip.h"
#include "ui/NSToolbarSearchField.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace mwtest;

namespace {

QString scriptXml()
{
    return QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Find the open "
        "invoices</Text></Step><Step enable=\"True\" id=\"6\" name=\"Go to Layout\"><LayoutDestination "
        "value=\"SelectedLayout\"/><Layout id=\"3\" name=\"Invoices\"/></Step><Step enable=\"True\" id=\"28\" name=\"Perform "
        "Find\"><Restore state=\"False\"/></Step></fmxmlsnippet>");
}

QPixmap photograph(QWidget &window)
{
    QTest::qWait(150);
    QScreen *screen = window.screen();
    const QRect frame = window.frameGeometry();
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

} // namespace

class X11MainWindow : public MainWindowFixture {};

TEST_F(X11MainWindow, ThePanesToolbarAndSearchFieldWhereAUserExpectsThem)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    MainWindow &w = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto clip = std::make_shared<QBGetClip>();
    clip->setClipBoardAsClipBoardString(scriptXml());
    w.OpenClip(clip);
    const QPixmap plain = photograph(w);
    ASSERT_FALSE(plain.isNull());
    ASSERT_TRUE(plain.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("main-window.png"))));
    // The content keeps its designed size below the toolbar.
    EXPECT_EQ(w.Width(), 1040);
    EXPECT_EQ(w.Height(), 700);

    w._ViewInspector_Action();
    QTest::keyClicks(w.WindowSearchField, QStringLiteral("invoice"));
    EXPECT_FALSE(w.searchBar->isHidden());
    const QPixmap searching = photograph(w);
    ASSERT_TRUE(searching.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("main-window-search.png"))));
}
