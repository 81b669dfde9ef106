#include "toolkit/FolderItem.h"

#include "toolkit/RuntimeException.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <memory>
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
    throw IOException(QStringLiteral("%1 \u201c%2\u201d: %3").arg(what, FolderItem::displayText(path), why));
}

QByteArray encoded(const QString &path)
{
    return FolderItem::encodeName(path);
}

// The escaped byte of the pair (high, low), or -1 when the pair is no escaped byte.
constexpr char16_t kEscapeHigh = 0xDBFF; // the high surrogate of every escaped byte
int escapedByte(char16_t high, char16_t low)
{
    if (high != kEscapeHigh)
        return -1;
    const char32_t code = QChar::surrogateToUcs4(high, low);
    const char32_t byte = code - FolderItem::kEscapedByteBase;
    return code >= FolderItem::kEscapedByteBase && byte >= 0x80 && byte <= 0xFF ? int(byte) : -1;
}

void appendCode(QString &text, char32_t code)
{
    if (QChar::requiresSurrogates(code)) {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    } else {
        text += QChar(char16_t(code));
    }
}

// The length of the valid UTF-8 sequence at bytes[at] and its code point; 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a surrogate, a code beyond
// U+10FFFF, a cut sequence).
int utf8Sequence(const QByteArray &bytes, qsizetype at, char32_t &code)
{
    const auto byte = [&bytes](qsizetype i) { return uchar(bytes.at(i)); };
    const uchar lead = byte(at);
    int length = 0;
    uchar low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const uchar next = byte(at + i);
        if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF))
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    return length;
}

// lstat: what is at the path itself, links not followed.
bool linkStat(const QString &path, struct stat &st)
{
    return ::lstat(encoded(path).constData(), &st) == 0;
}

bool itemStat(const QString &path, struct stat &st)
{
    return ::stat(encoded(path).constData(), &st) == 0;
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
        QStringList names;
        if (!FolderItem::readEntryNames(path, names))
            raise(QStringLiteral("Could not delete the folder"), path, systemError(errno));
        for (const QString &name : names)
            removeTree(path + u'/' + name);
        if (::rmdir(encoded(path).constData()) != 0)
            raise(QStringLiteral("Could not delete the folder"), path, systemError(errno));
    } else if (::unlink(encoded(path).constData()) != 0) {
        raise(QStringLiteral("Could not delete"), path, systemError(errno));
    }
}

// text with each escaped byte written as prefix and two upper-case hex digits, and each `also`
// character as its own such code.
QString bytesWritten(const QString &text, QLatin1String prefix, QChar also)
{
    const auto code = [prefix](int byte) { return prefix + QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper(); };
    QString written;
    written.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = i + 1 < text.size() ? escapedByte(text.at(i).unicode(), text.at(i + 1).unicode()) : -1;
        if (byte >= 0) {
            written += code(byte);
            ++i;
        } else if (!also.isNull() && text.at(i) == also) {
            written += code(also.unicode());
        } else {
            written += text.at(i);
        }
    }
    return written;
}

} // namespace

QString FolderItem::decodeName(const QByteArray &bytes)
{
    // Most names are valid UTF-8 without a reserved character: Qt's fast decoder reads those
    // alike, and marks anything it cannot read with U+FFFD (read again byte by byte below, as
    // is a name that holds U+FFFD itself). It drops a leading byte order mark, which a name
    // keeps.
    QString text;
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes);
        if (!text.contains(QChar::ReplacementCharacter) && !text.contains(QChar(kEscapeHigh)))
            return text;
        text.clear();
    }
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const uchar lead = uchar(bytes.at(at));
        if (lead < 0x80) {
            text += QChar(char16_t(lead));
            ++at;
            continue;
        }
        char32_t code = 0;
        const int length = utf8Sequence(bytes, at, code);
        // A real character in the reserved range is escaped byte by byte too, so that decoding
        // and encoding stay each other's inverse for every byte string.
        const bool reserved = code >= kEscapedByteBase + 0x80 && code <= kEscapedByteBase + 0xFF;
        if (length > 0 && !reserved) {
            appendCode(text, code);
            at += length;
            continue;
        }
        const qsizetype end = at + std::max(length, 1);
        for (; at < end; ++at)
            appendCode(text, kEscapedByteBase + uchar(bytes.at(at)));
    }
    return text;
}

QByteArray FolderItem::encodeName(const QString &text)
{
    if (!hasEscapedBytes(text))
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype from = 0; // the start of the plain text not yet written
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const int byte = escapedByte(text.at(i).unicode(), text.at(i + 1).unicode());
        if (byte < 0)
            continue;
        bytes += QStringView(text).mid(from, i - from).toUtf8();
        bytes += char(byte);
        from = ++i + 1;
    }
    bytes += QStringView(text).mid(from).toUtf8();
    return bytes;
}

QString FolderItem::displayText(const QString &text)
{
    return hasEscapedBytes(text) ? bytesWritten(text, QLatin1String("\\x"), QChar()) : text;
}

bool FolderItem::hasEscapedBytes(const QString &text)
{
    for (qsizetype at = text.indexOf(QChar(kEscapeHigh)); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QChar(kEscapeHigh), at + 1)) {
        if (escapedByte(text.at(at).unicode(), text.at(at + 1).unicode()) >= 0)
            return true;
    }
    return false;
}

namespace {

// Calls visit with each entry of the folder at path ("." and ".." left out) until it answers
// true; false with errno set when the folder cannot be read.
bool visitEntries(const QString &path, const std::function<bool(const dirent &)> &visit)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(encoded(path).constData()), &::closedir);
    if (!dir)
        return false;
    errno = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && visit(*entry))
            return true;
    }
    return errno == 0;
}

} // namespace

QDateTime FolderItem::dateOf(const struct timespec &time)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000);
}

bool FolderItem::readEntryNames(const QString &path, QStringList &names)
{
    return visitEntries(path, [&names](const dirent &entry) {
        names.append(decodeName(QByteArray(entry.d_name)));
        return false;
    });
}

bool FolderItem::containsFolder() const
{
    if (isNull())
        return false;
    bool found = false;
    (void)visitEntries(m_path, [this, &found](const dirent &entry) {
        // The entry's type from the folder itself where it gives one; links are followed.
        if (entry.d_type == DT_DIR)
            found = true;
        else if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN)
            found = child(decodeName(QByteArray(entry.d_name))).isFolder();
        return found;
    });
    return found;
}

QUrl FolderItem::url() const
{
    if (isNull())
        return {};
    if (!hasEscapedBytes(m_path))
        return QUrl::fromLocalFile(m_path);
    // The path's text with each stray byte percent-encoded (and "%" itself, so that only those
    // are read as encodings); QUrl keeps an encoding that is no UTF-8 as it is.
    const QString encoded = bytesWritten(m_path, QLatin1String("%"), u'%');
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(encoded, QUrl::TolerantMode);
    return url;
}

FolderItem FolderItem::fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // The path still percent-encoded: bytes that are not UTF-8 stay as they were sent.
    return fromEncodedPath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

FolderItem FolderItem::fromEncodedPath(const QByteArray &path)
{
    return path.isEmpty() ? FolderItem() : FolderItem(decodeName(path));
}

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
    struct stat st{};
    return !isNull() && itemStat(m_path, st) && S_ISDIR(st.st_mode);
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
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(encodedPath().constData(), target.data(), size_t(target.size()));
    if (length <= 0)
        return {};
    target.truncate(length);
    if (target.startsWith('/'))
        return fromEncodedPath(target);
    // A relative target is read from the link's own folder.
    return FolderItem(parent().nativePath() + u'/' + decodeName(target));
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
    QStringList names;
    if (!readEntryNames(m_path, names))
        raise(QStringLiteral("Could not list"), m_path, systemError(errno));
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
        struct stat st{};
        if (error == EEXIST && itemStat(path, st) && S_ISDIR(st.st_mode))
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
    struct stat st{};
    if (isNull() || !itemStat(m_path, st))
        return 0;
    return S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
}

QDateTime FolderItem::modificationDate() const
{
    struct stat st{};
    if (isNull() || !itemStat(m_path, st))
        return {};
    return dateOf(st.st_mtim);
}

QDateTime FolderItem::creationDate() const
{
    struct statx st{};
    if (isNull() || ::statx(AT_FDCWD, encodedPath().constData(), 0, STATX_BTIME, &st) != 0
        || !(st.stx_mask & STATX_BTIME))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(st.stx_btime.tv_sec) * 1000 + st.stx_btime.tv_nsec / 1000000);
}

bool FolderItem::isWritable() const
{
    struct stat st{};
    return !isNull() && itemStat(m_path, st) && (st.st_mode & S_IWUSR) != 0;
}

} // namespace toolkit
