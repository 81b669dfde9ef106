/*
 * Lets one entry through per interval. note() counts, then either writes or arms the single-shot
 * timer; both ways, like flush() and the destructor, end in write(), which clears the count and
 * restarts the interval.
 */
#include "app/ThrottledLog.h"

#include "app/errorLog.h"

#include <QElapsedTimer>
#include <algorithm>

ThrottledLog::ThrottledLog(int level, Clock clock)
    : m_level(level)
    , m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] {
            static QElapsedTimer steady = [] {
                QElapsedTimer timer;
                timer.start();
                return timer;
            }();
            return steady.elapsed();
        };
    }
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { flush(); });
}

ThrottledLog::~ThrottledLog()
{
    flush();
}

void ThrottledLog::note(const QString &text)
{
    ++m_pending;
    ++m_total;
    m_text = text;
    const qint64 now = m_clock();
    const qint64 since = now - m_lastWrite;
    if (m_lastWrite < 0 || since >= kIntervalMs) {
        write();
        return;
    }
    // A running timer keeps its deadline, so a steady stream of notes cannot push the entry back.
    // With the last entry at 5000 and a note at 5300, it fires after 700 ms.
    if (!m_timer.isActive())
        m_timer.start(int(std::max<qint64>(1, kIntervalMs - since)));
}

void ThrottledLog::flush()
{
    m_timer.stop();
    write();
}

void ThrottledLog::write()
{
    if (m_pending == 0)
        return;
    QString entry = m_text;
    if (m_pending > 1)
        entry += QStringLiteral(" (%1 refused since the last entry)").arg(m_pending);
    m_pending = 0;
    m_lastWrite = m_clock();
    errorLog::Log(m_level, entry);
}
