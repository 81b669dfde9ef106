#include "platform/LinuxWorkspace.h"

#include "toolkit/FolderItem.h"
#include "toolkit/Shell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>
#include <sys/stat.h>

namespace platform {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

bool sendShowItems(const QString &uri, std::function<void()> failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Ask only a file manager that runs or that the bus can start: otherwise the call would
    // only come back with an error after the bus's time-out.
    QDBusConnectionInterface *busInterface = bus.interface();
    if (!busInterface)
        return false;
    const QDBusReply<bool> registered = busInterface->isServiceRegistered(kFileManagerService);
    if (!(registered.isValid() && registered.value())) {
        const QDBusReply<QStringList> activatable = busInterface->activatableServiceNames();
        if (!(activatable.isValid() && activatable.value().contains(kFileManagerService)))
            return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerService,
                                                       QStringLiteral("ShowItems"));
    call << QStringList{uri} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                     [failed = std::move(failed)](QDBusPendingCallWatcher *done) {
                         if (done->isError() && failed)
                             failed();
                         done->deleteLater();
                     });
    return true;
}

bool runOpener(const QUrl &url, std::function<void()> failed)
{
    const QString argument = url.toString(QUrl::FullyEncoded);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        return toolkit::Shell::startWatched(xdgOpen, {argument}, std::move(failed));
    return toolkit::Shell::startWatched(QStandardPaths::findExecutable(QStringLiteral("gio")), {QStringLiteral("open"), argument},
                      std::move(failed));
}

QImage desktopIcon(const QString &path, int side)
{
    const QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(path));
    if (icon.isNull())
        return {};
    const QPixmap pixmap = icon.pixmap(side, side);
    if (pixmap.isNull())
        return {};
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() != side || image.height() != side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace

LinuxWorkspace::Hooks LinuxWorkspace::desktopHooks()
{
    Hooks hooks;
    hooks.openUrl = runOpener;
    hooks.showItems = sendShowItems;
    hooks.icon = desktopIcon;
    hooks.launch = [](const QString &desktopEntry, const QString &path, std::function<void()> failed) {
        return toolkit::Shell::startWatched(QStandardPaths::findExecutable(QStringLiteral("gio")),
                          {QStringLiteral("launch"), desktopEntry, path}, std::move(failed));
    };
    return hooks;
}

LinuxWorkspace::LinuxWorkspace() : LinuxWorkspace(desktopHooks())
{
}

LinuxWorkspace::LinuxWorkspace(Hooks hooks) : m_hooks(std::move(hooks))
{
}

bool LinuxWorkspace::selectItem(const QString &path, std::function<void()> failed)
{
    if (path.isEmpty())
        return false;
    // URLs carry the name's bytes as they are, so the file manager finds a name that is not
    // UTF-8 too.
    const toolkit::FolderItem item(path);
    const QUrl parentUrl = item.parent().isNull() ? item.url() : item.parent().url();
    auto openParent = [openUrl = m_hooks.openUrl, parentUrl](const std::function<void()> &failed) {
        return openUrl && openUrl(parentUrl, failed);
    };
    // The file manager's refusal comes later: the parent folder is tried then, and a failure
    // of that too is the request's.
    auto afterRefusal = [openParent, failed] {
        if (!openParent(failed) && failed)
            failed();
    };
    if (m_hooks.showItems && m_hooks.showItems(item.url().toString(QUrl::FullyEncoded), afterRefusal))
        return true;
    return openParent(failed);
}

bool LinuxWorkspace::activateFileManager()
{
    return true;
}

bool LinuxWorkspace::openWithDefaultApplication(const QString &path, std::function<void()> failed)
{
    struct stat st{};
    if (path.isEmpty() || ::stat(toolkit::FolderItem::encodeName(path).constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        return false;
    // A desktop may run an executable or a launcher file instead of showing it.
    if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return false;
    if (path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
        return false;
    return m_hooks.openUrl && m_hooks.openUrl(toolkit::FolderItem(path).url(), std::move(failed));
}

bool LinuxWorkspace::openUrl(const QUrl &url, std::function<void()> failed)
{
    static const QStringList webSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    if (!url.isValid() || !webSchemes.contains(url.scheme(), Qt::CaseInsensitive))
        return false;
    return m_hooks.openUrl && m_hooks.openUrl(url, std::move(failed));
}

bool LinuxWorkspace::openWithApplication(const QString &desktopEntry, const QString &path,
                                         std::function<void()> failed)
{
    const auto regularFile = [](const QString &p) {
        struct stat st{};
        return !p.isEmpty() && ::stat(toolkit::FolderItem::encodeName(p).constData(), &st) == 0 && S_ISREG(st.st_mode);
    };
    if (!desktopEntry.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive) || !regularFile(desktopEntry)
        || !regularFile(path))
        return false;
    // An argument is text: a name that is not UTF-8 goes as its file URL, which the launcher
    // takes as well.
    const QString argument = toolkit::FolderItem::hasEscapedBytes(path)
                                 ? toolkit::FolderItem(path).url().toString(QUrl::FullyEncoded)
                                 : path;
    return m_hooks.launch && m_hooks.launch(desktopEntry, argument, std::move(failed));
}

QImage LinuxWorkspace::iconForFile(const QString &path, int side)
{
    if (path.isEmpty() || side <= 0 || !m_hooks.icon)
        return {};
    const toolkit::FolderItem item(path);
    if (!item.exists())
        return {};
    const QFileInfo info(path);
    // The desktop picks icons by the kind of item and its name's suffix (its MIME type), so
    // one lookup per kind and suffix serves a whole folder of clip files. A dangling link is
    // there without leading anywhere.
    struct stat st{};
    const bool leads = ::stat(item.encodedPath().constData(), &st) == 0;
    const QString kind = item.isFolder() ? QStringLiteral("d") : leads ? QStringLiteral("f") : QStringLiteral("x");
    const QString key = kind + u'|' + info.suffix().toLower() + u'|' + QString::number(side);
    const auto cached = m_iconCache.constFind(key);
    if (cached != m_iconCache.constEnd())
        return *cached;
    QImage icon = m_hooks.icon(path, side);
    m_iconCache.insert(key, icon);
    return icon;
}

} // namespace platform
