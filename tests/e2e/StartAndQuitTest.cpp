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

// The quit on a desktop with a clipboard manager: a clipboard the program owns is handed to the
// manager (which keeps it after the program ends) or, with a manager that never takes it, the
// program ends without Qt's five-second wait for its answer, which Qt reports on stderr when it
// gives up.
class QuitWithClipboardManager : public E2ETest, public ::testing::WithParamInterface<const char *> {
protected:
    SessionOptions sessionOptions() const override
    {
        SessionOptions options;
        options.clipboardManager = QLatin1String(GetParam());
        return options;
    }
};

TEST_P(QuitWithClipboardManager, TheClipSetBeforeCtrlQIsHandedOverWithoutWaitingForAnAnswerThatNeverComes)
{
    const QByteArray xml = "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                           "<Text>handed to the clipboard manager</Text></Step></fmxmlsnippet>";
    ASSERT_TRUE(session().start());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found) << main.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return x().isViewable(main.window); }, 10s, QStringLiteral("the main window mapped")));
    recordCopy(xml, 1);
    // Get shows the recorded clip, Set puts it back on the clipboard: the program owns it.
    const QString get = QStringLiteral("NSToolbarGetSet/Get latest recorded Clip");
    ASSERT_TRUE(waitFor([&] { return session().widget(get).enabled; }, 10s, QStringLiteral("Get enabled")));
    ASSERT_TRUE(session().clickWidget(get));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 10s).found);
    const QString set = QStringLiteral("NSToolbarGetSet/Set Clip");
    ASSERT_TRUE(waitFor([&] { return session().widget(set).enabled; }, 10s, QStringLiteral("Set enabled")));
    ASSERT_TRUE(session().clickWidget(set));
    // The program's own mark among the targets: the clipboard is the program's.
    ASSERT_TRUE(waitFor([&] { return session().clipboardTargets().contains(QStringLiteral("RVQB")); }, 10s,
                        QStringLiteral("the program owns the clipboard")));
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    EXPECT_FALSE(session().programStderr().contains(QStringLiteral("clipboard manager")))
        << session().programStderr().toStdString();
    if (QLatin1String(GetParam()) == QLatin1String("xfsettingsd")) {
        // The manager took the clip's own type: FileMaker can still paste it.
        const QByteArray kept = session().clipboardData(QStringLiteral("XMSS"));
        EXPECT_TRUE(kept.contains("<Text>handed to the clipboard manager</Text>")) << kept.toStdString();
    }
}

// Nothing copied, only a word selected in the search field: X11 makes the selection the
// program's PRIMARY, which Qt's handover counts as something to hand over.
TEST_P(QuitWithClipboardManager, AWordSelectedInTheSearchFieldDoesNotHoldTheQuit)
{
    ASSERT_TRUE(session().start());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found) << main.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return x().isViewable(main.window); }, 10s, QStringLiteral("the main window mapped")));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("WindowSearchField")));
    // The keys go where the click has put the focus: typed before the click took effect, they
    // went to the widget focused before it.
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("path")).toString().contains(
                                  QLatin1String("WindowSearchField")); },
                        10s, QStringLiteral("the keyboard focus in the search field")));
    ASSERT_TRUE(session().typeIntoFocus(QStringLiteral("note")));
    const WidgetInfo field = session().widget(QStringLiteral("WindowSearchField"));
    ASSERT_TRUE(field.found) << field.error.toStdString();
    const quint64 before = x().selectionOwner("PRIMARY");
    x().doubleClickAt(QPoint(field.rect.center().x() - 10, field.rect.center().y()));
    ASSERT_TRUE(waitFor([&] { const quint64 owner = x().selectionOwner("PRIMARY"); return owner != 0 && owner != before; }, 10s,
                        QStringLiteral("the selected word made the program's PRIMARY")));
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    EXPECT_FALSE(session().programStderr().contains(QStringLiteral("clipboard manager")))
        << session().programStderr().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Managers, QuitWithClipboardManager, ::testing::Values("xfce4-clipman", "xfsettingsd"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return QString::fromLatin1(info.param).remove(u'-').toStdString();
                         });

} // namespace
