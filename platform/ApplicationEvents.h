// ApplicationEvents: how the desktop hands the running application its documents and scripting
// requests.
//
// start() installs the two handlers and begins delivering, on the main thread from the event
// loop: first the documents given at launch, in their order, then whatever arrives later.
// Handlers may be empty (that kind is then dropped). start() is called once.
//
// The application uses LinuxApplicationEvents (the documents are the launch arguments, which is
// how the desktop file's %F passes the files a user opens with Quillbox); tests install
// ApplicationEventsDouble and push documents and events themselves.
#pragma once

#include "toolkit/AppleEvent.h"

#include <QString>
#include <functional>

namespace platform {

class ApplicationEvents {
public:
    using OpenDocumentHandler = std::function<void(const QString &path)>;
    using AppleEventHandler = std::function<bool(toolkit::AppleEvent &event)>;

    virtual ~ApplicationEvents() = default;
    virtual void start(OpenDocumentHandler openDocument, AppleEventHandler appleEvent) = 0;
};

} // namespace platform
