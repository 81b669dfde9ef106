// BinaryStream: reading and writing the bytes of a file, with little-endian integers.
//
// Promise: the stream owns its open file and closes it in its destructor. Every failure (open,
// read past the end, write, seek) raises toolkit::IOException with a message that names the
// path; a read that finds fewer bytes than an integer needs raises instead of returning
// garbage. Integers are always little-endian, whatever the machine. Unlike TextStream::create,
// a created binary file is written in place (it is open for reading too).
#pragma once

#include "toolkit/FolderItem.h"

#include <QByteArray>
#include <memory>

class QFile;

namespace toolkit {

class BinaryStream {
public:
    // Opens an existing file; writable also allows writing in place.
    [[nodiscard]] static BinaryStream open(const FolderItem &file, bool writable = false);
    // The bytes of a regular file (a link to one included), read whole. Raises IOException,
    // with the reason, for anything else (a folder, a named pipe, a device, a socket) and for a
    // file above largestBytes, without ever waiting for a writer or reading on without end.
    [[nodiscard]] static QByteArray readRegularFile(const FolderItem &file, qint64 largestBytes);
    // Creates the file, or empties an existing one, for reading and writing.
    [[nodiscard]] static BinaryStream create(const FolderItem &file);

    BinaryStream(BinaryStream &&other) noexcept;
    BinaryStream &operator=(BinaryStream &&other) noexcept;
    BinaryStream(const BinaryStream &) = delete;
    BinaryStream &operator=(const BinaryStream &) = delete;
    ~BinaryStream();

    [[nodiscard]] FolderItem file() const { return m_file; }
    [[nodiscard]] qint64 position() const;
    void setPosition(qint64 position); // may go past the end; a write there fills with zeros
    [[nodiscard]] qint64 length() const;
    [[nodiscard]] bool atEnd() const;

    // Up to count bytes (fewer at the end of the file).
    [[nodiscard]] QByteArray read(qint64 count);
    [[nodiscard]] QByteArray readAll();
    void write(const QByteArray &bytes);

    [[nodiscard]] quint8 readUInt8();
    [[nodiscard]] qint16 readInt16();
    [[nodiscard]] quint16 readUInt16();
    [[nodiscard]] qint32 readInt32();
    [[nodiscard]] quint32 readUInt32();
    [[nodiscard]] qint64 readInt64();
    [[nodiscard]] quint64 readUInt64();
    void writeUInt8(quint8 value);
    void writeInt16(qint16 value);
    void writeUInt16(quint16 value);
    void writeInt32(qint32 value);
    void writeUInt32(quint32 value);
    void writeInt64(qint64 value);
    void writeUInt64(quint64 value);

    // Flushes and closes; raises IOException when the data could not be written.
    void close();

private:
    BinaryStream(const FolderItem &file, std::unique_ptr<QFile> device);
    QFile &device() const;
    QByteArray readExactly(qint64 count);
    template <typename T> T readLittleEndian();
    template <typename T> void writeLittleEndian(T value);

    FolderItem m_file;
    std::unique_ptr<QFile> m_device; // owned; null after close()
};

} // namespace toolkit
