#include "macos/Process.h"

#include "toolkit/Text.h"
#include "toolkit/Thread.h"

#include <algorithm>
#include <functional>

namespace {

// A process cursor: a list of the running applications taken when it moves to the first one,
// and a position in it.
struct Cursor {
    QList<platform::RunningApplication> list;
    qsizetype index = -1;

    [[nodiscard]] const platform::RunningApplication *current() const
    {
        return index >= 0 && index < list.size() ? &list[index] : nullptr;
    }
    bool GetFirstProcess()
    {
        list = platform::RunningApplications::instance().applications();
        index = 0;
        return !list.isEmpty();
    }
    bool GetNextProcess()
    {
        if (index + 1 >= list.size())
            return false;
        ++index;
        return true;
    }
    // Moves straight to the process of that id, without a walk (the front process is asked for
    // often); false when it is no application.
    bool moveTo(qint64 pid)
    {
        list.clear();
        index = -1;
        if (const std::optional<platform::RunningApplication> app = platform::RunningApplications::instance().application(pid)) {
            list.append(*app);
            index = 0;
        }
        return index == 0;
    }
    // The walk: every application in turn, the first one included, until test answers true;
    // the cursor stays on the match (or past the end).
    bool find(const std::function<bool(const platform::RunningApplication &)> &test)
    {
        if (!GetFirstProcess())
            return false;
        do {
            if (test(list[index]))
                return true;
            toolkit::Thread::yield();
        } while (GetNextProcess());
        index = list.size();
        return false;
    }
};

struct Cursors {
    Cursor own; // the instance's own cursor
    Cursor p;   // the second cursor
};

Cursors &proc()
{
    static Cursors cursors;
    return cursors;
}

// A walk of its own: it yields at each step, and a caller that moves the shared cursor in the
// meantime (the front-process test runs on every window event) must not move it, nor a walk
// on another thread. When it ends, the shared cursor is left where it stopped, as a walk on the
// shared cursor would have left it. Answers the application it stopped on, none at the end.
std::optional<platform::RunningApplication> walk(Cursor &shared,
                                                 const std::function<bool(const platform::RunningApplication &)> &test)
{
    Cursor mine;
    const bool found = mine.find(test);
    shared = mine;
    if (!found)
        return std::nullopt;
    return *mine.current();
}

auto withPid(qint64 pid)
{
    return [pid](const platform::RunningApplication &app) { return app.pid == pid; };
}

auto withBundle(const QString &bundleID)
{
    return [bundleID](const platform::RunningApplication &app) { return toolkit::sameText(app.bundleIdentifier(), bundleID); };
}

// Sets FrontProcess true on the process: true when the request was made. Under a window manager
// the front changes later (the request is a message the window manager answers), so reading
// the front back at once would answer false for every request; who needs the process in front
// waits for it.
bool bringForward(const platform::RunningApplication &app)
{
    return platform::RunningApplications::instance().activate(app.pid);
}

} // namespace

bool Process::ActivateProcess(qint64 pid)
{
    const auto app = walk(proc().p, withPid(pid));
    return app && bringForward(*app);
}

bool Process::ActivateProcess(const QString &bundleID)
{
    const auto app = walk(proc().p, withBundle(bundleID));
    return app && bringForward(*app);
}

bool Process::ActivateSelf()
{
    GetCurrentProcess();
    const platform::RunningApplication *app = proc().p.current();
    return app && bringForward(*app);
}

std::optional<platform::ApplicationBundle> Process::GetBundle(const QString &bundleID)
{
    return platform::RunningApplications::instance().bundle(bundleID);
}

QList<toolkit::FolderItem> Process::GetBundleApplicationPaths(const QString &bundleID)
{
    QList<toolkit::FolderItem> items;
    for (const QString &path : platform::RunningApplications::instance().bundleApplicationPaths(bundleID)) {
        const toolkit::FolderItem item(path);
        if (item.exists())
            items.append(item);
    }
    return items;
}

void Process::GetCurrentProcess()
{
    proc().p.moveTo(platform::RunningApplications::instance().currentPid());
}

qint64 Process::GetCurrentProcessID()
{
    GetCurrentProcess();
    const platform::RunningApplication *app = proc().p.current();
    return app ? app->pid : platform::RunningApplications::instance().currentPid();
}

void Process::GetFrontProcess()
{
    proc().p.moveTo(platform::RunningApplications::instance().frontmostPid());
}

qint64 Process::GetFrontProcessID()
{
    GetFrontProcess();
    const platform::RunningApplication *app = proc().p.current();
    return app ? app->pid : 0;
}

QString Process::GetFronProcessBundleID()
{
    GetFrontProcess();
    const platform::RunningApplication *app = proc().p.current();
    return app ? app->bundleIdentifier() : QString();
}

QString Process::GetProcessBundleID(qint64 pid)
{
    const auto app = walk(proc().own, withPid(pid));
    return app ? app->bundleIdentifier() : QString();
}

QString Process::GetProcessBundleID(const ProcessSerialNumber &serial)
{
    Cursor &own = proc().own;
    return own.moveTo(serial.value) ? own.current()->bundleIdentifier() : QString();
}

qint64 Process::GetProcessID(const ProcessSerialNumber &serial)
{
    Cursor &own = proc().own;
    return own.moveTo(serial.value) ? own.current()->pid : 0;
}

qint64 Process::GetProcessID(const QString &processName)
{
    const auto app = walk(proc().own, [&processName](const platform::RunningApplication &candidate) {
        return toolkit::sameText(candidate.name, processName);
    });
    return app ? app->pid : 0;
}

qint64 Process::GetProcessIDOfBundleID(const QString &bundleID)
{
    const auto app = walk(proc().own, withBundle(bundleID));
    return app ? app->pid : 0;
}

QList<qint64> Process::GetProcessIDsOfBundleID(const QString &bundleID)
{
    QList<qint64> pids;
    (void)walk(proc().own, [&](const platform::RunningApplication &app) {
        if (toolkit::sameText(app.bundleIdentifier(), bundleID))
            pids.append(app.pid);
        return false; // on to the end
    });
    return pids;
}

QList<qint64> Process::GetProcessIDsOfBundleIDs(const QStringList &bundleIDs)
{
    // Without an installed bundle of any of them, none runs: the walk would find nothing (and
    // leave the cursor past its end, as this does), so the processes are not listed at all.
    platform::RunningApplications &model = platform::RunningApplications::instance();
    if (std::none_of(bundleIDs.begin(), bundleIDs.end(), [&model](const QString &id) { return model.bundle(id).has_value(); })) {
        proc().own = Cursor{};
        return {};
    }
    QList<QList<qint64>> byId(bundleIDs.size());
    (void)walk(proc().own, [&](const platform::RunningApplication &app) {
        for (qsizetype i = 0; i < bundleIDs.size(); ++i) {
            if (toolkit::sameText(app.bundleIdentifier(), bundleIDs.at(i))) {
                byId[i].append(app.pid);
                break;
            }
        }
        return false; // on to the end
    });
    QList<qint64> pids;
    for (const QList<qint64> &some : byId)
        pids += some;
    return pids;
}

QString Process::GetProcessName(qint64 pid)
{
    const auto app = walk(proc().own, withPid(pid));
    return app ? app->name : QString();
}

toolkit::FolderItem Process::GetProcessPath(qint64 pid)
{
    const auto app = walk(proc().own, withPid(pid));
    if (!app || app->executablePath.isEmpty())
        return {};
    return toolkit::FolderItem(app->executablePath);
}

std::optional<Process::ProcessSerialNumber> Process::GetProcessSerial(const QString &bundleID)
{
    const auto app = walk(proc().p, withBundle(bundleID));
    if (!app)
        return std::nullopt;
    return ProcessSerialNumber{app->pid};
}

bool Process::IsACocoaProcess(qint64 pid)
{
    const auto app = walk(proc().p, withPid(pid));
    if (!app)
        return false;
    const QVariant principal = app->bundle.info.value(QStringLiteral("NSPrincipalClass"));
    return principal.metaType().id() == QMetaType::QString && toolkit::sameText(principal.toString(), QStringLiteral("NSApplication"));
}

bool Process::IsBundleRunning(const QString &bundleID)
{
    return walk(proc().p, withBundle(bundleID)).has_value();
}

bool Process::IsProcessRunning(qint64 pid)
{
    return walk(proc().p, withPid(pid)).has_value();
}

void Process::SetFrontProcessWithOptions(int)
{
    if (const platform::RunningApplication *app = proc().p.current())
        platform::RunningApplications::instance().activate(app->pid);
}

qint64 Process::xGetProcessID(const QString &bundleID)
{
    const auto app = walk(proc().p, withBundle(bundleID));
    return app ? app->pid : 0;
}

void Process::resetForTests()
{
    proc() = Cursors();
}
