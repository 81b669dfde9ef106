#include "toolkit/Timer.h"

#include "toolkit/RuntimeException.h"

#include <QTimer>
#include <cstdio>
#include <utility>

namespace toolkit {

namespace {

Timer::ExceptionHandler &installedHandler()
{
    static Timer::ExceptionHandler handler;
    return handler;
}

// Runs action at the timer boundary: nothing it throws reaches Qt's event loop.
void runGuarded(const std::function<void()> &action)
{
    try {
        if (action)
            action();
    } catch (...) {
        Timer::handleException(std::current_exception());
    }
}

} // namespace

Timer::Timer(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(m_period);
    connect(m_timer, &QTimer::timeout, this, &Timer::onTimeout);
}

Timer::Timer(int periodMs, Mode mode, std::function<void()> action, QObject *parent)
    : Timer(parent)
{
    m_action = std::move(action);
    setPeriod(periodMs);
    setMode(mode);
}

Timer::~Timer() = default;

void Timer::setPeriod(int ms)
{
    m_period = qMax(0, ms);
    m_firstShorter = false;
    m_timer->setInterval(m_period);
    if (m_timer->isActive())
        m_timer->start(); // a new period counts from now
}

void Timer::setPrecise(bool precise)
{
    m_timer->setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
}

void Timer::setMode(Mode mode)
{
    m_mode = mode;
    m_firstShorter = false;
    switch (mode) {
    case Mode::Off:
        m_timer->stop();
        break;
    case Mode::Single:
    case Mode::Multiple:
        m_timer->setSingleShot(mode == Mode::Single);
        m_timer->start(m_period);
        break;
    }
}

void Timer::startMultipleAfter(int firstMs)
{
    setMode(Mode::Multiple);
    const int first = qBound(0, firstMs, m_period);
    if (first == m_period)
        return;
    m_firstShorter = true;
    m_timer->start(first);
}

bool Timer::isActive() const
{
    return m_timer->isActive();
}

int Timer::remainingTime() const
{
    return m_timer->remainingTime();
}

void Timer::reset()
{
    m_firstShorter = false;
    if (m_mode != Mode::Off)
        m_timer->start(m_period);
}

void Timer::fire()
{
    try {
        Event_Action();
    } catch (...) {
        handleException(std::current_exception());
    }
}

void Timer::Event_Action()
{
    if (m_action)
        m_action();
}

void Timer::onTimeout()
{
    // A single timer is off before its action runs, so the action may turn it on again.
    if (m_mode == Mode::Single)
        m_mode = Mode::Off;
    if (std::exchange(m_firstShorter, false))
        m_timer->start(m_period); // the whole periods count from this firing
    fire(); // the action may delete this timer: nothing may touch members after it
}

void Timer::callLater(int ms, std::function<void()> action, QObject *context)
{
    auto guarded = [action = std::move(action)] { runGuarded(action); };
    if (context)
        QTimer::singleShot(qMax(0, ms), context, std::move(guarded));
    else
        QTimer::singleShot(qMax(0, ms), std::move(guarded));
}

void Timer::setExceptionHandler(ExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

void Timer::handleException(std::exception_ptr e)
{
    if (!e)
        return;
    const ExceptionHandler handler = installedHandler(); // a copy: the handler may replace itself
    if (handler) {
        try {
            handler(e);
            return;
        } catch (...) {
            // A failing handler must not take the event loop down with it; report the original.
        }
    }
    try {
        std::rethrow_exception(e);
    } catch (const RuntimeException &re) {
        std::fprintf(stderr, "Timer: unhandled %s: %s\n", qPrintable(re.className()), re.what());
    } catch (const std::exception &se) {
        std::fprintf(stderr, "Timer: unhandled exception: %s\n", se.what());
    } catch (...) {
        std::fprintf(stderr, "Timer: unhandled exception of unknown type\n");
    }
}

} // namespace toolkit

// The meta-object code of Timer.h lies with the class, so that a program that uses one class of
// the folder does not link every other class's code and libraries with it.
#include "moc_Timer.cpp"
