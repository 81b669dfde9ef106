/*
 * Keeps one process-wide state, reached through bus(), that maps each message type to its
 * receivers and points to the queue. Posting at once looks up the type and calls the receivers;
 * posting for later only stores the message, and the queue comes back through sendMessage() when
 * its timer fires. Registration has to come first, because without a registry both ways of posting
 * do nothing.
 */
#include "MessageCenter.h"

#include "Message.h"
#include "MessageQueue.h"
#include "MessageReceiver.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QList>
#include <memory>
#include <optional>

namespace {

struct BusState {
    // type -> receivers in registration order; absent until the first registration
    std::optional<QHash<const void *, QList<MessageReceiver *>>> messages;
    // made by the first queued message; a child of the application object, which deletes it at
    // the end (a timer must not outlive the event loop)
    QPointer<MessageQueue> queue;
};

// Built on the first call, so registering during static initialisation already finds a usable
// state.
BusState &bus()
{
    static BusState state;
    return state;
}

} // namespace

void MessageCenter::registerForMessage(MessageReceiver *receiver, const void *type)
{
    BusState &b = bus();
    if (!b.messages)
        b.messages.emplace();
    // The lookup adds an empty list for a type not seen before.
    QList<MessageReceiver *> &receivers = (*b.messages)[type];
    if (!receivers.contains(receiver))
        receivers.append(receiver);
}

void MessageCenter::unregisterForMessage(MessageReceiver *receiver, const void *type)
{
    BusState &b = bus();
    if (!b.messages)
        return;
    auto it = b.messages->find(type);
    if (it == b.messages->end())
        return;
    // The type's entry goes with its last receiver, so hasType() is true only while someone is
    // registered. The registry itself stays, even when empty.
    if (it->removeOne(receiver) && it->isEmpty())
        b.messages->erase(it);
}

void MessageCenter::unregisterReceiver(MessageReceiver *receiver)
{
    BusState &b = bus();
    if (!b.messages)
        return;
    for (auto it = b.messages->begin(); it != b.messages->end();) {
        if (it->removeOne(receiver) && it->isEmpty())
            it = b.messages->erase(it);
        else
            ++it;
    }
}

void MessageCenter::sendMessage(Message &message)
{
    BusState &b = bus();
    if (!b.messages)
        return;
    const auto it = b.messages->constFind(message.MessageType());
    if (it == b.messages->constEnd())
        return;
    // The copy shares its data until the registry's list changes. The iterator is not used after
    // this line, since a receiver may register or unregister and so invalidate it.
    const QList<MessageReceiver *> snapshot = *it;
    for (MessageReceiver *receiver : snapshot)
        receiver->receiveMessage(message);
}

void MessageCenter::queueMessage(const Message &message)
{
    // Asks only whether a registry exists, not whether this type has receivers: those are looked
    // up at delivery.
    BusState &b = bus();
    if (!b.messages)
        return;
    // The pointer becomes null when the application object deletes the queue, so it never dangles.
    if (!b.queue)
        b.queue = new MessageQueue(QCoreApplication::instance());
    b.queue->addMessage(message);
}

bool MessageCenter::isMessageInQueue(const void *type, int key, const QVariant &value)
{
    const BusState &b = bus();
    return b.queue && b.queue->findMessageInQueue(type, key, value) != nullptr;
}

bool MessageCenter::isRegistered(MessageReceiver *receiver, const void *type)
{
    const BusState &b = bus();
    if (!b.messages)
        return false;
    const auto it = b.messages->constFind(type);
    return it != b.messages->constEnd() && it->contains(receiver);
}

bool MessageCenter::hasType(const void *type)
{
    const BusState &b = bus();
    return b.messages && b.messages->contains(type);
}

bool MessageCenter::hasQueue()
{
    return bus().queue != nullptr;
}

MessageQueue *MessageCenter::queue()
{
    return bus().queue.data();
}

void MessageCenter::resetForTesting()
{
    BusState &b = bus();
    b.messages.reset();
    // Deleting the queue clears the QPointer by itself; with no queue this deletes null, which
    // does nothing.
    delete b.queue.data();
}
