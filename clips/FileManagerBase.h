// FileManagerBase: the file operations of FileManager that the layers below the browser need,
// kept here so that the clip model (and every layer above it, the FileMaker model among them)
// reaches them: free names, names and extensions, creating and renaming one item, moving one
// item to a new place, copying and moving items into a folder with the replace question, the
// Trash, and the error messages of these operations. FileManager (browser/) derives from it, so
// both layers run this one code and callers keep writing FileManager::copyFolderItem and so on.
//
// Result codes of CreateFolder, moveFolderItemTo, copyFolderItem, moveFolderItem and moveToTrash:
// 0 done; -1 refused without a question (same place, name taken without asking, nothing to move;
// for CreateFolder: something is already there and existingIsError was asked); -2 the user
// answered the confirmation with anything but its action button, nothing changed; any other
// value a file error code of toolkit::FileSystemSteps (101 not found, 102 access denied, 103 not
// enough memory, 104 in use, 105 invalid name or name taken, else the operating system's error
// number), which showErrorMessage turns into a logged message box.
// Answer codes of AskDeleteFolder and AskReplace: 1 action button, 2 alternate, 3 cancel, 0 none.
//
// Promises
// - Nothing already at a destination is ever replaced silently: a copy, move or rename onto a
//   taken name is refused (or, for copy and move with asking on, the old item goes to the Trash
//   only after the user chose Replace). The steps themselves never overwrite (FileSystemSteps).
// - A folder is never copied or moved into itself or into a folder inside it, an item never onto
//   itself in its own folder, and never over a folder that holds it: all give -1.
// - The Trash is the freedesktop Trash ($XDG_DATA_HOME/Trash, with files/ and info/): an item
//   keeps its name there when that is free, else gets its base name, a blank, the stamp
//   yyyyMMdd-HHmmss of the moment and its extension, and a blank and a counter after the stamp
//   when two items of one name go to the Trash within one second. Nothing in the Trash is ever
//   replaced; each item gets its .trashinfo so the desktop's Trash can restore it.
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

#include <QDateTime>
#include <QString>
#include <functional>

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

    // -- questions
    // "Are you sure you want to delete the folder "<name>"?" with Delete and Cancel.
    static qint64 AskDeleteFolder(const toolkit::FolderItem &item);
    // "An item named "<name>" already exists ..." with Replace and Stop; its last words name
    // what is done with the other item: "the one you're moving", or with copying "... copying".
    static qint64 AskReplace(const toolkit::FolderItem &item, bool copying = false);

    // -- operations
    // Copies item (a folder with all its contents) into targetFolder under its own name. With
    // askReplace a taken name is offered for replacement (the old item goes to the Trash first);
    // without it a taken name gives -1. A successful copy is never left locked.
    static qint64 copyFolderItem(const toolkit::FolderItem &item, const toolkit::FolderItem &targetFolder,
                                 bool showErrors, bool askReplace);
    // As copyFolderItem, with a move; the moved item keeps its locked flag.
    static qint64 moveFolderItem(const toolkit::FolderItem &item, const toolkit::FolderItem &targetFolder,
                                 bool showErrors, bool askReplace);
    // Copies item beside itself as "<base> Copy[ n][.ext]"; the null item when it fails.
    static toolkit::FolderItem duplicateFile(const toolkit::FolderItem &item, bool showErrors);
    // Moves item to the Trash (see above), asking first when askFirst.
    static qint64 moveToTrash(const toolkit::FolderItem &item, bool showErrors, bool askFirst);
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

    // -- the Trash's stamps
    // yyyyMMdd-HHmmss of the local time.
    [[nodiscard]] static QString trashStamp(const QDateTime &when);
    // The clock of the Trash stamps; tests fix it. An empty function restores the real clock.
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);

    // -- helpers of the operations of both layers
    // Raises toolkit::NilObjectException ("FileManager: the <what> is the null item.") for the
    // null item.
    static void requireItem(const toolkit::FolderItem &item, const char *what);
    // The text with its first "^1" replaced by value.
    [[nodiscard]] static QString fillFirst(const QString &text, const QString &value);
};
