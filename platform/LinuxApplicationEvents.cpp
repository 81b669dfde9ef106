#include "platform/LinuxApplicationEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace platform {

LinuxApplicationEvents::LinuxApplicationEvents(QStringList arguments)
    : m_arguments(std::move(arguments))
{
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

void LinuxApplicationEvents::start(OpenDocumentHandler openDocument, AppleEventHandler)
{
    if (!openDocument)
        return;
    const QStringList paths = documentPaths(m_arguments);
    QTimer::singleShot(0, &m_context, [paths, openDocument] {
        for (const QString &path : paths)
            openDocument(path);
    });
}

} // namespace platform
