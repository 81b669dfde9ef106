// DayChangeWatcher: tells its owner when the local date has changed, so that what is counted
// and listed by the day (the history's Today, Yesterday and Past Week) follows midnight instead
// of waiting for the next recorded copy.
//
// It looks at the date at the next local midnight (a single-shot timer armed for it, found
// through the time zone, summer time included), every kLongestWaitMs before that, whenever the
// application becomes the active one, and when asked (check). After every look it arms the
// next. A timer's wait stands still while the machine sleeps and knows nothing of a clock set
// forward or back; the capped wait and the look at each activation make a late or early firing
// harmless, since a look only compares dates: dayChanged runs once for each new date it sees,
// never for the same date twice, and a clock set back to an earlier date counts as a new date.
//
// The clock is the system's local time; tests set their own (setClock). Main thread only.
#pragma once

#include "toolkit/Timer.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <functional>

class DayChangeWatcher : public QObject {
public:
    using Clock = std::function<QDateTime()>;

    // The longest wait between two looks: a sleep of the machine over midnight is seen this
    // long after it wakes at the latest.
    static constexpr int kLongestWaitMs = 60 * 1000;

    // Starts watching from the present date; dayChanged runs at each change of date seen.
    explicit DayChangeWatcher(std::function<void()> dayChanged, QObject *parent = nullptr);
    ~DayChangeWatcher() override;

    // Looks at the date now (running dayChanged when it changed) and arms the next look.
    void check();
    // The date of the last look.
    [[nodiscard]] QDate day() const { return m_day; }
    // The timer of the next look (tests read its period and fire it).
    [[nodiscard]] toolkit::Timer &timer() { return m_timer; }

    // The clock of every watcher (tests); an empty one restores the system's.
    static void setClock(Clock clock);

private:
    void arm(const QDateTime &now);

    // -- configuration
    std::function<void()> m_dayChanged;
    // -- state
    QDate m_day;           // the date of the last look
    toolkit::Timer m_timer; // single shot, to the next look
};
