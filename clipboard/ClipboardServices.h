// ClipboardServices: plugs the pasteboard layer into the layers below it, which reach it through
// interfaces of their own:
//   - the application's start-up (AppServices): the recorder's clip-saved handler
//     (HistoryController::clipSavedHandler) and the start of the recorder with its one-second
//     pasteboard timer (HistoryController::run);
//   - the clip files (GetSetControllerInterface): a GetSetController for every create().
// The entry point calls install() on the services before it hands them to the start-up.
#pragma once

struct AppServices;

namespace ClipboardServices {

void install(AppServices &services);

} // namespace ClipboardServices
