/*
 * Carries the signal number as one byte from the signal handler to the event loop, which passes it
 * to the stored function. The first successful install() sets everything up; later calls only swap
 * the function.
 */
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

int g_fds[2] = {-1, -1}; // [0] written by the signal handler, [1] read on the main thread

std::function<void(int)> &mainThreadHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

extern "C" void onTerminationSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // write() is async-signal-safe; a full socket means a quit is already pending.
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
}

} // namespace

bool TerminationSignals::install(std::function<void(int)> handler)
{
    mainThreadHandler() = std::move(handler);
    if (g_fds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char byte = 0;
        // The socket does not block, so the loop drains the waiting bytes and ends when none is
        // left. SIGTERM arrives as 15. The function is copied before each call, so it may install
        // another.
        while (::read(g_fds[1], &byte, 1) == 1) {
            if (const std::function<void(int)> h = mainThreadHandler())
                h(byte);
        }
    });
    // Registered last, because the handler writes to g_fds[0], which is -1 until the pair exists.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
    return true;
}

} // namespace platform
