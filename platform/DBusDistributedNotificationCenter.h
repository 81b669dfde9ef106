// DBusDistributedNotificationCenter: distributed notifications as D-Bus signals.
//
// Every notification is one broadcast signal
//   path      /org/orvenna/DistributedNotifications
//   interface org.orvenna.DistributedNotifications
//   member    Notification (s name, s object, a{sv} userInfo)
// sent on the centre's bus connection. The centre subscribes to that signal from any sender once,
// at the first addObserver, which returns without waiting for the bus; once the bus has
// confirmed the subscription (listening(), from the event loop), every notification posted is
// heard. Each signal goes to the handlers of its name. The sending process
// is asked of the bus (its unique name's process id, remembered per unique name, which the bus
// never reuses); the bus vouches for it, so a process cannot pose as another.
//
// Values travel as DBusValues says (a nested dictionary stays a dictionary; dates become text).
#pragma once

#include "platform/DistributedNotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <vector>

class QDBusMessage;

namespace platform {

class DBusDistributedNotificationCenter : public QObject, public DistributedNotificationCenter {
    Q_OBJECT
public:
    static inline const QString kPath = QStringLiteral("/org/orvenna/DistributedNotifications");
    static inline const QString kInterface = QStringLiteral("org.orvenna.DistributedNotifications");
    static inline const QString kMember = QStringLiteral("Notification");

    // A centre on the session bus, or on the bus of the given connection.
    DBusDistributedNotificationCenter();
    explicit DBusDistributedNotificationCenter(const QDBusConnection &bus);
    ~DBusDistributedNotificationCenter() override;

    bool post(const QString &name, const QString &object, const toolkit::Dictionary &userInfo,
              bool deliverImmediately) override;
    bool addObserver(const QString &name, Handler handler) override;
    // The bus has confirmed the subscription made at the first addObserver.
    [[nodiscard]] bool listening() const override { return m_listening; }

private slots:
    void received(const QDBusMessage &message);

private:
    [[nodiscard]] qint64 senderPid(const QString &uniqueName);

    QDBusConnection m_bus;
    bool m_subscribed = false;
    bool m_listening = false;
    std::vector<std::pair<QString, Handler>> m_handlers; // (name, handler), in the order added
    QHash<QString, qint64> m_senderPids;                  // unique bus name -> process id
};

} // namespace platform
