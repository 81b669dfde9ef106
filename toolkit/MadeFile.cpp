#include "toolkit/MadeFile.h"

#include "toolkit/FolderItem.h"
#include "toolkit/SpecialFolder.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using toolkit::FolderItem;

constexpr QByteArrayView kEntryLead = "entry-";
// The first line of every entry; an entry without it was cut short before its path was written.
constexpr QByteArrayView kHeader = "quillbox temporary file\n";
// In the name of every temporary file the program makes.
constexpr QByteArrayView kMark = "uillbox-";
// Names tried before giving up, as mkstemp does.
constexpr int kTries = 100;

// The entries this process holds: on a file system whose locks belong to the process (NFS), its
// own flock would not keep its own sweep away.
QSet<QByteArray> &liveEntries()
{
    static QSet<QByteArray> entries;
    return entries;
}

QByteArray randomLetters()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray letters(6, Qt::Uninitialized);
    for (char &c : letters)
        c = kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))];
    return letters;
}

int writeAllAt(int fd, QByteArrayView bytes, off_t offset)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), size_t(bytes.size()), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes = bytes.sliced(written);
        offset += written;
    }
    return 0;
}

QByteArray readSome(int fd, qsizetype limit)
{
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype have = 0;
    while (have < limit) {
        const ssize_t got = ::pread(fd, bytes.data() + have, size_t(limit - have), have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += got;
    }
    bytes.truncate(have);
    return bytes;
}

bool sameNode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor still names the file at path (no sweep removed it, nothing took its place).
bool stillAt(int fd, const QByteArray &path)
{
    struct stat held{};
    struct stat there{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &there) == 0 && sameNode(held, there);
}

// The record's folder, made when missing (its parents as the umask makes them, itself its owner's
// alone); empty when it is not there and cannot be made.
QByteArray recordFolderMade()
{
    const QString folder = toolkit::MadeFile::recordFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray path = FolderItem::encodeName(folder);
    struct stat st{};
    if (::stat(path.constData(), &st) != 0) {
        for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
            ::mkdir(path.left(slash).constData(), 0777);
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return {};
        if (::stat(path.constData(), &st) != 0)
            return {};
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() ? path : QByteArray();
}

struct Entry {
    QByteArray path;
    int fd = -1;
};

// A new entry in the record folder, held, with the content in it.
Entry makeEntry(const QByteArray &folder, const QByteArray &content)
{
    for (int i = 0; i < kTries; ++i) {
        const QByteArray path = folder + '/' + kEntryLead.toByteArray() + randomLetters();
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // Held before anything is in it. A sweep that came in between took it for the leftover of
        // a run that ended right after making it, and removed it: another one is made.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillAt(fd, path)) {
            ::close(fd);
            continue;
        }
        if (writeAllAt(fd, content, 0) != 0) {
            ::unlink(path.constData());
            ::close(fd);
            return {};
        }
        liveEntries().insert(path);
        return {path, fd};
    }
    return {};
}

QByteArray fileName(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Removes the temporary file that an entry of a run that ended lists, when it is still the one
// made; true when it was removed.
bool removeListed(const QByteArray &content)
{
    if (!content.startsWith(kHeader))
        return false;
    // "<path>\n" and, once the file was made, "<device> <node>\n": a line without its line break
    // was cut short and is not read.
    const QList<QByteArray> lines = content.sliced(kHeader.size()).split('\n');
    if (lines.size() < 2)
        return false;
    const QByteArray path = QByteArray::fromPercentEncoding(lines.at(0));
    if (!path.startsWith('/'))
        return false;
    struct stat st{};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if (lines.size() >= 3) {
        const QList<QByteArray> numbers = lines.at(1).split(' ');
        bool deviceRead = false;
        bool nodeRead = false;
        if (numbers.size() != 2 || numbers.at(0).toULongLong(&deviceRead) != quint64(st.st_dev)
            || numbers.at(1).toULongLong(&nodeRead) != quint64(st.st_ino) || !deviceRead || !nodeRead)
            return false;
    } else if (st.st_size != 0 || !fileName(path).contains(kMark)) {
        // The run ended between making the file and recording its node: nothing was written into
        // it yet, and its name is still the one made.
        return false;
    }
    return ::unlink(path.constData()) == 0;
}

} // namespace

namespace toolkit {

MadeFile::~MadeFile()
{
    remove();
}

MadeFile::MadeFile(MadeFile &&other) noexcept
    : m_path(std::exchange(other.m_path, {}))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_written(other.m_written)
    , m_entryPath(std::exchange(other.m_entryPath, {}))
    , m_entryFd(std::exchange(other.m_entryFd, -1))
    , m_device(other.m_device)
    , m_node(other.m_node)
{
}

MadeFile &MadeFile::operator=(MadeFile &&other) noexcept
{
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, {});
        m_fd = std::exchange(other.m_fd, -1);
        m_written = other.m_written;
        m_entryPath = std::exchange(other.m_entryPath, {});
        m_entryFd = std::exchange(other.m_entryFd, -1);
        m_device = other.m_device;
        m_node = other.m_node;
    }
    return *this;
}

QString MadeFile::recordFolder()
{
    const FolderItem library = SpecialFolder::Library();
    return library.isNull() ? QString() : library.child(QStringLiteral("Temporary files")).nativePath();
}

MadeFile MadeFile::create(const QByteArray &folder, const QByteArray &lead, const QByteArray &tail, int *error)
{
    const QByteArray record = recordFolderMade();
    for (int i = 0; i < kTries; ++i) {
        const QByteArray path = folder + '/' + lead + randomLetters() + tail;
        MadeFile made;
        if (!record.isEmpty()) {
            const Entry entry = makeEntry(record, kHeader.toByteArray() + path.toPercentEncoding() + '\n');
            made.m_entryPath = entry.path;
            made.m_entryFd = entry.fd;
        }
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            const int openError = errno;
            // The entry names a file that was not made (or is another's): dropped, the file untouched.
            made.dropEntry();
            if (openError == EEXIST)
                continue;
            if (error)
                *error = openError;
            return {};
        }
        made.m_path = path;
        made.m_fd = fd;
        struct stat st{};
        if (::fstat(fd, &st) == 0) {
            made.m_device = quint64(st.st_dev);
            made.m_node = quint64(st.st_ino);
            if (made.m_entryFd >= 0) {
                const QByteArray node = QByteArray::number(made.m_device) + ' ' + QByteArray::number(made.m_node) + '\n';
                struct stat entry{};
                if (::fstat(made.m_entryFd, &entry) == 0)
                    writeAllAt(made.m_entryFd, node, entry.st_size);
            }
        }
        return made;
    }
    if (error)
        *error = EEXIST;
    return {};
}

int MadeFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return EBADF;
    if (const int error = writeAllAt(m_fd, bytes, off_t(m_written)))
        return error;
    m_written += bytes.size();
    return 0;
}

int MadeFile::closeFile()
{
    if (m_fd < 0)
        return 0;
    const int result = ::close(std::exchange(m_fd, -1));
    return result == 0 ? 0 : errno;
}

int MadeFile::renameOnto(const QByteArray &destination)
{
    if (m_path.isEmpty())
        return ENOENT;
    if (::rename(m_path.constData(), destination.constData()) != 0)
        return errno;
    // Renamed, it is the file that was saved: no longer a temporary of ours.
    m_path.clear();
    closeDescriptor();
    dropEntry();
    return 0;
}

void MadeFile::remove()
{
    if (!m_path.isEmpty()) {
        closeDescriptor();
        struct stat st{};
        if (::lstat(m_path.constData(), &st) == 0 && quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_node)
            ::unlink(m_path.constData());
        m_path.clear();
    }
    dropEntry();
}

void MadeFile::closeDescriptor()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

void MadeFile::dropEntry()
{
    if (m_entryFd < 0)
        return;
    // Removed while still held: a sweep that opened it meanwhile finds it gone once it gets the lock.
    ::unlink(m_entryPath.constData());
    ::close(std::exchange(m_entryFd, -1));
    liveEntries().remove(m_entryPath);
    m_entryPath.clear();
}

int MadeFile::sweep()
{
    const QString folder = recordFolder();
    QStringList names;
    if (folder.isEmpty() || !FolderItem::readEntryNames(folder, names))
        return 0;
    const QByteArray folderPath = FolderItem::encodeName(folder);
    int removed = 0;
    for (const QString &name : std::as_const(names)) {
        const QByteArray bytes = FolderItem::encodeName(name);
        if (!bytes.startsWith(kEntryLead))
            continue;
        const QByteArray entry = folderPath + '/' + bytes;
        if (liveEntries().contains(entry))
            continue;
        const int fd = ::open(entry.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st{};
        // Not held by a live process, and still the entry listed (not removed by its writer or
        // another sweep meanwhile).
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && stillAt(fd, entry)) {
            if (removeListed(readSome(fd, 64 * 1024)))
                ++removed;
            ::unlink(entry.constData());
        }
        ::close(fd);
    }
    return removed;
}

} // namespace toolkit
