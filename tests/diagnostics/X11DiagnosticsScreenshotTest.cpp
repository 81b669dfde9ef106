// The FileMaker model debug window (its tree over a simulated FileMaker with two files, and its
// log) and the live-object viewer after a refresh, as the X server shows them: every control
// inside its window's frame and every label and button readable. Their pictures are kept in the
// screenshot folder for a look.
#include "DiagnosticsTestSupport.h"

#include "common/ScreenPixels.h"
#include "toolkit/Listbox.h"
#include "toolkit/TabPanel.h"

#include <QDir>
#include <QTest>

using namespace diagtest;

class X11DiagnosticsScreenshot : public DiagnosticsTest {};

TEST_F(X11DiagnosticsScreenshot, TheDebugWindowAndTheLiveObjectViewerShowEveryControlReadably)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform";
    DebuggerObjectViewer &viewer = DebuggerObjectViewer::instance();
    start(16);
    apps->bringToFront(kPid);
    receive(kPid, fmtest::docWindowReport(20, QStringLiteral("Clients")));
    app->lastMenuKeyCode = 8;
    app->lastMenuKeyCommand = true;
    app->lastMenuTitleSelected = QStringLiteral("Copy");
    app->debugAppPropertiesExpanded = true;
    app->debugMenuExpanded = true;
    app->debugFrontWindowExpanded = true;

    vexDebugWindow &w = vexDebugWindow::instance();
    w.move(40, 40);
    w.vexDebugUpdateObjectList();
    w.debugObjects->setListIndex(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QDir dir(qbtest::screenshotDir());
    EXPECT_EQ(qbtest::unseenControls(w), QStringList());
    EXPECT_TRUE(qbtest::screenImage(w).save(dir.filePath(QStringLiteral("debug-window-tree.png"))));
    w.btnDebugOn_Action();
    QBNotification::postDebugMessage(QStringLiteral("GetFields request failed: nil parameters"));
    w.btnDebugOff1_Action();
    w.TabPanel1->setValue(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(qbtest::unseenControls(w), QStringList());
    EXPECT_TRUE(qbtest::screenImage(w).save(dir.filePath(QStringLiteral("debug-window-log.png"))));

    viewer.move(400, 40);
    viewer.BevelButton1_Action();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_EQ(qbtest::unseenControls(viewer), QStringList());
    EXPECT_TRUE(qbtest::screenImage(viewer).save(dir.filePath(QStringLiteral("live-object-viewer.png"))));
}
