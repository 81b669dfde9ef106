// LinuxApplicationEvents: the documents of the launch arguments, and the program's service on
// the session bus.
//
// Documents: each launch argument that names an existing regular file (a relative path is taken
// from the working folder, a file URL as its file) is delivered once, after start(), from the
// event loop; options ("-..."), folders and missing paths are skipped.
//
// The bus service (claim()), under the name kServiceName:
//   /Scripting    org.orvenna.Quillbox6.Scripting
//       HandleAppleEvent(s eventClass, s eventID, a{sv} parameters) -> (b handled, a{sv} reply)
//       The scripting request of the Mac program's Apple events: parameters by four-character
//       keyword ("----" the direct parameter); the reply holds "----" (the result, when there is
//       one) and "errs" (why a request failed, when it says). Files travel as paths.
//   /Application  org.orvenna.Quillbox6.Application
//       Open(as paths)  a second start hands over its documents (absolute paths; anything but
//       an existing regular file is dropped) and the request to come forward. The call is
//       answered at once; the documents are handled afterwards, from the event loop, so a
//       box they raise never holds the second start back.
// Requests that arrive before start() wait (a scripting request is answered when it has run).
//
// A second start: claim() finds the name taken, calls Open on the running program with this
// launch's documents and answers Forwarded when that program took them; the caller then ends.
#pragma once

#include "platform/ApplicationEvents.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

namespace platform {

class LinuxApplicationEvents : public ApplicationEvents {
public:
    static inline const QString kServiceName = QStringLiteral("org.orvenna.Quillbox6");
    static inline const QString kScriptingPath = QStringLiteral("/Scripting");
    static inline const QString kScriptingInterface = QStringLiteral("org.orvenna.Quillbox6.Scripting");
    static inline const QString kApplicationPath = QStringLiteral("/Application");
    static inline const QString kApplicationInterface = QStringLiteral("org.orvenna.Quillbox6.Application");

    // arguments: the process's arguments without the program name; bus: where the service lives.
    explicit LinuxApplicationEvents(QStringList arguments, const QDBusConnection &bus = QDBusConnection::sessionBus());
    ~LinuxApplicationEvents() override;

    enum class Claim {
        Primary,    // this process is the program on the bus: its service runs
        Forwarded,  // another one runs and took this launch's documents: end this process
        Unanswered, // another one holds the name but did not answer in time
        NoBus,      // no session bus: the program runs alone, without its service
    };
    Claim claim(int timeoutMs = 30000);

    void start(OpenDocumentHandler openDocument, AppleEventHandler appleEvent, ReopenHandler reopen) override;

    // The absolute paths of the documents among arguments, in order.
    [[nodiscard]] static QStringList documentPaths(const QStringList &arguments);

    // -- what the bus objects call (they live in the .cpp)
    void receiveAppleEvent(const QDBusMessage &message);
    void receiveOpen(const QStringList &paths);

private:
    void answerAppleEvent(const QDBusMessage &message);
    // Hands the documents of a second start to the open handler, then asks to come forward.
    void openDocuments(const QStringList &paths);

    struct Objects;
    QStringList m_arguments;
    QDBusConnection m_bus;
    std::unique_ptr<Objects> m_objects;  // the bus objects, while the service runs
    bool m_started = false;
    OpenDocumentHandler m_openDocument;
    AppleEventHandler m_appleEvent;
    ReopenHandler m_reopen;
    QList<QDBusMessage> m_waitingEvents;  // scripting requests before start()
    QList<QStringList> m_waitingOpens;    // second starts before start()
    QObject m_context; // ties the queued deliveries to this object's life
};

} // namespace platform
