// MessageQueue: the deferred delivery of the editor's message bus: a zero-period timer that, at
// each firing on the main thread, takes the oldest waiting message out of the queue and delivers
// it with MessageCenter::sendMessage(), so the event loop runs between two deliveries.
//
// Timer: Off while nothing waits; addMessage() arms it (Single) when it is Off; each firing
// re-arms it while messages remain. A message queued during a delivery waits for a later firing.
#pragma once

#include "Message.h"
#include "toolkit/Timer.h"

#include <deque>

class MessageQueue : public toolkit::Timer {
    Q_OBJECT
public:
    explicit MessageQueue(QObject *parent = nullptr);

    void addMessage(const Message &message);
    // The first waiting message of that type holding value under key, or nullptr.
    [[nodiscard]] const Message *findMessageInQueue(const void *type, int key, const QVariant &value) const;
    [[nodiscard]] qsizetype waiting() const { return qsizetype(m_queue.size()); }

protected:
    void Event_Action() override;

private:
    std::deque<Message> m_queue; // oldest first
};
