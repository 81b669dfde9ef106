#include "toolkit/FolderItem.h"

#include "toolkit/RuntimeException.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void raise(const QString &what, const QString &path, const QString &why)
{
    throw IOException(QStringLiteral("%1 \u201c%2\u201d: %3").arg(what, path, why));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat: what is at the path itself, links not followed.
bool linkStat(const QString &path, struct stat &st)
{
    return ::lstat(encoded(path).constData(), &st) == 0;
}

void removeTree(const QString &path)
{
    struct stat st{};
    if (!linkStat(path, st)) {
        if (errno == ENOENT)
            return;
        raise(QStringLiteral("Could not delete"), path, systemError(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        const QStringList names = QDir(path).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
        for (const QString &name : names)
            removeTree(path + u'/' + name);
        if (::rmdir(encoded(path).constData()) != 0)
            raise(QStringLiteral("Could not delete the folder"), path, systemError(errno));
    } else if (::unlink(encoded(path).constData()) != 0) {
        raise(QStringLiteral("Could not delete"), path, systemError(errno));
    }
}

} // namespace

FolderItem::FolderItem(const QString &path)
{
    if (!path.isEmpty())
        m_path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString FolderItem::name() const
{
    if (m_path == QLatin1String("/"))
        return {};
    return m_path.mid(m_path.lastIndexOf(u'/') + 1);
}

bool FolderItem::exists() const
{
    struct stat st{};
    return !isNull() && linkStat(m_path, st);
}

bool FolderItem::isFolder() const
{
    return !isNull() && QFileInfo(m_path).isDir();
}

bool FolderItem::isAlias() const
{
    struct stat st{};
    return !isNull() && linkStat(m_path, st) && S_ISLNK(st.st_mode);
}

FolderItem FolderItem::resolved() const
{
    if (!isAlias())
        return *this;
    return FolderItem(QFileInfo(m_path).symLinkTarget());
}

FolderItem FolderItem::parent() const
{
    if (isNull() || m_path == QLatin1String("/"))
        return {};
    const qsizetype slash = m_path.lastIndexOf(u'/');
    return FolderItem(slash <= 0 ? QStringLiteral("/") : m_path.left(slash));
}

FolderItem FolderItem::child(const QString &name) const
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(u'/') || name.contains(QChar(0))) {
        throw OutOfBoundsException(
            QStringLiteral("\u201c%1\u201d is not a valid name for an item in \u201c%2\u201d.").arg(name, m_path));
    }
    if (isNull())
        throw NilObjectException(QStringLiteral("The child \u201c%1\u201d of a folder item without a path was asked for.").arg(name));
    return FolderItem(m_path == QLatin1String("/") ? u'/' + name : m_path + u'/' + name);
}

QList<FolderItem> FolderItem::children() const
{
    if (!isFolder())
        raise(QStringLiteral("Could not list"), m_path,
              exists() ? QStringLiteral("it is not a folder") : QStringLiteral("it does not exist"));
    const QDir dir(m_path);
    if (!dir.isReadable())
        raise(QStringLiteral("Could not list"), m_path, systemError(EACCES));

    QStringList names = dir.entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    // The user's collation; in the C locale Qt's collator compares code points and knows no
    // numeric mode, so there the neutral English collation stands in.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        // Names the collator holds equal ("a" and "A") still need one fixed order.
        return order != 0 ? order < 0 : a < b;
    });

    QList<FolderItem> items;
    items.reserve(names.size());
    for (const QString &name : std::as_const(names))
        items.append(child(name));
    return items;
}

void FolderItem::createAsFolder() const
{
    if (isNull())
        throw NilObjectException(QStringLiteral("A folder item without a path cannot be created."));
    if (isFolder())
        return;
    // Walk down from the root, creating each missing folder, so a failure names the exact
    // folder that could not be made and why.
    const QStringList parts = m_path.split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += u'/' + part;
        if (::mkdir(encoded(path).constData(), 0777) == 0)
            continue;
        const int error = errno;
        if (error == EEXIST && QFileInfo(path).isDir())
            continue;
        raise(QStringLiteral("Could not create the folder"), path,
              error == EEXIST ? QStringLiteral("a file with that name is in the way") : systemError(error));
    }
}

void FolderItem::remove() const
{
    if (isNull())
        throw NilObjectException(QStringLiteral("A folder item without a path cannot be deleted."));
    struct stat st{};
    if (!linkStat(m_path, st))
        raise(QStringLiteral("Could not delete"), m_path, systemError(errno));
    if (S_ISDIR(st.st_mode)) {
        if (::rmdir(encoded(m_path).constData()) != 0)
            raise(QStringLiteral("Could not delete the folder"), m_path, systemError(errno));
    } else if (::unlink(encoded(m_path).constData()) != 0) {
        raise(QStringLiteral("Could not delete"), m_path, systemError(errno));
    }
}

void FolderItem::removeRecursively() const
{
    if (isNull())
        throw NilObjectException(QStringLiteral("A folder item without a path cannot be deleted."));
    removeTree(m_path);
}

qint64 FolderItem::length() const
{
    if (isNull())
        return 0;
    const QFileInfo info(m_path);
    return info.isFile() ? info.size() : 0;
}

QDateTime FolderItem::modificationDate() const
{
    if (isNull())
        return {};
    const QFileInfo info(m_path);
    return info.exists() ? info.lastModified() : QDateTime();
}

QDateTime FolderItem::creationDate() const
{
    if (isNull())
        return {};
    const QFileInfo info(m_path);
    return info.exists() ? info.birthTime() : QDateTime();
}

bool FolderItem::isWritable() const
{
    if (isNull())
        return false;
    const QFileInfo info(m_path);
    return info.exists() && info.permissions().testFlag(QFileDevice::WriteOwner);
}

} // namespace toolkit
