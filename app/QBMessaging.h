// QBMessaging: tells the user about background results (a clip recorded or not, a clip set on
// the clipboard, replacements made, a missing updater) with the desktop's notification banners,
// and offers a developer trace that only goes to the system log.
//
// The notification centre is prepared on first use and kept until the process ends. Where the
// system has no notifications, or preparing them fails, nothing is shown and nothing is reported.
#pragma once

#include "platform/UserNotificationCenter.h"

#include <QString>

namespace QBMessaging {

// One banner with title and the message as its text (kind, detail and extra are accepted for
// the callers' sake and not used).
void QBMsgNotification(const QString &kind, const QString &message, const QString &title, const QString &detail,
                       const QString &extra);
// One banner with these three texts, when the centre can be prepared.
void deliverNotification(const QString &title, const QString &informativeText, const QString &subtitle);
// Prepares the centre on first use; false when notifications cannot be shown.
bool initUserNotificationCenter();
// The answer to the centre's question whether to show a banner while Quillbox is in front: always.
bool shouldPresentNotification(const platform::UserNotification &notification);
// A developer trace: the system log only; never a banner.
void QBDebuglogWithNotification(const QString &text);

// Forgets the prepared centre (tests that install their own centre).
void resetForTests();

} // namespace QBMessaging
