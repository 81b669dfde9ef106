// FolderItem: a file-system item (file, folder or symbolic link) named by its path.
//
// Promise: a FolderItem is a small value (copies are independent) that holds an absolute, clean
// path and nothing else; every query reads the file system at the time of the call, so an item
// may name something that does not exist (yet). Operations that change the file system raise
// toolkit::IOException with a message that names the path; queries never raise and answer
// "absent" values (false, 0, an invalid date) for an item that is not there.
//
// Aliases are symbolic links. isFolder() follows a link (a link to a folder is a folder for
// listing); isAlias() tells the link itself; remove() and removeRecursively() never follow a
// link: they remove the link, never what it points to.
//
// children() is sorted by name with QCollator (numbers by value, case-insensitive), so the order
// is the same on every file system, whatever order the directory lists its entries in.
//
// Names are bytes on Linux, and not every byte string is UTF-8. A path is held as text in a
// lossless coding (decodeName): valid UTF-8 reads as itself, and every byte that is not part of a
// valid UTF-8 sequence becomes one reserved code point of the private use plane 16
// (kEscapedByteBase + the byte). encodeName turns such text back into the exact bytes, so every
// entry of a folder can be listed, opened, renamed and deleted, and two names that differ in one
// such byte stay two items. Everything here reaches the file system through encodedPath(), never
// through Qt's own name coding (which turns those bytes into U+FFFD for good). Text for people
// comes from displayName(): each escaped byte shows as "\xE9", the rest as it is.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <ctime>

namespace toolkit {

class FolderItem {
public:
    FolderItem() = default;              // the null item: no path
    explicit FolderItem(const QString &path); // made absolute against the working folder, cleaned

    [[nodiscard]] bool isNull() const { return m_path.isEmpty(); }
    // The last component of the path ("" for the root folder).
    [[nodiscard]] QString name() const;
    // The absolute path, without a trailing separator, in the lossless coding: for the file
    // system use encodedPath(), for people displayPath().
    [[nodiscard]] QString nativePath() const { return m_path; }
    // The path's bytes as the file system knows them.
    [[nodiscard]] QByteArray encodedPath() const { return encodeName(m_path); }
    // The name and the path for people: each byte that is not UTF-8 as "\xHH".
    [[nodiscard]] QString displayName() const { return displayText(name()); }
    [[nodiscard]] QString displayPath() const { return displayText(m_path); }
    // The file: URL of the item, its bytes percent-encoded as they are; an empty URL for the null
    // item. fromUrl takes such a URL (and any local file URL) back; the null item for a URL that
    // is not a local file.
    [[nodiscard]] QUrl url() const;
    [[nodiscard]] static FolderItem fromUrl(const QUrl &url);
    // The item at the path the file system gave as bytes.
    [[nodiscard]] static FolderItem fromEncodedPath(const QByteArray &path);

    // -- the name coding (see above)
    static constexpr char32_t kEscapedByteBase = 0x10FE00; // + a byte from 0x80 to 0xFF
    [[nodiscard]] static QString decodeName(const QByteArray &bytes);
    [[nodiscard]] static QByteArray encodeName(const QString &text);
    // text with each escaped byte written "\xHH" (upper-case hex).
    [[nodiscard]] static QString displayText(const QString &text);
    // True when text holds an escaped byte (names that Qt's own file classes cannot reach).
    [[nodiscard]] static bool hasEscapedBytes(const QString &text);
    // A time the file system gives (stat's st_mtim and the like), to the millisecond.
    [[nodiscard]] static QDateTime dateOf(const struct timespec &time);
    // The names inside the folder at path, hidden ones included, "." and ".." left out, in the
    // order the folder gives them; false with errno set when it cannot be read.
    [[nodiscard]] static bool readEntryNames(const QString &path, QStringList &names);

    // True when something is there, a dangling link included.
    [[nodiscard]] bool exists() const;
    // A folder, or a link to one.
    [[nodiscard]] bool isFolder() const;
    // A symbolic link (dangling or not).
    [[nodiscard]] bool isAlias() const;
    // The item a link points to (absolute; it may not exist); the item itself when not a link.
    [[nodiscard]] FolderItem resolved() const;

    // The enclosing folder; the null item for the root folder and for the null item.
    [[nodiscard]] FolderItem parent() const;
    // The item called name inside this folder. name must be one path component: it may not be
    // empty, ".", ".." or contain '/' (raises OutOfBoundsException), so a child never escapes
    // its folder.
    [[nodiscard]] FolderItem child(const QString &name) const;
    // Every item inside this folder, hidden ones included, sorted by name. Raises IOException
    // when this is not a folder or cannot be read.
    [[nodiscard]] QList<FolderItem> children() const;

    // True when this folder holds a folder or a link to one, hidden ones included; false when it
    // holds none or cannot be read. Stops at the first one found.
    [[nodiscard]] bool containsFolder() const;

    // Creates this folder and any missing parents; nothing happens when it exists as a folder.
    void createAsFolder() const;
    // Removes a file, a link or an empty folder.
    void remove() const;
    // Removes a file or link, or a folder with everything inside it (links inside are removed,
    // not followed). Nothing happens when the item does not exist.
    void removeRecursively() const;

    // The size in bytes of a file; 0 for a folder or a missing item.
    [[nodiscard]] qint64 length() const;
    [[nodiscard]] QDateTime modificationDate() const;
    // The birth time where the file system records one; an invalid date otherwise.
    [[nodiscard]] QDateTime creationDate() const;
    // Whether the owner may write the item (the owner's write permission bit).
    [[nodiscard]] bool isWritable() const;
    // A locked item is one its owner may not write.
    [[nodiscard]] bool isLocked() const { return exists() && !isWritable(); }

    // Same path, compared exactly (Linux file systems are case-sensitive).
    bool operator==(const FolderItem &other) const { return m_path == other.m_path; }
    bool operator!=(const FolderItem &other) const { return !(*this == other); }

private:
    QString m_path; // absolute and clean; empty for the null item
};

} // namespace toolkit
