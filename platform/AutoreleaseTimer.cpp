/*
 * Holds one autorelease pool from construction on and swaps it for a fresh one at each firing.
 */
#include "platform/AutoreleaseTimer.h"

AutoreleaseTimer::AutoreleaseTimer(QObject *parent)
    : toolkit::Timer(parent)
{
    Pool = std::make_unique<NSAutoreleasePool>();
    setPeriod(kPeriodMs);
    setMode(Mode::Multiple);
}

void AutoreleaseTimer::Event_Action()
{
    // Assignment alone would make the new pool while the old one still existed.
    Pool.reset();
    Pool = std::make_unique<NSAutoreleasePool>();
}
