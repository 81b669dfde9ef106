// WorkSpaceCenterModule: where the FileMaker process model keeps its view of the workspace: the
// workspace's notification centre (platform::RunningApplications::notificationCenter(), on which
// the running applications model posts the activation, deactivation and termination of
// applications) and the one observer it registers there. Both are set once at start-up by the
// process model and kept until quit; nothing here sets or clears them.
#pragma once

#include "app/NotificationObserver.h"
#include "platform/NotificationCenter.h"

#include <memory>

namespace WorkSpaceCenterModule {

inline platform::NotificationCenter *workSpaceCenter = nullptr;      // not owned; lives until exit
inline std::shared_ptr<NotificationObserver> workSpaceObserver;       // the process model's observer

} // namespace WorkSpaceCenterModule
