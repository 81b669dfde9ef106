// FileSystemSteps: the single file-system steps under the file operations (FileManagerBase and
// FileManager), each answering a file error code instead of raising: 0 done, 101 not found, 102
// access denied, 103 not enough memory, 104 in use, 105 invalid name (a name that is taken counts
// as invalid), any other value the operating system's own error number.
//
// Promise: no step ever replaces or deletes an item that is already at its destination. Copies
// create every file and folder exclusively (O_EXCL, mkdir), renames and moves use
// renameat2(RENAME_NOREPLACE), so an item that appears at the destination between a check and
// the step is never overwritten. A failed copy removes what it made itself, and only that.
//
// Links are never followed inside these steps: a symbolic link is copied or moved as a link.
#pragma once

#include "toolkit/MadeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace toolkit {

class FileSystemSteps {
public:
    FileSystemSteps() = delete;

    // The file error code of an errno value.
    [[nodiscard]] static qint64 errorCode(int error);

    // Copies the item at source (a file, a link, or a folder with everything inside it) to
    // destination, which must not exist. Permissions and modification times are kept.
    [[nodiscard]] static qint64 copy(const QString &source, const QString &destination);
    // Moves the item to destination, which must not exist: a rename on one volume, a copy and
    // removal of the original across volumes.
    [[nodiscard]] static qint64 move(const QString &source, const QString &destination);
    // Renames on one volume without replacing anything.
    [[nodiscard]] static qint64 rename(const QString &source, const QString &destination);
    // Creates one folder (its parent must exist).
    [[nodiscard]] static qint64 makeFolder(const QString &path);
    // Creates a symbolic link at linkPath whose content is target.
    [[nodiscard]] static qint64 makeLink(const QString &target, const QString &linkPath);
    // Gives the owner write permission on the item itself (a link is left as it is).
    [[nodiscard]] static qint64 unlock(const QString &path);
    // Creates a file exclusively with the given bytes (mode 0600).
    [[nodiscard]] static qint64 createFileExclusively(const QString &path, const QByteArray &contents);
    // Writes contents to a temporary file beside path that then replaces path in one rename, so
    // the file is whole or as it was (a FileReplacement, below); the exception to the promise
    // above, for saving a file over itself.
    [[nodiscard]] static qint64 replaceContents(const QString &path, const QByteArray &contents);
    // Makes a folder of private data its owner's alone: created (with its parents) when missing,
    // then the folder, every folder inside it and every file inside it without group and other
    // permissions (a new folder is 0700). The owner's own permissions are kept: a folder or file
    // made read only stays read only. Links are left as they are.
    [[nodiscard]] static qint64 makePrivate(const QString &folder);
    // Removes a file, link, or folder with everything inside it; links are removed, not followed.
    [[nodiscard]] static qint64 removeTree(const QString &path);

    // The file-system node number (inode) of the item itself, links not followed; 0 when absent.
    [[nodiscard]] static quint64 nodeNumber(const QString &path);
    // The canonical path of the item itself: its folder's canonical path and its own name, so a
    // link stays the link. Empty when the folder does not exist.
    [[nodiscard]] static QString canonicalEntryPath(const QString &path);
    // The canonical path of what the item leads to, links followed; empty when that is missing.
    [[nodiscard]] static QString canonicalTargetPath(const QString &path);
    // True when path is ancestor or lies below it (both canonical, compared exactly).
    [[nodiscard]] static bool isSameOrInside(const QString &path, const QString &ancestor);
    // True for a name that names one item inside a folder: not empty, not "." or "..", no "/"
    // and no NUL character.
    [[nodiscard]] static bool isValidName(const QString &name);
};

// FileReplacement: new contents for a file, written to a temporary file beside it that takes the
// file's place in one rename at commit(), so the file is whole or as it was however the program
// ends. A replaced file keeps its permissions, a new one gets those the umask gives; a link is
// written through to its target. The temporary file is a MadeFile, made without a name where the
// file system can (a run killed mid-write leaves nothing), else as ".<name>.quillbox-XXXXXX"
// (the name it gets at commit() either way): a run killed mid-write leaves that in the program's
// record, and a later save or start removes it. begin() first sweeps a part of what the record
// lists of runs that ended so (MadeFile::sweepPart).
// Destroyed before a commit() that succeeded, it removes its temporary file: the file stays as it
// was. Move-only.
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(FileReplacement &&) noexcept = default;
    FileReplacement &operator=(FileReplacement &&) noexcept = default;

    // Starts replacing the file at path. Invalid, with the errno value in *error, when no
    // temporary file could be made beside it.
    [[nodiscard]] static FileReplacement begin(const QString &path, int *error);

    [[nodiscard]] bool isValid() const { return m_temporary.isValid(); }
    // Writes the bytes after those written before; the errno value, 0 on success.
    int write(QByteArrayView bytes);
    // Puts what was written in the file's place; the errno value, 0 on success. Either way the
    // replacement is over: after a failure the temporary file is gone and the file as it was.
    int commit();

private:
    MadeFile m_temporary;
    QByteArray m_destination; // the file replaced (a link's target), bytes of the file system
    unsigned m_mode = 0;      // the permissions the file gets
};

} // namespace toolkit
