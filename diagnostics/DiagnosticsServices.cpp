/*
 * Fills two callbacks of AppServices with lambdas that fetch or build each diagnostic window only
 * when they are called.
 */
#include "diagnostics/DiagnosticsServices.h"

#include "diagnostics/live-objects/DebuggerObjectViewer.h"
#include "diagnostics/model-debug/vexDebugWindow.h"

namespace DiagnosticsServices {

void install(AppServices &services)
{
    services.showDebugWindow = [] { vexDebugWindow::instance().Show(); };
    services.showObjectViewer = [] { DebuggerObjectViewer::instance().Show(); };
}

} // namespace DiagnosticsServices
