/*
 * Fills the start-up's hooks with functions that forward to the recorder's static members.
 * Installing only stores them: the recorder starts when its hook is called.
 */
#include "clipboard/ClipboardServices.h"

#include "app/AppServices.h"
#include "clipboard/GetSetController.h"
#include "clipboard/HistoryController.h"

namespace ClipboardServices {

void install(AppServices &services)
{
    services.setClipSavedHandler = [](std::function<void(bool, const QString &)> handler) {
        HistoryController::clipSavedHandler = std::move(handler);
    };
    services.setClipTextSavedHandler = [](std::function<void()> handler) {
        HistoryController::clipTextSavedHandler = std::move(handler);
    };
    services.runHistoryController = [] { HistoryController::run(); };
    // Each call of the factory makes a separate controller, so delegates and pending writes are
    // not shared.
    GetSetControllerInterface::installFactory([] { return std::make_shared<GetSetController>(); });
}

} // namespace ClipboardServices
