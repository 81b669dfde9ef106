#include "toolkit/Ticks.h"

#include <chrono>

namespace toolkit {

namespace {

std::function<qint64()> &installedSource()
{
    static std::function<qint64()> source;
    return source;
}

} // namespace

qint64 Ticks()
{
    if (const std::function<qint64()> &source = installedSource())
        return source();
    // The monotonic clock counts from the machine's start; a tick is a sixtieth of a second.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()) * TicksPerSecond / 1000 + 1;
}

std::function<qint64()> setTickSource(std::function<qint64()> source)
{
    std::function<qint64()> previous = std::move(installedSource());
    installedSource() = std::move(source);
    return previous;
}

} // namespace toolkit
