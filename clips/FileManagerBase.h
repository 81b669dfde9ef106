// FileManagerBase: the file operations of FileManager that the clip files need, kept below the
// browser so that the clip model (and every layer above it) reaches them: free names, names and
// extensions, creating and renaming one item, moving one item to a new place, and the error
// messages of these operations. FileManager (browser/) derives from it, so both layers run this
// one code and callers keep writing FileManager::getNextNewFolderItem and so on.
//
// Result codes of CreateFolder and moveFolderItemTo: 0 done; -1 refused without a question (for
// CreateFolder: something is already there and existingIsError was asked); any other value a
// file error code of toolkit::FileSystemSteps (101 not found, 102 access denied, 103 not enough
// memory, 104 in use, 105 invalid name or name taken, else the operating system's error number),
// which showErrorMessage turns into a logged message box.
//
// Promises
// - Nothing already at a destination is ever replaced: a rename or move onto a taken name fails.
// - A typed name is used exactly as typed, except that a name that cannot name an item in a
//   folder ("", ".", "..", or holding "/") is refused as an invalid name (105).
// - Names: the extension is the text after the last "." of a name, without the dot, its case
//   kept; the name without extension is the text before that dot.
// - Null items: getFileExtension, renameFolder and moveFolderItemTo accept the null item as
//   documented; CreateFolder and getNextNewFolderItem raise toolkit::NilObjectException for it.
//
// Everything runs on the main thread; the message boxes are modal.
#pragma once

#include "toolkit/FolderItem.h"

#include <QString>

class FileManagerBase {
public:
    FileManagerBase() = delete;

    // -- result and error codes
    static constexpr qint64 kDone = 0;
    static constexpr qint64 kRefused = -1;
    static constexpr qint64 kDeclined = -2;
    static constexpr qint64 kErrFileNotFound = 101;
    static constexpr qint64 kErrAccessDenied = 102;
    static constexpr qint64 kErrOutOfMemory = 103;
    static constexpr qint64 kErrInUse = 104;
    static constexpr qint64 kErrInvalidName = 105;

    // The highest counter of a free-name search; a name with 9999 is never tried.
    static constexpr int kLastCounter = 9998;

    // -- operations
    // Creates the folder (its parent must exist). Something already there gives -1 when
    // existingIsError, else 0, and nothing is logged. With showErrors a failure is logged
    // ("Creation of  folder failed: " and the folder's URL) and shown.
    static qint64 CreateFolder(const toolkit::FolderItem &folder, bool showErrors, bool existingIsError);
    // Renames item; answers it under its new name, or the null item (nothing changed). With
    // showErrors a taken name shows FileManagerLocalization::kErrFileNameExists, any other
    // failure showErrorMessage.
    static toolkit::FolderItem renameFolder(const toolkit::FolderItem &item, const QString &newName, bool showErrors);
    // Moves item (a file, link or folder) to destination, which must not exist, under
    // destination's name. -1 for a null item or destination; 101 when item is missing.
    static qint64 moveFolderItemTo(const toolkit::FolderItem &item, const toolkit::FolderItem &destination,
                                   bool showErrors);

    // -- names
    // The first free child of folder: name, then "name 2" ... "name 9998"; null when the folder
    // does not exist or every name is taken.
    static toolkit::FolderItem getNextNewFolderItem(const toolkit::FolderItem &folder, const QString &name);
    // The same over the stem "name[ suffix]", each candidate followed by ".extension" when the
    // extension is not empty.
    static toolkit::FolderItem getNextNewFolderItem(const toolkit::FolderItem &folder, const QString &name,
                                                    const QString &extension, const QString &suffix);
    // The text after the last "." of the item's name; empty for the null item and for folders.
    [[nodiscard]] static QString getFileExtension(const toolkit::FolderItem &item);
    [[nodiscard]] static QString getFileExtension(const QString &name);
    // The text before the last "."; the whole name when it has none.
    [[nodiscard]] static QString getFileNameWithoutExtension(const QString &name);

    // -- error messages
    // The message of a file error code (empty for 0).
    [[nodiscard]] static QString errorMessage(qint64 code);
    // Logs the message of code (Debugger::SUPERLOG) and shows it in a message box; nothing for 0.
    static void showErrorMessage(qint64 code);

    // -- helpers of the operations of both layers
    // Raises toolkit::NilObjectException ("FileManager: the <what> is the null item.") for the
    // null item.
    static void requireItem(const toolkit::FolderItem &item, const char *what);
    // The text with its first "^1" replaced by value.
    [[nodiscard]] static QString fillFirst(const QString &text, const QString &value);
};
