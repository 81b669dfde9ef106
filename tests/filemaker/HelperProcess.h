// The test's companion plug-in: the program quillbox_helper_standin, run as a process of its own on
// the session bus (the one dbus-run-session gives the test run). It prints what it hears and
// sends what it is told; this class reads its lines and writes its commands.
#pragma once

#include "../platform/WaitUntil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QVariantMap>

namespace fmtest {

class HelperProcess {
public:
    HelperProcess()
    {
        m_process.setProgram(QStringLiteral(QB_HELPER_STANDIN));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start();
        if (m_process.waitForStarted(5000)) {
            (void)qbtest::waitUntil([this] { return m_pid != 0 || m_process.state() != QProcess::Running; }, 10000);
        }
    }
    ~HelperProcess()
    {
        m_process.closeWriteChannel(); // it ends when its input closes
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    // Its process id once it listens on the bus; 0 when it never did.
    [[nodiscard]] qint64 pid() const { return m_pid; }

    // Sends a report (object: the process id it names) and waits until the bus has it.
    bool send(const QString &object, const QVariantMap &userInfo)
    {
        const int seq = ++m_seq;
        write({{QStringLiteral("cmd"), QStringLiteral("send")},
               {QStringLiteral("object"), object},
               {QStringLiteral("userInfo"), QJsonObject::fromVariantMap(userInfo)},
               {QStringLiteral("seq"), seq}});
        return qbtest::waitUntil([this, seq] { return m_sent >= seq; }, 10000);
    }
    // The report that answers every later request of that name meant for this process.
    void answer(const QString &request, const QVariantMap &userInfo)
    {
        write({{QStringLiteral("cmd"), QStringLiteral("answer")},
               {QStringLiteral("request"), request},
               {QStringLiteral("userInfo"), QJsonObject::fromVariantMap(userInfo)}});
    }

    // Every request heard so far: (object, user info). Other tests' requests for their own
    // plug-ins travel on the same bus, so readers pick theirs by "ForProcessID".
    QList<std::pair<QString, QVariantMap>> requests;
    [[nodiscard]] QList<std::pair<QString, QVariantMap>> requestsFor(qint64 pid) const
    {
        QList<std::pair<QString, QVariantMap>> mine;
        for (const auto &request : requests) {
            if (request.second.value(QStringLiteral("ForProcessID")).toString() == QString::number(pid))
                mine.append(request);
        }
        return mine;
    }

private:
    void write(const QJsonObject &command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(2000);
    }
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
            const QString event = line.value(QStringLiteral("event")).toString();
            if (event == QLatin1String("ready"))
                m_pid = line.value(QStringLiteral("pid")).toInteger();
            else if (event == QLatin1String("sent"))
                m_sent = std::max(m_sent, line.value(QStringLiteral("seq")).toInt());
            else if (event == QLatin1String("request"))
                requests.append({line.value(QStringLiteral("object")).toString(),
                                 line.value(QStringLiteral("userInfo")).toObject().toVariantMap()});
        }
    }

    QProcess m_process;
    qint64 m_pid = 0;
    int m_seq = 0;
    int m_sent = 0;
};

} // namespace fmtest
