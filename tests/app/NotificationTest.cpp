// The in-process notification bus: what observers receive, the details they read back, and
// registrations that change while a notification is being delivered.
#include "app/NotificationObserver.h"
#include "app/QBNotification.h"
#include "platform/NotificationCenter.h"

#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// What an observer saw of one delivered notification (the notification itself lives only for
// the duration of the post).
struct Seen {
    QString name;
    QVariant object;
    // Shares the posted dictionary rather than copying it, so tests can compare its address with
    // the one they passed in.
    toolkit::DictionaryPtr userInfo;
    // Taken at the moment of delivery, because a dictionary given by the poster may be written
    // again by a later post. It is empty when the notification had no user info.
    toolkit::Dictionary userInfoCopy;
};

// An owner as the program's windows have one: an observer member whose delegate is its handler.
class Recorder {
public:
    // The delegate captures this, so a Recorder has to stay at one address for as long as its
    // observer can be called. The tests build each one in place and register the address of its
    // observer member.
    Recorder() : observer([this](const platform::Notification &n) { GotNotification(n); }) {}
    void GotNotification(const platform::Notification &n)
    {
        // The record is made before the hook runs, so a delivery still counts when the hook
        // throws, posts again or changes the registrations.
        seen.append({n.name, n.object, n.userInfo, n.userInfo ? *n.userInfo : toolkit::Dictionary()});
        if (onNotification)
            onNotification(n);
    }
    NotificationObserver observer;
    QList<Seen> seen;
    // Optional extra step of a test. While it is unset, a delivery is only recorded.
    std::function<void(const platform::Notification &)> onNotification;
};

// Every test removes what it registered; this makes sure nothing leaks into the next one.
class NotificationTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has ended the test body early. Many tests register only one of the
    // two observers, so removing one that is not registered has to be harmless. Observers local to
    // a test are not covered here.
    void TearDown() override
    {
        QBNotification::removeObserver(&a.observer);
        QBNotification::removeObserver(&b.observer);
    }
    Recorder a;
    Recorder b;
};

TEST_F(NotificationTest, PostingTheActionAloneStoresAllThreeTextsAndNoObject)
{
    QBNotification::addObserver(&a.observer);
    QBNotification::postNotification(QBNotification::kFileMakerFileClosed);

    // An ASSERT, because the first element is read next and a missing delivery has to stop the
    // test here.
    ASSERT_EQ(a.seen.size(), 1);
    const Seen &n = a.seen[0];
    EXPECT_EQ(n.name, QStringLiteral("QuillboxInternalNotification"));
    EXPECT_FALSE(n.object.isValid());
    ASSERT_EQ(n.userInfoCopy.count(), 3);
    // Entries are addressed by position here, so the order action, flavor, wFunction is checked as
    // well as their presence.
    EXPECT_EQ(n.userInfoCopy.key(0).toString(), QStringLiteral("action"));
    EXPECT_EQ(n.userInfoCopy.key(1).toString(), QStringLiteral("flavor"));
    EXPECT_EQ(n.userInfoCopy.key(2).toString(), QStringLiteral("wFunction"));
    EXPECT_EQ(n.userInfoCopy.value("action").toString(), QStringLiteral("FileMakerFileClosed"));
    // The type check tells a stored empty text from an absent entry. Both turn into an empty
    // string through toString(), but only the stored one has the type QString.
    EXPECT_EQ(n.userInfoCopy.value("flavor").typeId(), QMetaType::QString);
    EXPECT_EQ(n.userInfoCopy.value("flavor").toString(), QString());
    EXPECT_EQ(n.userInfoCopy.value("wFunction").toString(), QString());
}

// The table covers the overloads and their defaults. A text that the call leaves out is expected
// as an empty entry, and an object that it leaves out as an invalid QVariant.
TEST_F(NotificationTest, EveryPostFormFillsItsColumns)
{
    // One dictionary serves both cases that pass it, so the second starts with the first one's
    // entries. The first leaves the flavor XMFN in it, and the second must turn that into XMSS and
    // the empty wFunction into W.
    auto given = std::make_shared<toolkit::Dictionary>();
    struct Case {
        const char *name;
        // Wrapped in a function so that the post happens inside the loop, after the observer has
        // been registered, and not while the table is being built.
        std::function<void()> post;
        QString flavor, wFunction;
        QVariant object;
        bool givenDictionary;
    };
    const QVariant object(QStringLiteral("obj"));
    const Case cases[] = {
        {"action", [] { QBNotification::postNotification("X"); }, {}, {}, {}, false},
        {"action, flavor", [] { QBNotification::postNotification("X", "XMFN"); }, "XMFN", {}, {}, false},
        {"action, flavor, userInfo", [&] { QBNotification::postNotification("X", "XMFN", given); }, "XMFN", {}, {}, true},
        {"action, flavor, wFunction", [] { QBNotification::postNotification("X", "", "IDD_DEFINE_FUNCTIONS"); },
         {}, "IDD_DEFINE_FUNCTIONS", {}, false},
        {"action, flavor, wFunction, object", [&] { QBNotification::postNotification("X", "XMSS", "W", object); },
         "XMSS", "W", object, false},
        {"all five", [&] { QBNotification::postNotification("X", "XMSS", "W", object, given); }, "XMSS", "W", object, true},
        {"all five, no dictionary", [&] { QBNotification::postNotification("X", "XMSS", "W", object, nullptr); },
         "XMSS", "W", object, false},
    };
    QBNotification::addObserver(&a.observer);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the expected size of 1 counts this post alone.
        a.seen.clear();
        c.post();
        ASSERT_EQ(a.seen.size(), 1);
        const Seen &n = a.seen[0];
        EXPECT_EQ(n.userInfoCopy.value("action").toString(), QStringLiteral("X"));
        EXPECT_EQ(n.userInfoCopy.value("flavor").toString(), c.flavor);
        EXPECT_EQ(n.userInfoCopy.value("wFunction").toString(), c.wFunction);
        EXPECT_EQ(n.object, c.object);
        // Compares addresses, not contents. The cases marked false must deliver something other
        // than the given dictionary, even if the entries happen to match.
        EXPECT_EQ(n.userInfo == given, c.givenDictionary);
    }
}

TEST_F(NotificationTest, AGivenDictionaryBecomesTheUserInfoWithTheBusEntriesReplaced)
{
    QBNotification::addObserver(&a.observer);
    auto info = std::make_shared<toolkit::Dictionary>();
    // Spelled in capitals on purpose: the bus writes "action", and the two must meet in one entry.
    info->setValue("ACTION", "its own action");
    info->setValue("filename", "Invoices.fmp12");
    info->setValue("PID", 4711);

    QBNotification::postNotification(QBNotification::kTableInfoUpdated, QString(), info);

    ASSERT_EQ(a.seen.size(), 1);
    EXPECT_EQ(a.seen[0].userInfo, info); // the same dictionary, not a copy
    EXPECT_EQ(info->value("action").toString(), QStringLiteral("TableInfoUpdated"));
    EXPECT_EQ(info->value("filename").toString(), QStringLiteral("Invoices.fmp12"));
    EXPECT_EQ(info->value("PID").toInt(), 4711);
    // The five are the action, filename, PID, flavor and wFunction. If keys were told apart by
    // case, "ACTION" would survive beside "action" and the count would be 6.
    EXPECT_EQ(info->count(), 5);
}

TEST_F(NotificationTest, ReadersYieldTheEmptyTextWhereThereIsNothingToRead)
{
    // The notifications are built by hand and never posted, because a post adds the three texts
    // itself and could not produce these states.
    const platform::Notification noUserInfo{QBNotification::kNotificationName, QVariant(), nullptr};
    const platform::Notification emptyUserInfo{QBNotification::kNotificationName, QVariant(),
                                               std::make_shared<toolkit::Dictionary>()};
    struct Case {
        const char *name;
        const platform::Notification *notification;
    };
    const Case cases[] = {{"no notification", nullptr},
                          {"no user info", &noUserInfo},
                          {"user info without the keys", &emptyUserInfo}};
    // Each case gets one step further than the one before: no notification to look into, then no
    // dictionary, then a dictionary in which the keys are not found.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QBNotification::action(c.notification), QString());
        EXPECT_EQ(QBNotification::flavor(c.notification), QString());
        EXPECT_EQ(QBNotification::wFunction(c.notification), QString());
        EXPECT_EQ(QBNotification::debugMessage(c.notification), QString());
    }
}

TEST_F(NotificationTest, ReadersGiveBackWhatWasPosted)
{
    // Optionals, because an empty text is one of the expected answers. If the handler never ran, a
    // plain QString would be empty too and the flavor check would pass by accident; an empty
    // optional equals no text.
    std::optional<QString> action, flavor, wFunction;
    // The readers are called inside the handler, while the notification still exists. Only the
    // texts they return are kept for the checks after the post.
    a.onNotification = [&](const platform::Notification &n) {
        action = QBNotification::action(n);
        flavor = QBNotification::flavor(n);
        wFunction = QBNotification::wFunction(n);
    };
    QBNotification::addObserver(&a.observer);

    QBNotification::postNotification(QBNotification::kFileMakerWindowClosed, QString(), "IDD_DEFINE_FUNCTIONS");
    EXPECT_EQ(action, QStringLiteral("FileMakerWindowClosed"));
    EXPECT_EQ(flavor, QString()); // posted without a flavor: the same as no user info at all
    EXPECT_EQ(wFunction, QStringLiteral("IDD_DEFINE_FUNCTIONS"));

    QBNotification::postNotification(QBNotification::kQBClipboardChanged, "XMFN");
    EXPECT_EQ(flavor, QStringLiteral("XMFN"));
}

TEST_F(NotificationTest, ADebugMessageCarriesTheTimeABlankAndTheMessage)
{
    std::optional<QString> message, action;
    a.onNotification = [&](const platform::Notification &n) {
        message = QBNotification::debugMessage(n);
        action = QBNotification::action(n);
    };
    QBNotification::addObserver(&a.observer);

    // The bus reads the clock itself, so the test takes the time on both sides of the call. Should
    // the displayed time change in between, for example from 10:04 to 10:05, the message may carry
    // either one and both are accepted.
    const QTime before = QTime::currentTime();
    QBNotification::postDebugMessage(QStringLiteral("Set scrollbar"));
    const QTime after = QTime::currentTime();

    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(action, QStringLiteral("DebugMessage"));
    // The expected text uses the system locale's short format, so the test does not depend on how
    // the machine writes times.
    const QLocale locale = QLocale::system();
    const QString atBefore = locale.toString(before, QLocale::ShortFormat) + " Set scrollbar";
    const QString atAfter = locale.toString(after, QLocale::ShortFormat) + " Set scrollbar";
    EXPECT_TRUE(*message == atBefore || *message == atAfter) << message->toStdString();
    // The complete text, time included, travels as the notification's object and not in the user
    // info.
    EXPECT_EQ(a.seen[0].object.toString(), *message);
}

TEST_F(NotificationTest, DebugMessageIsEmptyForOtherActionsAndForObjectsThatAreNotText)
{
    QList<QString> messages;
    a.onNotification = [&](const platform::Notification &n) { messages.append(QBNotification::debugMessage(n)); };
    QBNotification::addObserver(&a.observer);

    QBNotification::postNotification(QBNotification::kQBClipboardChanged, "XMSS");
    // A QVariant holding 42 could be converted to the text "42", but the reader must accept only
    // an object that already is text.
    QBNotification::postNotification(QBNotification::kDebugMessage, "", "", QVariant(42));
    QBNotification::postNotification(QBNotification::kDebugMessage, "", "", QVariant());
    // The action is matched without regard to case, so this one counts as a debug message. Its
    // object comes back unchanged, which shows that the reader neither adds nor checks a time.
    QBNotification::postNotification(QStringLiteral("debugmessage"), "", "", QVariant(QStringLiteral("10:00 lower")));

    EXPECT_EQ(messages, (QList<QString>{QString(), QString(), QString(), QStringLiteral("10:00 lower")}));
}

TEST_F(NotificationTest, ActionNamesKeepTheirExactSpelling)
{
    // The curly quotes belong to the name: 11 ASCII letters and two 3-byte quotation marks.
    EXPECT_EQ(QBNotification::kXMFNUpdated.toUtf8().size(), 17);
    EXPECT_EQ(QBNotification::kXMFNUpdated.front(), QChar(0x201C));
    EXPECT_EQ(QBNotification::kXMFNUpdated.back(), QChar(0x201D));
    EXPECT_EQ(QBNotification::kFileMakerBecameMainWIndow, QStringLiteral("FileMakerBecameMainWIndow"));
    EXPECT_EQ(QBNotification::kFileMakerwFunctionSet, QStringLiteral("FileMakerwFunctionSet"));
}

// The first post matches "FileMakerBecameMainWindow" although one letter differs in case. The
// second does not match "XMFNUpdated", because its curly quotes are characters of the action. Each
// list therefore holds one answer per post, in posting order.
TEST_F(NotificationTest, ObserversCompareActionsIgnoringCaseButNotQuotes)
{
    QList<bool> mainWindow, xmfn;
    a.onNotification = [&](const platform::Notification &n) {
        mainWindow.append(QBNotification::isAction(n, QStringLiteral("FileMakerBecameMainWindow")));
        xmfn.append(QBNotification::isAction(n, QStringLiteral("XMFNUpdated")));
    };
    QBNotification::addObserver(&a.observer);
    QBNotification::postNotification(QBNotification::kFileMakerBecameMainWIndow);
    QBNotification::postNotification(QBNotification::kXMFNUpdated);

    EXPECT_EQ(mainWindow, (QList<bool>{true, false}));
    EXPECT_EQ(xmfn, (QList<bool>{false, false}));
}

// The counts are read straight after the post with no event loop running, so a queued delivery
// would show up as 0.
TEST_F(NotificationTest, DeliveryIsSynchronousToEveryObserver)
{
    QBNotification::addObserver(&a.observer);
    QBNotification::addObserver(&b.observer);
    QBNotification::postNotification(QBNotification::kBecameSelectedFileMaker);
    EXPECT_EQ(a.seen.size(), 1);
    EXPECT_EQ(b.seen.size(), 1);
}

// Registering twice is not merged into one: a single post gives two records. One removal then has
// to clear both, since a leftover would raise the count to 3 at the second post.
TEST_F(NotificationTest, RemovalCoversEveryRegistrationOfAnObserver)
{
    QBNotification::addObserver(&a.observer);
    QBNotification::addObserver(&a.observer);
    QBNotification::postNotification(QBNotification::kWindowModeChanged);
    EXPECT_EQ(a.seen.size(), 2); // each registration delivers

    QBNotification::removeObserver(&a.observer);
    QBNotification::postNotification(QBNotification::kWindowModeChanged);
    EXPECT_EQ(a.seen.size(), 2);
}

// Passing null must neither register anything nor upset the following post. There is no result to
// compare; the test passes by reaching its end.
TEST_F(NotificationTest, NoObserverIsIgnored)
{
    QBNotification::addObserver(nullptr);
    QBNotification::removeObserver(nullptr);
    QBNotification::postNotification(QBNotification::kApplicationKey);
    SUCCEED();
}

TEST_F(NotificationTest, AnObserverWithoutDelegateIgnoresNotifications)
{
    NotificationObserver bare;
    QBNotification::addObserver(&bare);
    QBNotification::postNotification(QBNotification::kApplicationKey);
    // Removed by hand, because TearDown knows only a and b.
    QBNotification::removeObserver(&bare);
    SUCCEED();
}

TEST_F(NotificationTest, ObserversOfOtherNamesAreNotCalled)
{
    Recorder other;
    // Registered directly with the centre, because QBNotification's addObserver takes no name to
    // listen for.
    platform::NotificationCenter::defaultCenter().addObserver(&other.observer, QStringLiteral("SomethingElse"));
    QBNotification::postNotification(QBNotification::kApplicationKey);
    EXPECT_TRUE(other.seen.isEmpty());
}

TEST_F(NotificationTest, AnObserverRemovedDuringDeliveryIsNotCalledAfterwards)
{
    // a's handler removes b, which was registered after a: b must not be called.
    a.onNotification = [&](const platform::Notification &) { QBNotification::removeObserver(&b.observer); };
    QBNotification::addObserver(&a.observer);
    QBNotification::addObserver(&b.observer);
    QBNotification::postNotification(QBNotification::kMovedAwayFromFileMakerAction);
    EXPECT_EQ(a.seen.size(), 1);
    EXPECT_TRUE(b.seen.isEmpty());

    // The second post shows that the removal lasts, and was not just a skip within the first
    // delivery.
    QBNotification::postNotification(QBNotification::kMovedAwayFromFileMakerAction);
    EXPECT_EQ(a.seen.size(), 2);
    EXPECT_TRUE(b.seen.isEmpty());
}

TEST_F(NotificationTest, AnObserverDestroyedDuringDeliveryIsNeverCalled)
{
    // Held by pointer so that the handler can destroy it. Nothing here calls removeObserver for
    // it, so its destruction alone must end the registration, even while the list is being walked.
    auto owner = std::make_unique<Recorder>();
    a.onNotification = [&](const platform::Notification &) { owner.reset(); }; // a window closes itself
    QBNotification::addObserver(&a.observer);
    QBNotification::addObserver(&owner->observer);
    QBNotification::postNotification(QBNotification::kFileMakerWindowClosed);
    EXPECT_EQ(owner, nullptr);
    // The handler runs again, but resetting an empty pointer does nothing. What counts is that the
    // walk no longer meets the destroyed observer.
    QBNotification::postNotification(QBNotification::kFileMakerWindowClosed);
    EXPECT_EQ(a.seen.size(), 2);
}

TEST_F(NotificationTest, AnObserverThatRemovesItselfAndOthersMidDeliveryLeavesTheRestIntact)
{
    Recorder c;
    a.onNotification = [&](const platform::Notification &) {
        QBNotification::removeObserver(&a.observer);
        QBNotification::addObserver(&a.observer); // re-registered: takes part from the next post on
    };
    QBNotification::addObserver(&a.observer);
    QBNotification::addObserver(&b.observer);
    QBNotification::addObserver(&c.observer);
    QBNotification::postNotification(QBNotification::kFileMakerFlushWindow);
    // A new registration that took part in the running post would call the handler again, which
    // would register once more, and so on without end. The count of 1 shows that this does not
    // happen.
    EXPECT_EQ(a.seen.size(), 1);
    EXPECT_EQ(b.seen.size(), 1);
    EXPECT_EQ(c.seen.size(), 1);
    // The old registration is gone and the new one remains: 0 would mean the re-registration was
    // lost, 2 that the removal was.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().registrationCount(&a.observer), 1);
    // This recorder is local to the test, so TearDown does not remove it.
    QBNotification::removeObserver(&c.observer);
}

TEST_F(NotificationTest, AnObserverAddedDuringDeliveryGetsOnlyLaterNotifications)
{
    a.onNotification = [&](const platform::Notification &) {
        // Many additions force the registrations to grow while they are being walked.
        for (int i = 0; i < 64; ++i)
            QBNotification::addObserver(&b.observer);
        a.onNotification = nullptr;
    };
    QBNotification::addObserver(&a.observer);
    QBNotification::postNotification(QBNotification::kFileMakerWindowOpened, "", "IDD_DEFINE_FUNCTIONS");
    EXPECT_TRUE(b.seen.isEmpty());
    QBNotification::postNotification(QBNotification::kFileMakerWindowOpened, "", "IDD_DEFINE_FUNCTIONS");
    // The 64 registrations made during the first post deliver once each in the second one.
    EXPECT_EQ(b.seen.size(), 64);
}

TEST_F(NotificationTest, APostFromInsideAnObserverIsDeliveredBeforeTheOuterOneContinues)
{
    QStringList order;
    a.onNotification = [&](const platform::Notification &n) {
        order.append("a:" + QBNotification::action(n));
        // The guard keeps the handler from posting again when it receives its own inner
        // notification, which would otherwise recurse without end.
        if (QBNotification::isAction(n, QBNotification::kContextFileChanged))
            QBNotification::postNotification(QBNotification::kTableInfoUpdated);
    };
    b.onNotification = [&](const platform::Notification &n) { order.append("b:" + QBNotification::action(n)); };
    QBNotification::addObserver(&a.observer);
    QBNotification::addObserver(&b.observer);
    QBNotification::postNotification(QBNotification::kContextFileChanged);
    // The inner post runs through a and b completely before the outer one moves on to b. So b sees
    // TableInfoUpdated first, although ContextFileChanged was posted earlier.
    EXPECT_EQ(order, (QStringList{"a:ContextFileChanged", "a:TableInfoUpdated", "b:TableInfoUpdated",
                                  "b:ContextFileChanged"}));
}

TEST_F(NotificationTest, AnExceptionFromAHandlerReachesThePosterAndLeavesTheBusUsable)
{
    a.onNotification = [](const platform::Notification &) { throw std::runtime_error("handler failed"); };
    QBNotification::addObserver(&a.observer);
    EXPECT_THROW(QBNotification::postNotification(QBNotification::kAnalyseMenuNotification), std::runtime_error);

    // The observer a is not registered again, so the exception must have left its registration in
    // place. Being first in order, it can remove b before b's turn comes.
    a.onNotification = [&](const platform::Notification &) { QBNotification::removeObserver(&b.observer); };
    QBNotification::addObserver(&b.observer);
    QBNotification::postNotification(QBNotification::kAnalyseMenuNotification);
    EXPECT_TRUE(b.seen.isEmpty());
    // Shows that the entry is really gone and not merely skipped, as it could be if the aborted
    // post still counted as a delivery in progress.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().registrationCount(&b.observer), 0);
}

} // namespace
