/*
 * Opens files by their encoded path through POSIX calls and does the reading and writing through a
 * QFile that takes over the descriptor. Stream methods reach that QFile through device(), which
 * turns a use after close() into an exception. Typed reads pass through readExactly() and read(),
 * typed writes through write(), so byte order and short reads are handled in one place each.
 * readRegularFile() stands apart: it makes no stream and works on a raw descriptor, because it has
 * to check what it opened and keep to a size limit while reading.
 */
#include "toolkit/BinaryStream.h"

#include "toolkit/RuntimeException.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace toolkit {

namespace {

// Builds one sentence from the caller's opening words, the path and the reason, as in: Could not
// read “notes”: it is a folder, not a file. All three are filled in by a single arg() call, so a
// path that itself holds a text like %3 is not substituted again. Being noreturn, it lets callers
// use it as a guard without a return after it.
[[noreturn]] void raise(const QString &what, const FolderItem &file, const QString &why)
{
    throw IOException(QStringLiteral("%1 \u201c%2\u201d: %3").arg(what, file.displayPath(), why));
}

void requirePath(const FolderItem &file)
{
    if (file.isNull())
        throw NilObjectException(QStringLiteral("A binary stream was asked for on a folder item without a path."));
}

// Why an item that is there is no regular file, in words.
QString notRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a regular file");
}

// The division drops the remainder, so a limit of 1572864 bytes is told as 1 MB.
QString tooLarge(qint64 largestBytes)
{
    return QStringLiteral("it is larger than %1 MB").arg(largestBytes / (1024 * 1024));
}

// The file opened by its exact bytes (Qt's own name coding cannot reach every name) and handed
// to a QFile that closes it.
std::unique_ptr<QFile> openDevice(const FolderItem &file, int flags, const QString &what)
{
    // The mode 0666 matters only when the flags hold O_CREAT, and the process's umask narrows it.
    // O_CLOEXEC keeps the descriptor from leaking into programs started later.
    const int fd = ::open(file.encodedPath().constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        raise(what, file, QString::fromLocal8Bit(std::strerror(errno)));
    auto device = std::make_unique<QFile>();
    // Masking with O_ACCMODE drops O_CREAT and O_TRUNC, so only the access mode decides. O_RDONLY
    // has no bit of its own to test, hence the comparison.
    const QIODevice::OpenMode mode = (flags & O_ACCMODE) == O_RDONLY ? QIODevice::ReadOnly : QIODevice::ReadWrite;
    // The descriptor belongs to the QFile only once this open succeeds; until then it must be
    // closed here.
    if (!device->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        raise(what, file, device->errorString());
    }
    return device;
}

} // namespace

QByteArray BinaryStream::readRegularFile(const FolderItem &file, qint64 largestBytes)
{
    requirePath(file);
    const QByteArray path = file.encodedPath();
    // Looked at before it is opened (opening some devices does something), and again once
    // open, in case something else took the name meanwhile. Opened without blocking: a pipe
    // would otherwise wait for a writer.
    struct stat st{};
    if (::stat(path.constData(), &st) != 0)
        raise(QStringLiteral("Could not read"), file, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        raise(QStringLiteral("Could not read"), file, notRegular(st.st_mode));
    // This check refuses early; the loop below holds the limit again for a file that grows.
    if (st.st_size > largestBytes)
        raise(QStringLiteral("Could not read"), file, tooLarge(largestBytes));
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        raise(QStringLiteral("Could not open"), file, QString::fromLocal8Bit(std::strerror(errno)));
    // Closes the descriptor on every way out, including the exceptions thrown by raise().
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        raise(QStringLiteral("Could not read"), file, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        raise(QStringLiteral("Could not read"), file, notRegular(st.st_mode));
    if (st.st_size > largestBytes)
        raise(QStringLiteral("Could not read"), file, tooLarge(largestBytes));

    // Read to the end, which may lie beyond the size seen (the file grows while read), but never
    // beyond the limit.
    QByteArray bytes;
    // The buffer starts at the size seen. With a limit of 100 and a file of 40 bytes, the first
    // read fills 40, the buffer then grows to 101, the next read answers 0, and the result is cut
    // back to 40.
    bytes.resize(qsizetype(st.st_size));
    qint64 filled = 0;
    for (;;) {
        // A full buffer must grow before the next read: a read of zero bytes would answer 0 and
        // look like the end of the file. This also covers a file whose size was seen as 0.
        if (filled == bytes.size()) {
            if (filled > largestBytes)
                raise(QStringLiteral("Could not read"), file, tooLarge(largestBytes));
            // One byte more than the limit is allowed for, since only receiving that byte proves
            // the file is too large.
            bytes.resize(qsizetype(std::min<qint64>(largestBytes + 1, filled + 64 * 1024)));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            // A signal came before any byte was read; nothing is lost, so the read is tried again.
            if (errno == EINTR)
                continue;
            raise(QStringLiteral("Could not read"), file, QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > largestBytes)
        raise(QStringLiteral("Could not read"), file, tooLarge(largestBytes));
    bytes.truncate(qsizetype(filled));
    return bytes;
}

BinaryStream::BinaryStream(const FolderItem &file, std::unique_ptr<QFile> device)
    : m_file(file), m_device(std::move(device))
{
}

// Defaulted here because the header only declares QFile, and destroying the unique_ptr needs the
// full type. The stream moved from is left without a device, so it counts as closed.
BinaryStream::BinaryStream(BinaryStream &&other) noexcept = default;
BinaryStream &BinaryStream::operator=(BinaryStream &&other) noexcept = default;

// An exception leaving a destructor would end the program, so a failed flush is only printed. Code
// that must know whether its data was written calls close() itself first.
BinaryStream::~BinaryStream()
{
    try {
        close();
    } catch (const RuntimeException &e) {
        std::fprintf(stderr, "BinaryStream: %s\n", e.what());
    }
}

BinaryStream BinaryStream::open(const FolderItem &file, bool writable)
{
    requirePath(file);
    // Never created here: opening for writing must not make a file that was not there.
    return BinaryStream(file, openDevice(file, writable ? O_RDWR : O_RDONLY, QStringLiteral("Could not open")));
}

BinaryStream BinaryStream::create(const FolderItem &file)
{
    requirePath(file);
    // O_TRUNC empties an existing file at the open itself, so its old bytes are gone even if
    // nothing is written afterwards.
    return BinaryStream(file, openDevice(file, O_RDWR | O_CREAT | O_TRUNC, QStringLiteral("Could not create")));
}

QFile &BinaryStream::device() const
{
    if (!m_device)
        raise(QStringLiteral("Could not use"), m_file, QStringLiteral("the stream is closed"));
    return *m_device;
}

qint64 BinaryStream::position() const
{
    return device().pos();
}

void BinaryStream::setPosition(qint64 position)
{
    // The negative case is tested first, so seek() never sees such a position and the message can
    // give the real reason.
    if (position < 0 || !device().seek(position))
        raise(QStringLiteral("Could not move to position %1 in").arg(position), m_file,
              position < 0 ? QStringLiteral("the position is negative") : device().errorString());
}

qint64 BinaryStream::length() const
{
    return device().size();
}

bool BinaryStream::atEnd() const
{
    return device().atEnd();
}

QByteArray BinaryStream::read(qint64 count)
{
    if (count < 0)
        throw OutOfBoundsException(QStringLiteral("A negative byte count (%1) was asked for from \u201c%2\u201d.")
                                       .arg(count)
                                       .arg(m_file.nativePath()));
    QFile &f = device();
    const QByteArray bytes = f.read(count);
    // An empty result can mean the end of the file or a failure; only error() tells them apart.
    if (f.error() != QFileDevice::NoError)
        raise(QStringLiteral("Could not read"), m_file, f.errorString());
    return bytes;
}

QByteArray BinaryStream::readAll()
{
    QFile &f = device();
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        raise(QStringLiteral("Could not read"), m_file, f.errorString());
    return bytes;
}

QByteArray BinaryStream::readExactly(qint64 count)
{
    // Taken before reading, so the message names where the value began. Reading 4 bytes at
    // position 6 of an 8-byte file reports position 6, though the stream then stands at 8.
    const qint64 at = position();
    const QByteArray bytes = read(count);
    if (bytes.size() != count)
        raise(QStringLiteral("Could not read %1 bytes at position %2 of").arg(count).arg(at), m_file,
              QStringLiteral("the file ends first"));
    return bytes;
}

void BinaryStream::write(const QByteArray &bytes)
{
    QFile &f = device();
    // QFile buffers what it is given, so a full disk may show only when close() flushes.
    if (f.write(bytes) != bytes.size())
        raise(QStringLiteral("Could not write to"), m_file, f.errorString());
}

template <typename T> T BinaryStream::readLittleEndian()
{
    const QByteArray bytes = readExactly(qint64(sizeof(T)));
    return qFromLittleEndian<T>(bytes.constData());
}

template <typename T> void BinaryStream::writeLittleEndian(T value)
{
    QByteArray bytes(qsizetype(sizeof(T)), Qt::Uninitialized);
    qToLittleEndian<T>(value, bytes.data());
    write(bytes);
}

quint8 BinaryStream::readUInt8() { return readLittleEndian<quint8>(); }
qint16 BinaryStream::readInt16() { return readLittleEndian<qint16>(); }
quint16 BinaryStream::readUInt16() { return readLittleEndian<quint16>(); }
qint32 BinaryStream::readInt32() { return readLittleEndian<qint32>(); }
quint32 BinaryStream::readUInt32() { return readLittleEndian<quint32>(); }
qint64 BinaryStream::readInt64() { return readLittleEndian<qint64>(); }
quint64 BinaryStream::readUInt64() { return readLittleEndian<quint64>(); }
// The writers let T follow from the parameter, so the parameter's type decides how many bytes go
// out; changing it changes the file format.
void BinaryStream::writeUInt8(quint8 value) { writeLittleEndian(value); }
void BinaryStream::writeInt16(qint16 value) { writeLittleEndian(value); }
void BinaryStream::writeUInt16(quint16 value) { writeLittleEndian(value); }
void BinaryStream::writeInt32(qint32 value) { writeLittleEndian(value); }
void BinaryStream::writeUInt32(quint32 value) { writeLittleEndian(value); }
void BinaryStream::writeInt64(qint64 value) { writeLittleEndian(value); }
void BinaryStream::writeUInt64(quint64 value) { writeLittleEndian(value); }

void BinaryStream::close()
{
    if (!m_device)
        return;
    // Taken out of the member before anything can fail: if the flush raises, the stream already
    // counts as closed, the destructor does not try again, and the local pointer still closes the
    // file.
    std::unique_ptr<QFile> f = std::move(m_device);
    if (f->openMode() & QIODevice::WriteOnly) {
        if (!f->flush())
            raise(QStringLiteral("Could not write to"), m_file, f->errorString());
    }
    f->close();
}

} // namespace toolkit
