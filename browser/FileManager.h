// FileManager: every file-system operation of Quillbox on clip files and clip folders, with its
// confirmations and error messages, and the folder scans that turn folders into list rows.
//
// All operations are static; the module keeps no state for them. Its only module state is the
// folder-change handler of the scans (the folders they watch are FSEvents watchers). The names, the
// single-item operations (CreateFolder, renameFolder, moveFolderItemTo) and the error messages
// are those of FileManagerBase (clips/), which the clip files use below this layer.
//
// Result codes of copyFolderItem, moveFolderItem, CreateFolder and moveToTrash:
//    0  done (CreateFolder also: something is at the path and that was not asked to be an error)
//   -1  refused without a question (same place, name taken without asking, nothing to move)
//   -2  the user answered the confirmation with anything but its action button; nothing changed
//   any other value: the file error code of the step that failed (see toolkit::FileSystemSteps:
//   101 not found, 102 access denied, 103 not enough memory, 104 in use, 105 invalid name or name
//   taken, else the operating system's error number), which showErrorMessage turns into a logged
//   box.
// Answer codes of AskDeleteFolder and AskReplace: 1 action button, 2 alternate, 3 cancel, 0 none.
//
// Promises beyond the plain steps:
// - Nothing already at a destination is ever replaced silently: a copy, move or rename onto a
//   taken name is refused (or, for copy and move with asking on, the old item goes to the Trash
//   only after the user chose Replace). The steps themselves never overwrite (FileSystemSteps).
// - A folder is never copied or moved into itself or into a folder inside it, an item never onto
//   itself in its own folder, and never over a folder that holds it: all give -1.
// - Folder items are compared by exact canonical paths (Linux file systems are case-sensitive).
// - A typed name is used exactly as typed, except that a name that cannot name an item in a
//   folder ("", ".", "..", or holding "/") is refused as an invalid name (105).
// - The Trash is the freedesktop Trash ($XDG_DATA_HOME/Trash, with files/ and info/): an item
//   keeps its name there when that is free, else gets its base name, a blank, the stamp
//   yyyyMMdd-HHmmss of the moment and its extension, and a blank and a counter after the stamp
//   when two items of one name go to the Trash within one second. Nothing in the Trash is ever
//   replaced; each item gets its .trashinfo so the desktop's Trash can restore it.
//
// FolderItem is a value: renameFolder answers the item under its new name; copies of the old
// value still name the old path.
//
// Null items: duplicateFile, getFileExtension, getIcon, moveToTrash, renameFolder, revealFile and
// getFile accept the null item as documented; every other operation raises
// toolkit::NilObjectException for a null item or folder.
//
// Everything runs on the main thread; the questions and message boxes are modal.
#pragma once

#include "clips/FileManagerBase.h"
#include "toolkit/FolderItem.h"
#include "ui/UIListBoxSource.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

class FileManager : public FileManagerBase {
public:
    FileManager() = delete;

    // -- questions
    // "Are you sure you want to delete the folder "<name>"?" with Delete and Cancel.
    static qint64 AskDeleteFolder(const toolkit::FolderItem &item);
    // "An item named "<name>" already exists ..." with Replace and Stop.
    static qint64 AskReplace(const toolkit::FolderItem &item);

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
    // Makes a symbolic link to source's absolute path: destination itself, or inside destination
    // under source's name when destinationIsFolder. False when that place is taken or the link
    // cannot be made.
    static bool makeAlias(const toolkit::FolderItem &source, const toolkit::FolderItem &destination,
                          bool destinationIsFolder);
    // Shows the item selected in the file manager, then brings the file manager to the front.
    static void revealFile(const toolkit::FolderItem &item);

    // -- names
    // The name with every ".lnk" removed (any case) when it holds one.
    [[nodiscard]] static QString cleanupDisplayName(const QString &name);
    // True when the folder holds a folder (links followed).
    [[nodiscard]] static bool containsFolders(const toolkit::FolderItem &folder);
    // True for folders the scans leave out (".svn", any case).
    [[nodiscard]] static bool excludeFolder(const QString &name);
    // The item's icon, 16 points square at the screen's scale, with an alias badge for a link;
    // a null image when none can be made. Never raises.
    [[nodiscard]] static QImage getIcon(const toolkit::FolderItem &item);

    // -- folder scans into list rows (row type 1; see the .cpp for the extendedInfo keys)
    // The files of folder (aliases to files included), in name order.
    [[nodiscard]] static QList<UIListBoxSourcePtr> scanFiles(const toolkit::FolderItem &folder);
    // One file row for item, links not followed; null when it is missing, a folder, hidden or
    // excluded.
    [[nodiscard]] static UIListBoxSourcePtr getFile(const toolkit::FolderItem &item);
    // The subfolders of folder (aliases to folders included), in name order; the target of each
    // aliased subfolder is watched from then on.
    [[nodiscard]] static QList<UIListBoxSourcePtr> scanFolder(const toolkit::FolderItem &folder);

    // -- folder watching
    // (listener number, two event integers, changed folder path, event flags, event id); the
    // receivers use only the path.
    using CallBackDelegate = std::function<void(qint64, qint64, qint64, const QString &, qint64, quint64)>;
    // The receiver of the change events of the watches that scanFolder starts; set by the source
    // browser before each scan. Empty: events are dropped.
    static CallBackDelegate folderChangedHandler;
    // Passes an event on to folderChangedHandler unchanged.
    static void handleFolderChanged(qint64 listener, qint64 eventA, qint64 eventB, const QString &path,
                                    qint64 flags, quint64 eventId);

    // -- texts of the rows and the Trash
    // "#,###.#" kilobytes (1000 bytes) with the locale's separators and " K": 0 -> ".0 K",
    // 1234567 -> "1,234.6 K".
    [[nodiscard]] static QString sizeText(qint64 bytes, const QLocale &locale = QLocale::system());
    // The short date, ", ", the short time.
    [[nodiscard]] static QString dateText(const QDateTime &when, const QLocale &locale = QLocale::system());
    // yyyyMMdd-HHmmss of the local time.
    [[nodiscard]] static QString trashStamp(const QDateTime &when);

    // The clock of the Trash stamps; tests fix it. An empty function restores the real clock.
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);
};
