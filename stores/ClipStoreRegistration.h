// ClipStoreRegistration: plugs the history and snippet stores into the clip model.
//
// The stored clip kinds (QBHistoryClip, QBSnippetsClip) save through clips/ClipStoreInterface,
// since the clip model is built below the stores. install() puts the stores' implementation in
// place: a history clip's save then runs QBHistory::save, a snippet's QBSnippets::save. The
// application calls it at start-up; the stores also call it when they load a clip, so a clip
// loaded from a store can always save itself. It does nothing when an implementation is installed
// already (its own, or one that a test put in place).
#pragma once

class ClipStoreRegistration {
public:
    ClipStoreRegistration() = delete;
    static void install();
};
