#include "platform/LinuxApplicationEvents.h"

#include "platform/DBusValues.h"

#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <utility>

namespace platform {

namespace {

const QString kIntrospectScripting = QStringLiteral(
    "  <interface name=\"org.orvenna.Quillbox6.Scripting\">\n"
    "    <method name=\"HandleAppleEvent\">\n"
    "      <arg name=\"eventClass\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"eventID\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"parameters\" type=\"a{sv}\" direction=\"in\"/>\n"
    "      <arg name=\"handled\" type=\"b\" direction=\"out\"/>\n"
    "      <arg name=\"reply\" type=\"a{sv}\" direction=\"out\"/>\n"
    "    </method>\n"
    "  </interface>\n");

const QString kIntrospectApplication = QStringLiteral(
    "  <interface name=\"org.orvenna.Quillbox6.Application\">\n"
    "    <method name=\"Open\">\n"
    "      <arg name=\"paths\" type=\"as\" direction=\"in\"/>\n"
    "    </method>\n"
    "  </interface>\n");

// One object path of the service; it passes its method calls to the events object.
class BusObject : public QDBusVirtualObject {
public:
    BusObject(LinuxApplicationEvents &events, QString interface, QString introspection)
        : m_events(events), m_interface(std::move(interface)), m_introspection(std::move(introspection))
    {
    }

    QString introspect(const QString &) const override { return m_introspection; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage
            || (!message.interface().isEmpty() && message.interface() != m_interface))
            return false;
        if (message.member() == QLatin1String("HandleAppleEvent") && message.signature() == QLatin1String("ssa{sv}")
            && m_interface == LinuxApplicationEvents::kScriptingInterface) {
            message.setDelayedReply(true); // answered when the request has run
            m_events.receiveAppleEvent(message);
            return true;
        }
        if (message.member() == QLatin1String("Open") && message.signature() == QLatin1String("as")
            && m_interface == LinuxApplicationEvents::kApplicationInterface) {
            // Answered before the documents are handled: the second start waits for this answer,
            // and handling a document may ask the user something first (a refused file's box).
            connection.send(message.createReply());
            m_events.receiveOpen(message.arguments().value(0).toStringList());
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                                 QStringLiteral("No method %1(%2) in %3.")
                                                     .arg(message.member(), message.signature(), m_interface)));
        return true;
    }

private:
    LinuxApplicationEvents &m_events;
    QString m_interface;
    QString m_introspection;
};

} // namespace

struct LinuxApplicationEvents::Objects {
    std::unique_ptr<BusObject> scripting;
    std::unique_ptr<BusObject> application;
};

LinuxApplicationEvents::LinuxApplicationEvents(QStringList arguments, const QDBusConnection &bus)
    : m_arguments(std::move(arguments))
    , m_bus(bus)
{
}

LinuxApplicationEvents::~LinuxApplicationEvents()
{
    if (m_objects) {
        if (QDBusConnectionInterface *bus = m_bus.interface())
            bus->unregisterService(kServiceName);
        m_bus.unregisterObject(kScriptingPath);
        m_bus.unregisterObject(kApplicationPath);
    }
}

QStringList LinuxApplicationEvents::documentPaths(const QStringList &arguments)
{
    QStringList out;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        // A file manager may pass a file URL where the desktop file asks for %U.
        const QString path = argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
            ? QUrl(argument).toLocalFile()
            : argument;
        const QFileInfo info(QDir::current(), path);
        if (info.isFile())
            out.append(QDir::cleanPath(info.absoluteFilePath()));
    }
    return out;
}

LinuxApplicationEvents::Claim LinuxApplicationEvents::claim(int timeoutMs)
{
    QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        return Claim::NoBus;
    // A Quillbox that has just ended (killed, or crashed) may hold the name a moment longer,
    // until the bus has seen its connection close: its call then fails, the name is free, and
    // this launch is the program after all. A few rounds at most.
    constexpr int kRounds = 3;
    for (int round = 1;; ++round) {
        auto objects = std::make_unique<Objects>();
        objects->scripting = std::make_unique<BusObject>(*this, kScriptingInterface, kIntrospectScripting);
        objects->application = std::make_unique<BusObject>(*this, kApplicationInterface, kIntrospectApplication);
        // The objects first: a call that follows the name at once finds them.
        const bool registered = m_bus.registerVirtualObject(kScriptingPath, objects->scripting.get())
            && m_bus.registerVirtualObject(kApplicationPath, objects->application.get());
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
            kServiceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (registered && reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_objects = std::move(objects);
            return Claim::Primary;
        }
        m_bus.unregisterObject(kScriptingPath);
        m_bus.unregisterObject(kApplicationPath);
        if (!registered && reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
            bus->unregisterService(kServiceName);

        // Another Quillbox holds the name: it gets this launch's documents.
        QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kApplicationPath, kApplicationInterface,
                                                           QStringLiteral("Open"));
        call << documentPaths(m_arguments);
        // The loop runs while waiting: nothing of the program exists yet that it could disturb.
        const QDBusMessage answer = m_bus.call(call, QDBus::BlockWithGui, timeoutMs);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return Claim::Forwarded;
        const QDBusReply<bool> held = bus->isServiceRegistered(kServiceName);
        if (round == kRounds || !held.isValid() || held.value())
            return Claim::Unanswered;
    }
}

void LinuxApplicationEvents::start(OpenDocumentHandler openDocument, AppleEventHandler appleEvent, ReopenHandler reopen)
{
    m_openDocument = std::move(openDocument);
    m_appleEvent = std::move(appleEvent);
    m_reopen = std::move(reopen);
    const QStringList paths = documentPaths(m_arguments);
    QTimer::singleShot(0, &m_context, [this, paths] {
        if (m_openDocument) {
            for (const QString &path : paths)
                m_openDocument(path);
        }
        m_started = true;
        // What came over the bus meanwhile, in its order of arrival by kind.
        const QList<QStringList> opens = std::exchange(m_waitingOpens, {});
        for (const QStringList &open : opens)
            openDocuments(open);
        const QList<QDBusMessage> events = std::exchange(m_waitingEvents, {});
        for (const QDBusMessage &event : events)
            answerAppleEvent(event);
    });
}

void LinuxApplicationEvents::receiveOpen(const QStringList &paths)
{
    if (!m_started) {
        m_waitingOpens.append(paths);
        return;
    }
    // From the event loop, outside the bus's delivery of the call.
    QTimer::singleShot(0, &m_context, [this, paths] { openDocuments(paths); });
}

void LinuxApplicationEvents::openDocuments(const QStringList &paths)
{
    for (const QString &path : paths) {
        // Paths come from another process: only absolute paths of regular files are documents.
        const QFileInfo info(path);
        if (info.isAbsolute() && info.isFile() && m_openDocument)
            m_openDocument(QDir::cleanPath(info.absoluteFilePath()));
    }
    if (m_reopen)
        m_reopen();
}

void LinuxApplicationEvents::receiveAppleEvent(const QDBusMessage &message)
{
    if (!m_started) {
        m_waitingEvents.append(message);
        return;
    }
    answerAppleEvent(message);
}

void LinuxApplicationEvents::answerAppleEvent(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    toolkit::AppleEvent event;
    event.eventClass = args.value(0).toString();
    event.eventID = args.value(1).toString();
    event.parameters = DBusValues::dictionaryFromDBus(args.value(2));
    bool handled = false;
    if (m_appleEvent)
        handled = m_appleEvent(event);
    QVariantMap reply;
    if (event.reply.isValid())
        reply.insert(QStringLiteral("----"), DBusValues::toDBus(event.reply));
    if (!event.errorMessage.isEmpty())
        reply.insert(QStringLiteral("errs"), event.errorMessage);
    m_bus.send(message.createReply(QList<QVariant>{handled, reply}));
}

} // namespace platform
