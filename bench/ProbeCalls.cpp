/*
 * Talks to a test object on the session bus through blocking D-Bus calls whose first reply
 * argument is JSON text. A failed call, a reply without arguments and text that holds no JSON
 * object all come back as the same empty object, which waitForProbe takes as not found and asks
 * again. startedProbeBuild brings up the process that has to run before such questions get an
 * answer.
 */
#include "ProbeCalls.h"
#include "ProgramRun.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonDocument>

#include <chrono>
#include <thread>

QJsonObject askProbe(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.orvenna.Quillbox6.TestProbe"),
                                                       QStringLiteral("/TestProbe"),
                                                       QStringLiteral("org.orvenna.Quillbox6.TestProbe"), method);
    call.setArguments(arguments);
    // Blocks for at most 10 s, so a waitForProbe whose last question goes unanswered can return
    // that much after its own timeout.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    return QJsonDocument::fromJson(answer.arguments().first().toString().toUtf8()).object();
}

QRect rectOf(const QJsonObject &answer)
{
    // A missing key reads as 0, so an empty answer gives a rectangle of no width, which a caller
    // can test for.
    return QRect(answer.value(QStringLiteral("x")).toInt(), answer.value(QStringLiteral("y")).toInt(),
                 answer.value(QStringLiteral("width")).toInt(), answer.value(QStringLiteral("height")).toInt());
}

QJsonObject waitForProbe(const QString &method, const QVariantList &arguments, int timeoutMs,
                         const std::function<bool(const QJsonObject &)> &good)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        const QJsonObject answer = askProbe(method, arguments);
        if (answer.value(QStringLiteral("found")).toBool() && (!good || good(answer)))
            return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

std::unique_ptr<WatchedProgram> startedProbeBuild(const QString &display, const cpu_set_t &cores, const QString &home,
                                                  QString &error)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        error = QStringLiteral("no session bus: run it in dbus-run-session");
        return {};
    }
    auto program = std::make_unique<WatchedProgram>(QStringLiteral("quillbox_e2e"), home);
    program->setDisplay(display);
    program->setCores(cores);
    if (!program->start() || !program->waitUntilIdle(60000)) {
        // Returning here destroys program, whose destructor ends a process that started but did
        // not fall idle.
        error = QStringLiteral("the program's probe build did not start");
        return {};
    }
    return program;
}
