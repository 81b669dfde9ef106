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
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace toolkit {

class FolderItem {
public:
    FolderItem() = default;              // the null item: no path
    explicit FolderItem(const QString &path); // made absolute against the working folder, cleaned

    [[nodiscard]] bool isNull() const { return m_path.isEmpty(); }
    // The last component of the path ("" for the root folder).
    [[nodiscard]] QString name() const;
    // The absolute path, without a trailing separator.
    [[nodiscard]] QString nativePath() const { return m_path; }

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
