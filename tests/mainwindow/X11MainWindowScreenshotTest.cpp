// The main window as the X server (the xcb platform under Xvfb) shows it, first with a script
// clip open, then with a search running and the inspector shown: every control inside the
// window and readable, the clip's steps and the typed search on the screen. The pictures are
// kept in qbtest::screenshotDir() for a look. Skipped on other platforms.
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

// What the X server shows of the window, kept in the screenshot folder; every control inside it
// and readable.
QImage photograph(QWidget &window, const QString &name)
{
    EXPECT_EQ(qbtest::unseenControls(window), std::vector<std::string>()) << qPrintable(name);
    const QImage shot = qbtest::screenImage(window);
    EXPECT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(name)));
    return shot;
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
    ASSERT_FALSE(photograph(w, QStringLiteral("main-window.png")).isNull());
    QWidget &viewer = *w.clipViewer();
    EXPECT_GT(qbtest::inkPixels(qbtest::onScreen(viewer, QRect(0, 0, viewer.width(), std::min(viewer.height(), 300)))), 200)
        << "the clip's name and steps";
    // The content keeps its designed size below the toolbar.
    EXPECT_EQ(w.Width(), 1040);
    EXPECT_EQ(w.Height(), 700);

    w._ViewInspector_Action();
    QTest::keyClicks(w.WindowSearchField, QStringLiteral("invoice"));
    EXPECT_FALSE(w.searchBar->isHidden());
    photograph(w, QStringLiteral("main-window-search.png"));
    EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*w.WindowSearchField), 64), 40) << "the typed search";
}
