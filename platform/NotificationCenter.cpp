#include "platform/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter::Observer::~Observer()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    NotificationCenter::workspaceCenter().removeObserver(this);
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: observers with static storage may still remove themselves at exit.
    static NotificationCenter *const center = new NotificationCenter;
    return *center;
}

NotificationCenter &NotificationCenter::workspaceCenter()
{
    static NotificationCenter *const center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(Observer *observer, const QString &name)
{
    if (!observer)
        return;
    m_registrations.push_back({observer, name});
}

void NotificationCenter::removeObserver(Observer *observer)
{
    if (!observer)
        return;
    if (m_deliveryDepth > 0) {
        // A delivery is walking the list by index: clear the entries, compact afterwards.
        for (Registration &r : m_registrations) {
            if (r.observer == observer) {
                r.observer = nullptr;
                m_needsCompact = true;
            }
        }
        return;
    }
    std::erase_if(m_registrations, [observer](const Registration &r) { return r.observer == observer; });
}

void NotificationCenter::post(const Notification &notification)
{
    struct DepthGuard {
        NotificationCenter &c;
        explicit DepthGuard(NotificationCenter &center) : c(center) { ++c.m_deliveryDepth; }
        ~DepthGuard()
        {
            if (--c.m_deliveryDepth == 0 && c.m_needsCompact)
                c.compact();
        }
    } guard(*this);

    // Only the registrations present now take part; entries appended by observers during this
    // delivery lie beyond `end`, and entries are never moved while a delivery runs.
    const size_t end = m_registrations.size();
    for (size_t i = 0; i < end; ++i) {
        Observer *observer = m_registrations[i].observer;
        if (!observer)
            continue;
        const QString &name = m_registrations[i].name;
        if (!name.isEmpty() && name != notification.name)
            continue;
        observer->Event_GotNotification(notification);
    }
}

int NotificationCenter::registrationCount(const Observer *observer) const
{
    return int(std::count_if(m_registrations.begin(), m_registrations.end(),
                             [observer](const Registration &r) { return observer && r.observer == observer; }));
}

void NotificationCenter::compact()
{
    std::erase_if(m_registrations, [](const Registration &r) { return r.observer == nullptr; });
    m_needsCompact = false;
}

} // namespace platform
