// ClipStoreInterface: how the stored clip kinds reach their stores.
//
// A history clip saves itself into the history store and a snippet clip into the snippet store,
// but the stores are built above the clip model (they load clips, so they link clips/), so the
// clips call them through this interface. The stores install their implementation at start-up
// (ClipStoreRegistration::install in stores/); until then the stand-in answers 0 to every save:
// nothing is written, and the clip stays unsaved (its id unchanged, a rename marked changed).
//
// Each save answers what the store's save answers: the row id written (the new id after an
// insert, the clip's own id after an update), 0 when nothing was saved. The clip itself is not
// changed by the store; the clip stores a non-zero answer in its id.
#pragma once

#include <QtGlobal>
#include <memory>

class QBHistoryClip;
class QBSnippetsClip;

class ClipStoreInterface {
public:
    virtual ~ClipStoreInterface() = default;

    // QBHistory.save: inserts the clip when its id is 0, else rewrites its row (with
    // metadataOnly only the metadata columns).
    virtual qint64 saveHistoryClip(const QBHistoryClip &clip, bool metadataOnly) = 0;
    // QBSnippets.save: the same for the snippet library.
    virtual qint64 saveSnippetsClip(const QBSnippetsClip &clip, bool metadataOnly) = 0;

    // The installed implementation, or the stand-in that saves nothing.
    static ClipStoreInterface &instance();
    // Installs an implementation (nullptr restores the stand-in); returns the previous one.
    static std::shared_ptr<ClipStoreInterface> install(std::shared_ptr<ClipStoreInterface> store);
    // Whether an implementation other than the stand-in is installed.
    [[nodiscard]] static bool isInstalled();
};
