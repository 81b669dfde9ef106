#include "mainwindow/DayChangeWatcher.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

DayChangeWatcher::Clock &clockSlot()
{
    static DayChangeWatcher::Clock clock;
    return clock;
}

// Local time: the days of the history's folders are the local days.
QDateTime now()
{
    const DayChangeWatcher::Clock &clock = clockSlot();
    return clock ? clock().toLocalTime() : QDateTime::currentDateTime();
}

} // namespace

DayChangeWatcher::DayChangeWatcher(std::function<void()> dayChanged, QObject *parent)
    : QObject(parent)
    , m_dayChanged(std::move(dayChanged))
{
    m_timer.setPrecise(true);
    m_timer.setAction([this] { check(); });
    const QDateTime start = now();
    m_day = start.date();
    arm(start);
    // Back from another program, or from a sleep: the date is looked at at once.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                check();
        });
    }
}

DayChangeWatcher::~DayChangeWatcher() = default;

void DayChangeWatcher::check()
{
    const QDateTime at = now();
    arm(at);
    if (at.date() == m_day)
        return;
    m_day = at.date();
    if (m_dayChanged)
        m_dayChanged();
}

void DayChangeWatcher::arm(const QDateTime &at)
{
    // The start of the next local day: a midnight that summer time skips starts that day later.
    const QDateTime midnight = at.date().addDays(1).startOfDay();
    const qint64 wait = std::clamp<qint64>(at.msecsTo(midnight), 1, kLongestWaitMs);
    m_timer.setPeriod(int(wait));
    m_timer.setMode(toolkit::Timer::Mode::Single);
}

void DayChangeWatcher::setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}
