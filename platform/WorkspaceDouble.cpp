/*
 * Logs each request before answering from preset fields, so a refused request leaves the same
 * record as an accepted one; installNew() puts a double behind Workspace::instance() and its guard
 * takes it out again.
 */
#include "platform/WorkspaceDouble.h"

#include <QColor>

namespace platform {

bool WorkspaceDouble::selectItem(const QString &path, std::function<void()> failed)
{
    // The three opening calls append to this list too: after openUrl() and then selectItem(),
    // failures[1] belongs to selected[0].
    failures.append(std::move(failed));
    selected.append(path);
    return selectAnswer;
}

bool WorkspaceDouble::activateFileManager()
{
    ++activations;
    return activateAnswer;
}

bool WorkspaceDouble::openWithDefaultApplication(const QString &path, std::function<void()> failed)
{
    failures.append(std::move(failed));
    opened.append(path);
    return openAnswer;
}

bool WorkspaceDouble::openWithApplication(const QString &desktopEntry, const QString &path,
                                          std::function<void()> failed)
{
    failures.append(std::move(failed));
    openedWith.append({desktopEntry, path});
    return openAnswer;
}

bool WorkspaceDouble::openUrl(const QUrl &url, std::function<void()> failed)
{
    failures.append(std::move(failed));
    urls.append(url);
    return openAnswer;
}

QImage WorkspaceDouble::iconForFile(const QString &path, int side)
{
    iconRequests.append(path);
    if (!hasIcons || side <= 0)
        return {};
    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(40, 120, 200));
    return icon;
}

WorkspaceDouble::Guard::~Guard()
{
    // Nested guards must end in reverse order of creation, since each puts back what it found: an
    // inner guard ending last would reinstall the outer double.
    Workspace::install(previous);
}

std::unique_ptr<WorkspaceDouble::Guard> WorkspaceDouble::installNew()
{
    auto guard = std::make_unique<Guard>();
    guard->workspace = std::make_shared<WorkspaceDouble>();
    guard->previous = Workspace::install(guard->workspace);
    return guard;
}

} // namespace platform
