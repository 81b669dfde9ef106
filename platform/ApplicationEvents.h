// ApplicationEvents: how the desktop hands the running application its documents, its scripting
// requests and its requests to come forward.
//
// start() installs the three handlers and begins delivering, on the main thread from the event
// loop: first the documents given at launch, in their order, then whatever arrives later: the
// documents of a second start of the program (followed by the request to come forward, which a
// second start without documents sends alone) and scripting requests. Handlers may be empty
// (that kind is then dropped; a scripting request is then answered as not handled). start() is
// called once.
//
// The application uses LinuxApplicationEvents (the documents are the launch arguments, which is
// how the desktop file's %F passes the files a user opens with Quillbox; the rest comes over the
// session bus); tests install ApplicationEventsDouble and push documents and events themselves.
#pragma once

#include "toolkit/AppleEvent.h"

#include <QString>
#include <functional>

namespace platform {

class ApplicationEvents {
public:
    using OpenDocumentHandler = std::function<void(const QString &path)>;
    using AppleEventHandler = std::function<bool(toolkit::AppleEvent &event)>;
    using ReopenHandler = std::function<void()>;

    virtual ~ApplicationEvents() = default;
    virtual void start(OpenDocumentHandler openDocument, AppleEventHandler appleEvent, ReopenHandler reopen) = 0;
};

} // namespace platform
