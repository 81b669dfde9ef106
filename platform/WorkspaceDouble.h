// WorkspaceDouble: the Workspace of the tests. It records every request (with its failure
// callback), opens nothing, and answers from its fields. Install one for the life of a guard with WorkspaceDouble::installNew().
#pragma once

#include "platform/Workspace.h"

#include <QStringList>

namespace platform {

class WorkspaceDouble : public Workspace {
public:
    bool selectItem(const QString &path, std::function<void()> failed = {}) override;
    bool activateFileManager() override;
    bool openWithDefaultApplication(const QString &path, std::function<void()> failed = {}) override;
    bool openWithApplication(const QString &desktopEntry, const QString &path,
                             std::function<void()> failed = {}) override;
    bool openUrl(const QUrl &url, std::function<void()> failed = {}) override;
    QImage iconForFile(const QString &path, int side) override;

    // -- answers
    bool selectAnswer = true;
    bool activateAnswer = true;
    bool openAnswer = true;
    // Each request's failure callback, in call order (empty ones too), for a test to run as
    // the desktop would when the request comes to nothing.
    QList<std::function<void()>> failures;
    bool hasIcons = true;          // false: every icon is a null image
    // -- records, in call order
    QStringList selected;
    int activations = 0;
    QStringList opened;
    QList<QStringList> openedWith; // {desktop entry, file} per request
    QList<QUrl> urls;
    QStringList iconRequests;

    struct Guard {
        std::shared_ptr<WorkspaceDouble> workspace;
        std::shared_ptr<Workspace> previous;
        ~Guard();
    };
    [[nodiscard]] static std::unique_ptr<Guard> installNew();
};

} // namespace platform
