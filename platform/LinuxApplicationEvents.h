// LinuxApplicationEvents: the documents of the launch arguments. Each argument that names an
// existing regular file (a relative path is taken from the working folder) is delivered once,
// after start(), from the event loop; options ("-..."), folders and missing paths are skipped.
// Scripting requests reach the program over its D-Bus scripting interface, which installs its
// own receiver; this source delivers none.
#pragma once

#include "platform/ApplicationEvents.h"

#include <QObject>
#include <QStringList>

namespace platform {

class LinuxApplicationEvents : public ApplicationEvents {
public:
    // arguments: the process's arguments without the program name.
    explicit LinuxApplicationEvents(QStringList arguments);
    void start(OpenDocumentHandler openDocument, AppleEventHandler appleEvent) override;

    // The absolute paths of the documents among arguments, in order.
    [[nodiscard]] static QStringList documentPaths(const QStringList &arguments);

private:
    QStringList m_arguments;
    QObject m_context; // ties the queued deliveries to this object's life
};

} // namespace platform
