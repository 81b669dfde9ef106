// What travels on the session bus, each test on a bus of its own: distributed notifications as
// signals (with the sender the bus vouches for), and the program's service: scripting requests,
// and a second start that hands its documents to the running program.
#include "PrivateBus.h"
#include "TestFiles.h"
#include "WaitUntil.h"
#include "common/TestSupport.h"
#include "platform/DBusDistributedNotificationCenter.h"
#include "platform/DBusValues.h"
#include "platform/LinuxApplicationEvents.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QDBusConnectionInterface>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>

using platform::DBusDistributedNotificationCenter;
using platform::LinuxApplicationEvents;
using platform::Notification;

// Both ends of every conversation run in this one process: one object sits on bus.connection(),
// its counterpart on bus.secondConnection() of the same private daemon. Nothing arrives until the
// event loop turns, so a send is followed by waitUntil for what must come, often with a further
// runEventLoop for what must not. The notification tests wait for listening() before they expect a
// signal, because the bus does not keep signals for a subscriber that comes later. The service
// tests call claim() first, which settles who holds kServiceName, and then start(), which hands
// over the handlers for documents, scripting requests and reopening.
TEST(DistributedNotifications, ReachEveryListenerOfTheirNameWithTheSendersProcess)
{
    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    DBusDistributedNotificationCenter plugin(bus.secondConnection()); // the other end
    DBusDistributedNotificationCenter quillbox(bus.connection());

    QList<Notification> heard;
    QStringList order;
    ASSERT_TRUE(quillbox.addObserver(QStringLiteral("com.orvenna.helper.report"), [&](const Notification &n) {
        heard.append(n);
        order.append(QStringLiteral("first"));
    }));
    ASSERT_TRUE(quillbox.addObserver(QStringLiteral("com.orvenna.helper.report"),
                                     [&](const Notification &) { order.append(QStringLiteral("second")); }));
    ASSERT_TRUE(quillbox.addObserver(QStringLiteral("other"), [&](const Notification &) { order.append(QStringLiteral("other")); }));
    // Posting before this point could lose the signal for good: the daemon passes a signal on to
    // the matches it knows at that moment.
    ASSERT_TRUE(qbtest::waitUntil([&] { return quillbox.listening(); }, 5000)) << "the bus confirms the subscription";

    // A dictionary inside the dictionary, so that the checks below also cover a nested value's way
    // over the bus and back.
    toolkit::Dictionary window{{QStringLiteral("WindowMode"), 4}, {QStringLiteral("Title"), QStringLiteral("Orders")}};
    toolkit::Dictionary info{{QStringLiteral("Action"), QStringLiteral("WindowActivated")},
                             {QStringLiteral("Window"), QVariant::fromValue(window)},
                             {QStringLiteral("Tables"), QVariantList{QStringLiteral("A"), QStringLiteral("B")}},
                             {QStringLiteral("Ready"), true}};
    ASSERT_TRUE(plugin.post(QStringLiteral("com.orvenna.helper.report"), QStringLiteral("FileMaker"), info, true));
    ASSERT_TRUE(qbtest::waitUntil([&] { return order.size() >= 2; }, 5000));
    // The wait above ends at the second entry. A listener called twice, or the one for "other"
    // called by mistake, would add its entry a moment later, and this is the time it gets to show.
    qbtest::runEventLoop(100);
    EXPECT_EQ(order, (QStringList{"first", "second"})) << "in the order added; other names hear nothing";

    // Two listeners ran, but just the first one appends to heard, so one entry is right. The
    // ASSERT also guards heard.first() below.
    ASSERT_EQ(heard.size(), 1);
    const Notification &n = heard.first();
    EXPECT_EQ(n.name, QStringLiteral("com.orvenna.helper.report"));
    EXPECT_EQ(n.object.toString(), QStringLiteral("FileMaker"));
    // Both connections belong to this test's process, so its own id is the expected one, although
    // post() was given no process id.
    EXPECT_EQ(n.senderPid, QCoreApplication::applicationPid()) << "the bus names the posting process";
    ASSERT_TRUE(n.userInfo);
    // Posted as "Action" and looked up as "action": the dictionary that arrives finds its keys
    // without regard to case.
    EXPECT_EQ(n.userInfo->value(QStringLiteral("action")).toString(), QStringLiteral("WindowActivated"));
    EXPECT_EQ(n.userInfo->value(QStringLiteral("Ready")).toBool(), true);
    EXPECT_EQ(n.userInfo->value(QStringLiteral("Tables")).toList(), (QVariantList{"A", "B"}));
    // value<Dictionary>() gives an empty dictionary when the variant holds another type, such as a
    // D-Bus argument still packed, and the two checks below would then fail.
    const auto nested = n.userInfo->value(QStringLiteral("Window")).value<toolkit::Dictionary>();
    EXPECT_EQ(nested.value(QStringLiteral("WindowMode")).toInt(), 4);
    EXPECT_EQ(nested.value(QStringLiteral("Title")).toString(), QStringLiteral("Orders"));

    EXPECT_FALSE(quillbox.post(QString(), QString(), {}, true)) << "no name, nothing posted";
    EXPECT_FALSE(quillbox.addObserver(QString(), [](const Notification &) {}));
}

// Sends a signal with the right path, interface and member but the wrong arguments, then a proper
// one. Both leave through the same connection, so the bus delivers the odd one first, and the
// proper one shows that the observer still works after it.
TEST(DistributedNotifications, SignalsOfAnotherFormOnThePathAreIgnored)
{
    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    DBusDistributedNotificationCenter quillbox(bus.connection());
    int heard = 0;
    ASSERT_TRUE(quillbox.addObserver(QStringLiteral("x"), [&](const Notification &) { ++heard; }));
    ASSERT_TRUE(qbtest::waitUntil([&] { return quillbox.listening(); }, 5000));
    QDBusMessage odd = QDBusMessage::createSignal(DBusDistributedNotificationCenter::kPath,
                                                  DBusDistributedNotificationCenter::kInterface,
                                                  DBusDistributedNotificationCenter::kMember);
    // The whole body is one integer, where post() sends a name, an object and a dictionary.
    odd << 42;
    ASSERT_TRUE(bus.secondConnection().send(odd));
    ASSERT_TRUE(DBusDistributedNotificationCenter(bus.secondConnection()).post(QStringLiteral("x"), {}, {}, true));
    ASSERT_TRUE(qbtest::waitUntil([&] { return heard == 1; }, 5000));
    // If the odd signal were counted, it could satisfy heard == 1 by itself. The extra time lets
    // the proper one then raise the count to 2.
    qbtest::runEventLoop(100);
    EXPECT_EQ(heard, 1);
}

// The program's start does not wait for the bus: while the bus answers nothing, the observer is
// added at once; once the bus goes on, the subscription is confirmed and notifications are heard.
TEST(DistributedNotifications, AnObserverIsAddedWithoutWaitingForTheBusAndHearsOnceItAnswers)
{
    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    // Both centers are made while the daemon still runs, so that addObserver() and listening() are
    // what meets the silent bus.
    DBusDistributedNotificationCenter plugin(bus.secondConnection());
    DBusDistributedNotificationCenter quillbox(bus.connection());
    // kill() with process id 0 signals the caller's whole process group, and with -1 every process
    // it may signal, so a missing id has to end the test here.
    ASSERT_GT(bus.daemonProcessId(), 0);
    // SIGSTOP freezes the daemon but leaves its socket open: what is sent to it waits unanswered,
    // and the connection does not break.
    ASSERT_EQ(::kill(pid_t(bus.daemonProcessId()), SIGSTOP), 0);
    int heard = 0;
    const bool added = quillbox.addObserver(QStringLiteral("x"), [&](const Notification &) { ++heard; });
    // The two results are kept and checked after SIGCONT. An ASSERT that failed in between would
    // return from the test with the daemon still frozen.
    const bool listeningWhileStopped = quillbox.listening();
    ASSERT_EQ(::kill(pid_t(bus.daemonProcessId()), SIGCONT), 0);
    ASSERT_TRUE(added);
    EXPECT_FALSE(listeningWhileStopped) << "the stopped bus cannot have confirmed anything";
    ASSERT_TRUE(qbtest::waitUntil([&] { return quillbox.listening(); }, 5000)) << "confirmed once the bus goes on";
    ASSERT_TRUE(plugin.post(QStringLiteral("x"), {}, {}, true));
    EXPECT_TRUE(qbtest::waitUntil([&] { return heard == 1; }, 5000));
}

// Runs the hand-over from both sides: one object claims the name and starts, the other claims with
// arguments and finds the name taken. Forwarded means that the second start has nothing left to do
// itself.
TEST(ProgramService, ASecondStartHandsItsDocumentsToTheRunningOneAndEnds)
{
    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    qbtest::TempHome home;
    const QString clip = home.file(QStringLiteral("Documents/a.xmfd"));
    qbtest::writeFile(clip, "<FMClipboard/>");

    LinuxApplicationEvents running({}, bus.connection());
    ASSERT_EQ(running.claim(), LinuxApplicationEvents::Claim::Primary);
    QStringList opened;
    int reopened = 0;
    // Documents and reopening get handlers here; the scripting handler stays empty because this
    // test sends no scripting request.
    running.start([&](const QString &path) { opened.append(path); }, {}, [&] { ++reopened; });
    qbtest::runEventLoop(50);

    // The second start runs in another process: here, another connection to the bus. Its call
    // waits with the event loop running, so the running program, in this same process, answers.
    LinuxApplicationEvents second({clip, QStringLiteral("--option"), home.file(QStringLiteral("missing.xmfd"))},
                                  bus.secondConnection());
    EXPECT_EQ(second.claim(5000), LinuxApplicationEvents::Claim::Forwarded);
    // Three arguments went in and one path came out: the option and the file that does not exist
    // are left out on the way.
    EXPECT_EQ(opened, QStringList{clip});
    EXPECT_EQ(reopened, 1) << "the running program comes forward";
}

TEST(ProgramService, NoBusMeansNoServiceAndAnUnansweredNameIsSaid)
{
    // A QDBusConnection made from a name nobody has connected is a valid object that is not
    // connected, which stands in for a session without a bus.
    LinuxApplicationEvents alone({}, QDBusConnection(QStringLiteral("not connected")));
    EXPECT_EQ(alone.claim(), LinuxApplicationEvents::Claim::NoBus);

    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    // Someone holds the name but serves nothing there.
    ASSERT_TRUE(bus.secondConnection().registerService(LinuxApplicationEvents::kServiceName));
    LinuxApplicationEvents late({}, bus.connection());
    // The name stays taken, so this start can neither become Primary nor hand anything over. It
    // has to come back with an outcome of its own instead of claiming success.
    EXPECT_EQ(late.claim(2000), LinuxApplicationEvents::Claim::Unanswered);
}

namespace {

// A Quillbox that ends as the next one starts: the name is still its own when the next one asks
// for it, and it is gone when the next one's call arrives, which the bus answers with an error.
class EndingHolder : public QDBusVirtualObject {
public:
    // A QDBusConnection is a handle to a shared connection, so the stored copy gives up the name
    // for the same connection that registered it.
    explicit EndingHolder(QDBusConnection connection) : m_connection(std::move(connection)) {}
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        // The name goes before the error is sent. The other way round, the caller could see its
        // call fail while the name was still taken, and would not find it free on asking again.
        m_connection.unregisterService(LinuxApplicationEvents::kServiceName);
        m_connection.send(message.createErrorReply(QDBusError::NoReply,
                                                   QStringLiteral("Message recipient disconnected from message bus without replying")));
        // True tells Qt that the message was dealt with; on false Qt would send an error reply of
        // its own.
        return true;
    }

private:
    QDBusConnection m_connection;
};

} // namespace

// A start right after the running Quillbox ended (killed, say) becomes the program: the name
// was free by the time its call failed. One that holds the name and does not answer is said.
TEST(ProgramService, AStartAsTheRunningOneEndsBecomesTheProgram)
{
    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    QDBusConnection holder = bus.secondConnection();
    EndingHolder ending(holder);
    // The object is in place before the name is taken, so no call can reach the name while nothing
    // serves the path.
    ASSERT_TRUE(holder.registerVirtualObject(LinuxApplicationEvents::kApplicationPath, &ending));
    ASSERT_TRUE(holder.registerService(LinuxApplicationEvents::kServiceName));

    LinuxApplicationEvents next({}, bus.connection());
    EXPECT_EQ(next.claim(5000), LinuxApplicationEvents::Claim::Primary);
    // The holder gave the name up while answering the call, so a registered name now means that
    // the new start took it.
    EXPECT_TRUE(bus.connection().interface()->isServiceRegistered(LinuxApplicationEvents::kServiceName).value());
    // Takes the object off its path while it still exists; it is a local that goes at the end of
    // the test.
    holder.unregisterObject(LinuxApplicationEvents::kApplicationPath);
}

// Sends a request between claim() and start(), when the name is already reachable but no handler
// is known. The request has to be held, then given to the handler that start() brings, and
// answered with what that handler filled in.
TEST(ProgramService, ScriptingRequestsWaitForTheStartAndCarryTheirReplies)
{
    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    LinuxApplicationEvents events({}, bus.connection());
    ASSERT_EQ(events.claim(), LinuxApplicationEvents::Claim::Primary);

    QDBusConnection script = bus.secondConnection();
    QDBusMessage call = QDBusMessage::createMethodCall(LinuxApplicationEvents::kServiceName,
                                                       LinuxApplicationEvents::kScriptingPath,
                                                       LinuxApplicationEvents::kScriptingInterface,
                                                       QStringLiteral("HandleAppleEvent"));
    QVariantMap parameters{{QStringLiteral("----"), QStringLiteral("/tmp/x.xmfd")}, {QStringLiteral("rpcs"), true}};
    // The order is the contract: event class, event ID, parameters. They come out below as
    // eventClass, eventID and parameters.
    call << QStringLiteral("QVBX") << QStringLiteral("open") << parameters;
    // Asynchronous, because the answer comes from this same thread: a blocking call would stop the
    // event loop that has to produce it.
    QDBusPendingCall pending = script.asyncCall(call, 5000);
    qbtest::runEventLoop(100);
    EXPECT_FALSE(pending.isFinished()) << "no answer before the program has started";

    toolkit::AppleEvent received;
    // The handler answers through the event it is given: reply and errorMessage are read back
    // after it returns, and its boolean result travels as the first output argument.
    events.start({}, [&](toolkit::AppleEvent &event) {
        received = event;
        event.reply = QUrl::fromLocalFile(QStringLiteral("/tmp/y.xmfd"));
        event.errorMessage = QStringLiteral("noted");
        return true;
    }, {});
    ASSERT_TRUE(qbtest::waitUntil([&] { return pending.isFinished(); }, 5000));
    const QDBusMessage answer = pending.reply();
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_EQ(received.eventClass, QStringLiteral("QVBX"));
    EXPECT_EQ(received.eventID, QStringLiteral("open"));
    EXPECT_EQ(received.parameters.value(QStringLiteral("----")).toString(), QStringLiteral("/tmp/x.xmfd"));
    EXPECT_EQ(received.parameters.value(QStringLiteral("rpcs")).toBool(), true);
    // Two output arguments: whether the event was handled, and a dictionary with the reply under
    // "----" and the error text under "errs".
    ASSERT_EQ(answer.arguments().size(), 2);
    EXPECT_TRUE(answer.arguments().at(0).toBool());
    // The map arrives in D-Bus form inside the variant and has to be unpacked before it can be
    // read by key.
    const toolkit::Dictionary reply = platform::DBusValues::dictionaryFromDBus(answer.arguments().at(1));
    EXPECT_EQ(reply.value(QStringLiteral("----")).toString(), QStringLiteral("/tmp/y.xmfd")) << "a file as its path";
    EXPECT_EQ(reply.value(QStringLiteral("errs")).toString(), QStringLiteral("noted"));

    // A method the service does not have is an error, not a hang.
    QDBusMessage wrong = QDBusMessage::createMethodCall(LinuxApplicationEvents::kServiceName,
                                                        LinuxApplicationEvents::kScriptingPath,
                                                        LinuxApplicationEvents::kScriptingInterface, QStringLiteral("Nope"));
    QDBusPendingCall refused = script.asyncCall(wrong, 5000);
    ASSERT_TRUE(qbtest::waitUntil([&] { return refused.isFinished(); }, 5000));
    EXPECT_EQ(refused.reply().type(), QDBusMessage::ErrorMessage);
}
