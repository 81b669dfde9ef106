// TerminationSignals: turns the signals that ask a desktop program to end (SIGTERM, SIGINT,
// SIGHUP) into a call on the main thread, so the program quits through its normal closing
// sequence (preferences saved, closing line logged) instead of dying mid-write.
//
// The signal handler only writes one byte to a socket pair; a QSocketNotifier on the other end
// calls the handler from the event loop. install() may be called once per process; the handler
// may be replaced by calling it again.
#pragma once

#include <functional>

namespace platform {

class TerminationSignals {
public:
    TerminationSignals() = delete;
    // Installs the signal handlers (once) and sets what runs on the main thread.
    static bool install(std::function<void(int signal)> handler);
};

} // namespace platform
