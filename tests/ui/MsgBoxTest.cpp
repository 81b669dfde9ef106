// The message boxes: what each call asks the message-box service to show, and what follows
// from the button the user presses.
#include "strings/LocLookup.h"
#include "ui/UIMsgBox.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

using toolkit::MessageBoxAnswer;
using toolkit::MessageBoxIcon;
using toolkit::MessageBoxServiceDouble;

namespace {

// Each test calls UIMsgBox and then reads the requests that the service double recorded in
// box().shown. A test that needs a certain button puts it into scriptedAnswers before the call,
// because the answer decides what the call returns or which delegate it runs. The guard is a
// member, and the test framework builds a new fixture for each test, so it goes when its test
// ends.
class MsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override { m_guard = MessageBoxServiceDouble::installNew(); }
    MessageBoxServiceDouble &box() { return *m_guard->box; }
    // The one box shown so far.
    const toolkit::MessageBoxRequest &onlyBox()
    {
        // An ASSERT cannot be used in a function that returns a value, so the count is an EXPECT.
        // first() needs a box to have been shown. The returned reference points into the list, so
        // it must not be used after shown is cleared.
        EXPECT_EQ(box().shown.size(), 1);
        return box().shown.first();
    }
    // Comparing with QString() accepts a null string as well as an empty one, because Qt treats
    // the two as equal.
    void expectNothingExtra(const toolkit::MessageBoxRequest &r)
    {
        EXPECT_EQ(r.explanation, QString());
        EXPECT_EQ(r.alternateButton, QString());
        EXPECT_EQ(r.windowTitle, QString());
    }

private:
    std::unique_ptr<MessageBoxServiceDouble::Guard> m_guard;
};

TEST_F(MsgBoxTest, IconNumbersMapToTheServicesIcons)
{
    // The numbers 0 to 3 each have an icon. The values outside that range, -1 below and 99 above,
    // both give None.
    EXPECT_EQ(UIMsgBox::iconFor(-1), MessageBoxIcon::None);
    EXPECT_EQ(UIMsgBox::iconFor(0), MessageBoxIcon::Note);
    EXPECT_EQ(UIMsgBox::iconFor(1), MessageBoxIcon::Caution);
    EXPECT_EQ(UIMsgBox::iconFor(2), MessageBoxIcon::Stop);
    EXPECT_EQ(UIMsgBox::iconFor(3), MessageBoxIcon::Question);
    EXPECT_EQ(UIMsgBox::iconFor(99), MessageBoxIcon::None);
}

TEST_F(MsgBoxTest, APlainNoticeShowsTheTextWithOneOkButton)
{
    UIMsgBox::ShowMessageBox(QStringLiteral("The clip file could not be read."));
    const auto &r = onlyBox();
    EXPECT_EQ(r.message, QStringLiteral("The clip file could not be read."));
    EXPECT_EQ(r.icon, MessageBoxIcon::None);
    EXPECT_EQ(r.actionButton, QString()); // the standard OK
    EXPECT_EQ(r.cancelButton, QString()); // no cancel button
    expectNothingExtra(r);
}

TEST_F(MsgBoxTest, ANoticeWithAnIconHasNoCancelButton)
{
    // The third argument is left out here, so the empty cancel caption below shows that a cancel
    // button has to be asked for.
    UIMsgBox::ShowMessageBox(QString(), 1);
    const auto &r = onlyBox();
    EXPECT_EQ(r.message, QString()); // an empty message is shown as it is
    EXPECT_EQ(r.icon, MessageBoxIcon::Caution);
    EXPECT_EQ(r.cancelButton, QString());
    expectNothingExtra(r);
}

TEST_F(MsgBoxTest, AConfirmationReturnsThePressedButton)
{
    struct Case {
        const char *name;
        bool showCancel;
        MessageBoxAnswer answer;
        bool expectDefault, expectCancel;
    };
    const Case cases[] = {
        {"without cancel: the action button", false, MessageBoxAnswer::Action, true, false},
        {"with cancel, OK pressed", true, MessageBoxAnswer::Action, true, false},
        {"with cancel, Cancel pressed", true, MessageBoxAnswer::Cancel, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One double serves the whole loop. Without the clear, the second pass would find two
        // boxes, and onlyBox() would fail its count and hand back the first case's request.
        box().shown.clear();
        box().scriptedAnswers = {c.answer};
        const UIMsgBox::MessageDialogButton pressed = UIMsgBox::ShowMessageBox(QStringLiteral("Delete?"), 0, c.showCancel);
        const auto &r = onlyBox();
        EXPECT_EQ(r.icon, MessageBoxIcon::Note);
        EXPECT_EQ(r.message, QStringLiteral("Delete?"));
        // Only the presence of a cancel button is compared, not its caption. In the first case
        // showCancel is false, so the caption must be empty.
        EXPECT_EQ(r.cancelButton.isEmpty(), !c.showCancel);
        expectNothingExtra(r);
        // The flags tell which button was pressed: Action gives isDefault and Cancel gives
        // isCancel, not both.
        EXPECT_EQ(pressed.isDefault, c.expectDefault);
        EXPECT_EQ(pressed.isCancel, c.expectCancel);
        EXPECT_FALSE(pressed.caption.isEmpty());
    }
}

TEST_F(MsgBoxTest, AQuestionRunsOnlyTheDelegateOfThePressedButton)
{
    struct Case {
        const char *name;
        MessageBoxAnswer answer;
        int expectedActions, expectedCancels;
    };
    const Case cases[] = {{"action button", MessageBoxAnswer::Action, 1, 0},
                          {"cancel button", MessageBoxAnswer::Cancel, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        box().shown.clear();
        box().scriptedAnswers = {c.answer};
        // The counters start at zero in each pass. They are read right after the call, so the
        // delegate has to run before ShowMessageBox returns.
        int actions = 0, cancels = 0;
        UIMsgBox::ShowMessageBox(QStringLiteral("Replace the snippet?"), QStringLiteral("Replace"),
                                 QStringLiteral("Keep Both"), 1, [&] { ++actions; }, [&] { ++cancels; });
        const auto &r = onlyBox();
        EXPECT_EQ(r.icon, MessageBoxIcon::Caution);
        EXPECT_EQ(r.message, QStringLiteral("Replace the snippet?"));
        EXPECT_EQ(r.actionButton, QStringLiteral("Replace"));
        EXPECT_EQ(r.cancelButton, QStringLiteral("Keep Both"));
        expectNothingExtra(r);
        // Both counters are checked in both cases, so running the wrong delegate, or both of them,
        // fails the test.
        EXPECT_EQ(actions, c.expectedActions);
        EXPECT_EQ(cancels, c.expectedCancels);
    }
}

TEST_F(MsgBoxTest, AQuestionWithoutDelegatesShowsBothButtonsAndOnlyCloses)
{
    for (MessageBoxAnswer answer : {MessageBoxAnswer::Action, MessageBoxAnswer::Cancel}) {
        // shown is not cleared between the two passes, which is why two boxes are expected after
        // the loop.
        box().scriptedAnswers = {answer};
        UIMsgBox::ShowMessageBox(QStringLiteral("Go on?"), QStringLiteral("Yes"), QStringLiteral("No"), 3, nullptr,
                                 nullptr);
    }
    // This stops the test on a wrong count, since the loop below would pass without checking
    // anything if the list were empty.
    ASSERT_EQ(box().shown.size(), 2);
    for (const auto &r : box().shown) {
        EXPECT_EQ(r.actionButton, QStringLiteral("Yes"));
        EXPECT_EQ(r.cancelButton, QStringLiteral("No"));
    }
}

TEST_F(MsgBoxTest, AQuestionWithEmptyCaptionsStillShowsBothButtons)
{
    UIMsgBox::ShowMessageBox(QStringLiteral("Go on?"), QString(), QString(), 0, nullptr, nullptr);
    const auto &r = onlyBox();
    EXPECT_FALSE(r.actionButton.isEmpty());
    EXPECT_FALSE(r.cancelButton.isEmpty());
}

TEST_F(MsgBoxTest, ADelegatesExceptionReachesTheCallerAfterTheBoxClosed)
{
    box().scriptedAnswers = {MessageBoxAnswer::Cancel};
    // The action delegate is null and the cancel delegate throws, so the scripted Cancel is what
    // brings the exception about.
    EXPECT_THROW(UIMsgBox::ShowMessageBox(QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("B"), 0, nullptr,
                                          [] { throw std::runtime_error("from the delegate"); }),
                 std::runtime_error);
    EXPECT_EQ(box().shown.size(), 1);
}

TEST_F(MsgBoxTest, TheFatalErrorBoxWithoutSendDelegateShowsOnlyQuit)
{
    UIMsgBox::ShowMessedUpMessageBox(nullptr);
    const auto &r = onlyBox();
    EXPECT_EQ(r.icon, MessageBoxIcon::Stop);
    // The first check ties the text to the application's name, and the second pins the whole
    // sentence, so the test process must run under the name "Quillbox 6".
    EXPECT_EQ(r.message, QStringLiteral("Oops, we messed up! %1 must quit.").arg(QCoreApplication::applicationName()));
    EXPECT_EQ(r.message, QStringLiteral("Oops, we messed up! Quillbox 6 must quit."));
    EXPECT_EQ(r.actionButton, QStringLiteral("Quit"));
    EXPECT_EQ(r.cancelButton, QString());
    expectNothingExtra(r);
}

TEST_F(MsgBoxTest, TheFatalErrorBoxRunsTheSendDelegateOnlyForSend)
{
    struct Case {
        const char *name;
        MessageBoxAnswer answer;
        int expectedSends;
    };
    // Send sits on the cancel button and Quit on the action button, so it is the Cancel answer
    // that must count one send.
    const Case cases[] = {{"Send", MessageBoxAnswer::Cancel, 1}, {"Quit", MessageBoxAnswer::Action, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        box().shown.clear();
        box().scriptedAnswers = {c.answer};
        int sends = 0;
        UIMsgBox::ShowMessedUpMessageBox([&] { ++sends; });
        const auto &r = onlyBox();
        EXPECT_EQ(r.actionButton, QStringLiteral("Quit"));
        EXPECT_EQ(r.cancelButton, QStringLiteral("Send"));
        EXPECT_EQ(sends, c.expectedSends);
    }
}

TEST_F(MsgBoxTest, OnlyTheFirstPlaceholderTakesTheApplicationName)
{
    struct Case {
        const char *name;
        QString text, expected;
    };
    // QString::arg() would fill both "%1" of the second case, so these texts need a plain
    // replacement of the first match. In the last case the first "%1" found is the start of "%10";
    // the name takes its place and the 0 stays behind, giving "Quillbox 60".
    const Case cases[] = {
        {"one placeholder", "Oops, we messed up! %1 must quit.", "Oops, we messed up! Quillbox 6 must quit."},
        {"two placeholders", "%1 failed; %1 must quit.", "Quillbox 6 failed; %1 must quit."},
        {"no placeholder", "Something failed.", "Something failed."},
        {"matched exactly, even inside %10", "%2 and %10 and %1", "%2 and Quillbox 60 and %1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIMsgBox::messedUpMessage(c.text, QStringLiteral("Quillbox 6")), c.expected);
    }
}

TEST_F(MsgBoxTest, TheFatalErrorBoxReadsItsTextsInTheRunningLanguage)
{
    // A default-constructed QLocale holds the current default, which is put back later.
    const QLocale previous;
    LocLookup::registerTranslation("de", {{"locZRApp.kErrMessedUp", "Fehler in %1. %1 wird beendet."},
                                          {"locZRApp.kQuit", "Beenden"},
                                          {"locZRApp.kSend", "Senden"}});
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The empty delegate is needed: without one the box has no Send button, and the third
    // translation would go unchecked.
    UIMsgBox::ShowMessedUpMessageBox([] {});
    // The locale and the translations are reset before the checks, so a failing check cannot leave
    // German behind for later tests.
    QLocale::setDefault(previous);
    LocLookup::clearTranslations();

    const auto &r = onlyBox();
    EXPECT_EQ(r.message, QStringLiteral("Fehler in Quillbox 6. %1 wird beendet."));
    EXPECT_EQ(r.actionButton, QStringLiteral("Beenden"));
    EXPECT_EQ(r.cancelButton, QStringLiteral("Senden"));
}

} // namespace
