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
#include "helpers/HelperChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>
#include <cstdio>
#include <memory>

namespace {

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
public:
    explicit HelperStandIn(QDBusConnection bus) : m_channel(std::move(bus)) {}

    bool start()
    {
        if (!m_channel.listen([this](const QString &request, const QVariantMap &userInfo) { received(request, userInfo); }))
            return false;
        m_input = std::make_unique<qbhelper::StandardInputLines>(
            [this](const QByteArray &line) { command(QJsonDocument::fromJson(line).object()); });
        writeLine({{QStringLiteral("event"), QStringLiteral("ready")},
                   {QStringLiteral("pid"), qint64(QCoreApplication::applicationPid())}});
        return true;
    }

private:
    void received(const QString &request, const QVariantMap &userInfo)
    {
        writeLine({{QStringLiteral("event"), QStringLiteral("request")},
                   {QStringLiteral("object"), request},
                   {QStringLiteral("userInfo"), QJsonObject::fromVariantMap(userInfo)}});
        if (!qbhelper::HelperChannel::isForThisProcess(userInfo) || !m_answers.contains(request))
            return;
        QVariantMap answer = m_answers.value(request);
        if (answer.contains(QStringLiteral("fileName")))
            answer.insert(QStringLiteral("fileName"), userInfo.value(QStringLiteral("SetCurrentFileName")));
        m_channel.report(answer);
    }

    void command(const QJsonObject &command)
    {
        const QString cmd = command.value(QStringLiteral("cmd")).toString();
        const QVariantMap userInfo = userInfoOf(command.value(QStringLiteral("userInfo")).toObject());
        if (cmd == QLatin1String("answer")) {
            m_answers.insert(command.value(QStringLiteral("request")).toString(), userInfo);
        } else if (cmd == QLatin1String("send")) {
            m_channel.send(command.value(QStringLiteral("name")).toString(qbhelper::kReportName),
                           command.value(QStringLiteral("object")).toString(), userInfo);
            writeLine({{QStringLiteral("event"), QStringLiteral("sent")},
                       {QStringLiteral("seq"), command.value(QStringLiteral("seq")).toInt()}});
        }
    }

    qbhelper::HelperChannel m_channel;
    std::unique_ptr<qbhelper::StandardInputLines> m_input;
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

