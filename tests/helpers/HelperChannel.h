// The companion plug-in's side of the channel, for the programs of the tests that play it (the
// helper stand-in of the FileMaker model's tests, the stand-in FileMaker of the end-to-end tests):
// it hears Quillbox's requests and sends reports, as distributed notifications on the session bus.
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <unistd.h>

namespace qbhelper {

inline const QString kPath = QStringLiteral("/org/orvenna/DistributedNotifications");
inline const QString kInterface = QStringLiteral("org.orvenna.DistributedNotifications");
inline const QString kMember = QStringLiteral("Notification");
inline const QString kRequestName = QStringLiteral(QB_HELPER_REQUEST_NOTIFICATION);
inline const QString kReportName = QStringLiteral(QB_HELPER_REPORT_NOTIFICATION);

class HelperChannel : public QObject {
    Q_OBJECT
public:
    // Called with every request heard (any process's): its name and its entries.
    using RequestHandler = std::function<void(const QString &request, const QVariantMap &userInfo)>;

    explicit HelperChannel(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // Subscribes to the requests; when this returns true, the bus has the subscription.
    bool listen(RequestHandler handler)
    {
        m_handler = std::move(handler);
        if (!m_bus.connect(QString(), kPath, kInterface, kMember, this, SLOT(received(QDBusMessage))))
            return false;
        roundTrip();
        return true;
    }

    // Sends a notification and returns once the bus has it.
    void send(const QString &name, const QString &object, const QVariantMap &userInfo)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
        signal << name << object << userInfo;
        m_bus.send(signal);
        roundTrip(); // the signal went before the call on this connection: the bus has it now
    }
    // A report of this process (the object names it, as the plug-in inside FileMaker does).
    void report(const QVariantMap &userInfo)
    {
        send(kReportName, QString::number(QCoreApplication::applicationPid()), userInfo);
    }
    // Whether a request is meant for this process.
    [[nodiscard]] static bool isForThisProcess(const QVariantMap &userInfo)
    {
        return userInfo.value(QStringLiteral("ForProcessID")).toString()
               == QString::number(QCoreApplication::applicationPid());
    }

private slots:
    void received(const QDBusMessage &message)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() < 3 || args.at(0).toString() != kRequestName || !m_handler)
            return;
        m_handler(args.at(1).toString(), qdbus_cast<QVariantMap>(args.at(2)));
    }

private:
    void roundTrip()
    {
        if (QDBusConnectionInterface *bus = m_bus.interface())
            (void)bus->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    QDBusConnection m_bus;
    RequestHandler m_handler;
};

// The commands of the test that runs the program: its standard input, handed on line by line;
// when it ends, the program quits.
class StandardInputLines : public QObject {
public:
    explicit StandardInputLines(std::function<void(const QByteArray &line)> handler)
        : m_handler(std::move(handler)), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
    }

private:
    void read()
    {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            m_notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(buffer, n);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            m_handler(line);
        }
    }

    std::function<void(const QByteArray &line)> m_handler;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

} // namespace qbhelper
