// Message: one message of the editor's bus: a type (the key receivers registered for), a sender,
// and entries by integer key: entry 1 holds the kind, entries 2 and 3 its arguments. A receiver
// may answer by adding an entry (entry 3), which the poster reads after sendMessage() returns.
//
// In the editor the type and the sender are both the posting object, compared by identity: the
// pointers are keys only and never dereferenced by the bus. A Message is a small value; it is
// copied into the queue when queued.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Message {
public:
    Message(const void *type, const void *sender) : m_type(type), m_sender(sender) {}

    // Stores value under key; an entry with that key is replaced in place.
    void AddInfo(int key, const QVariant &value);
    // The value under key; an invalid QVariant when there is none (never a failure).
    [[nodiscard]] QVariant Info(int key) const;
    [[nodiscard]] bool HasInfo(int key) const;
    [[nodiscard]] int InfoCount() const { return int(m_entries.size()); }
    [[nodiscard]] const void *MessageType() const { return m_type; }
    [[nodiscard]] const void *Sender() const { return m_sender; }
    // For diagnostics: "Type: <pointer>" and one "key: value" line per entry, in entry order.
    [[nodiscard]] QString ToString() const;

private:
    const void *m_type;
    const void *m_sender;
    QList<QPair<int, QVariant>> m_entries; // in the order they were first added
};
