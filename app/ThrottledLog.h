// ThrottledLog: the log entry of a refusal that anyone may cause over and over (a forged report
// on the session bus), written at most once a second.
//
// Promise: every refusal is counted (note); an entry is written at once when none was written in
// the last second, otherwise the refusal waits in the count, and the count is written with the
// latest refusal's text by the next entry: at the next note a second or more after the last
// entry, or by a timer at the end of that second, or at flush. An entry that stands for more
// than one refusal ends in " (N refused since the last entry)". So a flood costs one log line a
// second and a counter step per refusal, and no refusal goes unrecorded.
//
// Main thread only (the timer needs the event loop).
#pragma once

#include <QString>
#include <QTimer>
#include <functional>

class ThrottledLog {
public:
    // Milliseconds of a steady clock; the default is the monotonic clock.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kIntervalMs = 1000;

    explicit ThrottledLog(int level, Clock clock = {});
    ~ThrottledLog(); // writes what is still counted
    ThrottledLog(const ThrottledLog &) = delete;
    ThrottledLog &operator=(const ThrottledLog &) = delete;

    // Counts one refusal described by text, and writes its entry when the second allows.
    void note(const QString &text);
    // Writes the counted refusals now, when there are any.
    void flush();

    [[nodiscard]] qint64 pending() const { return m_pending; } // counted, not yet written
    [[nodiscard]] qint64 total() const { return m_total; }     // counted since construction

private:
    void write();

    int m_level;
    Clock m_clock;
    QTimer m_timer;
    QString m_text;           // the latest refusal's text
    qint64 m_pending = 0;
    qint64 m_total = 0;
    qint64 m_lastWrite = -1; // clock time of the last entry; -1 before the first
};
