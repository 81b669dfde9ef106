#include "toolkit/FileSystemSteps.h"

#include "toolkit/FolderItem.h"

#include <QByteArray>
#include <QDir>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

namespace {

using toolkit::FolderItem;

QByteArray encoded(const QString &path)
{
    return FolderItem::encodeName(path);
}

// The names inside a folder, hidden ones included, in no particular order; empty (errno set)
// when it cannot be read.
QStringList entryNames(const QString &folder)
{
    QStringList names;
    if (!FolderItem::readEntryNames(folder, names))
        names.clear();
    return names;
}

// The canonical path of what path leads to, links followed; empty when that is missing.
QString realPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const std::unique_ptr<char, void (*)(void *)> real(::realpath(encoded(path).constData(), nullptr), &::free);
    return real ? FolderItem::decodeName(QByteArray(real.get())) : QString();
}

int writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int copyFileContents(int from, int to)
{
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        if (const int error = writeAll(to, buffer.constData(), got))
            return error;
    }
}

// Copies one entry; `created` tells whether destination was made (so a failure can remove it).
// Answers an errno value, 0 on success.
int copyEntry(const QString &source, const QString &destination, bool &created)
{
    created = false;
    struct stat st{};
    if (::lstat(encoded(source).constData(), &st) != 0)
        return errno;
    const QByteArray to = encoded(destination);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};

    if (S_ISLNK(st.st_mode)) {
        // Read the link's own text (relative links stay relative).
        QByteArray text(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(encoded(source).constData(), text.data(), size_t(text.size()));
        if (length < 0)
            return errno;
        text.truncate(length);
        if (::symlink(text.constData(), to.constData()) != 0)
            return errno;
        created = true;
        ::utimensat(AT_FDCWD, to.constData(), times, AT_SYMLINK_NOFOLLOW);
        return 0;
    }

    if (S_ISDIR(st.st_mode)) {
        // Writable for us while it fills; its own mode is set at the end.
        if (::mkdir(to.constData(), 0700) != 0)
            return errno;
        created = true;
        const QStringList names = entryNames(source);
        if (names.isEmpty() && ::access(encoded(source).constData(), R_OK | X_OK) != 0)
            return errno;
        for (const QString &name : names) {
            bool childCreated = false;
            if (const int error = copyEntry(source + u'/' + name, destination + u'/' + name, childCreated))
                return error;
        }
        if (::chmod(to.constData(), st.st_mode & 07777) != 0)
            return errno;
        ::utimensat(AT_FDCWD, to.constData(), times, 0);
        return 0;
    }

    if (S_ISREG(st.st_mode)) {
        const int from = ::open(encoded(source).constData(), O_RDONLY | O_CLOEXEC);
        if (from < 0)
            return errno;
        const int toFd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (toFd < 0) {
            const int error = errno;
            ::close(from);
            return error;
        }
        created = true;
        int error = copyFileContents(from, toFd);
        if (!error && ::fchmod(toFd, st.st_mode & 07777) != 0)
            error = errno;
        if (!error)
            ::futimens(toFd, times);
        ::close(from);
        if (::close(toFd) != 0 && !error)
            error = errno;
        return error;
    }

    // Devices, pipes and sockets cannot be copied as files.
    return ENOTSUP;
}

int removeEntry(const QString &path)
{
    struct stat st{};
    if (::lstat(encoded(path).constData(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) {
        for (const QString &name : entryNames(path)) {
            if (const int error = removeEntry(path + u'/' + name))
                return error;
        }
        return ::rmdir(encoded(path).constData()) == 0 ? 0 : errno;
    }
    return ::unlink(encoded(path).constData()) == 0 ? 0 : errno;
}

int renameNoReplace(const QString &source, const QString &destination)
{
    const QByteArray from = encoded(source);
    const QByteArray to = encoded(destination);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // A file system without RENAME_NOREPLACE: check first, then rename.
    struct stat st{};
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    if (::lstat(from.constData(), &st) != 0)
        return errno;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

namespace toolkit {

qint64 FileSystemSteps::errorCode(int error)
{
    switch (error) {
    case 0:
        return 0;
    case ENOENT:
    case ENOTDIR:
        return 101;
    case EACCES:
    case EPERM:
    case EROFS:
        return 102;
    case ENOMEM:
    case ENOBUFS:
        return 103;
    case EBUSY:
    case ETXTBSY:
        return 104;
    case EEXIST:
    case ENOTEMPTY:
    case ENAMETOOLONG:
    case EINVAL:
        return 105;
    default:
        break;
    }
    // Operating-system numbers that fall on the five codes above would be read as them.
    if (error >= 101 && error <= 105)
        return EIO;
    return error;
}

qint64 FileSystemSteps::copy(const QString &source, const QString &destination)
{
    bool created = false;
    const int error = copyEntry(source, destination, created);
    if (error && created)
        removeEntry(destination);
    return errorCode(error);
}

qint64 FileSystemSteps::move(const QString &source, const QString &destination)
{
    const int error = renameNoReplace(source, destination);
    if (error != EXDEV)
        return errorCode(error);
    // Another volume: copy, then remove the original only when the copy is whole.
    bool created = false;
    if (const int copyError = copyEntry(source, destination, created)) {
        if (created)
            removeEntry(destination);
        return errorCode(copyError);
    }
    return errorCode(removeEntry(source));
}

qint64 FileSystemSteps::rename(const QString &source, const QString &destination)
{
    return errorCode(renameNoReplace(source, destination));
}

qint64 FileSystemSteps::makeFolder(const QString &path)
{
    return ::mkdir(encoded(path).constData(), 0777) == 0 ? 0 : errorCode(errno);
}

qint64 FileSystemSteps::makeLink(const QString &target, const QString &linkPath)
{
    return ::symlink(encoded(target).constData(), encoded(linkPath).constData()) == 0 ? 0 : errorCode(errno);
}

qint64 FileSystemSteps::unlock(const QString &path)
{
    struct stat st{};
    const QByteArray name = encoded(path);
    if (::lstat(name.constData(), &st) != 0)
        return errorCode(errno);
    if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR))
        return 0;
    return ::chmod(name.constData(), (st.st_mode & 07777) | S_IWUSR) == 0 ? 0 : errorCode(errno);
}

qint64 FileSystemSteps::createFileExclusively(const QString &path, const QByteArray &contents)
{
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errorCode(errno);
    int error = writeAll(fd, contents.constData(), contents.size());
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        ::unlink(encoded(path).constData());
    return errorCode(error);
}

qint64 FileSystemSteps::replaceContents(const QString &path, const QByteArray &contents)
{
    int error = 0;
    FileReplacement replacement = FileReplacement::begin(path, &error);
    if (!replacement.isValid())
        return errorCode(error);
    error = replacement.write(contents);
    // A failed write's temporary file goes with the replacement.
    return errorCode(error ? error : replacement.commit());
}

FileReplacement FileReplacement::begin(const QString &path, int *error)
{
    const auto failed = [error](int number) {
        if (error)
            *error = number;
        return FileReplacement();
    };
    // A link is written through: its target gets the new contents and the link stays.
    QString destination = path;
    struct stat st{};
    if (::lstat(encoded(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        destination = realPath(path);
        if (destination.isEmpty())
            return failed(ENOENT);
    }
    const FolderItem target(destination);
    const bool existed = ::stat(encoded(destination).constData(), &st) == 0;
    // What saves killed mid-write left, in this folder or another: the record knows them. A part
    // of it at each save, so a record that runs that ended left long never makes a save wait.
    MadeFile::sweepPart(MadeFile::kEntriesAtASave);
    FileReplacement replacement;
    int made = 0;
    replacement.m_temporary = MadeFile::createUnnamed(target.parent().encodedPath(),
                                                      '.' + encoded(target.name()).left(200) + ".quillbox-", {}, &made);
    if (!replacement.m_temporary.isValid())
        return failed(made);
    replacement.m_destination = encoded(destination);
    // The replaced file's permissions, else those a new file gets under the umask.
    replacement.m_mode = st.st_mode & 07777;
    if (!existed) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        replacement.m_mode = 0666 & ~mask;
    }
    return replacement;
}

int FileReplacement::write(QByteArrayView bytes)
{
    return m_temporary.write(bytes);
}

int FileReplacement::commit()
{
    if (!m_temporary.isValid())
        return EBADF;
    int error = 0;
    if (::fchmod(m_temporary.fd(), mode_t(m_mode)) != 0)
        error = errno;
    if (!error && ::fsync(m_temporary.fd()) != 0)
        error = errno;
    // (An unnamed file stays open until it has its name: closed, it would be gone.)
    if (const int closeError = m_temporary.closeFile(); closeError && !error)
        error = closeError;
    if (!error)
        error = m_temporary.renameOnto(m_destination);
    m_temporary.remove(); // after a failure; nothing left to remove after the rename
    return error;
}

namespace {

int makePrivateEntry(const QByteArray &path, bool top)
{
    struct stat st{};
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
        return 0;
    if (S_ISDIR(st.st_mode)) {
        // Group and other lose their permissions; the owner keeps his own (a folder he made read
        // only stays read only).
        if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), st.st_mode & 07700) != 0)
            return errno;
        QStringList names;
        if (!FolderItem::readEntryNames(FolderItem::decodeName(path), names))
            return top ? errno : 0;
        for (const QString &name : names)
            makePrivateEntry(path + '/' + encoded(name), false);
        return 0;
    }
    if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 && ::chmod(path.constData(), st.st_mode & 07700) != 0)
        return errno;
    return 0;
}

} // namespace

qint64 FileSystemSteps::makePrivate(const QString &folder)
{
    if (folder.isEmpty())
        return errorCode(ENOENT);
    // Parents as the user's umask makes them; the folder itself then its owner's alone.
    const QByteArray path = encoded(folder);
    struct stat st{};
    if (::lstat(path.constData(), &st) != 0) {
        const FolderItem item(folder);
        if (!item.parent().isNull() && !item.parent().exists() && !QDir().mkpath(item.parent().nativePath()))
            return errorCode(EACCES);
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return errorCode(errno);
    }
    return errorCode(makePrivateEntry(path, true));
}

qint64 FileSystemSteps::removeTree(const QString &path)
{
    return errorCode(removeEntry(path));
}

quint64 FileSystemSteps::nodeNumber(const QString &path)
{
    struct stat st{};
    if (path.isEmpty() || ::lstat(encoded(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_ino);
}

QString FileSystemSteps::canonicalEntryPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const FolderItem item(path);
    const QString folder = realPath(item.parent().isNull() ? item.nativePath() : item.parent().nativePath());
    if (folder.isEmpty())
        return {};
    const QString name = item.name();
    if (name.isEmpty())
        return folder;
    return folder == QLatin1String("/") ? u'/' + name : folder + u'/' + name;
}

QString FileSystemSteps::canonicalTargetPath(const QString &path)
{
    return realPath(path);
}

bool FileSystemSteps::isSameOrInside(const QString &path, const QString &ancestor)
{
    if (path.isEmpty() || ancestor.isEmpty())
        return false;
    if (path == ancestor || ancestor == QLatin1String("/"))
        return true;
    return path.startsWith(ancestor) && path.at(ancestor.size()) == u'/';
}

bool FileSystemSteps::isValidName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace toolkit
