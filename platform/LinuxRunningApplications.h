// LinuxRunningApplications: RunningApplications of the user's Linux session.
//
// Applications: the user's own processes (from /proc) that belong to a desktop entry, plus this
// program. A process belongs to the entry that launched it when its launcher said so in its
// environment (GIO_LAUNCHED_DESKTOP_FILE with GIO_LAUNCHED_DESKTOP_FILE_PID naming the process
// itself, or BAMF_DESKTOP_FILE_HINT, or FLATPAK_ID), else to the entry whose Exec (or TryExec)
// program is the process's executable, else to the entry whose program has the executable's
// file name. Desktop entries are read from the applications folders of the XDG data folders
// (the first folder wins for an id) and read again when a folder changes.
//
// The front application is the owner of the window manager's active window (_NET_ACTIVE_WINDOW,
// _NET_WM_PID); without a window manager that tells, it is this program while it is active, or
// the application this model last brought to the front. Activating another application asks the
// window manager to activate its window; activating this program raises its windows.
//
// Notifications: from startNotifications() on, every change of the active window posts the
// deactivation of the application that was in front and the activation of the new one; an
// application that was activated once is watched (a pidfd, or a poll every second where the
// kernel has none) and its end posts the termination.
#pragma once

#include "platform/RunningApplications.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

class QSocketNotifier;
class QTimer;

namespace platform {

class LinuxRunningApplications : public QObject, public RunningApplications {
public:
    // The session's processes and the XDG applications folders.
    LinuxRunningApplications();
    // Another process folder and other applications folders (tests).
    LinuxRunningApplications(const QString &procFolder, const QStringList &applicationFolders);
    ~LinuxRunningApplications() override;

    QList<RunningApplication> applications() override;
    std::optional<RunningApplication> application(qint64 pid) override { return applicationOf(pid); }
    qint64 currentPid() override;
    qint64 frontmostPid() override;
    bool activate(qint64 pid) override;
    std::optional<ApplicationBundle> bundle(const QString &bundleIdentifier) override;
    QStringList bundleApplicationPaths(const QString &bundleIdentifier) override;
    void startNotifications() override;

    // The bundle a desktop entry file describes under the id; none for a file that is not a
    // desktop entry or is marked Hidden (a deleted entry).
    [[nodiscard]] static std::optional<ApplicationBundle> readDesktopEntry(const QString &path, const QString &id);
    // The application of one process, or none (another user's process, no desktop entry).
    [[nodiscard]] std::optional<RunningApplication> applicationOf(qint64 pid);

private:
    struct Entry {
        ApplicationBundle bundle;
        QString program;     // the resolved Exec/TryExec program; may be a bare name
        QString programName; // its file name
    };
    void loadEntries();
    // applicationOf with the entries loaded already (a walk of all processes loads them once).
    [[nodiscard]] std::optional<RunningApplication> applicationOfLoaded(qint64 pid);
    [[nodiscard]] const Entry *entryById(const QString &id) const;
    [[nodiscard]] RunningApplication self();
    void activeWindowChanged(qint64 pid);
    void watchTermination(const RunningApplication &app);
    void terminated(qint64 pid);
    void pollTerminations();

    // -- configuration
    QString m_procFolder;
    QStringList m_applicationFolders;
    // -- state
    QHash<QString, Entry> m_entries;        // lower-cased id -> entry
    QHash<QString, QDateTime> m_folderTimes; // folder -> modification time when read
    qint64 m_requestedFront = 0;             // the application this model last brought forward
    qint64 m_lastActive = 0;                 // the front application last reported
    bool m_notifying = false;
    QHash<qint64, RunningApplication> m_watched;  // applications whose end will be posted
    QHash<qint64, QSocketNotifier *> m_pidfds;    // owned (QObject children)
    QTimer *m_pollTimer = nullptr;                // owned; only where pidfds are not available
};

} // namespace platform
