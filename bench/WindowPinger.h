// WindowPinger: how long a program's window keeps the user waiting, seen from outside, as a
// window manager sees it. From a thread and an X connection of its own it sends the window the
// window manager's _NET_WM_PING every intervalMs and times each answer: Qt answers the ping from
// its event loop on the main thread, so a ping waits exactly as long as the program leaves its
// events unread (a click, a key, an expose would wait as long).
//
// Each ping carries its number in the place of the time stamp (Qt hands the message back whole
// and reads no time from a ping), so every answer is matched to its own ping. A ping still
// unanswered counts as waiting until the moment it is asked about.
//
// A window that goes while it is pinged (the program quit) ends nothing: the X errors of this
// connection are ignored (Xlib's default handler would end the whole process).
//
// The X11 headers stay in WindowPinger.cpp.
#pragma once

#include <QString>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class WindowPinger {
public:
    using Clock = std::chrono::steady_clock;

    // Starts pinging the window (an X11 window id on the display); ok() says whether it could.
    WindowPinger(const QString &display, quint64 window, int intervalMs = 10);
    ~WindowPinger();
    WindowPinger(const WindowPinger &) = delete;
    WindowPinger &operator=(const WindowPinger &) = delete;

    // Whether the connection opened and the first ping was answered (the window speaks the
    // protocol); waits up to timeoutMs for that answer.
    bool waitUntilAnswering(int timeoutMs);

    // The longest wait, in milliseconds, of the pings sent from `from` to `to` (those not
    // answered yet count until now).
    [[nodiscard]] double longestWaitMs(Clock::time_point from, Clock::time_point to) const;
    // The pings sent in that stretch.
    [[nodiscard]] int sentBetween(Clock::time_point from, Clock::time_point to) const;
    // Every ping of the stretch that waited longer than overMs: when it was sent, and its wait.
    struct Wait {
        Clock::time_point sent;
        double ms = 0;
    };
    [[nodiscard]] std::vector<Wait> waitsOver(double overMs, Clock::time_point from, Clock::time_point to) const;

    // The largest viewable window of the process that speaks _NET_WM_PING (its main window), 0
    // when it has none on the display yet. Windows a window manager reparented are found inside
    // their frames.
    [[nodiscard]] static quint64 findWindowOf(const QString &display, pid_t pid);
    // The same, looked for every pollMs until the process shows it; 0 after timeoutMs.
    [[nodiscard]] static quint64 waitForWindowOf(const QString &display, pid_t pid, int timeoutMs, int pollMs = 20);

private:
    struct Ping {
        Clock::time_point sent;
        Clock::time_point answered; // epoch while unanswered
    };

    void run(const QString &display, quint64 window, int intervalMs);

    mutable std::mutex m_lock;
    std::vector<Ping> m_pings; // by number; guarded by m_lock
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_failed{false};
    std::thread m_thread;
};
