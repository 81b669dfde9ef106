// The autocomplete pop-up against a field of the tests' own on the message bus: sizing and
// placing, the keys it takes, forwards and reports, one report only, and closing.
#include "EditorTestSupport.h"

#include "common/ScreenPixels.h"
#include "common/TestSupport.h"
#include "editor/SuggestionWindow.h"
#include "toolkit/Listbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// The field's side: answers requests with its current options and records the rest; a typed
// key may change the options (onKey).
class Field : public edtest::Recorder {
public:
    // Answers inside the message itself: slot 1 holds the kind, and for kind 2 the options go into
    // slot 3 before the base class records it. Null options add nothing, which is how a test plays
    // a field with nothing to offer.
    void receiveMessage(Message &message) override
    {
        // The hook runs while the window is still sending the key, so options it changes are in
        // place for the next request, with no event loop in between.
        if (message.Info(1).toInt() == 3 && onKey)
            onKey(message.Info(2).toString());
        if (message.Info(1).toInt() == 2 && options)
            message.AddInfo(3, QVariant::fromValue(options));
        edtest::Recorder::receiveMessage(message);
    }
    void offer(const QStringList &words)
    {
        // A new object for each offer, so options already handed out in a message keep their own
        // words.
        options = std::make_shared<AutocompleteOptions>();
        options->Options = words;
    }
    // The reports (kinds 1 and 4) the window sent.
    QList<edtest::Recorder::Received> reports() const
    {
        // Requests and forwarded keys are recorded too, so they are filtered out here. In a report
        // entry2 is the chosen word for kind 4, and for kind 1 whether the user dismissed the
        // window.
        QList<edtest::Recorder::Received> out;
        for (const auto &r : received) {
            if (r.kind == 1 || r.kind == 4)
                out.append(r);
        }
        return out;
    }
    AutocompleteOptionsPtr options;
    std::function<void(const QString &)> onKey;
};

int screenHeight()
{
    return QGuiApplication::primaryScreen()->geometry().height();
}

class SuggestionWindowTest : public ::testing::Test {
protected:
    // Also called by hand between table cases, with the same field, hence the clearing of what it
    // received. The field's options and onKey are left as they were.
    void SetUp() override
    {
        MessageCenter::resetForTesting();
        field.received.clear();
        window = new SuggestionWindow;
        field.listenTo(window.data());
    }
    void TearDown() override
    {
        // Deleting null is harmless, so this also serves a window that has already closed itself.
        // An open window still reports a cancel while being deleted, so the message centre is
        // reset only afterwards.
        delete window.data();
        MessageCenter::resetForTesting();
    }
    // Becomes null when the window deletes itself after closing, which a plain pointer would not
    // show.
    QPointer<SuggestionWindow> window;
    Field field;
};

} // namespace

TEST_F(SuggestionWindowTest, SizesItselfToItsOptions)
{
    field.offer({QStringLiteral("Field")});
    window->show(100, 100);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->optionList()->ListCount(), 1);
    EXPECT_EQ(window->optionList()->ListIndex(), 0) << "the first row is selected";
    // One row of 14 plus 4.
    EXPECT_EQ(window->Height(), 18);
    EXPECT_GE(window->Width(), 120);
    EXPECT_EQ(window->Left(), 100);
    EXPECT_EQ(window->Top(), 100);

    // With the wide word below this makes 501 rows, or 501 * 14 + 4 = 7018, so the height has to
    // stop at half the screen.
    QStringList many;
    for (int i = 0; i < 500; ++i)
        many << QStringLiteral("option%1").arg(i);
    // Added last, so the width must come from the longest option and not from the first row.
    const QString wide = QString(80, QLatin1Char('W'));
    many << wide;
    window->loadSuggestions(many);
    EXPECT_EQ(window->Height(), screenHeight() / 2);
    EXPECT_EQ(window->Width(), int(QFontMetrics(QApplication::font()).horizontalAdvance(wide)) + 10);
    window->loadSuggestions({QStringLiteral("a")});
    EXPECT_EQ(window->Width(), int(QFontMetrics(QApplication::font()).horizontalAdvance(wide)) + 10)
        << "the window never narrows";
}

TEST_F(SuggestionWindowTest, StaysAboveTheBottomOfTheMainScreen)
{
    field.offer({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Three rows need 3 * 14 + 4 = 46, but only 10 are left below the requested top, so the window
    // has to move up by 36.
    window->show(5000, screenHeight() - 10);
    EXPECT_EQ(window->Top(), screenHeight() - window->Height());
    EXPECT_EQ(window->Left(), 5000) << "no correction to the right";
}

TEST_F(SuggestionWindowTest, NothingToOfferShowsNothing)
{
    // No offer was made, so the window's request comes back without options.
    window->show(10, 10);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(field.reports().isEmpty());
}

TEST_F(SuggestionWindowTest, KeysChooseDismissOrGoToTheField)
{
    // Keys are one-character strings. The argument is a variant because a choice carries the word
    // and a dismissal carries true.
    const struct {
        const char *name;
        QString key;
        int kind;
        QVariant argument;
    } cases[] = {
        {"Space chooses", QStringLiteral(" "), 4, QStringLiteral("alpha")},
        {"Return chooses", QStringLiteral("\r"), 4, QStringLiteral("alpha")},
        {"Enter chooses", QString(QChar(3)), 4, QStringLiteral("alpha")},
        {"Tab chooses", QStringLiteral("\t"), 4, QStringLiteral("alpha")},
        {"Escape dismisses", QString(QChar(27)), 1, true},
        {"Backspace dismisses", QString(QChar(8)), 1, true},
        {"Delete dismisses", QString(QChar(127)), 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A window reports only once, so each case needs a fresh one.
        TearDown();
        SetUp();
        field.offer({QStringLiteral("alpha"), QStringLiteral("beta")});
        window->show(10, 10);
        EXPECT_TRUE(window->optionList_KeyDown(c.key));
        ASSERT_EQ(field.reports().size(), 1);
        EXPECT_EQ(field.reports().first().kind, c.kind);
        EXPECT_EQ(field.reports().first().entry2, c.argument);
        // What follows the report (the focus going, more keys, a click) reports nothing more.
        window->optionList_LostFocus();
        // Return and a click would each choose a word in a window that had not reported yet; here
        // the count must stay at one.
        window->optionList_KeyDown(QStringLiteral("\r"));
        window->optionList_CellClick(1, 0, 1, 1);
        EXPECT_EQ(field.reports().size(), 1);
        // The window still exists at this point: closing waits for a timer, and no event loop has
        // run since the report.
        EXPECT_TRUE(window->closingTimerRunning());
    }

    TearDown();
    SetUp();
    field.offer({QStringLiteral("alpha")});
    window->show(10, 10);
    // False leaves the key to the list, while the choosing and dismissing keys above return true.
    EXPECT_FALSE(window->optionList_KeyDown(QString(QChar(31)))) << "arrows are the list's";
    window->optionList_KeyDown(QString(QChar(1))); // Home goes to the field like a typed key
    ASSERT_FALSE(field.received.isEmpty());
    EXPECT_TRUE(std::any_of(field.received.begin(), field.received.end(),
                            [](const auto &r) { return r.kind == 3 && r.entry2.toString() == QString(QChar(1)); }));
    EXPECT_TRUE(field.reports().isEmpty());
}

TEST_F(SuggestionWindowTest, TypingRefillsTheListOrCancels)
{
    field.offer({QStringLiteral("alpha"), QStringLiteral("alpine"), QStringLiteral("beta")});
    // "l" narrows the offer to two words; another key withdraws it, so the next request gets no
    // answer.
    field.onKey = [this](const QString &key) {
        if (key == QLatin1String("l"))
            field.offer({QStringLiteral("alpha"), QStringLiteral("alpine")});
        else
            field.options.reset();
    };
    window->show(10, 10);
    window->optionList_KeyDown(QStringLiteral("l"));
    EXPECT_EQ(window->optionList()->ListCount(), 2);
    // The height shrinks with the list, from 46 for three rows to 32 for two, unlike the width.
    EXPECT_EQ(window->Height(), 2 * 14 + 4);
    EXPECT_TRUE(field.reports().isEmpty());
    // Typing past the last match counts as a dismissal by the user, so the argument is true.
    window->optionList_KeyDown(QStringLiteral("z"));
    ASSERT_EQ(field.reports().size(), 1);
    EXPECT_EQ(field.reports().first().kind, 1);
    EXPECT_EQ(field.reports().first().entry2, QVariant(true));
}

TEST_F(SuggestionWindowTest, AClickChoosesAndTheWindowCloses)
{
    field.offer({QStringLiteral("alpha"), QStringLiteral("beta")});
    window->show(10, 10);
    // Rows count from 0, so row 1 is "beta".
    EXPECT_FALSE(window->optionList_CellClick(1, 0, 3, 3));
    window->optionList_CellClick(1, 0, 3, 3); // the second click of a double click
    ASSERT_EQ(field.reports().size(), 1);
    EXPECT_EQ(field.reports().first().entry2.toString(), QStringLiteral("beta"));
    EXPECT_TRUE(qbtest::spinUntil([this] { return window.isNull(); })) << "closed and gone 10 ms after the report";

    // The field keeps its earlier report, so the second window's cancel is the second in the list.
    // It must listen again because the sender is new.
    window = new SuggestionWindow;
    field.listenTo(window.data());
    field.offer({QStringLiteral("alpha")});
    window->show(10, 10);
    window->optionList_LostFocus();
    ASSERT_EQ(field.reports().size(), 2);
    EXPECT_EQ(field.reports().last().entry2, QVariant(false)) << "losing the focus is no dismissal by the user";
}

TEST_F(SuggestionWindowTest, DeletedWhileOpenItReportsOneCancelAndNothingAfter)
{
    field.offer({QStringLiteral("alpha"), QStringLiteral("beta")});
    window->show(10, 10);
    // With the focus in the list, deletion may also bring a focus loss, which must not add a
    // second report.
    window->optionList()->setFocus();
    // Taken before the deletion, which empties the QPointer; it is only compared, not followed.
    const void *sender = window.data();
    delete window.data();
    ASSERT_EQ(field.reports().size(), 1);
    EXPECT_EQ(field.reports().first().sender, sender);
    EXPECT_EQ(field.reports().first().kind, 1);
    EXPECT_EQ(field.reports().first().entry2, QVariant(false)) << "no dismissal by the user";
    // The loop runs past the moment the closing timer would have fired: nothing of the deleted
    // window may fire then.
    bool passed = false;
    QTimer::singleShot(3 * SuggestionWindow::CloseDelayMs, [&passed] { passed = true; });
    ASSERT_TRUE(qbtest::spinUntil([&passed] { return passed; }));
    EXPECT_EQ(field.reports().size(), 1);
}

// Stands outside the fixture, so it resets the message centre itself at both ends.
TEST(X11SuggestionWindow, APopUpOfOptions)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    MessageCenter::resetForTesting();
    QPointer<SuggestionWindow> window = new SuggestionWindow;
    Field field;
    field.listenTo(window.data());
    field.offer({QStringLiteral("BaseTable"), QStringLiteral("Calculation"), QStringLiteral("CustomFunction"),
                 QStringLiteral("Field"), QStringLiteral("FieldReference"), QStringLiteral("Script")});
    window->show(200, 200);
    // Before exposure the screen image might not contain the window yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    // What the X server shows, once the window is exposed and its paint has run.
    const QImage shot = qbtest::screenImage(*window);
    ASSERT_FALSE(shot.isNull());
    shot.save(qbtest::screenshotDir() + QStringLiteral("/suggestion-window.png"));
    // Every option is on the screen and readable: the window is as tall as its rows.
    toolkit::Listbox &list = *window->optionList();
    ASSERT_EQ(list.ListCount(), 6);
    EXPECT_EQ(qbtest::readableRows(list, 6), 6);
    // Deleted while the local field still exists, since closing this way sends it a cancel.
    delete window.data();
    MessageCenter::resetForTesting();
}
