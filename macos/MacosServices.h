// MacosServices: plugs the system services and the scripting interface into the application's
// start-up and quit (AppServices): the user default read at start-up, the updater's three
// entries, the scripting requests, the stop of every folder watcher at quit, and the hot keys of
// the status-bar menu's items (CarbonHotKey::installStatusMenuMaker). The entry point
// calls install() on the services before it hands them to the start-up.
#pragma once

struct AppServices;

namespace MacosServices {

void install(AppServices &services);

} // namespace MacosServices
