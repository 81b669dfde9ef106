// PaletteServices: plugs the Manage Database palette into the application's services: start-up
// shows it when ShowPalletPref is on, and the status-bar menu's palette item shows or closes it.
#pragma once

#include "app/AppServices.h"

namespace PaletteServices {

void install(AppServices &services);

} // namespace PaletteServices
