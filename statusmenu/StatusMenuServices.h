// StatusMenuServices: plugs the status-bar menu into the application's start-up (its
// newStatusMenu entry): the menu gets the application's services, through which its palette
// and debug-window commands reach those windows.
#pragma once

#include "app/AppServices.h"

namespace StatusMenuServices {

void install(AppServices &services);

} // namespace StatusMenuServices
