// TextStream: reading and writing a text file in one encoding.
//
// Promise: a stream is opened for one direction by one of its factories and closes itself in
// its destructor. Every failure (the file cannot be opened, read, written or committed) raises
// toolkit::IOException with a message that names the path.
//
//   openForReading  reads and decodes the whole file at once; readAll/readLine then hand it out.
//                   With Bom::Detect a leading byte-order mark (UTF-8, UTF-16LE or UTF-16BE)
//                   decides the encoding and is dropped; without one the given encoding holds.
//                   With Bom::Ignore the given encoding holds and a leading mark stays in the text.
//                   Bytes that are not valid in the encoding become U+FFFD.
//   create          writes to a temporary file beside the target, which replaces the target when
//                   the stream is closed, so a failure or a crash leaves the old file whole (a
//                   FileReplacement: the program's record knows the temporary file, so what a
//                   killed run left is removed by a later one). A stream destroyed while an
//                   exception unwinds discards what it wrote.
//   append          appends to the file (creating it when missing); no byte-order mark is written.
//
// Lines read by readLine end at CR LF, LF or CR; writeLine ends lines with LF.
#pragma once

#include "toolkit/FolderItem.h"

#include <QString>
#include <QStringConverter>
#include <memory>

class QFileDevice;

namespace toolkit {

class FileReplacement;

class TextStream {
public:
    enum class Encoding { UTF8, UTF16LE };
    enum class Bom { Detect, Ignore };

    [[nodiscard]] static TextStream openForReading(const FolderItem &file,
                                                   Encoding encoding = Encoding::UTF8,
                                                   Bom bom = Bom::Detect);
    [[nodiscard]] static TextStream create(const FolderItem &file, Encoding encoding = Encoding::UTF8,
                                           bool writeBom = false);
    [[nodiscard]] static TextStream append(const FolderItem &file, Encoding encoding = Encoding::UTF8);

    // One-call forms of the above.
    [[nodiscard]] static QString readFile(const FolderItem &file, Encoding encoding = Encoding::UTF8,
                                          Bom bom = Bom::Detect);
    static void writeFile(const FolderItem &file, const QString &text,
                          Encoding encoding = Encoding::UTF8, bool writeBom = false);

    TextStream(TextStream &&other) noexcept;
    TextStream &operator=(TextStream &&other) noexcept;
    TextStream(const TextStream &) = delete;
    TextStream &operator=(const TextStream &) = delete;
    ~TextStream(); // closes; a failure to commit is reported on stderr (call close() to see it)

    [[nodiscard]] FolderItem file() const { return m_file; }
    // The encoding in use (for a read stream, the one a byte-order mark chose).
    [[nodiscard]] Encoding encoding() const { return m_encoding; }

    // -- reading
    [[nodiscard]] QString readAll();  // the text not read yet
    [[nodiscard]] QString readLine(); // the next line without its end; empty at the end
    [[nodiscard]] bool atEnd() const;

    // -- writing
    void write(const QString &text);
    void writeLine(const QString &text);
    // Flushes and, for a created file, puts it in place. Raises IOException on failure.
    void close();

private:
    enum class Direction { Read, Write };
    TextStream(const FolderItem &file, Direction direction, Encoding encoding);
    void writeBytes(const QByteArray &bytes);
    void writeUnwritten();
    void discard();
    void finish() noexcept; // what the destructor does: close, or discard while unwinding

    // -- configuration: fixed by the factory
    FolderItem m_file;
    Direction m_direction = Direction::Read;
    Encoding m_encoding = Encoding::UTF8;
    // -- state
    std::unique_ptr<QFileDevice> m_device; // owned; an appending stream's, until close()
    std::unique_ptr<FileReplacement> m_replacement; // owned; a created stream's, until close()
    QByteArray m_unwritten; // a created stream's bytes not handed to its replacement yet
    QStringEncoder m_encoder;
    QString m_text;       // a read stream's whole decoded text
    qsizetype m_pos = 0;  // how much of m_text was handed out
    int m_uncaughtAtOpen = 0; // exceptions in flight when opened; more at destruction = unwinding
};

} // namespace toolkit
