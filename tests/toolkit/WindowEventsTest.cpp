// Windows and container controls: the order of their controls' Open and Close events, closing
// that a window refuses, the controls in creation order, and the active window after a modal one.
#include "GuiTestSupport.h"

#include "common/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/ContainerControl.h"
#include "toolkit/PushButton.h"
#include "toolkit/Window.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

using guitest::TestCanvas;

namespace {

// Writes each event to a list shared with the controls, so one list shows the order across the
// window, its containers and its canvases. The two flags choose how the window answers while its
// events run.
class LogWindow : public toolkit::Window {
public:
    explicit LogWindow(QStringList *log)
        : toolkit::Window(400, 300)
        , log(log)
    {
    }
    // Not owned: the list must outlive the window, since events write to it.
    QStringList *log;
    // Returned from Event_CancelClose, where true refuses the close.
    bool stayOpen = false;
    bool hideInOpen = false;

protected:
    void Event_Open() override
    {
        log->append(QStringLiteral("window Open"));
        if (hideInOpen)
            Hide();
    }
    void Event_Close() override { log->append(QStringLiteral("window Close")); }
    void Event_Moved() override { log->append(QStringLiteral("window Moved")); }
    void Event_Resizing() override { log->append(QStringLiteral("window Resizing")); }
    void Event_Resized() override { log->append(QStringLiteral("window Resized")); }
    bool Event_CancelClose(bool appQuitting) override
    {
        log->append(QStringLiteral("window CancelClose %1").arg(appQuitting ? "quitting" : "closing"));
        return stayOpen;
    }
};

// Logs under its own name into the same list as its window, which lets a test see where a
// container's events fall among those of its controls.
class LogContainer : public toolkit::ContainerControl {
public:
    LogContainer(QWidget *parent, QStringList *log, const QString &name)
        : toolkit::ContainerControl(parent)
        , log(log)
    {
        // The name must be set before the first event, as the handlers read it when they run.
        setName(name);
    }
    QStringList *log;

protected:
    void Event_Open() override { log->append(Name() + QStringLiteral(" Open")); }
    void Event_Close() override { log->append(Name() + QStringLiteral(" Close")); }
};

// A window with canvas A, a container C holding C1 and C2 (C2 inside a nested container D with
// D1), and canvas B, made in that order.
struct Form {
    // The controls are handed to their parents and not kept here; tests reach them through the
    // window.
    explicit Form(QStringList *log)
        : window(new LogWindow(log))
    {
        new TestCanvas(window, log, QStringLiteral("A"));
        auto *c = new LogContainer(window, log, QStringLiteral("C"));
        new TestCanvas(c, log, QStringLiteral("C1"));
        // D is made between C1 and C2, so the log can show that a nested container is finished
        // before its next sibling starts.
        auto *d = new LogContainer(c, log, QStringLiteral("D"));
        new TestCanvas(d, log, QStringLiteral("D1"));
        new TestCanvas(c, log, QStringLiteral("C2"));
        new TestCanvas(window, log, QStringLiteral("B"));
    }
    // Becomes null when the window is deleted, which is what the closing test waits for.
    QPointer<LogWindow> window;
};

} // namespace

TEST(WindowEvents, ControlsOpenInCreationOrderContainersAfterTheirOwnThenTheWindow)
{
    QStringList log;
    Form form(&log);
    EXPECT_EQ(form.window->ControlCount(), 3) << "A, C and B; C keeps C1, D and C2 itself";
    // Indexes start at 0 and follow creation: A is 0, C is 1, B is 2.
    EXPECT_EQ(form.window->Control(1)->Name(), QStringLiteral("C"));
    EXPECT_EQ(form.window->Control(QStringLiteral("b"))->Name(), QStringLiteral("B")) << "names ignore case";

    form.window->show();
    // Each container comes after its contents: D1 before D, then C2, and only then C.
    const QStringList opened = {QStringLiteral("A Open"),  QStringLiteral("C1 Open"), QStringLiteral("D1 Open"),
                                QStringLiteral("D Open"),  QStringLiteral("C2 Open"), QStringLiteral("C Open"),
                                QStringLiteral("B Open"),  QStringLiteral("window Open")};
    // Compared without running the event loop, so all the Open events must arrive inside show().
    EXPECT_EQ(log, opened);

    log.clear();
    form.window->show();
    // A condition that never holds keeps the loop running for the whole time given, so that a late
    // second Open would still reach the log.
    qbtest::spinUntil([] { return false; }, 5);
    EXPECT_TRUE(log.isEmpty()) << "a window opens once";

    EXPECT_TRUE(form.window->Close());
    // The window is asked first, before any control hears of the close. The controls then close in
    // the order they opened, with the window last again.
    const QStringList closed = {QStringLiteral("window CancelClose closing"), QStringLiteral("A Close"),
                                QStringLiteral("C1 Close"), QStringLiteral("D1 Close"), QStringLiteral("D Close"),
                                QStringLiteral("C2 Close"), QStringLiteral("C Close"), QStringLiteral("B Close"),
                                QStringLiteral("window Close")};
    EXPECT_EQ(log, closed);
    // The deletion is waited for in the event loop rather than expected at the return of Close().
    // The log is declared before the form and so outlives it.
    qbtest::spinUntil([&] { return form.window.isNull(); }, 100);
    EXPECT_TRUE(form.window.isNull()) << "a closed window is deleted";
}

TEST(WindowEvents, AWindowOpensUnshownAndAnOpenHandlerMayKeepItHidden)
{
    QStringList log;
    auto *hidden = new LogWindow(&log);
    hidden->hideInOpen = true;
    qbtest::spinUntil([&] { return !log.isEmpty(); }, 100);
    EXPECT_EQ(log, QStringList{QStringLiteral("window Open")}) << "opened at the next turn, never shown";
    EXPECT_FALSE(hidden->isVisible());

    log.clear();
    auto *second = new LogWindow(&log);
    second->hideInOpen = true;
    // Hide() is called while show() is still at work, and it has to win: the window must not be
    // visible when show() returns.
    second->show();
    EXPECT_EQ(log, QStringList{QStringLiteral("window Open")});
    EXPECT_FALSE(second->isVisible()) << "the Open handler hid it";
    // Neither window was closed, so the test deletes both while the log they point to still
    // exists.
    delete hidden;
    delete second;
}

TEST(WindowEvents, CancelCloseAnsweringTrueKeepsTheWindow)
{
    // The stay flag is the window's answer, quitting picks the way the close is asked for, and the
    // last two fields are what must follow.
    struct Case {
        const char *name;
        bool stay;
        bool quitting;
        QStringList events;
        bool stillOpen;
    };
    // A refusal ends the sequence after the question, so no Close event follows; only the accepted
    // case has two entries.
    const Case cases[] = {
        {"refused", true, false, {QStringLiteral("window CancelClose closing")}, true},
        {"accepted", false, false, {QStringLiteral("window CancelClose closing"), QStringLiteral("window Close")}, false},
        {"refused while quitting", true, true, {QStringLiteral("window CancelClose quitting")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        // The accepted window deletes itself, the refused ones do not. The pointer is then null or
        // valid, and the delete at the end of the loop suits both.
        QPointer<LogWindow> window = new LogWindow(&log);
        window->stayOpen = c.stay;
        window->show();
        // Removes the Open entry, leaving only what the close produces.
        log.clear();
        if (c.quitting) {
            // The application lives only in this branch, and its quit hook does nothing, so the
            // test goes on after Quit. The refusal has to hold here too, with the question marked
            // as quitting.
            toolkit::Application app;
            app.registerApplication();
            app.setQuitHook([](int) {});
            toolkit::Application::runGuarded([&] { app.Quit(0); });
        } else {
            window->Close();
        }
        EXPECT_EQ(log, c.events);
        // For a refused window this runs to its limit, which gives a wrong deletion time to show.
        qbtest::spinUntil([&] { return window.isNull(); }, 20);
        // The null test comes first because a deleted window cannot be asked whether it is
        // visible.
        EXPECT_EQ(!window.isNull() && window->isVisible(), c.stillOpen);
        delete window.data();
    }
}

TEST(WindowEvents, ControlsMadeOrEmbeddedLaterOpenThen)
{
    QStringList log;
    auto *window = new LogWindow(&log);
    window->show();
    log.clear();

    // A container embedded in an open window opens its controls, then itself, at once.
    auto *panel = new LogContainer(nullptr, &log, QStringLiteral("P"));
    // The panel has no parent yet, so P1 is in no window until the embedding. The log was cleared
    // before both were made, so an Open at the wrong moment would change the order or the count.
    new TestCanvas(panel, &log, QStringLiteral("P1"));
    panel->EmbedWithin(window, 10, 20, 100, 50);
    EXPECT_EQ(log, (QStringList{QStringLiteral("P1 Open"), QStringLiteral("P Open")}));
    EXPECT_EQ(panel->Window(), window);
    EXPECT_EQ(panel->Left(), 10);
    EXPECT_EQ(panel->Top(), 20);
    // The embedded panel joins the window's list as its last control, just as if it had been
    // created there.
    EXPECT_EQ(window->Control(window->ControlCount() - 1), panel);

    // A control made in an open window opens when it shows.
    log.clear();
    auto *late = new TestCanvas(window, &log, QStringLiteral("L"));
    late->show();
    EXPECT_EQ(log, QStringList{QStringLiteral("L Open")});

    // The window's controls answer to it: their true window, their focus.
    auto *button = new toolkit::PushButton(panel, QStringLiteral("OK"));
    // TrueWindow looks through the container to the real window, while Window stops at the
    // container that holds the button.
    EXPECT_EQ(button->TrueWindow(), window);
    EXPECT_EQ(button->Window(), panel);
    delete window;
}

TEST(WindowEvents, MovesResizesSizeLimitsAndKinds)
{
    QStringList log;
    auto *window = new LogWindow(&log);
    window->show();
    // The first show may bring moves and resizes of its own. They are waited out before the log is
    // cleared, or they could pass for the events tested below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    log.clear();

    // An offset from the present position makes sure that the position really changes.
    window->move(window->pos() + QPoint(15, 10));
    EXPECT_TRUE(qbtest::spinUntil([&] { return log.contains(QStringLiteral("window Moved")); }, 2000));

    log.clear();
    window->setContentSize(500, 350);
    // value(0) gives an empty string for an empty list, so a missing event fails the check instead
    // of reading past the end.
    EXPECT_EQ(log.value(0), QStringLiteral("window Resizing")) << "at once";
    EXPECT_FALSE(log.contains(QStringLiteral("window Resized"))) << "not before the size settles";
    EXPECT_TRUE(qbtest::spinUntil([&] { return log.contains(QStringLiteral("window Resized")); }, 5000));
    // Resizing may be logged several times during one change, but the settled size is reported
    // once.
    EXPECT_EQ(log.count(QStringLiteral("window Resized")), 1);
    EXPECT_EQ(window->Width(), 500);
    EXPECT_EQ(window->Height(), 350);

    window->setMinSize(300, 200);
    window->setMaxSize(640, 480);
    // The limits apply to sizes set by code as well: 100 by 100 becomes 300 by 200, and a width of
    // 900 becomes 640.
    window->setContentSize(100, 100);
    EXPECT_EQ(window->Width(), 300) << "not below the minimum";
    EXPECT_EQ(window->Height(), 200);
    window->setContentSize(900, 900);
    EXPECT_EQ(window->Width(), 640) << "not above the maximum";
    delete window;

    struct Kind {
        const char *name;
        toolkit::Window::Frame frame;
        Qt::WindowType type;
        Qt::WindowModality modality;
    };
    const Kind kinds[] = {
        {"document", toolkit::Window::Frame::Document, Qt::Window, Qt::NonModal},
        {"floating", toolkit::Window::Frame::Floating, Qt::Tool, Qt::NonModal},
        {"modal dialog", toolkit::Window::Frame::ModalDialog, Qt::Dialog, Qt::ApplicationModal},
        {"movable modal", toolkit::Window::Frame::MovableModal, Qt::Dialog, Qt::ApplicationModal},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        toolkit::Window w(200, 100, k.frame);
        // The window is a local variable, so Qt must not delete it on close.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(w.windowType(), k.type);
        EXPECT_EQ(w.windowModality(), k.modality);
        EXPECT_EQ(w.Width(), 200);
        EXPECT_EQ(w.Height(), 100);
    }
}

TEST(WindowEvents, TheWindowActiveBeforeAModalWindowIsActiveAgainAfterIt)
{
    // Without a window manager (the tests' X server has none) nobody else gives the window its
    // focus back, and the menu shortcuts, which need the active window, did nothing.
    toolkit::Application app;
    app.registerApplication();
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    // Activation arrives through the event loop, and the test has no meaning unless the window was
    // active to begin with.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The two rounds differ in whether the dialog knows the window: as its parent, or not at all.
    // In the second, the window to return to cannot be found through the parent.
    for (const bool parented : {true, false}) {
        SCOPED_TRACE(parented ? "a modal over the window" : "an application-modal without a parent");
        QDialog dialog(parented ? &window : nullptr);
        dialog.setWindowModality(parented ? Qt::WindowModal : Qt::ApplicationModal);
        bool wasActive = false;
        int ticks = 0;
        QTimer closer;
        closer.setInterval(5);
        // exec() blocks here until the dialog ends, so a timer has to end it from inside. It
        // accepts only once the dialog is the active window; otherwise 4001 ticks of 5 ms, about
        // 20 seconds, lead to the rejection.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (dialog.isVisible() && QApplication::activeWindow() == &dialog) {
                wasActive = true;
                dialog.accept();
            } else if (++ticks > 4000) {
                dialog.reject(); // never active: the test fails below rather than hangs
            }
        });
        closer.start();
        dialog.exec();
        closer.stop();
        // Without this proof that the window lost its active state, the check below could pass
        // though nothing was given back.
        ASSERT_TRUE(wasActive) << "the modal window was active while it was open";
        EXPECT_TRUE(qbtest::spinUntil([&] { return QApplication::activeWindow() == &window; }, 20000))
            << "the window is active again";
    }
}
