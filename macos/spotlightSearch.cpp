/*
 * Passes query events on to the owner's optional handlers, arming the refresh timer before a
 * handler runs.
 */
#include "macos/spotlightSearch.h"

spotlightSearch::spotlightSearch(const QString &queryString)
    : platform::MetadataQuery(queryString)
{
}

void spotlightSearch::poke()
{
    if (spotLighttimer)
        spotLighttimer->setMode(toolkit::Timer::Mode::Single);
}

void spotlightSearch::update()
{
    poke();
    // The handler is copied before the call, so it may replace updateHandler while it runs.
    if (const spotlightDelegate handler = updateHandler)
        handler(Results(-1));
}

void spotlightSearch::Event_Progress(const Items &, const Items &, const Items &)
{
    update();
}

void spotlightSearch::Event_Update(const Items &, const Items &, const Items &)
{
    update();
}

void spotlightSearch::Event_Finish()
{
    poke();
    if (const spotlightFinishedDelegate handler = finishHandler)
        handler();
}
