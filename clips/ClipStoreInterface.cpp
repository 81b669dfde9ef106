#include "clips/ClipStoreInterface.h"

namespace {

// Saves nothing: a clip that cannot reach a store stays as it was.
class UnsavedClipStore : public ClipStoreInterface {
public:
    qint64 saveHistoryClip(const QBHistoryClip &, bool) override { return 0; }
    qint64 saveSnippetsClip(const QBSnippetsClip &, bool) override { return 0; }
};

// Function-local, so it is built at first use, even from another source's static initialiser.
std::shared_ptr<ClipStoreInterface> &installed()
{
    static std::shared_ptr<ClipStoreInterface> store;
    return store;
}

} // namespace

ClipStoreInterface &ClipStoreInterface::instance()
{
    static UnsavedClipStore standIn;
    if (installed())
        return *installed();
    return standIn;
}

std::shared_ptr<ClipStoreInterface> ClipStoreInterface::install(std::shared_ptr<ClipStoreInterface> store)
{
    // Dropping the returned pointer may destroy the old store, so no reference from instance() may
    // outlive it.
    std::shared_ptr<ClipStoreInterface> previous = std::move(installed());
    installed() = std::move(store);
    return previous;
}

bool ClipStoreInterface::isInstalled()
{
    return installed() != nullptr;
}
