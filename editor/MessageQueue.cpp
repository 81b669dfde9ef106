#include "MessageQueue.h"

#include "MessageCenter.h"

MessageQueue::MessageQueue(QObject *parent)
    : Timer(parent)
{
    setPeriod(0);
    setMode(Mode::Off);
}

void MessageQueue::addMessage(const Message &message)
{
    m_queue.push_back(message);
    if (mode() == Mode::Off)
        setMode(Mode::Single);
}

const Message *MessageQueue::findMessageInQueue(const void *type, int key, const QVariant &value) const
{
    for (const Message &m : m_queue) {
        if (m.MessageType() == type && m.Info(key) == value)
            return &m;
    }
    return nullptr;
}

void MessageQueue::Event_Action()
{
    if (m_queue.empty())
        return;
    // The message leaves the queue before it is delivered, so a receiver may queue a like one.
    Message message = std::move(m_queue.front());
    m_queue.pop_front();
    // Re-arm first: a receiver's failure must not strand the messages behind this one.
    setMode(m_queue.empty() ? Mode::Off : Mode::Single);
    MessageCenter::sendMessage(message);
}
