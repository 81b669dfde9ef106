// DiagnosticsServices: plugs the diagnostic windows into the application's services: the
// status-bar menu's debug command opens the FileMaker model debug window, the Debug menu's
// "Show Debug Window" the live-object viewer.
#pragma once

#include "app/AppServices.h"

namespace DiagnosticsServices {

void install(AppServices &services);

} // namespace DiagnosticsServices
