// The go-to-line dialog: the typed number's line selected in the source view (or a beep), the
// field cleared and the dialog hidden after each jump, one dialog at a time, its stored position,
// and its fixed size.
#include "PaneTestSupport.h"

#include "platform/SyntheticInput.h"
#include "toolkit/PushButton.h"
#include "toolkit/TextField.h"
#include "viewer/GoToLineDialog.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

using panetest::PaneFixture;

// Drives the real dialog against a source view filled with fifteen numbered lines, reading results
// from the text control's selection, the synthetic input log and the stored preferences. SetUp
// builds the view under a bare host widget, and the tests reach the dialog mostly through showFor
// and existing(), the single shared instance. That instance outlives a jump, so a test that needs
// a new one has to close or delete it first. The last two tests construct their own dialogs to
// check the fixed size.
class GoToLine : public PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        host = std::make_unique<QWidget>();
        view.reset(clipContainerViews::newSourceView(host.get()));
        text = dynamic_cast<QPlainTextEdit *>(view->control());
        ASSERT_NE(text, nullptr);
        QStringList lines;
        // The count sets the upper limit in the jump cases: 15 is the last line that can be
        // selected and 16 the first that beeps.
        for (int i = 1; i <= 15; ++i)
            lines << QStringLiteral("line %1").arg(i);
        text->setPlainText(lines.join(QLatin1Char('\n')));
    }
    void TearDown() override
    {
        // The dialog goes first because it is linked to the view, which dies with the host below.
        // Deleting null is harmless when a test opened none.
        delete GoToLineDialog::existing();
        // Without giving up ownership here, the unique_ptr would delete the view a second time
        // after the host had destroyed it.
        view.release(); // a child of host
        host.reset();
        PaneFixture::TearDown();
    }
    // The log accumulates over a test, so callers compare the count before and after a jump
    // instead of expecting a fixed number.
    int beeps() const
    {
        int n = 0;
        for (const QString &line : platform::SyntheticInput::instance().log())
            n += line == QLatin1String("beep");
        return n;
    }
    // Needs an existing dialog, since the pointer is not checked. The result is empty when the
    // jump selected nothing.
    QString jump(const QString &typed)
    {
        GoToLineDialog *d = GoToLineDialog::existing();
        d->LineField()->setText(typed);
        QTest::keyClick(d->LineField(), Qt::Key_Return);
        return text->textCursor().selectedText();
    }

    std::unique_ptr<QWidget> host;
    std::unique_ptr<QBSourceView> view;
    QPlainTextEdit *text = nullptr; // the view's control
};

TEST_F(GoToLine, SelectsTheTypedLineOrBeeps)
{
    ASSERT_TRUE(GoToLineDialog::showFor(view.get()));
    GoToLineDialog *d = GoToLineDialog::existing();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Title(), QStringLiteral("Go to line"));
    EXPECT_EQ(d->GoButton()->Caption(), QStringLiteral("Go"));
    EXPECT_TRUE(d->GoButton()->Default());
    const struct {
        const char *typed;
        const char *selected; // null: a beep and no new selection
    } cases[] = {{"12", "line 12"}, {"1", "line 1"}, {"3.9", "line 3"}, {"0.5", "line 1"}, {"12abc", "line 12"},
                 {"15", "line 15"}, {"16", nullptr}, {"0", nullptr}, {"", nullptr}, {"abc", nullptr}, {"-1", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        GoToLineDialog::showFor(view.get());
        ASSERT_TRUE(d->isVisible());
        // A fresh cursor has no selection, so the line selected by the previous case cannot pass
        // for this one's result.
        text->setTextCursor(QTextCursor(text->document()));
        const int before = beeps();
        const QString selected = jump(QLatin1String(c.typed));
        if (c.selected) {
            EXPECT_EQ(selected, QLatin1String(c.selected));
            EXPECT_EQ(beeps(), before);
        } else {
            EXPECT_TRUE(selected.isEmpty());
            EXPECT_EQ(beeps(), before + 1);
        }
        // Both checks hold for the beeping cases too: a rejected number also clears the field and
        // hides the dialog.
        EXPECT_TRUE(d->LineField()->Text().isEmpty());
        EXPECT_FALSE(d->isVisible());
    }
    // The Go button jumps too.
    GoToLineDialog::showFor(view.get());
    d->LineField()->setText(QStringLiteral("2"));
    QTest::mouseClick(d->GoButton(), Qt::LeftButton);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("line 2"));
    EXPECT_EQ(GoToLineDialog::existing(), d); // one dialog all along
}

TEST_F(GoToLine, NoViewShowsNothing)
{
    EXPECT_FALSE(GoToLineDialog::showFor(nullptr));
    EXPECT_EQ(GoToLineDialog::existing(), nullptr);
}

TEST_F(GoToLine, ClosingMakesANewDialogThatLinksTheViewAgain)
{
    GoToLineDialog::showFor(view.get());
    GoToLineDialog *first = GoToLineDialog::existing();
    EXPECT_EQ(first->parentContainer(), view.get());
    first->Close();
    // The dialog may go away only once events run, so the test waits for existing() to turn null.
    // From then on, first dangles.
    EXPECT_TRUE(qbtest::spinUntil([] { return GoToLineDialog::existing() == nullptr; }));
    GoToLineDialog::showFor(view.get());
    ASSERT_NE(GoToLineDialog::existing(), nullptr);
    EXPECT_EQ(GoToLineDialog::existing()->parentContainer(), view.get());
}

TEST_F(GoToLine, OpensWhereItWasLeftUnlessThatIsOffTheMainScreen)
{
    const QRect screen = toolkit::Screen(0).frame;
    // Left and top fall back separately: 5000 gives the default 400 but keeps the stored top of
    // 200. Zero counts as nothing stored. The first case must stay first, because it writes no
    // preference and later cases leave theirs behind.
    const struct {
        const char *name;
        QVariant left, top;
        QPoint expected;
    } cases[] = {
        {"nothing stored", QVariant(), QVariant(), {400, 100}},
        {"stored", 150, 200, {150, 200}},
        {"left beyond the screen", 5000, 200, {400, 200}},
        {"top beyond the screen", 150, screen.height(), {150, 100}},
        {"zero", 0, 0, {400, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With the old dialog gone, showFor has to build one, which takes its position from the
        // preferences just set.
        delete GoToLineDialog::existing();
        if (c.left.isValid()) {
            Prefs::SetPref(QStringLiteral("goto_left"), c.left);
            Prefs::SetPref(QStringLiteral("goto_top"), c.top);
        }
        GoToLineDialog::showFor(view.get());
        GoToLineDialog *d = GoToLineDialog::existing();
        EXPECT_EQ(QPoint(d->Left(), d->Top()), c.expected);
    }
    // A move by the user is stored.
    GoToLineDialog *d = GoToLineDialog::existing();
    d->setLeft(220);
    d->setTop(240);
    // Storing may lag behind the move, hence the wait. The last case stored 0, so 240 can only
    // come from this move.
    EXPECT_TRUE(qbtest::spinUntil([] { return Prefs::GetPref(QStringLiteral("goto_top")).toInt() == 240; }, 20000));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("goto_left")).toInt(), 220);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("goto_top")).toInt(), 240);
}

TEST_F(GoToLine, KeepsItsSizeBeforeAndAfterItShows)
{
    GoToLineDialog d;
    // This dialog lives on the stack, so Qt must not delete it on closing.
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(229, 64));
    EXPECT_FALSE(d.Resizeable());
    d.Show();
    EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(229, 64));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
}

// On the real X server the window manager's frame arrives after the first show: the content keeps
// its size, and the window cannot be made larger.
class X11GoToLineDialog : public GoToLine {};

TEST_F(X11GoToLineDialog, KeepsItsSizeOnTheRealDisplay)
{
    // Other platforms, such as offscreen, have no X window manager to add a frame.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform";
    auto *d = new GoToLineDialog;
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    // Frees the dialog even when an ASSERT below returns early; delete-on-close is off so that it
    // is not freed twice.
    std::unique_ptr<GoToLineDialog> owner(d);
    EXPECT_EQ(QSize(d->Width(), d->Height()), QSize(229, 64));
    d->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    EXPECT_EQ(QSize(d->Width(), d->Height()), QSize(229, 64));
    EXPECT_EQ(d->size(), d->minimumSize());
    EXPECT_EQ(d->size(), d->maximumSize());
    // Equal minimum and maximum sizes make Qt clamp this request, and processing events lets a
    // late answer from the window system show up before the check.
    d->resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(QSize(d->Width(), d->Height()), QSize(229, 64));
    // Showing again maps the window anew, which gives the frame a second chance to disturb the
    // size.
    d->Hide();
    d->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    EXPECT_EQ(QSize(d->Width(), d->Height()), QSize(229, 64));
    // The controls sit where they were laid out.
    EXPECT_EQ(d->GoButton()->Left(), 145);
    EXPECT_EQ(d->LineField()->Width(), 67);
}
