/*
 * Pings one X11 window from a worker thread and turns the recorded send and answer times into
 * waits. The thread owns its display connection and appends each ping to a shared list, which the
 * query methods read from the caller's thread under the same mutex. A caller normally finds the
 * window first, constructs the pinger, waits for a first answer, and then asks about stretches of
 * time. Destruction stops the thread and joins it.
 */
#include "WindowPinger.h"

#include <QByteArray>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>

namespace {

// The 32-bit items of a window's property (CARDINAL or ATOM lists); empty when it has none.
std::vector<unsigned long> longItems(Display *display, Window window, Atom name)
{
    std::vector<unsigned long> items;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    // The length of 1024 counts 32-bit units, so at most 1024 items are read. Any property type is
    // accepted, which lets one function serve both the process id and the protocol list.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data)
            != Success
        || !data)
        return items;
    if (format == 32) // Xlib hands 32-bit items as longs
        items.assign(reinterpret_cast<unsigned long *>(data), reinterpret_cast<unsigned long *>(data) + count);
    // The buffer belongs to Xlib's allocator and is released even when the format was not 32 and
    // nothing was copied.
    XFree(data);
    return items;
}

// A window that went while pings were on their way is no failure of the measurement.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

// The area starts below any real one, so the first match is taken; the window stays 0 when nothing
// matches.
struct Candidate {
    Window window = 0;
    long area = -1;
};

// Walks the tree depth first and carries the best match along by reference. It descends whether or
// not a window matched, because a frame around the wanted window belongs to another process.
void searchTree(Display *display, Window window, pid_t pid, Atom pidAtom, Atom protocolsAtom, Atom pingAtom,
                Candidate &best)
{
    const std::vector<unsigned long> owner = longItems(display, window, pidAtom);
    if (!owner.empty() && pid_t(owner.front()) == pid) {
        XWindowAttributes attributes{};
        const std::vector<unsigned long> protocols = longItems(display, window, protocolsAtom);
        const bool pings = std::find(protocols.begin(), protocols.end(), pingAtom) != protocols.end();
        // IsViewable also requires every ancestor to be mapped, so a window inside a hidden parent
        // is passed over.
        if (pings && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            const long area = long(attributes.width) * attributes.height;
            // A 1040 by 700 window (728000) replaces an 800 by 600 one (480000); of two equal
            // areas the first found stays.
            if (area > best.area)
                best = {window, area};
        }
    }
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i)
        searchTree(display, children[i], pid, pidAtom, protocolsAtom, pingAtom, best);
    if (children)
        XFree(children);
}

} // namespace

// The thread starts inside the initializer and uses the lock, the list and the flags at once, so
// m_thread has to stay the last member declared.
WindowPinger::WindowPinger(const QString &display, quint64 window, int intervalMs)
    : m_thread([this, display, window, intervalMs] { run(display, window, intervalMs); })
{
}

WindowPinger::~WindowPinger()
{
    // The flag comes before the join, or the loop would never end. The loop notices it after its
    // current poll, which lasts no longer than one interval.
    m_stop = true;
    m_thread.join();
}

void WindowPinger::run(const QString &displayName, quint64 window, int intervalMs)
{
    Display *display = XOpenDisplay(displayName.toLocal8Bit().constData());
    if (!display) {
        // Lets waitUntilAnswering give up at once instead of sitting out its timeout.
        m_failed = true;
        return;
    }
    XSetErrorHandler(ignoreError);
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The answer goes to the root window for the structure and substructure masks.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    XSync(display, False);
    m_opened = true;
    const auto interval = std::chrono::milliseconds(std::max(intervalMs, 1));
    Clock::time_point next = Clock::now();
    while (!m_stop) {
        const Clock::time_point now = Clock::now();
        if (now >= next) {
            long number = 0;
            {
                const std::lock_guard<std::mutex> guard(m_lock);
                // The number is the ping's index in the list, which only grows, so it stays valid.
                // The entry is made before the event is sent, so an answer finds it in place.
                number = long(m_pings.size());
                m_pings.push_back({Clock::now(), {}});
            }
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = Window(window);
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(ping);
            event.xclient.data.l[1] = number;
            event.xclient.data.l[2] = long(window);
            // With an empty event mask the server delivers the event to the client that created
            // the window.
            XSendEvent(display, Window(window), False, NoEventMask, &event);
            XFlush(display);
            next += interval;
            // With a 10 ms interval, a ping due at 100 but handled at 175 moves next to 110, which
            // is already past, so it becomes 185.
            if (next < now) // a stall of this thread: the pings go on from now, not in a burst
                next = now + interval;
        }
        // Empties Xlib's queue before sleeping: poll watches only the socket and would not wake
        // for events already read into the queue.
        while (XPending(display) > 0) {
            XEvent answer{};
            XNextEvent(display, &answer);
            if (answer.type != ClientMessage || answer.xclient.message_type != protocols
                || Atom(answer.xclient.data.l[0]) != ping || Window(answer.xclient.data.l[2]) != Window(window))
                continue;
            // Taken before the lock, so waiting for a reader of the list does not lengthen the
            // measured time.
            const Clock::time_point at = Clock::now();
            const long number = answer.xclient.data.l[1];
            const std::lock_guard<std::mutex> guard(m_lock);
            // A number outside the list is dropped, and a repeated answer does not overwrite the
            // first time.
            if (number >= 0 && number < long(m_pings.size()) && m_pings[size_t(number)].answered == Clock::time_point())
                m_pings[size_t(number)].answered = at;
        }
        // Sleeps until the next ping is due or the server sends something. With 7 ms left it waits
        // at most 7; an overdue ping gives 0.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, int(std::clamp<long long>(wait, 0, intervalMs)));
    }
    XCloseDisplay(display);
}

bool WindowPinger::waitUntilAnswering(int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end && !m_failed) {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            for (const Ping &p : m_pings) {
                if (p.answered != Clock::time_point())
                    return true;
            }
        }
        // Sleeps outside the lock so that the worker can record answers in the meantime.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Both bounds are inclusive. A ping answered after 30 ms and one still open after 250 ms give 250;
// a stretch without pings gives 0, which sentBetween can tell apart.
double WindowPinger::longestWaitMs(Clock::time_point from, Clock::time_point to) const
{
    const Clock::time_point now = Clock::now();
    const std::lock_guard<std::mutex> guard(m_lock);
    Clock::duration longest{};
    for (const Ping &p : m_pings) {
        if (p.sent < from || p.sent > to)
            continue;
        const Clock::time_point end = p.answered == Clock::time_point() ? now : p.answered;
        longest = std::max(longest, end - p.sent);
    }
    return std::chrono::duration<double, std::milli>(longest).count();
}

std::vector<WindowPinger::Wait> WindowPinger::waitsOver(double overMs, Clock::time_point from,
                                                       Clock::time_point to) const
{
    const Clock::time_point now = Clock::now();
    const std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Wait> waits;
    for (const Ping &p : m_pings) {
        if (p.sent < from || p.sent > to)
            continue;
        const double ms =
            std::chrono::duration<double, std::milli>((p.answered == Clock::time_point() ? now : p.answered) - p.sent).count();
        // Strictly longer: a wait of exactly overMs is left out. The result keeps the order of
        // sending.
        if (ms > overMs)
            waits.push_back({p.sent, ms});
    }
    return waits;
}

int WindowPinger::sentBetween(Clock::time_point from, Clock::time_point to) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return int(std::count_if(m_pings.begin(), m_pings.end(),
                             [&](const Ping &p) { return p.sent >= from && p.sent <= to; }));
}

quint64 WindowPinger::findWindowOf(const QString &displayName, pid_t pid)
{
    Display *display = XOpenDisplay(displayName.toLocal8Bit().constData());
    // A display that cannot be opened gives 0, just like a process without a matching window.
    if (!display)
        return 0;
    Candidate best;
    searchTree(display, DefaultRootWindow(display), pid, XInternAtom(display, "_NET_WM_PID", False),
               XInternAtom(display, "WM_PROTOCOLS", False), XInternAtom(display, "_NET_WM_PING", False), best);
    XCloseDisplay(display);
    return best.window;
}

quint64 WindowPinger::waitForWindowOf(const QString &display, pid_t pid, int timeoutMs, int pollMs)
{
    // The deadline is checked after a search, so even a timeout of 0 looks once. Each try opens
    // the display anew, so one that is not up yet is simply tried again.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const quint64 window = findWindowOf(display, pid))
            return window;
        if (Clock::now() >= end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}
