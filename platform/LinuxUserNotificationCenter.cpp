/*
 * Turns a notification into a Notify call on the session bus and sends it. deliver first lets the
 * present handler veto the banner while the program is in front, then checks the bus, and only
 * then builds the argument list with notifyArguments. No state is kept between deliveries, so each
 * one stands as a new banner.
 */
#include "platform/LinuxUserNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace platform {

bool LinuxUserNotificationCenter::available() const
{
    return QDBusConnection::sessionBus().isConnected();
}

QList<QVariant> LinuxUserNotificationCenter::notifyArguments(const UserNotification &notification,
                                                             const QString &applicationName)
{
    // Subtitle "A" with text "B" gives "A\nB"; if either is empty the other stands alone, without
    // a stray line break.
    QString body = notification.informativeText;
    if (!notification.subtitle.isEmpty())
        body = body.isEmpty() ? notification.subtitle : notification.subtitle + QLatin1Char('\n') + body;
    // D-Bus derives the signature from the C++ types, so the explicit uint and int must stay: 0
    // replaces no earlier banner, -1 leaves the display time to the server.
    return {applicationName, QVariant::fromValue(uint(0)), QString(), notification.title, body,
            QStringList(), QVariantMap(), QVariant::fromValue(int(-1))};
}

void LinuxUserNotificationCenter::deliver(const UserNotification &notification)
{
    // The question is asked only while the program is in front, as the desktop would.
    const bool inFront = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::applicationState() == Qt::ApplicationActive;
    // Without a handler the banner is shown even in front.
    if (inFront && shouldPresentHandler() && !shouldPresentHandler()(notification))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call.setArguments(notifyArguments(notification, QCoreApplication::applicationName()));
    // No reply is awaited: without a server the call fails on its own and nothing is shown.
    call.setAutoStartService(true);
    bus.call(call, QDBus::NoBlock);
}

} // namespace platform
