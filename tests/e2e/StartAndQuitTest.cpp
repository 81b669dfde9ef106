// The program on a fresh home, started and ended as a user does.
#include "e2esupport/E2ESession.h"

#include <QJsonObject>

using namespace qbe2e;

namespace {

class StartAndQuit : public E2ETest {};

TEST_F(StartAndQuit, AFreshHomeShowsTheMainWindowAndCtrlQEndsTheProgramCleanly)
{
    ASSERT_TRUE(session().start());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found) << main.error.toStdString();
    // The window manager framed the window and shows it.
    ASSERT_TRUE(waitFor([&] { return x().isViewable(main.window); }, 10s, QStringLiteral("the main window mapped")));
    EXPECT_TRUE(QRect(QPoint(0, 0), x().screenSize()).intersects(main.rect));
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    EXPECT_TRUE(session().logText().contains(QStringLiteral("Closing Quillbox 6"))) << session().logText().toStdString();
}

} // namespace
