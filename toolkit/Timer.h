// Timer: the toolkit's timer over QTimer. Its action runs on the main thread from the event loop.
//
// Modes: Off (stopped), Single (fires once, then turns Off), Multiple (fires every period).
// Setting the mode to Single or Multiple (re)starts the countdown from now; setting the period
// of a running timer restarts it. An exception thrown by the action is caught at the timer
// boundary and handed to Timer's exception handler (the application's unhandled-exception path).
#pragma once

#include <QObject>
#include <exception>
#include <functional>

class QTimer;

namespace toolkit {

class Timer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Off, Single, Multiple };

    explicit Timer(QObject *parent = nullptr);
    Timer(int periodMs, Mode mode, std::function<void()> action, QObject *parent = nullptr);
    ~Timer() override;

    int period() const { return m_period; }
    void setPeriod(int ms);
    // Fires on the millisecond rather than within the 5 % the system may shift a timer by to
    // wake less often.
    void setPrecise(bool precise);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Multiple mode whose first firing comes firstMs from now (0 to the period), and every
    // period after it: a cadence taken up again where it was.
    void startMultipleAfter(int firstMs);
    // The milliseconds until the next firing; -1 while off.
    [[nodiscard]] int remainingTime() const;
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool isActive() const;
    // Restarts the countdown without changing the mode.
    void reset();

    // Calls the action at once (as if fired), through the same exception boundary.
    void fire();

    // A one-shot call of `action` after ms milliseconds, owned by the event loop.
    static void callLater(int ms, std::function<void()> action, QObject *context = nullptr);

    using ExceptionHandler = std::function<void(std::exception_ptr)>;
    static void setExceptionHandler(ExceptionHandler handler);
    static void handleException(std::exception_ptr e); // runs the installed handler (or logs to stderr)

protected:
    virtual void Event_Action(); // runs the action by default

private:
    void onTimeout();

    QTimer *m_timer = nullptr; // owned (QObject child)
    int m_period = 1000;
    Mode m_mode = Mode::Off;
    bool m_firstShorter = false; // the countdown running now is startMultipleAfter's first one
    std::function<void()> m_action;
};

} // namespace toolkit
