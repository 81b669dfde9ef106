// MessageCenter: the editor's process-wide message bus: a registry of receivers by message type
// and a queue that delivers deferred messages on the main thread.
//
// Registry: message type (a pointer, compared by identity) -> its receivers, in registration
// order, each at most once. It does not exist until the first registration. The registry holds
// no ownership: a receiver unregisters itself before it goes (the editor field does so when it
// closes), and a type object's receivers unregister for it before it goes.
//
// Delivery: sendMessage() calls every receiver of the message's type at once, in the caller's
// thread, over a snapshot taken before the first call (a receiver removed meanwhile is still
// called, one added meanwhile is not); a receiver's exception leaves at once and reaches the
// poster. queueMessage() hands the message to the MessageQueue, which delivers one message per
// firing of a zero-period timer on the main thread, oldest first, matching receivers at
// delivery. Before any registration queueMessage() drops its message and makes no queue.
//
// The bus takes no lock and never yields, so it may be called with the lines lock held.
#pragma once

#include <QVariant>

class Message;
class MessageQueue;
class MessageReceiver;

class MessageCenter {
public:
    MessageCenter() = delete;

    static void registerForMessage(MessageReceiver *receiver, const void *type);
    static void unregisterForMessage(MessageReceiver *receiver, const void *type);
    // Removes the receiver from every type; a type left without receivers goes.
    static void unregisterReceiver(MessageReceiver *receiver);
    static void sendMessage(Message &message);
    static void queueMessage(const Message &message);
    // Whether a waiting message has that type and the value under key (QVariant equality).
    [[nodiscard]] static bool isMessageInQueue(const void *type, int key, const QVariant &value);

    // -- for tests
    [[nodiscard]] static bool isRegistered(MessageReceiver *receiver, const void *type);
    [[nodiscard]] static bool hasType(const void *type);
    [[nodiscard]] static bool hasQueue();
    [[nodiscard]] static MessageQueue *queue();
    // Forgets the registry and the queue (waiting messages are dropped), as at start-up.
    static void resetForTesting();
};
