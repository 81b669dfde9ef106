#include "platform/LinuxRunningApplications.h"

#include "platform/ProgramIdentity.h"
#include "platform/X11Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

namespace {

// The words of an Exec line, with the quoting rules of desktop entries.
QStringList execWords(const QString &exec)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            word.append(exec.at(++i));
        } else if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any || !word.isEmpty())
                words.append(word);
            word.clear();
            any = false;
        } else {
            word.append(c);
        }
    }
    if (any || !word.isEmpty())
        words.append(word);
    return words;
}

// The program an entry runs: TryExec, else the first word of Exec after an "env VAR=value".
QString entryProgram(const QString &exec, const QString &tryExec)
{
    QString program = tryExec;
    if (program.isEmpty()) {
        QStringList words = execWords(exec);
        if (!words.isEmpty() && QFileInfo(words.first()).fileName() == QLatin1String("env")) {
            words.removeFirst();
            while (!words.isEmpty() && words.first().contains(u'='))
                words.removeFirst();
        }
        program = words.value(0);
    }
    if (program.isEmpty() || program.startsWith(u'/'))
        return program;
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256 * 1024);
}

// The variables of a process's environment that name the desktop entry it was started from.
struct LaunchHints {
    QString launched;    // GIO_LAUNCHED_DESKTOP_FILE
    QString launchedPid; // GIO_LAUNCHED_DESKTOP_FILE_PID
    QString hint;        // BAMF_DESKTOP_FILE_HINT
    QString flatpak;     // FLATPAK_ID
};

// Reads the hints in one walk over the NUL-ended entries, in place; the first entry of a name
// counts, as for getenv.
LaunchHints launchHints(const QByteArray &environ)
{
    LaunchHints hints;
    const std::pair<QByteArrayView, QString *> wanted[] = {
        {"GIO_LAUNCHED_DESKTOP_FILE", &hints.launched},
        {"GIO_LAUNCHED_DESKTOP_FILE_PID", &hints.launchedPid},
        {"BAMF_DESKTOP_FILE_HINT", &hints.hint},
        {"FLATPAK_ID", &hints.flatpak},
    };
    bool found[std::size(wanted)] = {};
    for (qsizetype at = 0; at < environ.size();) {
        qsizetype end = environ.indexOf('\0', at);
        if (end < 0)
            end = environ.size();
        const QByteArrayView entry(environ.constData() + at, end - at);
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0) {
            const QByteArrayView name = entry.first(equals);
            for (size_t i = 0; i < std::size(wanted); ++i) {
                if (!found[i] && name == wanted[i].first) {
                    found[i] = true;
                    *wanted[i].second = QString::fromLocal8Bit(entry.sliced(equals + 1));
                    break;
                }
            }
        }
        at = end + 1;
    }
    return hints;
}

// The desktop file id of a path below an applications folder ("kde4/kate.desktop" ->
// "kde4-kate"), or of a lone file name.
QString desktopId(const QString &relativePath)
{
    QString id = relativePath;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    id.replace(u'/', u'-');
    return id;
}

} // namespace

LinuxRunningApplications::LinuxRunningApplications()
    : LinuxRunningApplications(QStringLiteral("/proc"),
                               QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
{
}

LinuxRunningApplications::LinuxRunningApplications(const QString &procFolder, const QStringList &applicationFolders)
    : m_procFolder(procFolder)
    , m_applicationFolders(applicationFolders)
{
}

LinuxRunningApplications::~LinuxRunningApplications()
{
    for (QSocketNotifier *notifier : std::as_const(m_pidfds))
        ::close(int(notifier->socket()));
}

std::optional<ApplicationBundle> LinuxRunningApplications::readDesktopEntry(const QString &path, const QString &id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the keys read below are kept, each decoded once: an entry holds its name and comment
    // in dozens of languages ("Name[de]"), and decoding every line of every entry on the system
    // was a tenth of the start's work on a desktop with a few dozen entries.
    static const QByteArrayView kRead[] = {"Name", "Exec", "TryExec", "X-AppVersion", "Type", "Terminal", "Hidden"};
    const QByteArray text = file.readAll();
    bool inEntry = false;
    bool sawEntry = false;
    QHash<QString, QString> keys;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = QByteArrayView(text).sliced(at, end - at).trimmed();
        at = end + 1;
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            sawEntry = sawEntry || inEntry;
            continue;
        }
        if (!inEntry || line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArrayView key = line.first(eq).trimmed();
        if (std::find(std::begin(kRead), std::end(kRead), key) == std::end(kRead))
            continue; // localised keys ("Name[de]") stay apart by their own spelling
        const QString name = QString::fromLatin1(key);
        if (!keys.contains(name))
            keys.insert(name, QString::fromUtf8(line.sliced(eq + 1).trimmed()));
    }
    if (!sawEntry || keys.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return std::nullopt;
    ApplicationBundle bundle;
    bundle.identifier = id;
    bundle.path = QFileInfo(path).absoluteFilePath();
    bundle.info.insert(QStringLiteral("CFBundleIdentifier"), id);
    bundle.info.insert(QStringLiteral("CFBundleName"), keys.value(QStringLiteral("Name"), id));
    const QString program = entryProgram(keys.value(QStringLiteral("Exec")), keys.value(QStringLiteral("TryExec")));
    if (!program.isEmpty())
        bundle.info.insert(QStringLiteral("CFBundleExecutable"), program);
    if (const QString version = keys.value(QStringLiteral("X-AppVersion")); !version.isEmpty())
        bundle.info.insert(QStringLiteral("CFBundleShortVersionString"), version);
    // An application entry opens windows of its own; that is what a principal class of
    // NSApplication says of a Mac bundle.
    if (keys.value(QStringLiteral("Type")) == QLatin1String("Application")
        && keys.value(QStringLiteral("Terminal")) != QLatin1String("true"))
        bundle.info.insert(QStringLiteral("NSPrincipalClass"), QStringLiteral("NSApplication"));
    return bundle;
}

void LinuxRunningApplications::loadEntries()
{
    bool changed = m_folderTimes.isEmpty();
    for (const QString &folder : std::as_const(m_applicationFolders)) {
        if (QFileInfo(folder).lastModified() != m_folderTimes.value(folder))
            changed = true;
    }
    if (!changed)
        return;
    m_entries.clear();
    m_folderTimes.clear();
    for (const QString &folder : std::as_const(m_applicationFolders)) {
        m_folderTimes.insert(folder, QFileInfo(folder).lastModified());
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = desktopId(root.relativeFilePath(path));
            if (m_entries.contains(id.toLower()))
                continue; // an earlier folder's entry of the same id wins
            if (std::optional<ApplicationBundle> bundle = readDesktopEntry(path, id)) {
                QString program = bundle->info.value(QStringLiteral("CFBundleExecutable")).toString();
                QString programName = QFileInfo(program).fileName();
                m_entries.insert(id.toLower(), Entry{*bundle, std::move(program), std::move(programName)});
            }
        }
    }
}

const LinuxRunningApplications::Entry *LinuxRunningApplications::entryById(const QString &id) const
{
    const auto it = m_entries.constFind(id.toLower());
    return it == m_entries.cend() ? nullptr : &*it;
}

qint64 LinuxRunningApplications::currentPid()
{
    return QCoreApplication::applicationPid();
}

RunningApplication LinuxRunningApplications::self()
{
    RunningApplication app;
    app.pid = currentPid();
    app.executablePath = QCoreApplication::applicationFilePath();
    // Under its identifier, not its desktop entry's name: the occurrence selector tells the
    // program's own activation (a click into its windows) by that identifier.
    const QString id = ProgramIdentity::identifier();
    if (const Entry *entry = entryById(id)) {
        app.bundle = entry->bundle;
    } else {
        app.bundle.identifier = id;
        app.bundle.info.insert(QStringLiteral("CFBundleIdentifier"), id);
        app.bundle.info.insert(QStringLiteral("CFBundleName"), QCoreApplication::applicationName());
        app.bundle.info.insert(QStringLiteral("CFBundleExecutable"), app.executablePath);
        app.bundle.info.insert(QStringLiteral("CFBundleShortVersionString"), QCoreApplication::applicationVersion());
        app.bundle.info.insert(QStringLiteral("NSPrincipalClass"), QStringLiteral("NSApplication"));
    }
    app.name = QCoreApplication::applicationName();
    return app;
}

std::optional<RunningApplication> LinuxRunningApplications::applicationOf(qint64 pid)
{
    loadEntries();
    return applicationOfLoaded(pid);
}

std::optional<RunningApplication> LinuxRunningApplications::applicationOfLoaded(qint64 pid)
{
    if (pid == currentPid())
        return self();
    const QString folder = m_procFolder + u'/' + QString::number(pid);
    const QFileInfo info(folder);
    if (!info.isDir() || info.ownerId() != ::getuid())
        return std::nullopt;
    const QString executable = QFile::symLinkTarget(folder + QStringLiteral("/exe"));
    if (executable.isEmpty())
        return std::nullopt; // a kernel thread, or a process that is going away
    const QByteArray environ = readSmallFile(folder + QStringLiteral("/environ"));

    const Entry *entry = nullptr;
    const LaunchHints hints = launchHints(environ);
    // The variable is inherited: only the process the launcher started names its own entry.
    if (!hints.launched.isEmpty() && hints.launchedPid == QString::number(pid))
        entry = entryById(desktopId(QFileInfo(hints.launched).fileName()));
    if (!entry && !hints.hint.isEmpty())
        entry = entryById(desktopId(QFileInfo(hints.hint).fileName()));
    if (!entry && !hints.flatpak.isEmpty())
        entry = entryById(hints.flatpak);
    if (!entry) {
        const QString fileName = QFileInfo(executable).fileName();
        const Entry *byName = nullptr;
        for (const Entry &candidate : std::as_const(m_entries)) {
            if (candidate.program == executable) {
                entry = &candidate;
                break;
            }
            if (!byName && candidate.programName == fileName)
                byName = &candidate;
        }
        if (!entry)
            entry = byName;
    }
    if (!entry)
        return std::nullopt;
    RunningApplication app;
    app.pid = pid;
    app.executablePath = executable;
    app.bundle = entry->bundle;
    app.name = entry->bundle.info.value(QStringLiteral("CFBundleName")).toString();
    if (app.name.isEmpty())
        app.name = QString::fromLocal8Bit(readSmallFile(folder + QStringLiteral("/comm"))).trimmed();
    return app;
}

QList<RunningApplication> LinuxRunningApplications::applications()
{
    loadEntries();
    QList<qint64> pids;
    // The folder's names as the kernel lists them, unsorted (the numbers are sorted below) and
    // without a look at each entry: whether a number is a process folder is found out below.
    if (DIR *folder = ::opendir(QFile::encodeName(m_procFolder).constData())) {
        while (const dirent *entry = ::readdir(folder)) {
            bool number = false;
            const qint64 pid = QByteArrayView(entry->d_name).toLongLong(&number);
            if (number && pid > 0)
                pids.append(pid);
        }
        ::closedir(folder);
    }
    if (!pids.contains(currentPid()))
        pids.append(currentPid());
    std::sort(pids.begin(), pids.end());
    QList<RunningApplication> apps;
    for (const qint64 pid : std::as_const(pids)) {
        if (std::optional<RunningApplication> app = applicationOfLoaded(pid))
            apps.append(*app);
    }
    return apps;
}

qint64 LinuxRunningApplications::frontmostPid()
{
    if (const qint64 active = X11Desktop::activeWindowPid(); active > 0)
        return active;
    if (m_requestedFront > 0)
        return m_requestedFront;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::applicationState() == Qt::ApplicationActive)
        return currentPid();
    return 0;
}

bool LinuxRunningApplications::activate(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == currentPid()) {
        // Raising a window is all an X11 program can do to come forward; the window manager's
        // focus rules do the rest.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                if (window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::ToolTip) {
                    window->raise();
                    window->requestActivate();
                }
            }
        }
        m_requestedFront = pid;
        return true;
    }
    if (!applicationOf(pid) || !X11Desktop::activateWindowOf(pid))
        return false;
    m_requestedFront = pid;
    return true;
}

std::optional<ApplicationBundle> LinuxRunningApplications::bundle(const QString &bundleIdentifier)
{
    loadEntries();
    if (const Entry *entry = entryById(bundleIdentifier))
        return entry->bundle;
    if (bundleIdentifier.compare(self().bundle.identifier, Qt::CaseInsensitive) == 0)
        return self().bundle;
    return std::nullopt;
}

QStringList LinuxRunningApplications::bundleApplicationPaths(const QString &bundleIdentifier)
{
    // The identifier names a file: one that could leave the applications folders finds nothing.
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(u'/') || bundleIdentifier.startsWith(u'.'))
        return {};
    QStringList paths;
    const QString fileName = bundleIdentifier + QStringLiteral(".desktop");
    for (const QString &folder : std::as_const(m_applicationFolders)) {
        const QFileInfo candidate(QDir(folder).filePath(fileName));
        if (candidate.isFile() && !paths.contains(candidate.absoluteFilePath()))
            paths.append(candidate.absoluteFilePath());
    }
    return paths;
}

void LinuxRunningApplications::startNotifications()
{
    if (m_notifying)
        return;
    m_notifying = true;
    // Heard first, read after: a change in between is not lost, and the answer is kept.
    X11Desktop::setActiveWindowHandler([this] { activeWindowChanged(X11Desktop::activeWindowPid()); });
    m_lastActive = X11Desktop::activeWindowPid();
    // Without a window manager that tells the active window, this program's own activation is
    // still known.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (X11Desktop::activeWindowPid() > 0)
                return; // the window manager reports it
            if (state == Qt::ApplicationActive)
                activeWindowChanged(currentPid());
        });
    }
}

void LinuxRunningApplications::activeWindowChanged(qint64 pid)
{
    if (pid <= 0 || pid == m_lastActive)
        return;
    const qint64 previous = m_lastActive;
    m_lastActive = pid;
    m_requestedFront = 0; // the window manager has spoken
    if (previous > 0) {
        const auto watched = m_watched.constFind(previous);
        if (watched != m_watched.cend())
            postWorkspaceNotification(kDidDeactivate, *watched);
        else if (std::optional<RunningApplication> app = applicationOf(previous))
            postWorkspaceNotification(kDidDeactivate, *app);
    }
    if (std::optional<RunningApplication> app = applicationOf(pid)) {
        watchTermination(*app);
        postWorkspaceNotification(kDidActivate, *app);
    }
}

void LinuxRunningApplications::watchTermination(const RunningApplication &app)
{
    if (app.pid == currentPid() || m_watched.contains(app.pid))
        return;
    m_watched.insert(app.pid, app);
#ifdef SYS_pidfd_open
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(app.pid), 0));
    if (fd >= 0) {
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        const qint64 pid = app.pid;
        QObject::connect(notifier, &QSocketNotifier::activated, this, [this, pid] { terminated(pid); });
        m_pidfds.insert(app.pid, notifier);
        return;
    }
#endif
    if (!m_pollTimer) {
        m_pollTimer = new QTimer(this);
        m_pollTimer->setInterval(1000);
        QObject::connect(m_pollTimer, &QTimer::timeout, this, [this] { pollTerminations(); });
    }
    m_pollTimer->start();
}

void LinuxRunningApplications::pollTerminations()
{
    const QList<qint64> pids = m_watched.keys();
    for (const qint64 pid : pids) {
        if (!m_pidfds.contains(pid) && !QFileInfo::exists(m_procFolder + u'/' + QString::number(pid)))
            terminated(pid);
    }
}

void LinuxRunningApplications::terminated(qint64 pid)
{
    if (QSocketNotifier *notifier = m_pidfds.take(pid)) {
        notifier->setEnabled(false);
        ::close(int(notifier->socket()));
        notifier->deleteLater();
    }
    const auto it = m_watched.find(pid);
    if (it == m_watched.end())
        return;
    const RunningApplication app = *it;
    m_watched.erase(it);
    if (m_lastActive == pid)
        m_lastActive = 0;
    postWorkspaceNotification(kDidTerminate, app);
}

} // namespace platform
