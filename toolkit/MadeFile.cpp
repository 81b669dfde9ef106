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
constexpr QByteArrayView kFolderHeader = "quillbox temporary folder\n";
// The lead of a folder entry's line that names a file put into the folder.
constexpr QByteArrayView kFileLead = "file ";
// The most of an entry that is read: a file's is a few lines, a folder's a line for each file.
constexpr qint64 kLongestEntry = 16 * 1024 * 1024;
// In the name of every temporary file the program makes.
constexpr QByteArrayView kMark = "uillbox-";
// Names tried before giving up, as mkstemp does.
constexpr int kTries = 100;

// The entries this process holds: on a file system whose locks belong to the process (NFS), its
// own flock would not keep its own sweep away. Never destroyed: a MadeFile or MadeFolder kept in a
// static of its own (made before this set) drops its entry when the statics end, after this one.
QSet<QByteArray> &liveEntries()
{
    static auto *entries = new QSet<QByteArray>;
    return *entries;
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

QByteArray nodeLine(const struct stat &st)
{
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino));
}

// "<device> <node>" as nodeLine wrote it.
bool readNode(const QByteArray &line, quint64 &device, quint64 &node)
{
    const QList<QByteArray> numbers = line.split(' ');
    bool deviceRead = false;
    bool nodeRead = false;
    if (numbers.size() != 2)
        return false;
    device = numbers.at(0).toULongLong(&deviceRead);
    node = numbers.at(1).toULongLong(&nodeRead);
    return deviceRead && nodeRead;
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
        quint64 device = 0;
        quint64 node = 0;
        if (!readNode(lines.at(1), device, node) || device != quint64(st.st_dev) || node != quint64(st.st_ino))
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

MadeEntry::MadeEntry(MadeEntry &&other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_fd(std::exchange(other.m_fd, -1)), m_size(std::exchange(other.m_size, 0))
{
}

MadeEntry &MadeEntry::operator=(MadeEntry &&other) noexcept
{
    if (this != &other) {
        drop();
        m_path = std::exchange(other.m_path, {});
        m_fd = std::exchange(other.m_fd, -1);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

MadeEntry MadeEntry::make(const QByteArray &recordFolder, const QByteArray &content)
{
    for (int i = 0; i < kTries; ++i) {
        const QByteArray path = recordFolder + '/' + kEntryLead.toByteArray() + randomLetters();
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
        MadeEntry entry;
        entry.m_path = path;
        entry.m_fd = fd;
        entry.m_size = content.size();
        return entry;
    }
    return {};
}

void MadeEntry::append(QByteArrayView line)
{
    if (m_fd >= 0 && writeAllAt(m_fd, line, off_t(m_size)) == 0)
        m_size += line.size();
}

void MadeEntry::drop()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.constData());
    ::close(std::exchange(m_fd, -1));
    liveEntries().remove(m_path);
    m_path.clear();
    m_size = 0;
}

MadeFile::~MadeFile()
{
    remove();
}

MadeFile::MadeFile(MadeFile &&other) noexcept
    : m_path(std::exchange(other.m_path, {}))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_written(other.m_written)
    , m_entry(std::move(other.m_entry))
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
        m_entry = std::move(other.m_entry);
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
        if (!record.isEmpty())
            made.m_entry = MadeEntry::make(record, kHeader.toByteArray() + path.toPercentEncoding() + '\n');
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            const int openError = errno;
            // The entry names a file that was not made (or is another's): dropped, the file untouched.
            made.m_entry.drop();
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
            made.m_entry.append(nodeLine(st) + '\n');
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
    m_entry.drop();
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
    m_entry.drop();
}

void MadeFile::closeDescriptor()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

int MadeFile::sweep()
{
    const QString folder = recordFolder();
    QStringList names;
    if (folder.isEmpty() || !FolderItem::readEntryNames(folder, names))
        return 0;
    const QByteArray folderPath = FolderItem::encodeName(folder);
    int removed = 0;
    // The folders' entries, held, until the files' are done: a file that a run was writing into
    // one of its folders (a save's temporary file) goes first, so the folder can go after it.
    struct Held {
        QByteArray entry;
        int fd;
        QByteArray content;
    };
    QList<Held> folders;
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
            const QByteArray content = readSome(fd, qMin<qint64>(st.st_size, kLongestEntry));
            if (content.startsWith(kFolderHeader)) {
                folders.append({entry, fd, content});
                continue;
            }
            if (removeListed(content))
                ++removed;
            ::unlink(entry.constData());
        }
        ::close(fd);
    }
    for (const Held &held : std::as_const(folders)) {
        removed += MadeFolder::sweepEntry(held.content);
        ::unlink(held.entry.constData());
        ::close(held.fd);
    }
    return removed;
}

// -- MadeFolder ------------------------------------------------------------------------------------

MadeFolder::~MadeFolder()
{
    remove();
}

MadeFolder::MadeFolder(MadeFolder &&other) noexcept
    : m_path(std::exchange(other.m_path, {}))
    , m_files(std::exchange(other.m_files, {}))
    , m_entry(std::move(other.m_entry))
    , m_device(other.m_device)
    , m_node(other.m_node)
{
}

MadeFolder &MadeFolder::operator=(MadeFolder &&other) noexcept
{
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, {});
        m_files = std::exchange(other.m_files, {});
        m_entry = std::move(other.m_entry);
        m_device = other.m_device;
        m_node = other.m_node;
    }
    return *this;
}

MadeFolder MadeFolder::create(const QByteArray &parent, const QByteArray &lead, int *error)
{
    const QByteArray record = recordFolderMade();
    for (int i = 0; i < kTries; ++i) {
        const QByteArray path = parent + '/' + lead + randomLetters();
        MadeFolder made;
        if (!record.isEmpty())
            made.m_entry = MadeEntry::make(record, kFolderHeader.toByteArray() + path.toPercentEncoding() + '\n');
        if (::mkdir(path.constData(), 0700) != 0) {
            const int mkdirError = errno;
            // The entry names a folder that was not made (or is another's): dropped, the folder untouched.
            made.m_entry.drop();
            if (mkdirError == EEXIST)
                continue;
            if (error)
                *error = mkdirError;
            return {};
        }
        made.m_path = path;
        struct stat st{};
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            made.m_device = quint64(st.st_dev);
            made.m_node = quint64(st.st_ino);
            made.m_entry.append(nodeLine(st) + '\n');
        }
        return made;
    }
    if (error)
        *error = EEXIST;
    return {};
}

void MadeFolder::recordFile(const QByteArray &name)
{
    if (m_path.isEmpty() || name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return;
    Put put{name};
    struct stat st{};
    if (::lstat((m_path + '/' + name).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        put.hasNode = true;
        put.device = quint64(st.st_dev);
        put.node = quint64(st.st_ino);
    }
    m_entry.append(kFileLead.toByteArray() + name.toPercentEncoding()
                  + (put.hasNode ? ' ' + nodeLine(st) : QByteArray()) + '\n');
    // The latest word on each name is the one that counts.
    m_files.removeIf([&](const Put &earlier) { return earlier.name == name; });
    m_files.append(put);
}

void MadeFolder::remove()
{
    if (!m_path.isEmpty()) {
        removeMade(m_path, true, m_device, m_node, m_files);
        m_path.clear();
        m_files.clear();
    }
    m_entry.drop();
}

int MadeFolder::removeMade(const QByteArray &path, bool hasNode, quint64 device, quint64 node, const QList<Put> &files)
{
    // Everything below goes through the folder's own descriptor: the folder checked once is the
    // one whose files are removed, whatever its path names meanwhile.
    const int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return 0;
    struct stat folder{};
    const bool ours = ::fstat(dir, &folder) == 0 && S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid()
                      && (hasNode ? quint64(folder.st_dev) == device && quint64(folder.st_ino) == node
                                  : fileName(path).contains(kMark));
    int removed = 0;
    if (ours) {
        for (const Put &put : files) {
            struct stat st{};
            if (::fstatat(dir, put.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
                || st.st_uid != ::geteuid())
                continue;
            // A name whose node was not recorded: the run ended while the file was put there.
            if (put.hasNode && (quint64(st.st_dev) != put.device || quint64(st.st_ino) != put.node))
                continue;
            if (::unlinkat(dir, put.name.constData(), 0) == 0)
                ++removed;
        }
    }
    struct stat there{};
    // rmdir takes only an empty folder: one that holds anything not listed stays.
    if (ours && ::lstat(path.constData(), &there) == 0 && sameNode(there, folder) && ::rmdir(path.constData()) == 0)
        ++removed;
    ::close(dir);
    return removed;
}

int MadeFolder::sweepEntry(const QByteArray &content)
{
    // "<path>\n", once the folder was made "<device> <node>\n", then a line for each file put
    // there: "file <name>\n", and once it was there "file <name> <device> <node>\n". A line
    // without its line break was cut short and is not read.
    QList<QByteArray> lines = content.sliced(kFolderHeader.size()).split('\n');
    lines.removeLast();
    if (lines.isEmpty())
        return 0;
    const QByteArray path = QByteArray::fromPercentEncoding(lines.takeFirst());
    if (!path.startsWith('/'))
        return 0;
    quint64 device = 0;
    quint64 node = 0;
    const bool hasNode = !lines.isEmpty() && readNode(lines.first(), device, node);
    if (hasNode)
        lines.removeFirst();
    QList<Put> files;
    for (const QByteArray &line : std::as_const(lines)) {
        if (!hasNode || !line.startsWith(kFileLead))
            continue;
        const QByteArray rest = line.sliced(kFileLead.size());
        const qsizetype space = rest.indexOf(' ');
        Put put{QByteArray::fromPercentEncoding(space < 0 ? rest : rest.left(space))};
        if (put.name.isEmpty() || put.name.contains('/') || put.name == "." || put.name == "..")
            continue;
        if (space >= 0 && !(put.hasNode = readNode(rest.sliced(space + 1), put.device, put.node)))
            continue;
        files.removeIf([&](const Put &earlier) { return earlier.name == put.name; });
        files.append(put);
    }
    return removeMade(path, hasNode, device, node, files);
}

} // namespace toolkit
