// ApplicationEventsDouble: the ApplicationEvents of the tests. start() keeps the handlers;
// openDocument(), appleEvent() and reopen() deliver at once, as the desktop would.
#pragma once

#include "platform/ApplicationEvents.h"

namespace platform {

class ApplicationEventsDouble : public ApplicationEvents {
public:
    void start(OpenDocumentHandler openDocument, AppleEventHandler appleEvent, ReopenHandler reopen) override
    {
        ++starts;
        m_openDocument = std::move(openDocument);
        m_appleEvent = std::move(appleEvent);
        m_reopen = std::move(reopen);
    }
    void openDocument(const QString &path)
    {
        if (m_openDocument)
            m_openDocument(path);
    }
    bool appleEvent(toolkit::AppleEvent &event) { return m_appleEvent && m_appleEvent(event); }
    void reopen()
    {
        if (m_reopen)
            m_reopen();
    }

    int starts = 0;

private:
    OpenDocumentHandler m_openDocument;
    AppleEventHandler m_appleEvent;
    ReopenHandler m_reopen;
};

} // namespace platform
