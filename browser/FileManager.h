// FileManager: every file-system operation of Quillbox on clip files and clip folders, with its
// confirmations and error messages, and the folder scans that turn folders into list rows.
//
// All operations are static; the module keeps no state for them. Its only module state is the
// folder-change handler of the scans (the folders they watch are FSEvents watchers). The names,
// the questions, the operations on items (CreateFolder, renameFolder, moveFolderItemTo,
// copyFolderItem, moveFolderItem, duplicateFile, moveToTrash), their result codes and the error
// messages are those of FileManagerBase (clips/), which the layers below the browser use.
//
// Promises beyond those of FileManagerBase:
// - Folder items are compared by exact canonical paths (Linux file systems are case-sensitive).
// - A typed name is used exactly as typed, except that a name that cannot name an item in a
//   folder ("", ".", "..", or holding "/") is refused as an invalid name (105).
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

    // -- operations (the questions, copies, moves, duplicates and the Trash are FileManagerBase's)
    // Makes a symbolic link to source's absolute path: destination itself, or inside destination
    // under source's name when destinationIsFolder. False when that place is taken or the link
    // cannot be made.
    static bool makeAlias(const toolkit::FolderItem &source, const toolkit::FolderItem &destination,
                          bool destinationIsFolder);
    // Shows the item selected in the file manager, then brings the file manager to the front.
    // When no file manager shows it (none answers, now or later), a box says so and names the
    // item's path (kNotRevealedExplanation).
    static void revealFile(const toolkit::FolderItem &item);
    // "%1": the item's path.
    static inline const QString kNotRevealedExplanation =
        QStringLiteral("No file manager answered to show it. It is at %1");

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

    // -- rows and places
    // The folder item a row holds under key ("file", "folder", "trueItem", any letter case);
    // the null item when there is no row, no such key or no folder item under it.
    [[nodiscard]] static toolkit::FolderItem itemOf(const UIListBoxSourcePtr &row, const QString &key);
    // The same folder on disk: their exact canonical paths (links followed, letter case
    // counted) are equal; false when either is null or missing.
    [[nodiscard]] static bool sameFolder(const toolkit::FolderItem &a, const toolkit::FolderItem &b);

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
};
