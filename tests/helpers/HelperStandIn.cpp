// The companion plug-in of the tests: a small program of its own that plays the Quillbox Helper
// on the session bus, so the FileMaker model's tests talk to another process over the real bus.
//
// It listens for Quillbox's requests and writes each one to standard output; it answers the
// requests meant for its own process with the report it was given for that request; and it sends
// the reports it is told to send. Its own process id is the simulated FileMaker's.
//
// Standard output, one JSON object a line:
//   {"event":"ready","pid":N}                          listening on the bus
//   {"event":"request","object":S,"userInfo":{...}}    a request heard (any process's)
//   {"event":"sent","seq":N}                           a report is on the bus (the bus has it)
// Standard input, one JSON object a line:
//   {"cmd":"send","object":S,"userInfo":{...}[,"name":S][,"seq":N]}  sends a report
//   {"cmd":"answer","request":S,"userInfo":{...}}      the report that answers a request; the
//                                                      entry "fileName" is filled from the
//                                                      request's "SetCurrentFileName"
// The program ends when its standard input closes.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QVariantMap>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/org/orvenna/DistributedNotifications");
const QString kInterface = QStringLiteral("org.orvenna.DistributedNotifications");
const QString kMember = QStringLiteral("Notification");
const QString kRequestName = QStringLiteral(QB_HELPER_REQUEST_NOTIFICATION);
const QString kReportName = QStringLiteral(QB_HELPER_REPORT_NOTIFICATION);

void writeLine(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// JSON numbers become 64-bit integers when whole, as the plug-in sends them.
QVariantMap userInfoOf(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
            map.insert(it.key(), qint64(value.toDouble()));
        else
            map.insert(it.key(), value.toVariant());
    }
    return map;
}

} // namespace

class HelperStandIn : public QObject {
    Q_OBJECT
public:
    explicit HelperStandIn(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool start()
    {
        if (!m_bus.connect(QString(), kPath, kInterface, kMember, this, SLOT(received(QDBusMessage))))
            return false;
        roundTrip(); // the bus has the subscription once a call after it is answered
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_input, &QSocketNotifier::activated, this, &HelperStandIn::readInput);
        writeLine({{QStringLiteral("event"), QStringLiteral("ready")},
                   {QStringLiteral("pid"), qint64(QCoreApplication::applicationPid())}});
        return true;
    }

private slots:
    void received(const QDBusMessage &message)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() < 3 || args.at(0).toString() != kRequestName)
            return;
        const QString request = args.at(1).toString();
        const QVariantMap userInfo = qdbus_cast<QVariantMap>(args.at(2));
        writeLine({{QStringLiteral("event"), QStringLiteral("request")},
                   {QStringLiteral("object"), request},
                   {QStringLiteral("userInfo"), QJsonObject::fromVariantMap(userInfo)}});
        const QString myPid = QString::number(QCoreApplication::applicationPid());
        if (userInfo.value(QStringLiteral("ForProcessID")).toString() != myPid || !m_answers.contains(request))
            return;
        QVariantMap answer = m_answers.value(request);
        if (answer.contains(QStringLiteral("fileName")))
            answer.insert(QStringLiteral("fileName"), userInfo.value(QStringLiteral("SetCurrentFileName")));
        send(kReportName, myPid, answer);
    }

    void readInput()
    {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        m_pending.append(buffer, n);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            command(QJsonDocument::fromJson(line).object());
        }
    }

private:
    void command(const QJsonObject &command)
    {
        const QString cmd = command.value(QStringLiteral("cmd")).toString();
        const QVariantMap userInfo = userInfoOf(command.value(QStringLiteral("userInfo")).toObject());
        if (cmd == QLatin1String("answer")) {
            m_answers.insert(command.value(QStringLiteral("request")).toString(), userInfo);
        } else if (cmd == QLatin1String("send")) {
            send(command.value(QStringLiteral("name")).toString(kReportName),
                 command.value(QStringLiteral("object")).toString(), userInfo);
            writeLine({{QStringLiteral("event"), QStringLiteral("sent")},
                       {QStringLiteral("seq"), command.value(QStringLiteral("seq")).toInt()}});
        }
    }

    void send(const QString &name, const QString &object, const QVariantMap &userInfo)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
        signal << name << object << userInfo;
        m_bus.send(signal);
        roundTrip(); // the signal went before the call on this connection: the bus has it now
    }

    void roundTrip()
    {
        if (QDBusConnectionInterface *bus = m_bus.interface())
            (void)bus->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    QDBusConnection m_bus;
    QSocketNotifier *m_input = nullptr; // owned (child)
    QByteArray m_pending;
    QHash<QString, QVariantMap> m_answers; // request name -> the report that answers it
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HelperStandIn helper(QDBusConnection::sessionBus());
    if (!helper.start()) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    return app.exec();
}

#include "HelperStandIn.moc"
