// ApplicationEventsDouble: the ApplicationEvents of the tests. start() keeps the handlers;
// openDocument() and appleEvent() deliver at once, as the desktop would.
#pragma once

#include "platform/ApplicationEvents.h"

namespace platform {

class ApplicationEventsDouble : public ApplicationEvents {
public:
    void start(OpenDocumentHandler openDocument, AppleEventHandler appleEvent) override
    {
        ++starts;
        m_openDocument = std::move(openDocument);
        m_appleEvent = std::move(appleEvent);
    }
    void openDocument(const QString &path)
    {
        if (m_openDocument)
            m_openDocument(path);
    }
    bool appleEvent(toolkit::AppleEvent &event) { return m_appleEvent && m_appleEvent(event); }

    int starts = 0;

private:
    OpenDocumentHandler m_openDocument;
    AppleEventHandler m_appleEvent;
};

} // namespace platform
