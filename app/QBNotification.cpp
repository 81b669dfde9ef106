/*
 * Assembles bus notifications, posts them to the default notification centre and reads their
 * details back for observers. The shorter posting overloads fill in the missing arguments and hand
 * over to the five-argument one, where the notification is built. On the receiving side, the text
 * accessors share one tolerant lookup, and the action tests build on them. Both sides use the same
 * key constants, so a changed key stays consistent between them.
 */
#include "app/QBNotification.h"

#include "platform/NotificationCenter.h"

#include <QDateTime>
#include <QLocale>

void QBNotification::postNotification(const QString &action)
{
    postNotification(action, QString(), QString(), QVariant(), nullptr);
}

void QBNotification::postNotification(const QString &action, const QString &flavor)
{
    postNotification(action, flavor, QString(), QVariant(), nullptr);
}

void QBNotification::postNotification(const QString &action, const QString &flavor,
                                      const toolkit::DictionaryPtr &userInfo)
{
    // The type of the third argument, dictionary or text, selects between this overload and the
    // one taking wFunction.
    postNotification(action, flavor, QString(), QVariant(), userInfo);
}

void QBNotification::postNotification(const QString &action, const QString &flavor, const QString &wFunction)
{
    postNotification(action, flavor, wFunction, QVariant(), nullptr);
}

void QBNotification::postNotification(const QString &action, const QString &flavor, const QString &wFunction,
                                      const QVariant &object)
{
    postNotification(action, flavor, wFunction, object, nullptr);
}

void QBNotification::postNotification(const QString &action, const QString &flavor, const QString &wFunction,
                                      const QVariant &object, const toolkit::DictionaryPtr &userInfo)
{
    platform::Notification notification;
    // addObserver registers for this name, so a notification posted under another would miss the
    // bus observers.
    notification.name = kNotificationName;
    notification.object = object;
    // The caller's dictionary is shared, so the writes below change it. Posting action A and then
    // B with one dictionary leaves "action" at B, even for someone who kept the first
    // notification's user info.
    notification.userInfo = userInfo ? userInfo : std::make_shared<toolkit::Dictionary>();
    // Always stored, so observers can rely on all three keys being present.
    notification.userInfo->setValue(kActionKey, action);
    notification.userInfo->setValue(kFlavorKey, flavor);
    notification.userInfo->setValue(kWFunctionKey, wFunction);
    platform::NotificationCenter::defaultCenter().post(notification);
}

void QBNotification::postDebugMessage(const QString &message)
{
    // Follows the system locale: where the short time reads 14:05, the message "Cache filled" is
    // posted as "14:05 Cache filled".
    const QString time = QLocale::system().toString(QDateTime::currentDateTime().time(), QLocale::ShortFormat);
    postNotification(kDebugMessage, QString(), QString(), QVariant(time + QLatin1Char(' ') + message));
}

void QBNotification::addObserver(NotificationObserver *observer)
{
    platform::NotificationCenter::defaultCenter().addObserver(observer, kNotificationName);
}

void QBNotification::removeObserver(NotificationObserver *observer)
{
    // Only the observer is passed, not the bus name that addObserver gives.
    platform::NotificationCenter::defaultCenter().removeObserver(observer);
}

QString QBNotification::detail(const platform::Notification *notification, const QString &key)
{
    if (!notification || !notification->userInfo)
        return QString();
    // A missing key reads as nil, which toString turns into the empty text.
    return notification->userInfo->lookup(key).toString();
}

QString QBNotification::action(const platform::Notification *notification)
{
    return detail(notification, kActionKey);
}

QString QBNotification::flavor(const platform::Notification *notification)
{
    return detail(notification, kFlavorKey);
}

QString QBNotification::wFunction(const platform::Notification *notification)
{
    return detail(notification, kWFunctionKey);
}

QString QBNotification::debugMessage(const platform::Notification *notification)
{
    if (!notification || !notification->userInfo || !notification->userInfo->hasKey(kActionKey))
        return QString();
    if (action(notification).compare(kDebugMessage, Qt::CaseInsensitive) != 0)
        return QString();
    // Checked before the conversion because toString also accepts other types: a number 5 would
    // come back as "5".
    if (notification->object.typeId() != QMetaType::QString)
        return QString();
    return notification->object.toString();
}

bool QBNotification::isAction(const platform::Notification &notification, const QString &name)
{
    // compare returns 0 on a match, so "debugmessage" matches "DebugMessage". A notification
    // without an action yields the empty text and matches only an empty name.
    return action(&notification).compare(name, Qt::CaseInsensitive) == 0;
}
