/*
 * Keeps the entries in a small list searched from the front, which preserves the order of first
 * adding and holds each key once.
 */
#include "Message.h"

void Message::AddInfo(int key, const QVariant &value)
{
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    if (m_entries.isEmpty())
        m_entries.reserve(3); // the kind and at most two arguments: one allocation per message
    m_entries.append({key, value});
}

QVariant Message::Info(int key) const
{
    for (const auto &entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    // A stored invalid value looks the same as a missing key here; HasInfo() tells them apart.
    return {};
}

bool Message::HasInfo(int key) const
{
    for (const auto &entry : m_entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QString Message::ToString() const
{
    // The value goes in last, so a percent sign in its text is not taken for a placeholder.
    QString out = QStringLiteral("Type: 0x%1\n").arg(quintptr(m_type), 0, 16);
    for (const auto &entry : m_entries)
        out += QStringLiteral("%1: %2\n").arg(entry.first).arg(entry.second.toString());
    return out;
}
