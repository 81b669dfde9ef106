#include "toolkit/MadeFile.h"

#include "toolkit/FolderItem.h"
#include "toolkit/SpecialFolder.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

using toolkit::FolderItem;
using toolkit::MadeNode;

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

// A descriptor closed with its holder.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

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

// The descriptor still names what folder holds under name (no sweep removed it, nothing took its
// place).
bool stillAt(int fd, int folder, const QByteArray &name)
{
    struct stat held{};
    struct stat there{};
    return ::fstat(fd, &held) == 0 && ::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
           && sameNode(held, there);
}

QByteArray fileName(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The record's folder, opened without following a link in its own name (the folders above it
// are the user's own), made when asked and missing (its parents as the umask makes them, itself
// its owner's alone), and made its owner's alone again when others may use it: its descriptor,
// or -1 when it is not there, cannot be made or opened, is a link, or is not the user's. *path
// (when given) is its path.
int openRecordFolder(bool make, QByteArray *path = nullptr)
{
    const QString folder = toolkit::MadeFile::recordFolder();
    if (folder.isEmpty())
        return -1;
    const QByteArray bytes = FolderItem::encodeName(folder);
    if (make) {
        struct stat st{};
        if (::lstat(bytes.constData(), &st) != 0) {
            for (qsizetype slash = bytes.indexOf('/', 1); slash > 0; slash = bytes.indexOf('/', slash + 1))
                ::mkdir(bytes.left(slash).constData(), 0777);
            if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
                return -1;
        }
    }
    Descriptor fd(::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st{};
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return -1;
    // Left open to others (made so by hand, or by a tool that copied the state home): the
    // entries others could put there are not read anyway, and the folder is made private again.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0)
        return -1;
    if (path)
        *path = bytes;
    return fd.release();
}

// The file or folder that folder holds under name, open for reading without following a link,
// when it is a plain file (or, foldersToo, a folder) of this user; -1 otherwise. Nothing else is
// opened (a device or a pipe is not even looked into).
int openOwn(int folder, const QByteArray &name, bool foldersToo, struct stat *st)
{
    struct stat there{};
    if (::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 || there.st_uid != ::geteuid()
        || !(S_ISREG(there.st_mode) || (foldersToo && S_ISDIR(there.st_mode))))
        return -1;
    Descriptor fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen() || ::fstat(fd.get(), st) != 0 || !sameNode(*st, there))
        return -1;
    return fd.release();
}

// An entry of the record that a run which ended left: open, held with an exclusive flock, and
// read only when it is a plain file of the user's that no one else may write (anyone who could
// write it could make it name any file of the user's); -1 for any other (a live process's, one
// removed meanwhile, one not the user's), which is left as it is.
int openLeftEntry(int folder, const QByteArray &name, struct stat *st)
{
    Descriptor fd(::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isOpen() || ::fstat(fd.get(), st) != 0 || !S_ISREG(st->st_mode) || st->st_uid != ::geteuid()
        || (st->st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return -1;
    // Not held by a live process, and still the entry listed (not removed by its writer or
    // another sweep meanwhile).
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !stillAt(fd.get(), folder, name))
        return -1;
    return fd.release();
}

// Links an unnamed file (O_TMPFILE) at path. Through /proc, as any user can; with AT_EMPTY_PATH
// where /proc is missing (which needs a privilege). The errno value, 0 on success.
int linkUnnamed(int fd, const QByteArray &path)
{
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    return ::linkat(fd, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Removes the temporary file that an entry of a run that ended lists, when it is still the one
// made; true when it was removed.
bool removeListed(const QByteArray &content)
{
    if (!content.startsWith(kHeader))
        return false;
    // "<path>\n" and, once the file was made, its node's line: a line without its line break was
    // cut short and is not read.
    const QList<QByteArray> lines = content.sliced(kHeader.size()).split('\n');
    if (lines.size() < 2)
        return false;
    const QByteArray path = QByteArray::fromPercentEncoding(lines.at(0));
    const QByteArray name = fileName(path);
    if (!path.startsWith('/') || name.isEmpty() || name == "." || name == "..")
        return false;
    // Through the folder's own descriptor: the file checked is the one removed.
    const Descriptor folder(::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st{};
    const Descriptor file(folder.isOpen() ? openOwn(folder.get(), name, false, &st) : -1);
    if (!file.isOpen())
        return false;
    if (lines.size() >= 3) {
        const std::optional<MadeNode> recorded = MadeNode::fromLine(lines.at(1));
        const std::optional<MadeNode> now = MadeNode::of(file.get());
        if (!recorded || !now || !recorded->isSameAs(*now))
            return false;
    } else if (st.st_size != 0 || !name.contains(kMark)) {
        // The run ended between making the file and recording its node: nothing was written into
        // it yet, and its name is still the one made.
        return false;
    }
    return ::unlinkat(folder.get(), name.constData(), 0) == 0;
}

// The sweep under way: the record's folder, its names read on from where the last part stopped,
// and the folders' entries of the pass, held until every file entry of the pass is done (a file
// that a run was writing into one of its folders, a save's temporary file, goes first, so the
// folder can go after it).
struct SweepPass {
    struct Held {
        QByteArray name;
        int fd;
        QByteArray content;
    };
    int folder = -1;        // the record's folder
    QByteArray folderPath;  // its path
    DIR *names = nullptr;   // its names, over a descriptor of their own
    bool listed = false;    // every name of the pass read
    QList<Held> folders;    // held

    void end()
    {
        for (const Held &held : std::as_const(folders))
            ::close(held.fd);
        folders.clear();
        if (names)
            ::closedir(std::exchange(names, nullptr));
        if (folder >= 0)
            ::close(std::exchange(folder, -1));
        listed = false;
    }
    bool begin()
    {
        folder = openRecordFolder(false, &folderPath);
        const int own = folder >= 0 ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0) : -1;
        names = own >= 0 ? ::fdopendir(own) : nullptr;
        if (!names && own >= 0)
            ::close(own);
        return names != nullptr;
    }
};

// Never destroyed (a sweep between events may be under way when the statics end).
SweepPass &sweepPass()
{
    static auto *pass = new SweepPass;
    return *pass;
}

} // namespace

namespace toolkit {

// -- MadeNode -------------------------------------------------------------------------------------

std::optional<MadeNode> MadeNode::of(int fd)
{
    MadeNode node;
    struct statx sx{};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_BTIME, &sx) == 0) {
        node.device = quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor));
        node.node = quint64(sx.stx_ino);
        if (sx.stx_mask & STATX_BTIME) {
            node.hasBirth = true;
            node.birthSeconds = qint64(sx.stx_btime.tv_sec);
            node.birthNanoseconds = quint32(sx.stx_btime.tv_nsec);
        }
    } else {
        struct stat st{};
        if (::fstat(fd, &st) != 0)
            return std::nullopt;
        node.device = quint64(st.st_dev);
        node.node = quint64(st.st_ino);
    }
    // A new node taken from the free ones gets a generation of its own (ext4, XFS, Btrfs).
    int generation = 0;
    if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) {
        node.hasGeneration = true;
        node.generation = quint32(generation);
    }
    return node;
}

QByteArray MadeNode::line() const
{
    return QByteArray::number(device) + ' ' + QByteArray::number(node) + ' '
           + (hasBirth ? QByteArray::number(birthSeconds) + '.' + QByteArray::number(birthNanoseconds) : "-") + ' '
           + (hasGeneration ? QByteArray::number(generation) : "-");
}

std::optional<MadeNode> MadeNode::fromLine(QByteArrayView line)
{
    const QList<QByteArray> parts = line.toByteArray().split(' ');
    if (parts.size() != 4)
        return std::nullopt;
    MadeNode node;
    bool read = false;
    node.device = parts.at(0).toULongLong(&read);
    if (!read)
        return std::nullopt;
    node.node = parts.at(1).toULongLong(&read);
    if (!read)
        return std::nullopt;
    if (parts.at(2) != "-") {
        const qsizetype dot = parts.at(2).indexOf('.');
        bool nanoRead = false;
        node.birthSeconds = parts.at(2).left(dot).toLongLong(&read);
        node.birthNanoseconds = dot < 0 ? 0 : parts.at(2).sliced(dot + 1).toUInt(&nanoRead);
        if (!read || !nanoRead)
            return std::nullopt;
        node.hasBirth = true;
    }
    if (parts.at(3) != "-") {
        node.generation = parts.at(3).toUInt(&read);
        if (!read)
            return std::nullopt;
        node.hasGeneration = true;
    }
    return node;
}

bool MadeNode::isSameAs(const MadeNode &now) const
{
    return device == now.device && node == now.node
           && (!hasBirth
               || (now.hasBirth && birthSeconds == now.birthSeconds && birthNanoseconds == now.birthNanoseconds))
           && (!hasGeneration || (now.hasGeneration && generation == now.generation));
}

// -- MadeEntry ------------------------------------------------------------------------------------

MadeEntry::MadeEntry(MadeEntry &&other) noexcept
    : m_path(std::exchange(other.m_path, {}))
    , m_name(std::exchange(other.m_name, {}))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_size(std::exchange(other.m_size, 0))
{
}

MadeEntry &MadeEntry::operator=(MadeEntry &&other) noexcept
{
    if (this != &other) {
        drop();
        m_path = std::exchange(other.m_path, {});
        m_name = std::exchange(other.m_name, {});
        m_fd = std::exchange(other.m_fd, -1);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

MadeEntry MadeEntry::make(int recordFolder, const QByteArray &folderPath, const QByteArray &content)
{
    if (recordFolder < 0)
        return {};
    for (int i = 0; i < kTries; ++i) {
        const QByteArray name = kEntryLead.toByteArray() + randomLetters();
        const int fd = ::openat(recordFolder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // Held before anything is in it. A sweep that came in between took it for the leftover of
        // a run that ended right after making it, and removed it: another one is made.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillAt(fd, recordFolder, name)) {
            ::close(fd);
            continue;
        }
        if (writeAllAt(fd, content, 0) != 0) {
            ::unlinkat(recordFolder, name.constData(), 0);
            ::close(fd);
            return {};
        }
        MadeEntry entry;
        entry.m_path = folderPath + '/' + name;
        entry.m_name = name;
        entry.m_fd = fd;
        entry.m_size = content.size();
        liveEntries().insert(entry.m_path);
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
    // Removed from the record's folder as it is now, and only while its name there is still this
    // entry.
    const Descriptor folder(openRecordFolder(false));
    if (folder.isOpen() && stillAt(m_fd, folder.get(), m_name))
        ::unlinkat(folder.get(), m_name.constData(), 0);
    ::close(std::exchange(m_fd, -1));
    liveEntries().remove(m_path);
    m_path.clear();
    m_name.clear();
    m_size = 0;
}

// -- MadeFile -------------------------------------------------------------------------------------

MadeFile::~MadeFile()
{
    remove();
}

MadeFile::MadeFile(MadeFile &&other) noexcept
    : m_path(std::exchange(other.m_path, {}))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_written(other.m_written)
    , m_entry(std::move(other.m_entry))
    , m_node(std::exchange(other.m_node, std::nullopt))
    , m_unnamedIn(std::exchange(other.m_unnamedIn, {}))
    , m_lead(std::exchange(other.m_lead, {}))
    , m_tail(std::exchange(other.m_tail, {}))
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
        m_node = std::exchange(other.m_node, std::nullopt);
        m_unnamedIn = std::exchange(other.m_unnamedIn, {});
        m_lead = std::exchange(other.m_lead, {});
        m_tail = std::exchange(other.m_tail, {});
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
    QByteArray recordPath;
    const Descriptor record(openRecordFolder(true, &recordPath));
    for (int i = 0; i < kTries; ++i) {
        const QByteArray path = folder + '/' + lead + randomLetters() + tail;
        MadeFile made;
        made.m_entry = MadeEntry::make(record.get(), recordPath, kHeader.toByteArray() + path.toPercentEncoding() + '\n');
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
        made.m_node = MadeNode::of(fd);
        if (made.m_node)
            made.m_entry.append(made.m_node->line() + '\n');
        return made;
    }
    if (error)
        *error = EEXIST;
    return {};
}

MadeFile MadeFile::createUnnamed(const QByteArray &folder, const QByteArray &lead, const QByteArray &tail, int *error)
{
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // No unnamed files on this file system (EOPNOTSUPP), or none known to the kernel, which
        // then takes the flags for a folder opened for writing (EISDIR).
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return create(folder, lead, tail, error);
        if (error)
            *error = errno;
        return {};
    }
    MadeFile made;
    made.m_fd = fd;
    made.m_node = MadeNode::of(fd);
    made.m_unnamedIn = folder;
    made.m_lead = lead;
    made.m_tail = tail;
    return made;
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
    if (m_fd < 0 || isUnnamed())
        return 0;
    const int result = ::close(std::exchange(m_fd, -1));
    return result == 0 ? 0 : errno;
}

int MadeFile::renameOnto(const QByteArray &destination)
{
    if (isUnnamed()) {
        if (m_fd < 0)
            return EBADF;
        // The file gets its name beside the destination, listed with its node in the record
        // before it has it, so a run ending between the link and the rename leaves nothing that
        // the record does not name.
        QByteArray recordPath;
        const Descriptor record(openRecordFolder(true, &recordPath));
        for (int i = 0; i < kTries; ++i) {
            const QByteArray path = m_unnamedIn + '/' + m_lead + randomLetters() + m_tail;
            m_entry = MadeEntry::make(record.get(), recordPath,
                                      kHeader.toByteArray() + path.toPercentEncoding() + '\n'
                                          + (m_node ? m_node->line() + '\n' : QByteArray()));
            if (const int error = linkUnnamed(m_fd, path)) {
                m_entry.drop();
                if (error == EEXIST)
                    continue;
                return error;
            }
            m_path = path;
            m_unnamedIn.clear();
            break;
        }
        if (isUnnamed()) {
            m_entry.drop();
            return EEXIST;
        }
    }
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
    closeDescriptor();
    m_unnamedIn.clear(); // closed, an unnamed file is gone
    if (!m_path.isEmpty()) {
        const Descriptor folder(::open(folderOf(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const QByteArray name = fileName(m_path);
        struct stat st{};
        const Descriptor file(folder.isOpen() ? openOwn(folder.get(), name, false, &st) : -1);
        const std::optional<MadeNode> now = file.isOpen() ? MadeNode::of(file.get()) : std::nullopt;
        if (now && m_node && m_node->isSameAs(*now))
            ::unlinkat(folder.get(), name.constData(), 0);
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
    // A whole pass from the record's start.
    sweepPass().end();
    int removed = 0;
    bool ended = false;
    while (!ended)
        removed += sweepPart(INT_MAX, &ended);
    return removed;
}

int MadeFile::sweepPart(int entries, bool *passEnded)
{
    SweepPass &pass = sweepPass();
    int removed = 0;
    int dealt = 0;
    if (!pass.names && !pass.begin()) {
        pass.end();
        if (passEnded)
            *passEnded = true;
        return 0;
    }
    while (!pass.listed && dealt < entries) {
        const dirent *read = ::readdir(pass.names);
        if (!read) {
            pass.listed = true;
            break;
        }
        const QByteArray name(read->d_name);
        if (!name.startsWith(kEntryLead) || liveEntries().contains(pass.folderPath + '/' + name))
            continue;
        ++dealt;
        struct stat st{};
        const int fd = openLeftEntry(pass.folder, name, &st);
        if (fd < 0)
            continue;
        const QByteArray content = readSome(fd, qMin<qint64>(st.st_size, kLongestEntry));
        if (content.startsWith(kFolderHeader)) {
            pass.folders.append({name, fd, content});
            continue;
        }
        if (removeListed(content))
            ++removed;
        ::unlinkat(pass.folder, name.constData(), 0);
        ::close(fd);
    }
    while (pass.listed && dealt < entries && !pass.folders.isEmpty()) {
        const SweepPass::Held held = pass.folders.takeFirst();
        ++dealt;
        removed += MadeFolder::sweepEntry(held.content);
        ::unlinkat(pass.folder, held.name.constData(), 0);
        ::close(held.fd);
    }
    const bool ended = pass.listed && pass.folders.isEmpty();
    if (ended)
        pass.end();
    if (passEnded)
        *passEnded = ended;
    return removed;
}

void MadeFile::sweepBetweenEvents()
{
    static QPointer<QTimer> sweeping; // while a sweep between events is under way
    if (sweeping)
        return;
    if (!QCoreApplication::instance()) {
        sweep();
        return;
    }
    // A pass from the record's start, a part at each turn of the event loop that finds nothing
    // else to do.
    sweepPass().end();
    auto *timer = new QTimer(QCoreApplication::instance());
    sweeping = timer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        bool ended = false;
        sweepPart(MadeFile::kEntriesPerTurn, &ended);
        if (ended) {
            sweeping = nullptr; // over, whenever the timer itself goes
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// -- MadeFolder -----------------------------------------------------------------------------------

MadeFolder::~MadeFolder()
{
    remove();
}

MadeFolder::MadeFolder(MadeFolder &&other) noexcept
    : m_path(std::exchange(other.m_path, {}))
    , m_files(std::exchange(other.m_files, {}))
    , m_entry(std::move(other.m_entry))
    , m_node(std::exchange(other.m_node, std::nullopt))
{
}

MadeFolder &MadeFolder::operator=(MadeFolder &&other) noexcept
{
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, {});
        m_files = std::exchange(other.m_files, {});
        m_entry = std::move(other.m_entry);
        m_node = std::exchange(other.m_node, std::nullopt);
    }
    return *this;
}

MadeFolder MadeFolder::create(const QByteArray &parent, const QByteArray &lead, int *error)
{
    QByteArray recordPath;
    const Descriptor record(openRecordFolder(true, &recordPath));
    for (int i = 0; i < kTries; ++i) {
        const QByteArray path = parent + '/' + lead + randomLetters();
        MadeFolder made;
        made.m_entry =
            MadeEntry::make(record.get(), recordPath, kFolderHeader.toByteArray() + path.toPercentEncoding() + '\n');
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
        const Descriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        made.m_node = folder.isOpen() ? MadeNode::of(folder.get()) : std::nullopt;
        if (made.m_node)
            made.m_entry.append(made.m_node->line() + '\n');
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
    Put put{name, std::nullopt};
    const Descriptor folder(::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st{};
    const Descriptor file(folder.isOpen() ? openOwn(folder.get(), name, false, &st) : -1);
    if (file.isOpen())
        put.node = MadeNode::of(file.get());
    m_entry.append(kFileLead.toByteArray() + name.toPercentEncoding() + (put.node ? ' ' + put.node->line() : QByteArray())
                   + '\n');
    // The latest word on each name is the one that counts.
    m_files.removeIf([&](const Put &earlier) { return earlier.name == name; });
    m_files.append(put);
}

void MadeFolder::remove()
{
    if (!m_path.isEmpty()) {
        removeMade(m_path, m_node, m_files);
        m_path.clear();
        m_files.clear();
    }
    m_entry.drop();
}

int MadeFolder::removeMade(const QByteArray &path, const std::optional<MadeNode> &node, const QList<Put> &files)
{
    // Everything below goes through the folder's own descriptor: the folder checked once is the
    // one whose files are removed, whatever its path names meanwhile.
    const Descriptor dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.isOpen())
        return 0;
    struct stat folder{};
    const std::optional<MadeNode> now = MadeNode::of(dir.get());
    const bool ours = ::fstat(dir.get(), &folder) == 0 && S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid()
                      && (node ? now && node->isSameAs(*now) : fileName(path).contains(kMark));
    int removed = 0;
    if (ours) {
        for (const Put &put : files) {
            struct stat st{};
            const Descriptor file(openOwn(dir.get(), put.name, false, &st));
            if (!file.isOpen())
                continue;
            // A name whose node was not recorded: the run ended while the file was put there.
            if (put.node) {
                const std::optional<MadeNode> there = MadeNode::of(file.get());
                if (!there || !put.node->isSameAs(*there))
                    continue;
            }
            if (::unlinkat(dir.get(), put.name.constData(), 0) == 0)
                ++removed;
        }
    }
    struct stat there{};
    // rmdir takes only an empty folder: one that holds anything not listed stays.
    if (ours && ::lstat(path.constData(), &there) == 0 && sameNode(there, folder) && ::rmdir(path.constData()) == 0)
        ++removed;
    return removed;
}

int MadeFolder::sweepEntry(const QByteArray &content)
{
    // "<path>\n", once the folder was made its node's line, then a line for each file put there:
    // "file <name>\n", and once it was there "file <name> <node's line>\n". A line without its
    // line break was cut short and is not read.
    QList<QByteArray> lines = content.sliced(kFolderHeader.size()).split('\n');
    lines.removeLast();
    if (lines.isEmpty())
        return 0;
    const QByteArray path = QByteArray::fromPercentEncoding(lines.takeFirst());
    if (!path.startsWith('/'))
        return 0;
    const std::optional<MadeNode> node = lines.isEmpty() ? std::nullopt : MadeNode::fromLine(lines.first());
    if (node)
        lines.removeFirst();
    QList<Put> files;
    for (const QByteArray &line : std::as_const(lines)) {
        if (!node || !line.startsWith(kFileLead))
            continue;
        const QByteArray rest = line.sliced(kFileLead.size());
        const qsizetype space = rest.indexOf(' ');
        Put put{QByteArray::fromPercentEncoding(space < 0 ? rest : rest.left(space)), std::nullopt};
        if (put.name.isEmpty() || put.name.contains('/') || put.name == "." || put.name == "..")
            continue;
        if (space >= 0 && !(put.node = MadeNode::fromLine(QByteArrayView(rest).sliced(space + 1))))
            continue;
        files.removeIf([&](const Put &earlier) { return earlier.name == put.name; });
        files.append(put);
    }
    return removeMade(path, node, files);
}

} // namespace toolkit
