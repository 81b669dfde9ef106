// A D-Bus message bus of the test's own (a dbus-daemon started for the test and ended with it),
// so tests that claim bus names or send signals never meet another test running at the same
// time. connection() is this process's connection to it; address() lets other programs (gdbus,
// a second Quillbox) join it through DBUS_SESSION_BUS_ADDRESS.
#pragma once

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QUuid>
#include <gtest/gtest.h>

namespace bustest {

class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                               QStringLiteral("--print-address=1")});
        m_daemon.start();
        if (!m_daemon.waitForStarted(5000))
            return;
        QDeadlineTimer deadline(5000);
        while (!m_daemon.canReadLine() && !deadline.hasExpired())
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty())
            return;
        m_name = QStringLiteral("private-bus-") + QUuid::createUuid().toString(QUuid::Id128);
        m_connection = QDBusConnection::connectToBus(m_address, m_name);
    }
    ~PrivateBus()
    {
        if (!m_name.isEmpty())
            QDBusConnection::disconnectFromBus(m_name);
        m_daemon.kill();
        m_daemon.waitForFinished(2000);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    [[nodiscard]] bool ready() const { return m_connection.isConnected(); }
    [[nodiscard]] QDBusConnection connection() const { return m_connection; }
    [[nodiscard]] QString address() const { return m_address; }
    // The bus daemon's process (to stop and continue it), 0 when none runs.
    [[nodiscard]] qint64 daemonProcessId() const { return m_daemon.processId(); }
    // Another connection of this process to the bus (another program, as far as the bus knows).
    [[nodiscard]] QDBusConnection secondConnection()
    {
        const QString name = m_name + QStringLiteral("-second");
        return QDBusConnection::connectToBus(m_address, name);
    }
    // An environment in which a program joins this bus as its session bus.
    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        return env;
    }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_name;
    QDBusConnection m_connection{QString()};
};

} // namespace bustest

#define QB_REQUIRE_PRIVATE_BUS(bus)                                                  \
    do {                                                                             \
        if (!(bus).ready())                                                          \
            GTEST_FAIL() << "dbus-daemon could not start a bus for this test";       \
    } while (0)
