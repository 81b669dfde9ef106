/*
 * Links the platform's observer to the handler the owner sets: a delivered node is wrapped in a
 * new AXUIElement and passed on through Event_Action. Creation comes before registration, and both
 * go through the shared Accessibility instance.
 */
#include "filemaker/AXObserver.h"

#include "filemaker/AXToolbox.h"

namespace ax = platform::ax;

AXObserver::AXObserver() : m_observer(std::make_shared<platform::Accessibility::Observer>())
{
    // The interface's delivery reaches Event_Action only while this observer lives.
    m_observer->deliver = [this](const platform::AXNodePtr &element, const QString &name) {
        Event_Action(std::make_shared<AXUIElement>(element), name);
    };
}

// Delegates first, so that m_observer and its deliver function are in place before Create hands
// them over.
AXObserver::AXObserver(qint64 pid) : AXObserver()
{
    (void)Create(pid);
}

int AXObserver::Create(qint64 pid)
{
    return platform::Accessibility::instance().createObserver(pid, m_observer);
}

bool AXObserver::AddAllNotifications()
{
    // Read once, so the four registrations go to the same element even if the focus moves
    // meanwhile.
    const AXUIElementPtr application = AXToolbox::AXGetFocusedApplicationElement();
    for (const QString &name : {ax::kFocusedWindowChangedNotification, ax::kFocusedUIElementChangedNotification,
                                ax::kMenuItemSelectedNotification, ax::kUnitsChangedNotification})
        AddNotification(application, name);
    return created;
}

void AXObserver::AddAllNotifications(const AXUIElementPtr &element)
{
    for (const QString &name : {ax::kFocusedWindowChangedNotification, ax::kApplicationActivatedNotification,
                                ax::kFocusedUIElementChangedNotification})
        (void)platform::Accessibility::instance().addNotification(m_observer, element ? element->node() : nullptr, name);
}

void AXObserver::AddNotification(const AXUIElementPtr &element, const QString &name)
{
    created = platform::Accessibility::instance().addNotification(m_observer, element ? element->node() : nullptr, name)
              == platform::axerror::kSuccess;
}

void AXObserver::Event_Action(const AXUIElementPtr &element, const QString &name)
{
    // Calling an empty std::function would throw, so a notification that arrives before the
    // handler is set is dropped.
    if (AXObserverHandler)
        AXObserverHandler(element, name);
}
