// Process: the program's questions and commands about running applications, over the platform's
// model of them (platform::RunningApplications): which one is in front, which process ids
// belong to a bundle identifier, a process's name, path and bundle identifier, whether it is a
// windowed application, bringing one (or the program itself) to the front, and where the
// installed copies of an application are.
//
// The searches walk the application list with a cursor of their own, so that two walks never
// disturb each other's position (a walk yields at each step, and the front-process test moves
// the second cursor on every window event), and when they end leave one of two shared cursors
// where they stopped, as the Mac program's process class does: the "own" cursor for the name,
// path and id questions, the second cursor for activation, the running tests and the front and
// current process. SetFrontProcessWithOptions acts on the process the second cursor was last
// moved to.
// Every walk tests each application once, the first one included. Texts (names, bundle
// identifiers) compare without regard to case. Not finding is no error: false, 0, the empty
// text, a null item or an empty list.
//
// A process serial number (the Mac's other process key) is here the process id, kept in its own
// type so the two forms of the calls stay apart.
//
// Main thread only; the cursors are shared by all callers.
#pragma once

#include "platform/RunningApplications.h"
#include "toolkit/FolderItem.h"

#include <QList>
#include <QString>
#include <optional>

class Process {
public:
    struct ProcessSerialNumber {
        qint64 value = 0;
        bool operator==(const ProcessSerialNumber &) const = default;
    };

    Process() = delete;

    static bool ActivateProcess(qint64 pid);
    static bool ActivateProcess(const QString &bundleID);
    static bool ActivateSelf();
    [[nodiscard]] static std::optional<platform::ApplicationBundle> GetBundle(const QString &bundleID);
    [[nodiscard]] static QList<toolkit::FolderItem> GetBundleApplicationPaths(const QString &bundleID);
    static void GetCurrentProcess();
    [[nodiscard]] static qint64 GetCurrentProcessID();
    static void GetFrontProcess();
    [[nodiscard]] static qint64 GetFrontProcessID();
    [[nodiscard]] static QString GetFronProcessBundleID();
    [[nodiscard]] static QString GetProcessBundleID(qint64 pid);
    [[nodiscard]] static QString GetProcessBundleID(const ProcessSerialNumber &serial);
    [[nodiscard]] static qint64 GetProcessID(const ProcessSerialNumber &serial);
    [[nodiscard]] static qint64 GetProcessID(const QString &processName);
    [[nodiscard]] static qint64 GetProcessIDOfBundleID(const QString &bundleID);
    [[nodiscard]] static QList<qint64> GetProcessIDsOfBundleID(const QString &bundleID);
    // The processes of any of the bundle ids, from one walk of the running applications: those
    // of the first id first, each id's in the order the walk meets them.
    [[nodiscard]] static QList<qint64> GetProcessIDsOfBundleIDs(const QStringList &bundleIDs);
    [[nodiscard]] static QString GetProcessName(qint64 pid);
    [[nodiscard]] static toolkit::FolderItem GetProcessPath(qint64 pid);
    [[nodiscard]] static std::optional<ProcessSerialNumber> GetProcessSerial(const QString &bundleID);
    [[nodiscard]] static bool IsACocoaProcess(qint64 pid);
    [[nodiscard]] static bool IsBundleRunning(const QString &bundleID);
    [[nodiscard]] static bool IsProcessRunning(qint64 pid);
    // Brings the process under the second cursor to the front (options are the Mac's and change
    // nothing here); nothing happens when the cursor is on no process.
    static void SetFrontProcessWithOptions(int options);
    [[nodiscard]] static qint64 xGetProcessID(const QString &bundleID);

    // Forgets the cursors (tests that install their own model).
    static void resetForTests();
};
