// Notification: one message of the in-process notification centre (NotificationCenter).
//
// A plain value: a name, an optional object value and an optional user-info dictionary. The
// user info is shared, not copied: the dictionary a poster hands in is the one every observer
// reads, so a poster may keep it and see nothing change behind its back except what the centre
// itself is told to store. An empty userInfo pointer means the notification carries none.
// A notification that came from another process (DistributedNotificationCenter) names the
// process that posted it, so a receiver can check the sender against the process it trusts.
#pragma once

#include "toolkit/Dictionary.h"

#include <QString>
#include <QVariant>

namespace platform {

struct Notification {
    QString name;
    QVariant object;                // invalid (null) when the poster gave none
    toolkit::DictionaryPtr userInfo; // may be empty: no user info
    qint64 senderPid = 0;            // the posting process of a distributed notification; 0 when
                                     // posted in this process or not known
};

} // namespace platform
