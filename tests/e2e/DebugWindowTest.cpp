// The FileMaker model debug window in the real program, opened by its global key (Ctrl+Alt+D)
// while the stand-in FileMaker runs and reports: it shows the model as it is when it opens, and
// its Show button is the way to the occurrence selector, whose click on a table occurrence types
// its name into FileMaker's Manage Database.
#include "e2esupport/E2ESession.h"

using namespace qbe2e;

namespace {

class DebugWindow : public E2ETest {};

TEST_F(DebugWindow, OpenedAfterFileMakerReportedItShowsItAndItsShowButtonLeadsToTheSelectorThatTypesIntoFileMaker)
{
    ASSERT_TRUE(session().start());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("MainWindow"), 20s).found);
    ASSERT_NE(session().startFileMaker(), 0u);
    ASSERT_TRUE(session().fileMakerShows(QStringLiteral("manage-database")));

    // Opened afterwards: the process row is there without a further report.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+d")));
    const WidgetInfo debug = session().waitForWidget(QStringLiteral("vexDebugWindow"), 15s);
    ASSERT_TRUE(debug.found) << debug.error.toStdString();
    const WidgetInfo processRow = session().cell(QStringLiteral("vexDebugWindow/debugObjects"), 0, 0);
    EXPECT_TRUE(processRow.found) << "the FileMaker process listed: " << processRow.error.toStdString();
    const WidgetInfo show = session().waitForWidget(QStringLiteral("vexDebugWindow/btnDebugShow"));
    ASSERT_TRUE(show.found) << show.error.toStdString();
    ASSERT_TRUE(show.enabled) << "Show greyed with FileMaker reporting";
    EXPECT_FALSE(session().widget(QStringLiteral("vexDebugWindow/btnDebugHide")).enabled) << "no selector to hide yet";
    EXPECT_EQ(session().widget(QStringLiteral("vexDebugWindow/btnDebugClear")).text, QStringLiteral("Clear"));
    session().saveScreen(QStringLiteral("debug-window"));

    // Show: the selector lists the file's four table occurrences.
    x().clickAt(show.rect.center());
    const QString list = QStringLiteral("vexWindow/occurrenceList");
    ASSERT_TRUE(waitFor([&] { return session().cell(list, 3, 0).found; }, 15s,
                        QStringLiteral("the selector listing four occurrences")));
    EXPECT_TRUE(waitFor([&] { return session().widget(QStringLiteral("vexDebugWindow/btnDebugHide")).enabled; }, 5s,
                        QStringLiteral("Hide enabled with the selector shown")));
    session().saveScreen(QStringLiteral("selector"));

    // Back in Manage Database, as a user goes back to FileMaker: the selector follows FileMaker's
    // front window and stands at Manage Database's right edge as far as the screen lets it. That
    // edge lies near the screen's, so the selector is held at the screen's right edge, wholly on
    // the screen. (Clicked before it has moved there, the click meets whatever the selector left.)
    quint64 manageDatabase = 0;
    for (const XClient &client : x().clients()) {
        if (client.title.startsWith(QLatin1String("Manage Database")) && client.viewable)
            manageDatabase = client.id;
    }
    ASSERT_NE(manageDatabase, 0u) << "the stand-in FileMaker's Manage Database on the screen";
    // Low in its window: the program's main window, raised with the program's other windows
    // when it asked FileMaker to the front, may lie over Manage Database's top.
    x().clickAt(x().windowRect(manageDatabase).bottomLeft() + QPoint(30, -24));
    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == manageDatabase; }, 10s,
                        QStringLiteral("Manage Database active")));
    const WidgetInfo selector = session().waitForWidget(QStringLiteral("vexWindow"));
    ASSERT_TRUE(selector.found) << selector.error.toStdString();
    const QRect screen(QPoint(0, 0), x().screenSize());
    const auto besideManageDatabase = [&] {
        const QRect at = x().windowRect(selector.window);
        return screen.contains(at) && at.right() >= screen.right() - 16;
    };
    ASSERT_TRUE(waitFor(besideManageDatabase, 10s, QStringLiteral("the selector at the screen's right edge, wholly on the screen")))
        << "the selector's left edge at " << x().windowRect(selector.window).x();

    // A click on an occurrence hands FileMaker its name: Manage Database's field receives it,
    // and FileMaker is in front again with the selector where it was.
    WidgetInfo row;
    ASSERT_TRUE(waitFor(
        [&] {
            row = session().cell(list, 0, 0);
            return row.found && x().windowRect(selector.window).contains(row.rect.center());
        },
        10s, QStringLiteral("the first occurrence where the selector now stands")))
        << row.error.toStdString();
    x().clickAt(QPoint(row.rect.left() + 20, row.rect.center().y()));
    EXPECT_TRUE(waitFor([&] { return session().fileMakerLines().contains(QStringLiteral("typed Invoices_Open")); }, 15s,
                        QStringLiteral("FileMaker's field holding the occurrence's name")))
        << session().fileMakerLines().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(waitFor([&] { return x().activeWindow() == manageDatabase; }, 10s,
                        QStringLiteral("Manage Database active again")));
    EXPECT_TRUE(besideManageDatabase()) << "the selector's left edge at " << x().windowRect(selector.window).x();
    session().saveScreen(QStringLiteral("typed"));
}

} // namespace
