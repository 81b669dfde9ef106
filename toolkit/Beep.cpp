#include "toolkit/Beep.h"

#include <QApplication>

namespace toolkit {

namespace {

std::function<void()> &installedHandler()
{
    static std::function<void()> handler; // empty: the system's sound
    return handler;
}

} // namespace

void beep()
{
    if (const std::function<void()> handler = installedHandler()) // a copy: the handler may replace itself
        handler();
    else
        QApplication::beep();
}

std::function<void()> setBeepHandler(std::function<void()> handler)
{
    std::function<void()> previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

} // namespace toolkit
