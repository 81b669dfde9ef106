// spotlightSearch: the clip files' search (a Spotlight query of the Mac program) over the
// platform's metadata query (platform::MetadataQuery: our own search of the clips folder by
// file name and clip text).
//
// On every progress, update and finish event of the query, spotLighttimer (when set) is armed
// to fire once after its period, so a burst of events gives the owner one refresh; then, for
// progress and update, updateHandler (when set) hears all results so far, and for finish
// finishHandler (when set) is called. The three path handlers are kept for owners and called by
// no event. Every reference is dropped with the query.
#pragma once

#include "platform/MetadataQuery.h"
#include "toolkit/Timer.h"

#include <functional>
#include <memory>

class spotlightSearch : public platform::MetadataQuery {
public:
    using spotlightDelegate = std::function<void(const Items &results)>;
    using spotlightFinishedDelegate = std::function<void()>;
    using spotlightCarbonDelegate = std::function<void(const QString &path, qint64 handle)>;

    explicit spotlightSearch(const QString &queryString);

    std::shared_ptr<toolkit::Timer> spotLighttimer; // the owner's refresh timer; may be null
    spotlightDelegate updateHandler;
    spotlightFinishedDelegate finishHandler;
    spotlightCarbonDelegate addSpotLightHandler;
    spotlightCarbonDelegate changeHandler;
    spotlightCarbonDelegate removeSpotLightHandler;

protected:
    void Event_Progress(const Items &added, const Items &changed, const Items &removed) override;
    void Event_Update(const Items &added, const Items &changed, const Items &removed) override;
    void Event_Finish() override;

private:
    void poke();
    void update();
};
