// NotificationCenterModule: posting and hearing distributed notifications, the channel between
// Quillbox and the companion FileMaker plug-in (platform::DistributedNotificationCenter: D-Bus
// signals on the session bus).
//
// DeliverDistributedNotification posts one notification; false for an empty name and when
// posting fails (the failure is not passed on). ListenForNotification starts hearing one name
// from any process: it makes a NotificationObserver with the handler, keeps it for the life of
// the process under the name (names compare without regard to case) and registers it. It
// answers false for an empty name, for a name (in any letter case) that already has an
// observer (whose handler stays the only one), and when registering fails; a name whose
// registration failed stays taken. There is no way to stop listening.
// Each notification heard carries its sender's process id (Notification::senderPid), which the
// handler checks against the process it trusts. Main thread.
#pragma once

#include "app/NotificationObserver.h"
#include "toolkit/Dictionary.h"

#include <QString>

namespace NotificationCenterModule {

bool DeliverDistributedNotification(const QString &name, const QString &object, const toolkit::Dictionary &userInfo,
                                    bool deliverImmediately);
bool ListenForNotification(const QString &name, NotificationObserver::Delegate handler);

// The observer registered for a name (any letter case); null when none is.
[[nodiscard]] std::shared_ptr<NotificationObserver> observerFor(const QString &name);
// Forgets every observer (tests that install their own centre); the old registrations hear
// nothing any more.
void resetForTests();

} // namespace NotificationCenterModule
