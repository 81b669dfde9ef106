#include "platform/DBusDistributedNotificationCenter.h"

#include "platform/DBusValues.h"

#include "toolkit/Application.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace platform {

DBusDistributedNotificationCenter::DBusDistributedNotificationCenter()
    : DBusDistributedNotificationCenter(QDBusConnection::sessionBus())
{
}

DBusDistributedNotificationCenter::DBusDistributedNotificationCenter(const QDBusConnection &bus)
    : m_bus(bus)
{
}

DBusDistributedNotificationCenter::~DBusDistributedNotificationCenter()
{
    if (m_subscribed)
        m_bus.disconnect(QString(), kPath, kInterface, kMember, this, SLOT(received(QDBusMessage)));
}

bool DBusDistributedNotificationCenter::post(const QString &name, const QString &object,
                                             const toolkit::Dictionary &userInfo, bool)
{
    if (name.isEmpty() || !m_bus.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    signal << name << object << DBusValues::toDBusMap(userInfo);
    return m_bus.send(signal);
}

bool DBusDistributedNotificationCenter::addObserver(const QString &name, Handler handler)
{
    if (name.isEmpty() || !handler || !m_bus.isConnected())
        return false;
    if (!m_subscribed) {
        // Any sender: the companion plug-in runs in another process under a name we cannot know.
        m_subscribed = m_bus.connect(QString(), kPath, kInterface, kMember, this, SLOT(received(QDBusMessage)));
        if (!m_subscribed)
            return false;
        // The subscription goes to the bus without waiting. The bus answers calls in order, so
        // the answer to a call sent after it means the bus has it: from then on every
        // notification is heard. The call is not waited for (the program's start would wait for
        // the bus); listening() says when it is answered.
        QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus.Peer"),
                                                           QStringLiteral("Ping"));
        auto *answer = new QDBusPendingCallWatcher(m_bus.asyncCall(ping), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            m_listening = true;
        });
    }
    m_handlers.emplace_back(name, std::move(handler));
    return true;
}

qint64 DBusDistributedNotificationCenter::senderPid(const QString &uniqueName)
{
    if (uniqueName.isEmpty())
        return 0;
    const auto known = m_senderPids.constFind(uniqueName);
    if (known != m_senderPids.cend())
        return *known;
    qint64 pid = 0;
    if (QDBusConnectionInterface *bus = m_bus.interface()) {
        const QDBusReply<uint> reply = bus->servicePid(uniqueName);
        if (reply.isValid())
            pid = reply.value();
    }
    m_senderPids.insert(uniqueName, pid);
    return pid;
}

void DBusDistributedNotificationCenter::received(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() < 3 || args.at(0).metaType().id() != QMetaType::QString)
        return; // not the signal's form: someone else's message on our path
    Notification notification;
    notification.name = args.at(0).toString();
    notification.object = args.at(1).toString();
    notification.userInfo = std::make_shared<toolkit::Dictionary>(DBusValues::dictionaryFromDBus(args.at(2)));
    notification.senderPid = senderPid(message.service());
    // Copies: a handler may add observers while this runs.
    std::vector<Handler> handlers;
    for (const auto &[name, handler] : m_handlers) {
        if (name == notification.name)
            handlers.push_back(handler);
    }
    // A failing handler must not unwind through the event loop: it takes the application's
    // unhandled-exception path, and the other handlers still hear the notification.
    for (const Handler &handler : handlers)
        toolkit::Application::runGuarded([&] { handler(notification); });
}

} // namespace platform
