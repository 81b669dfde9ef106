/*
 * Hands the clip model's save calls on to the history and snippet stores through one adapter
 * object, which install() registers.
 */
#include "stores/ClipStoreRegistration.h"

#include "clips/ClipStoreInterface.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"

namespace {

class StoresClipStore : public ClipStoreInterface {
public:
    qint64 saveHistoryClip(const QBHistoryClip &clip, bool metadataOnly) override
    {
        return QBHistory::save(&clip, metadataOnly);
    }
    qint64 saveSnippetsClip(const QBSnippetsClip &clip, bool metadataOnly) override
    {
        return QBSnippets::save(&clip, metadataOnly);
    }
};

} // namespace

void ClipStoreRegistration::install()
{
    if (ClipStoreInterface::isInstalled())
        return; // the stores' own, or one a test put in place
    // The adapter has no fields of its own, so this one shared object serves both clip kinds.
    ClipStoreInterface::install(std::make_shared<StoresClipStore>());
}
