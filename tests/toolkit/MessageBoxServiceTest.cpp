// MessageBoxService: the scripted double and its guard, and the Qt implementation shown
// offscreen and answered by a queued click.
#include "toolkit/MessageBoxService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using toolkit::MessageBoxAnswer;
using toolkit::MessageBoxIcon;
using toolkit::MessageBoxRequest;
using toolkit::MessageBoxService;
using toolkit::MessageBoxServiceDouble;

namespace {

MessageBoxRequest request(const QString &message)
{
    // Leaves the other fields at their defaults; the Escape test relies on that to get a box with
    // the action button alone.
    MessageBoxRequest r;
    r.message = message;
    return r;
}

// What the Qt box showed, read from inside its modal loop.
struct Seen {
    QString title, text, informative;
    // The starting values of format, icon and boldText differ from what the tests expect, so a box
    // that was never recorded cannot pass those checks.
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton, escapeButton;
    bool boldText = false;
};

// Waits (in the event loop of the modal box) for the box, records what it shows, then lets
// answer() close it.
void answerWhenShown(Seen &seen, std::function<void(QMessageBox *)> answer, int attempts = 500)
{
    // Call this before show(), which blocks in the box's own modal loop: the zero timer fires only
    // when an event loop runs, and by then the box can be active. seen is held by reference and
    // must outlive the box, while answer is moved into the timer's closure because the caller's
    // temporary is gone by then.
    QTimer::singleShot(0, qApp, [&seen, answer = std::move(answer), attempts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer may fire before the box is up. Each miss queues another zero timer with one
        // attempt fewer, so with the default of 500 there are at most 501 looks before it gives up
        // and leaves seen untouched.
        if (!box || !box->isVisible()) {
            if (attempts > 0)
                answerWhenShown(seen, answer, attempts - 1);
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.informative = box->informativeText();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        // Either button may be missing, and its caption then stays empty in seen.
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        if (box->escapeButton())
            seen.escapeButton = box->escapeButton()->text();
        // QMessageBox has no accessor for the font of its main text, so the label is looked up by
        // the object name Qt gives it inside the box.
        if (auto *label = box->findChild<QLabel *>("qt_msgbox_label"))
            seen.boldText = label->font().bold();
        // Comes last, because answering closes the box and everything above has to be read while
        // it is still shown.
        answer(box);
    });
}

QAbstractButton *buttonCalled(QMessageBox *box, const QString &caption)
{
    // Captions are compared exactly, so one with a mnemonic ampersand added would not be found.
    // Null tells the caller to end the box some other way.
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(MessageBoxServiceTest, DoubleRecordsAndAnswersFromItsScript)
{
    // The double stays installed for as long as the guard lives, and the guard gives access to it
    // through box.
    const auto guard = MessageBoxServiceDouble::installNew();
    // Answers are taken from the front and removed: the first show() gets Cancel, the second
    // Alternate, and the third finds the list empty and falls back to Action.
    guard->box->scriptedAnswers = {MessageBoxAnswer::Cancel, MessageBoxAnswer::Alternate};

    MessageBoxService &service = MessageBoxService::instance();
    EXPECT_EQ(&service, guard->box.get());
    EXPECT_EQ(service.show(request("first")), MessageBoxAnswer::Cancel);
    EXPECT_EQ(service.show(request("second")), MessageBoxAnswer::Alternate);
    EXPECT_EQ(service.show(request("third")), MessageBoxAnswer::Action); // the script ran out
    // Stops the test on a wrong count, since at(2) below would be out of range.
    ASSERT_EQ(guard->box->shown.size(), 3);
    EXPECT_EQ(guard->box->shown.at(0).message, "first");
    EXPECT_EQ(guard->box->shown.at(2).message, "third");
    EXPECT_TRUE(guard->box->scriptedAnswers.isEmpty());
}

TEST(MessageBoxServiceTest, GuardsRestoreThePreviousService)
{
    // Kept as an address so that the checks further down prove the very same object comes back,
    // not just another one of its type.
    MessageBoxService *const original = &MessageBoxService::instance();
    // Holds only if no earlier test in the process has left a double installed.
    EXPECT_NE(dynamic_cast<toolkit::QtMessageBoxService *>(original), nullptr);
    {
        const auto outer = MessageBoxServiceDouble::installNew();
        {
            // Guards nest like a stack: the closing brace destroys inner first, which puts back
            // outer's double, and the next brace puts back the original.
            const auto inner = MessageBoxServiceDouble::installNew();
            EXPECT_EQ(&MessageBoxService::instance(), inner->box.get());
            MessageBoxService::instance().show(request("to the inner double"));
            EXPECT_EQ(inner->box->shown.size(), 1);
        }
        EXPECT_EQ(&MessageBoxService::instance(), outer->box.get());
        // The message sent while inner was installed must not have reached the outer double as
        // well.
        EXPECT_TRUE(outer->box->shown.isEmpty());
    }
    EXPECT_EQ(&MessageBoxService::instance(), original);

    // install returns the previous service; nullptr brings back the Qt implementation.
    auto mine = std::make_shared<MessageBoxServiceDouble>();
    // A null return means the built-in Qt service was in place, so a caller can hand the result
    // straight back to install() to undo its change.
    EXPECT_EQ(MessageBoxService::install(mine), nullptr);
    EXPECT_EQ(MessageBoxService::install(nullptr), mine);
    EXPECT_EQ(&MessageBoxService::instance(), original);
}

TEST(MessageBoxServiceTest, QtBoxShowsTheRequestAndAnswersTheClickedButton)
{
    MessageBoxRequest r;
    r.icon = MessageBoxIcon::Caution;
    // The markup is deliberate: the text must come back unchanged and the format must be plain, so
    // the tags appear as characters.
    r.message = "Save changes to <b>\"Clip\"</b>?";
    r.explanation = "Your changes are lost if you don't save them.";
    r.actionButton = "Save";
    r.cancelButton = "Cancel";
    r.alternateButton = "Don't Save";
    r.windowTitle = "Quillbox";

    struct Case {
        const char *name;
        QString click;
        MessageBoxAnswer answer;
    };
    const Case cases[] = {
        {"action", "Save", MessageBoxAnswer::Action},
        {"cancel", "Cancel", MessageBoxAnswer::Cancel},
        {"alternate", "Don't Save", MessageBoxAnswer::Alternate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        bool clicked = false;
        // The lambda may capture c and clicked by reference because it runs inside show() below,
        // while both are still alive.
        answerWhenShown(seen, [&](QMessageBox *box) {
            if (QAbstractButton *button = buttonCalled(box, c.click)) {
                clicked = true;
                button->click();
            } else {
                // Without the wanted button nothing would close the box and show() would never
                // return. Ending the loop here leaves clicked false, so the test fails instead of
                // hanging.
                box->done(0);
            }
        });
        // Used directly, without install(), so the service that instance() returns is not touched.
        toolkit::QtMessageBoxService qt;
        EXPECT_EQ(qt.show(r), c.answer);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(seen.title, "Quillbox");
        EXPECT_EQ(seen.text, r.message);
        EXPECT_EQ(seen.format, Qt::PlainText); // markup in a message is shown, not obeyed
        EXPECT_TRUE(seen.boldText);
        EXPECT_EQ(seen.informative, r.explanation);
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.buttons.size(), 3);
        EXPECT_TRUE(seen.buttons.contains("Don't Save"));
        // The action is the default here because destructive is not set; the last test of this
        // file covers the opposite case.
        EXPECT_EQ(seen.defaultButton, "Save");
        EXPECT_EQ(seen.escapeButton, "Cancel");
    }
}

TEST(MessageBoxServiceTest, QtBoxEscapeIsCancelAndOkIsTheDefaultCaption)
{
    // The request below leaves actionButton and windowTitle unset, which is what brings out the
    // "OK" caption and the application's display name as title.
    toolkit::QtMessageBoxService qt;
    MessageBoxRequest r;
    r.icon = MessageBoxIcon::Stop;
    r.message = "The database could not be opened.";
    r.cancelButton = "Quit";
    Seen seen;
    answerWhenShown(seen, [](QMessageBox *box) {
        // Sent straight to the box, so the outcome does not depend on which widget has the
        // keyboard focus offscreen.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(qt.show(r), MessageBoxAnswer::Cancel);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(seen.informative.isEmpty());
    EXPECT_EQ(seen.defaultButton, "OK");
    EXPECT_EQ(seen.escapeButton, "Quit");
    EXPECT_EQ(seen.title, QGuiApplication::applicationDisplayName());

    // With only the action button, Escape answers it.
    Seen single;
    answerWhenShown(single, [](QMessageBox *box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(qt.show(request("Done.")), MessageBoxAnswer::Action);
    // The exact list also shows that unset cancel and alternate captions make no buttons.
    EXPECT_EQ(single.buttons, QStringList({"OK"}));
}

TEST(MessageBoxServiceTest, QtBoxOfADestructiveActionAnswersReturnWithCancel)
{
    toolkit::QtMessageBoxService qt;
    MessageBoxRequest r = request("Reset the capture history?");
    r.actionButton = "Reset";
    r.cancelButton = "Cancel";
    // Moves the default from the action to the cancel button, so a Return pressed without reading
    // does not reset anything.
    r.destructive = true;
    Seen seen;
    answerWhenShown(seen, [](QMessageBox *box) {
        // Return presses whichever button is the default, so the answer tests the behaviour and
        // defaultButton below only the setting.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    });
    EXPECT_EQ(qt.show(r), MessageBoxAnswer::Cancel);
    EXPECT_EQ(seen.defaultButton, "Cancel");
    EXPECT_EQ(seen.escapeButton, "Cancel");
}
