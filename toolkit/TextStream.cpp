/*
 * Reading decodes the whole file in the factory and afterwards only moves a position through
 * memory. Writing encodes each text and passes it to writeBytes, which gathers bytes for a
 * replacement file or hands them straight to the device of an appending stream. Which of
 * m_replacement and m_device is set tells the two kinds of writing apart; with neither, the stream
 * is reading, closed or moved from. A caller that must learn of a failed save calls close() before
 * the stream is destroyed.
 */
#include "toolkit/TextStream.h"

#include "toolkit/FileSystemSteps.h"
#include "toolkit/RuntimeException.h"

#include <QFile>
#include <QStringDecoder>
#include <cstdio>
#include <exception>
#include <utility>

namespace toolkit {

namespace {

// A created stream hands its bytes to the file in pieces of this size (its lines one by one
// would be a system call each).
constexpr qsizetype kWriteChunk = 256 * 1024;

QStringConverter::Encoding qtEncoding(TextStream::Encoding encoding)
{
    return encoding == TextStream::Encoding::UTF16LE ? QStringConverter::Utf16LE
                                                     : QStringConverter::Utf8;
}

[[noreturn]] void raise(const QString &what, const FolderItem &file, const QString &why)
{
    throw IOException(QStringLiteral("%1 \u201c%2\u201d: %3").arg(what, file.nativePath(), why));
}

void requirePath(const FolderItem &file)
{
    if (file.isNull())
        throw NilObjectException(QStringLiteral("A text stream was asked for on a folder item without a path."));
}

} // namespace

TextStream::TextStream(const FolderItem &file, Direction direction, Encoding encoding)
    : m_file(file)
    , m_direction(direction)
    , m_encoding(encoding)
    , m_encoder(qtEncoding(encoding))
    , m_uncaughtAtOpen(std::uncaught_exceptions())
{
}

TextStream::TextStream(TextStream &&other) noexcept = default;
TextStream &TextStream::operator=(TextStream &&other) noexcept
{
    if (this != &other) {
        // This stream's own output must be closed or discarded before its members are overwritten,
        // or the bytes still gathered in m_unwritten would be lost.
        finish();
        m_file = std::move(other.m_file);
        m_direction = other.m_direction;
        m_encoding = other.m_encoding;
        m_device = std::move(other.m_device);
        m_replacement = std::move(other.m_replacement);
        m_unwritten = std::move(other.m_unwritten);
        m_encoder = std::move(other.m_encoder);
        m_text = std::move(other.m_text);
        m_pos = other.m_pos;
        m_uncaughtAtOpen = other.m_uncaughtAtOpen;
    }
    return *this;
}

TextStream::~TextStream()
{
    finish();
}

void TextStream::finish() noexcept
{
    if (!m_device && !m_replacement)
        return;
    // Compared with the count at opening, not with zero: a stream opened in a destructor during
    // unwinding starts at 1 and still commits if the count is 1 when it ends.
    if (std::uncaught_exceptions() > m_uncaughtAtOpen) {
        discard(); // half-written text never replaces a good file
        return;
    }
    try {
        close();
    } catch (const RuntimeException &e) {
        std::fprintf(stderr, "TextStream: %s\n", e.what());
    }
}

void TextStream::discard()
{
    m_replacement.reset(); // its temporary file goes, the target stays as it was
    m_unwritten.clear();
    // An appending stream has no old copy to return to: this closes its file, and what was
    // appended stays there.
    m_device.reset();
}

TextStream TextStream::openForReading(const FolderItem &file, Encoding encoding, Bom bom)
{
    requirePath(file);
    QFile f(file.nativePath());
    if (!f.open(QIODevice::ReadOnly))
        raise(QStringLiteral("Could not open"), file, f.errorString());
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it got before an error, so only this check tells a short read from
    // a whole file.
    if (f.error() != QFileDevice::NoError)
        raise(QStringLiteral("Could not read"), file, f.errorString());

    TextStream stream(file, Direction::Read, encoding);
    QStringConverter::Encoding decodeAs = qtEncoding(encoding);
    // By default the decoder drops a leading mark; this flag leaves it in the text as U+FEFF.
    QStringDecoder::Flags flags = QStringConverter::Flag::ConvertInitialBom; // keep any mark...
    if (bom == Bom::Detect) {
        // ...unless it is there to tell the encoding.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            decodeAs = QStringConverter::Utf8;
            stream.m_encoding = Encoding::UTF8;
            flags = QStringConverter::Flag::Default;
        } else if (bytes.startsWith("\xFF\xFE")) {
            decodeAs = QStringConverter::Utf16LE;
            stream.m_encoding = Encoding::UTF16LE;
            flags = QStringConverter::Flag::Default;
        } else if (bytes.startsWith("\xFE\xFF")) {
            decodeAs = QStringConverter::Utf16BE;
            flags = QStringConverter::Flag::Default;
        }
    }
    QStringDecoder decoder(decodeAs, flags);
    stream.m_text = decoder.decode(bytes);
    return stream;
}

TextStream TextStream::create(const FolderItem &file, Encoding encoding, bool writeBom)
{
    requirePath(file);
    int error = 0;
    auto replacement = std::make_unique<FileReplacement>(FileReplacement::begin(file.nativePath(), &error));
    if (!replacement->isValid())
        raise(QStringLiteral("Could not create"), file, qt_error_string(error));
    TextStream stream(file, Direction::Write, encoding);
    stream.m_replacement = std::move(replacement);
    // The encoder is made without the WriteBom flag, so the mark comes from here alone, as raw
    // bytes ahead of any text.
    if (writeBom)
        stream.writeBytes(encoding == Encoding::UTF16LE ? QByteArray("\xFF\xFE", 2)
                                                        : QByteArray("\xEF\xBB\xBF", 3));
    return stream;
}

TextStream TextStream::append(const FolderItem &file, Encoding encoding)
{
    requirePath(file);
    auto f = std::make_unique<QFile>(file.nativePath());
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append))
        raise(QStringLiteral("Could not open"), file, f->errorString());
    TextStream stream(file, Direction::Write, encoding);
    stream.m_device = std::move(f);
    return stream;
}

QString TextStream::readFile(const FolderItem &file, Encoding encoding, Bom bom)
{
    return openForReading(file, encoding, bom).readAll();
}

void TextStream::writeFile(const FolderItem &file, const QString &text, Encoding encoding, bool writeBom)
{
    TextStream stream = create(file, encoding, writeBom);
    stream.write(text);
    // Closed explicitly so that a failed commit reaches the caller. If write() throws instead, the
    // destructor runs during unwinding and discards the new text.
    stream.close();
}

QString TextStream::readAll()
{
    const QString rest = m_text.mid(m_pos);
    m_pos = m_text.size();
    return rest;
}

QString TextStream::readLine()
{
    // An empty line gives an empty string too, so a reading loop must test atEnd() and not the
    // result.
    if (m_pos >= m_text.size())
        return {};
    qsizetype end = m_pos;
    while (end < m_text.size() && m_text.at(end) != u'\n' && m_text.at(end) != u'\r')
        ++end;
    const QString line = m_text.mid(m_pos, end - m_pos);
    if (end < m_text.size()) {
        // CR LF counts as one end: in "a\r\nb" the scan stops at 1, the position moves to 3, and
        // the next line is "b". A final line end adds no empty line after it.
        if (m_text.at(end) == u'\r' && end + 1 < m_text.size() && m_text.at(end + 1) == u'\n')
            ++end;
        ++end;
    }
    m_pos = end;
    return line;
}

bool TextStream::atEnd() const
{
    return m_pos >= m_text.size();
}

void TextStream::write(const QString &text)
{
    // Tested before writeBytes, which would find neither target on a read stream and call it
    // closed.
    if (m_direction != Direction::Write)
        raise(QStringLiteral("Could not write to"), m_file, QStringLiteral("the stream is open for reading"));
    // One encoder serves the whole stream because it keeps state between calls: a surrogate pair
    // split over two writes still comes out as one character.
    writeBytes(m_encoder.encode(text));
}

void TextStream::writeLine(const QString &text)
{
    write(text + u'\n');
}

void TextStream::writeBytes(const QByteArray &bytes)
{
    if (m_replacement) {
        m_unwritten += bytes;
        // Below 262,144 bytes nothing is handed on, so a disk error may surface in a later write
        // or only in close().
        if (m_unwritten.size() >= kWriteChunk)
            writeUnwritten();
        return;
    }
    // A created stream also arrives here after close() or a failed write, since both leave it
    // without its replacement.
    if (!m_device)
        raise(QStringLiteral("Could not write to"), m_file, QStringLiteral("the stream is closed"));
    if (m_device->write(bytes) != bytes.size())
        raise(QStringLiteral("Could not write to"), m_file, m_device->errorString());
}

void TextStream::writeUnwritten()
{
    const QByteArray bytes = std::exchange(m_unwritten, {});
    if (const int error = m_replacement->write(bytes)) {
        // With a piece missing the new file must never be committed. Dropping it now leaves the
        // target as it was and makes a later close() do nothing.
        discard();
        raise(QStringLiteral("Could not write to"), m_file, qt_error_string(error));
    }
}

void TextStream::close()
{
    if (m_replacement) {
        writeUnwritten();
        // Taken out of the member first, so the stream counts as closed even when the commit
        // fails, and the destructor does not try again.
        const std::unique_ptr<FileReplacement> replacement = std::move(m_replacement);
        if (const int error = replacement->commit())
            raise(QStringLiteral("Could not save"), m_file, qt_error_string(error));
        return;
    }
    if (!m_device)
        return;
    std::unique_ptr<QFileDevice> device = std::move(m_device);
    // QFile buffers what it is given, so an error such as a full disk may show only at this flush.
    if (!device->flush())
        raise(QStringLiteral("Could not write to"), m_file, device->errorString());
    device->close();
    if (device->error() != QFileDevice::NoError)
        raise(QStringLiteral("Could not write to"), m_file, device->errorString());
}

} // namespace toolkit
