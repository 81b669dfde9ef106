/*
 * Shows banners through the platform's notification centre and writes developer traces to Qt's
 * debug output. A banner request prepares the centre first and is dropped when that fails. Two
 * function-local statics, the centre's address and a handler flag, carry the preparation from one
 * call to the next.
 */
#include "app/QBMessaging.h"

#include <QDebug>

namespace QBMessaging {

namespace {

// The centre prepared on first use; null until then.
platform::UserNotificationCenter *&preparedCentre()
{
    static platform::UserNotificationCenter *centre = nullptr;
    return centre;
}

bool &delegateSet()
{
    static bool set = false;
    return set;
}

} // namespace

bool initUserNotificationCenter()
{
    try {
        platform::UserNotificationCenter &centre = platform::UserNotificationCenter::instance();
        if (!centre.available())
            return false;
        // A centre other than the remembered one has not had the handler from here, so the flag is
        // cleared and the next step installs it.
        if (preparedCentre() != &centre) {
            preparedCentre() = &centre;
            delegateSet() = false;
        }
        if (!delegateSet()) {
            centre.setShouldPresentHandler(shouldPresentNotification);
            // Set only after the installation returns: if that throws, the next call tries again.
            delegateSet() = true;
        }
        return true;
    } catch (...) {
        // A centre that cannot be prepared shows nothing; the caller is not troubled with it.
        return false;
    }
}

bool shouldPresentNotification(const platform::UserNotification &)
{
    return true;
}

void deliverNotification(const QString &title, const QString &informativeText, const QString &subtitle)
{
    // Success guarantees that preparedCentre() is not null below.
    if (!initUserNotificationCenter())
        return;
    preparedCentre()->deliver({title, informativeText, subtitle});
}

void QBMsgNotification(const QString &, const QString &message, const QString &title, const QString &,
                       const QString &)
{
    deliverNotification(title, message, QString());
}

void QBDebuglogWithNotification(const QString &text)
{
    // Without noquote, QDebug would put the text in quotes and escape special characters.
    qDebug().noquote() << text;
}

void resetForTests()
{
    preparedCentre() = nullptr;
    delegateSet() = false;
}

} // namespace QBMessaging
