// The editor's message bus: registration by identity, delivery over a snapshot, the queue that
// delivers one message per firing on the main thread, the search of waiting messages, and the
// message's own entries.
#include "EditorTestSupport.h"
#include "common/TestSupport.h"
#include "editor/MessageQueue.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using edtest::Recorder;

namespace {

class MessageBus : public ::testing::Test {
protected:
    void SetUp() override { MessageCenter::resetForTesting(); }
    void TearDown() override { MessageCenter::resetForTesting(); }
    int typeA = 0; // two message types: their addresses
    int typeB = 0;
};

Message messageOf(const void *type, int kind)
{
    Message m(type, type);
    m.AddInfo(1, kind);
    return m;
}

} // namespace

TEST_F(MessageBus, RegistersByIdentityAndUnregistersCleanly)
{
    Recorder r;
    r.listenTo(&typeA);
    r.listenTo(&typeA); // twice: held once
    MessageCenter::unregisterForMessage(&r, &typeA);
    EXPECT_FALSE(MessageCenter::isRegistered(&r, &typeA));
    EXPECT_FALSE(MessageCenter::hasType(&typeA)); // the last receiver took the type with it
    Message m = messageOf(&typeA, 1);
    MessageCenter::sendMessage(m);
    EXPECT_TRUE(r.received.isEmpty());

    Recorder other;
    other.listenTo(&typeB);
    MessageCenter::unregisterForMessage(&r, &typeB);  // never registered there
    MessageCenter::unregisterForMessage(&r, &typeA);  // a type nobody has
    EXPECT_TRUE(MessageCenter::isRegistered(&other, &typeB));

    r.listenTo(&typeA);
    r.listenTo(&typeB);
    MessageCenter::unregisterReceiver(&r);
    EXPECT_FALSE(MessageCenter::hasType(&typeA));
    EXPECT_TRUE(MessageCenter::isRegistered(&other, &typeB));
}

TEST_F(MessageBus, DeliversToASnapshotAndLetsReceiversAnswer)
{
    Recorder first;
    Recorder second;
    first.listenTo(&typeA);
    second.listenTo(&typeA);
    // The first receiver removes itself and the second one, adds a third, and answers.
    Recorder third;
    first.onReceive = [&](Message &m) {
        MessageCenter::unregisterReceiver(&first);
        MessageCenter::unregisterReceiver(&second);
        third.listenTo(&typeA);
        m.AddInfo(3, "answer");
    };
    Message m = messageOf(&typeA, 2);
    MessageCenter::sendMessage(m);
    EXPECT_EQ(first.received.size(), 1);
    EXPECT_EQ(second.received.size(), 1); // in the snapshot
    EXPECT_TRUE(third.received.isEmpty()); // not in it
    EXPECT_EQ(m.Info(3).toString(), "answer");

    MessageCenter::sendMessage(m);
    EXPECT_EQ(first.received.size(), 1);
    EXPECT_EQ(third.received.size(), 1);

    // A request nobody answers comes back without entry 3.
    Message unanswered = messageOf(&typeB, 2);
    MessageCenter::sendMessage(unanswered);
    EXPECT_FALSE(unanswered.Info(3).isValid());
}

TEST_F(MessageBus, QueuesOneDeliveryPerFiringOnTheMainLoop)
{
    // Before any registration nothing is queued and no queue is made.
    MessageCenter::queueMessage(messageOf(&typeA, 0));
    EXPECT_FALSE(MessageCenter::hasQueue());
    EXPECT_FALSE(MessageCenter::isMessageInQueue(&typeA, 1, 0));

    Recorder r;
    r.listenTo(&typeA);
    QList<int> waitingAtDelivery;
    r.onReceive = [&](Message &m) {
        waitingAtDelivery.append(int(MessageCenter::queue()->waiting()));
        // The message being delivered has left the queue: a like one may be queued again.
        if (m.Info(1).toInt() == 7 && !MessageCenter::isMessageInQueue(&typeA, 1, 7) && waitingAtDelivery.size() == 1)
            MessageCenter::queueMessage(messageOf(&typeA, 9));
    };
    MessageCenter::queueMessage(messageOf(&typeA, 7));
    MessageCenter::queueMessage(messageOf(&typeA, 8));
    EXPECT_TRUE(MessageCenter::isMessageInQueue(&typeA, 1, 8));
    EXPECT_FALSE(MessageCenter::isMessageInQueue(&typeA, 1, 9));
    EXPECT_FALSE(MessageCenter::isMessageInQueue(&typeB, 1, 7));
    EXPECT_TRUE(r.received.isEmpty()); // nothing before the event loop runs

    ASSERT_TRUE(qbtest::spinUntil([&] { return r.received.size() == 3; }));
    EXPECT_EQ(r.kinds(), (QList<int>{7, 8, 9}));
    EXPECT_EQ(waitingAtDelivery, (QList<int>{1, 1, 0})); // one message per firing
    EXPECT_EQ(MessageCenter::queue()->mode(), toolkit::Timer::Mode::Off);

    // A message whose type lost its receivers before its firing reaches nobody.
    MessageCenter::queueMessage(messageOf(&typeA, 1));
    MessageCenter::unregisterReceiver(&r);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(r.received.size(), 3);
}

TEST(Message, EntriesByKey)
{
    int type = 0;
    Message m(&type, &type);
    EXPECT_FALSE(m.Info(2).isValid());
    m.AddInfo(1, 4);
    m.AddInfo(2, "x");
    m.AddInfo(1, 5); // replaces in place
    EXPECT_EQ(m.InfoCount(), 2);
    EXPECT_EQ(m.Info(1).toInt(), 5);
    EXPECT_EQ(m.MessageType(), &type);
    EXPECT_EQ(m.Sender(), &type);
    EXPECT_TRUE(m.ToString().startsWith("Type: 0x"));
    EXPECT_TRUE(m.ToString().endsWith("1: 5\n2: x\n"));
}
