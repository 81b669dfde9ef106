// QBFileHandler: the one road between clip files on disk and clips: it tells what kind a file is,
// opens current clip files as file clips, converts clip files of earlier major versions after
// asking, hands every other file to the desktop to open, saves clips as files where the user
// chooses, and puts the clip of a clip file on the pasteboard.
//
// Kinds of file, by extension alone (the text after the last ".", any letter case):
//   current clip files   xmfd xmlo xmsc xmss xmtb xmfn xml2 xmth xmvl xmme xmms  (QB4FileExtensions)
//   earlier versions     xmcf xml                                          (DeprecatedFileExtensions)
//   supported text       txt                                               (SupportedFileExtensions)
// A folder, a missing file and a name without extension are none of them.
//
// Converting an earlier file (convertFile): after the question (skipped when the preference
// "alwaysConvert" is true), the old file is moved into "<clips folder>/Converted clips/<yyyyMMdd>"
// under its own name (or the next free one: "Old 2.xml"), and the clip is saved as a current clip
// file under its type's extension where the old file was ("Fields.xml" -> "Fields.xmfd", or
// "Fields 2.xmfd" when taken). A single custom function of the old form becomes FileMaker's
// current custom-function form and so an xmfn file, which opens as a current clip file. A clips
// folder removed meanwhile is made again; when it cannot be, the user is told why and nothing is
// moved or saved.
//
// Neighbours are reached through small hooks, so that this layer links no later one:
// - the handlers of openClip and convertFile (the main window's OpenClip and convertClip);
// - the main window, whose sheets the save dialogs are (setMainWindowProvider; none: the dialogs
//   are application-modal);
// - the pasteboard's get/set controller, made on the first setClip through
//   GetSetControllerInterface and kept until quit;
// - the dialogs and questions through toolkit::DialogService and toolkit::MessageBoxService,
//   and the desktop's "open" through platform::Workspace.
//
// Everything is static and runs on the main thread; the dialogs and questions are modal.
#pragma once

#include "clips/GetSetControllerInterface.h"
#include "clips/QBFileClip.h"
#include "toolkit/Dictionary.h"
#include "toolkit/FolderItem.h"

#include <QDate>
#include <functional>
#include <memory>

class QObject;
class QWidget;

class QBFileHandler {
public:
    QBFileHandler() = delete;

    // Receives a clip and owns it from then on.
    using openClipDelegate = std::function<void(const std::shared_ptr<QBClip> &)>;

    // -- the extension sets: a new dictionary on every read (extension -> true), in table order
    [[nodiscard]] static toolkit::Dictionary QB4FileExtensions();
    [[nodiscard]] static toolkit::Dictionary DeprecatedFileExtensions();
    [[nodiscard]] static toolkit::Dictionary SupportedFileExtensions();

    // -- kinds of file: an existing file that is not a folder, whose extension is in the set
    [[nodiscard]] static bool isQuillboxFileType(const toolkit::FolderItem &file);
    [[nodiscard]] static bool isDeprecatedFileType(const toolkit::FolderItem &file);
    [[nodiscard]] static bool isSupportedFileType(const toolkit::FolderItem &file);

    // The FileMaker version of the XML in a current clip file (QBClip::FmVersion); 0 for the null
    // item or any other file; -1 when the clip file cannot be read (after the reader's message).
    [[nodiscard]] static qint64 getFileMakerVersion(const toolkit::FolderItem &file);

    // Said when no application of the desktop takes a file that is no clip file. The
    // explanation names both causes: without the first, a user who handed Quillbox FileMaker's
    // own XML heard only that nothing on the computer opens XML.
    static inline const QString kNotOpenedMessage = QStringLiteral("The file could not be opened.");
    static inline const QString kNotOpenedExplanation =
        QStringLiteral("Quillbox opens clip files, and \u201C%1\u201D is not one. No other application on this "
                       "computer opens it.");

    // Opens any file: a current clip file goes to openHandler as a file clip (nothing happens
    // without one); an earlier-version file that reads is converted (convertFile with
    // convertHandler); any other existing file, and an earlier file that does not read, goes to
    // the desktop's default application. A clip file that cannot be read shows the reader's
    // message and ends quietly; every failure other than a missing object reaches the caller.
    // A current clip file is read as QBClipOpening reads (a big one between events, its message
    // or the open handler after it; the handler is called only while context lives, when one is
    // given); a read that fails otherwise reaches the threads' unhandled-exception handler.
    static void openClip(const toolkit::FolderItem &file, const openClipDelegate &openHandler,
                         const openClipDelegate &convertHandler, QObject *context = nullptr);

    // Converts a file clip read from an earlier-version file (see above); the saved clip goes to
    // the handler. Cancelling the question changes nothing.
    static void convertFile(const std::shared_ptr<QBFileClip> &clip, const openClipDelegate &handler);

    // Asks where to save the clip (a save dialog starting in folder, else in the folder of the
    // preference "lastPath", else in the clips folder; suggesting "New Clip.<ext>" or the next
    // free name) and saves it there under its type's extension. False when there is no clip, no
    // starting folder, the dialog was cancelled or the save failed. "lastPath" becomes the chosen
    // file's folder.
    static bool saveAsClip(const std::shared_ptr<QBFileClip> &clip, const toolkit::FolderItem &folder);
    // Asks for a folder to receive several clips (starting as saveAsClip); the chosen folder, or
    // the null item. "lastPath" becomes the folder above the chosen one.
    static toolkit::FolderItem saveAsMultiple(const toolkit::FolderItem &folder);
    // Puts the clip of a current clip file on the pasteboard, then, with autoPaste, pastes it into
    // FileMaker; the outcome goes to handler. Nothing happens for any other file. A clip file that
    // cannot be read shows the reader's message and then "Unknown clip format".
    static void setClip(const toolkit::FolderItem &file, const GetSetControllerInterface::handleSetDelegate &handler,
                        bool autoPaste);

    // -- hooks
    // The controller of setClip; null before the first setClip.
    [[nodiscard]] static std::shared_ptr<GetSetControllerInterface> theGetSetController();
    // Drops the controller, so the next setClip makes a new one (tests; the program never does).
    static void discardGetSetController();
    // The main window (made when it does not exist yet), whose sheets the dialogs are. Returns
    // the previous provider; an empty one makes the dialogs application-modal.
    using MainWindowProvider = std::function<QWidget *()>;
    static MainWindowProvider setMainWindowProvider(MainWindowProvider provider);
    // Today's date for the day folders of the archive; tests fix it. Empty restores the clock.
    using Clock = std::function<QDate()>;
    static void setClock(Clock clock);

    // The day folder's name of a date: four-digit year, two-digit month and day ("20240305").
    [[nodiscard]] static QString dayFolderName(const QDate &date);
};
