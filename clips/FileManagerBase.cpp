#include "clips/FileManagerBase.h"

#include "app/Debugger.h"
#include "strings/FileManagerLocalization.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/SpecialFolder.h"
#include "ui/UIMsgBox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUrl>
#include <sys/stat.h>

using toolkit::FileSystemSteps;
using toolkit::FolderItem;

namespace {

// Something is at the path, a dangling link included (lstat of the item itself).
bool isTaken(const QString &path)
{
    struct stat st{};
    return !path.isEmpty() && ::lstat(FolderItem::encodeName(path).constData(), &st) == 0;
}

// The first free child of folder among stem, "stem 2" ... "stem 9998", each with ".extension"
// when extension is not empty.
FolderItem firstFreeChild(const FolderItem &folder, const QString &stem, const QString &extension)
{
    FileManagerBase::requireItem(folder, "folder");
    if (!folder.isFolder())
        return {};
    const QString tail = extension.isEmpty() ? QString() : u'.' + extension;
    for (int counter = 1; counter <= FileManagerBase::kLastCounter; ++counter) {
        const QString name = counter == 1 ? stem + tail : stem + u' ' + QString::number(counter) + tail;
        // A stem with "/" can name nothing in the folder; an empty or dot-only candidate is skipped.
        if (!FileSystemSteps::isValidName(name)) {
            if (name.contains(u'/') || name.contains(QChar(0)))
                return {};
            continue;
        }
        const FolderItem candidate = folder.child(name);
        if (!candidate.exists())
            return candidate;
    }
    return {};
}

FileManagerBase::Clock &clockSlot()
{
    static FileManagerBase::Clock clock;
    return clock;
}

QDateTime now()
{
    const FileManagerBase::Clock &clock = clockSlot();
    return clock ? clock() : QDateTime::currentDateTime();
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

qint64 answerCode(toolkit::MessageBoxAnswer answer)
{
    switch (answer) {
    case toolkit::MessageBoxAnswer::Action: return 1;
    case toolkit::MessageBoxAnswer::Alternate: return 2;
    case toolkit::MessageBoxAnswer::Cancel: return 3;
    }
    return 0;
}

// The path of name inside folder (no checks).
QString childPath(const QString &folder, const QString &name)
{
    return folder == QLatin1String("/") ? u'/' + name : folder + u'/' + name;
}

// lstat of the item itself.
bool entryStat(const QString &path, struct stat &st)
{
    return !path.isEmpty() && ::lstat(FolderItem::encodeName(path).constData(), &st) == 0;
}

// The base name and extension of an item, as duplicating and trashing name things.
struct NameParts {
    QString base;
    QString extension;
};

NameParts nameParts(const FolderItem &item)
{
    NameParts parts;
    parts.extension = FileManagerBase::getFileExtension(item);
    const QString name = item.name();
    parts.base = parts.extension.isEmpty() ? name : name.left(name.size() - parts.extension.size() - 1);
    return parts;
}

// Copy or move of item into targetFolder, with the refusals and the replace question.
qint64 transfer(const FolderItem &item, const FolderItem &targetFolder, bool showErrors, bool askReplace, bool copy)
{
    FileManagerBase::requireItem(item, "item");
    FileManagerBase::requireItem(targetFolder, "target folder");

    // Nothing to move: say so before a name clash could send the other item to the Trash.
    if (!item.exists()) {
        if (showErrors)
            FileManagerBase::showErrorMessage(FileManagerBase::kErrFileNotFound);
        return FileManagerBase::kErrFileNotFound;
    }

    const QString itemPath = FileSystemSteps::canonicalEntryPath(item.nativePath());
    const QString targetPath = FileSystemSteps::canonicalTargetPath(targetFolder.nativePath());
    if (!itemPath.isEmpty() && !targetPath.isEmpty()) {
        // A folder into itself or into a folder inside it would never end (copy) or cannot be
        // done (move); links are copied as links, so a link may go into its own target.
        const bool realFolder = item.isFolder() && !item.isAlias();
        if (realFolder && FileSystemSteps::isSameOrInside(targetPath, itemPath))
            return FileManagerBase::kRefused;
        // Already in that folder: its own name is the taken name, and "replacing" it would
        // send the item itself to the Trash.
        if (FolderItem(itemPath).parent().nativePath() == targetPath)
            return FileManagerBase::kRefused;
    }

    const FolderItem destination = targetFolder.child(item.name());
    if (destination.exists()) {
        if (!askReplace)
            return FileManagerBase::kRefused;
        // The item inside the folder it would replace: the Trash would take it along.
        const QString destinationPath = FileSystemSteps::canonicalEntryPath(destination.nativePath());
        if (FileSystemSteps::isSameOrInside(itemPath, destinationPath))
            return FileManagerBase::kRefused;
        if (FileManagerBase::AskReplace(destination, copy) != 1)
            return FileManagerBase::kDeclined;
        const qint64 trashed = FileManagerBase::moveToTrash(destination, showErrors, false);
        if (trashed != 0)
            return trashed;
    }

    qint64 code = copy ? FileSystemSteps::copy(item.nativePath(), destination.nativePath())
                       : FileSystemSteps::move(item.nativePath(), destination.nativePath());
    if (code == 0 && copy)
        (void)FileSystemSteps::unlock(destination.nativePath()); // a copy is never left locked
    if (showErrors && code != 0)
        FileManagerBase::showErrorMessage(code);
    return code;
}

// The Trash's content: "files" holds the items, "info" one .trashinfo per item.
struct TrashFolders {
    QString files;
    QString info;
    qint64 code = 0;
};

qint64 ensureFolder(const QString &path)
{
    try {
        FolderItem(path).createAsFolder();
    } catch (const toolkit::IOException &) {
        // The message names the path but not the errno: ask the file system once more.
        struct stat st{};
        if (!entryStat(path, st))
            return FileSystemSteps::errorCode(ENOENT);
        return S_ISDIR(st.st_mode) ? 0 : FileSystemSteps::errorCode(ENOTDIR);
    }
    return 0;
}

TrashFolders trashFolders()
{
    TrashFolders trash;
    const FolderItem root = toolkit::SpecialFolder::Trash();
    trash.files = root.child(QStringLiteral("files")).nativePath();
    trash.info = root.child(QStringLiteral("info")).nativePath();
    trash.code = ensureFolder(trash.files);
    if (trash.code == 0)
        trash.code = ensureFolder(trash.info);
    if (trash.code == 0) {
        // The Trash holds what users threw away: only they may look into it.
        ::chmod(FolderItem::encodeName(root.nativePath()).constData(), 0700);
    }
    return trash;
}

QByteArray trashInfo(const QString &originalPath, const QDateTime &when)
{
    QByteArray text("[Trash Info]\nPath=");
    text += FolderItem::encodeName(originalPath).toPercentEncoding("/");
    text += "\nDeletionDate=";
    text += when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    text += '\n';
    return text;
}

// The caution question about item: message with its first "^1" replaced by the quoted name.
qint64 askAbout(const FolderItem &item, const QString &message, const QString &explanation,
                const QString &actionButton, const QString &cancelButton)
{
    FileManagerBase::requireItem(item, "item");
    toolkit::MessageBoxRequest request;
    request.icon = toolkit::MessageBoxIcon::Caution;
    request.message = FileManagerBase::fillFirst(message, quoted(item.displayName()));
    request.explanation = explanation;
    request.actionButton = actionButton;
    request.cancelButton = cancelButton;
    return answerCode(toolkit::MessageBoxService::instance().show(request));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Operations

qint64 FileManagerBase::CreateFolder(const FolderItem &folder, bool showErrors, bool existingIsError)
{
    requireItem(folder, "folder");
    if (folder.exists())
        return existingIsError ? kRefused : kDone;
    const qint64 code = FileSystemSteps::makeFolder(folder.nativePath());
    if (showErrors && code != 0) {
        // Two blanks after "of": the log line has always read so, and log readers match it.
        Debugger::SUPERLOG(QStringLiteral("Creation of  folder failed: ")
                           + folder.url().toString(QUrl::FullyEncoded));
        showErrorMessage(code);
    }
    return code;
}

FolderItem FileManagerBase::renameFolder(const FolderItem &item, const QString &newName, bool showErrors)
{
    if (newName.isEmpty() || item.isNull())
        return {};
    // A typed name must name one item in the same folder: "a/b" would move the item elsewhere,
    // "." and ".." name folders that are already there.
    if (!FileSystemSteps::isValidName(newName)) {
        if (showErrors)
            showErrorMessage(kErrInvalidName);
        return {};
    }
    const FolderItem parent = item.parent();
    if (parent.isNull()) {
        if (showErrors)
            showErrorMessage(kErrAccessDenied);
        return {};
    }
    const FolderItem renamed = parent.child(newName);
    if (renamed == item && item.exists())
        return item;
    const qint64 code = FileSystemSteps::rename(item.nativePath(), renamed.nativePath());
    if (code == 0)
        return renamed;
    if (!showErrors)
        return {};
    if (code == kErrInvalidName && isTaken(renamed.nativePath()))
        UIMsgBox::ShowMessageBox(fillFirst(FileManagerLocalization::kErrFileNameExists.text(), newName));
    else
        showErrorMessage(code);
    return {};
}

qint64 FileManagerBase::moveFolderItemTo(const FolderItem &item, const FolderItem &destination, bool showErrors)
{
    if (item.isNull() || destination.isNull())
        return kRefused;
    qint64 code = kErrFileNotFound;
    if (isTaken(item.nativePath()))
        code = FileSystemSteps::move(item.nativePath(), destination.nativePath());
    if (showErrors && code != 0)
        showErrorMessage(code);
    return code;
}

// ---------------------------------------------------------------------------------------------
// Questions, copies, moves and the Trash

qint64 FileManagerBase::AskDeleteFolder(const FolderItem &item)
{
    return askAbout(item, FileManagerLocalization::kDeleteFolderMessage.text(),
                    FileManagerLocalization::kDeleteFolderExplanation.text(),
                    FileManagerLocalization::kButtonDelete.text(),
                    QCoreApplication::translate("QPlatformTheme", "Cancel"));
}

qint64 FileManagerBase::AskReplace(const FolderItem &item, bool copying)
{
    // A copy leaves the dragged item where it is: "the one you're moving" would say otherwise.
    const LocString &message = copying ? FileManagerLocalization::kReplaceCopyMessage
                                       : FileManagerLocalization::kReplaceMessage;
    return askAbout(item, message.text(), QString(),
                    FileManagerLocalization::kButtonReplace.text(), FileManagerLocalization::kButtonStop.text());
}

qint64 FileManagerBase::copyFolderItem(const FolderItem &item, const FolderItem &targetFolder, bool showErrors,
                                   bool askReplace)
{
    return transfer(item, targetFolder, showErrors, askReplace, true);
}

qint64 FileManagerBase::moveFolderItem(const FolderItem &item, const FolderItem &targetFolder, bool showErrors,
                                   bool askReplace)
{
    return transfer(item, targetFolder, showErrors, askReplace, false);
}

FolderItem FileManagerBase::duplicateFile(const FolderItem &item, bool showErrors)
{
    if (item.isNull() || !item.exists())
        return {};
    const NameParts parts = nameParts(item);
    const FolderItem parent = item.parent();
    if (parent.isNull())
        return {};
    const FolderItem destination = getNextNewFolderItem(parent, parts.base, parts.extension, QStringLiteral("Copy"));
    if (destination.isNull())
        return {};
    const qint64 code = FileSystemSteps::copy(item.nativePath(), destination.nativePath());
    if (code == 0)
        return destination;
    if (showErrors)
        showErrorMessage(code);
    return {};
}

qint64 FileManagerBase::moveToTrash(const FolderItem &item, bool showErrors, bool askFirst)
{
    if (item.isNull() || !item.exists())
        return kRefused;
    if (askFirst && AskDeleteFolder(item) != 1)
        return kDeclined;

    const TrashFolders trash = trashFolders();
    qint64 code = trash.code;
    if (code == 0) {
        const QDateTime moment = now();
        const NameParts parts = nameParts(item);
        const QString tail = parts.extension.isEmpty() ? QString() : u'.' + parts.extension;
        const QString stamped = parts.base + u' ' + trashStamp(moment);
        const QByteArray info = trashInfo(item.nativePath(), moment);
        // The item's own name when free, else the stamped name; a counter after the stamp keeps
        // two items of one name thrown away within the same second apart.
        code = kErrInvalidName;
        for (int counter = 0; counter <= kLastCounter; ++counter) {
            const QString name = counter == 0   ? item.name()
                                 : counter == 1 ? stamped + tail
                                                : stamped + u' ' + QString::number(counter) + tail;
            const QString filePath = childPath(trash.files, name);
            const QString infoPath = childPath(trash.info, name + QStringLiteral(".trashinfo"));
            if (isTaken(filePath) || isTaken(infoPath))
                continue;
            // The info file reserves the name (created exclusively), then the item follows.
            code = FileSystemSteps::createFileExclusively(infoPath, info);
            if (code == 0) {
                code = FileSystemSteps::move(item.nativePath(), filePath);
                if (code != 0)
                    (void)FileSystemSteps::removeTree(infoPath);
            }
            break;
        }
    }

    if (!item.exists())
        return kDone;
    if (showErrors && code != 0)
        showErrorMessage(code);
    return code;
}

QString FileManagerBase::trashStamp(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

void FileManagerBase::setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}

// ---------------------------------------------------------------------------------------------
// Names

FolderItem FileManagerBase::getNextNewFolderItem(const FolderItem &folder, const QString &name)
{
    return firstFreeChild(folder, name, QString());
}

FolderItem FileManagerBase::getNextNewFolderItem(const FolderItem &folder, const QString &name,
                                                 const QString &extension, const QString &suffix)
{
    const QString stem = suffix.isEmpty() ? name : name + u' ' + suffix;
    return firstFreeChild(folder, stem, extension);
}

QString FileManagerBase::getFileExtension(const FolderItem &item)
{
    if (item.isNull() || item.isFolder())
        return {};
    return getFileExtension(item.name());
}

QString FileManagerBase::getFileExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    return name.mid(dot + 1);
}

QString FileManagerBase::getFileNameWithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// ---------------------------------------------------------------------------------------------
// Error messages

QString FileManagerBase::errorMessage(qint64 code)
{
    switch (code) {
    case 0: return {};
    case kErrFileNotFound: return FileManagerLocalization::kErrFileNotFound.text();
    case kErrAccessDenied: return FileManagerLocalization::kErrFileAccessDenied.text();
    case kErrOutOfMemory: return FileManagerLocalization::kErrOutOfMemory.text();
    case kErrInUse: return FileManagerLocalization::kErrFileInUse.text();
    case kErrInvalidName: return FileManagerLocalization::kErrFileNameInvalid.text();
    default:
        return FileManagerLocalization::kErrUnknown.text() + u'\n' + QStringLiteral("OS Error code: ")
               + QString::number(code);
    }
}

void FileManagerBase::showErrorMessage(qint64 code)
{
    if (code == 0)
        return;
    const QString message = errorMessage(code);
    Debugger::SUPERLOG(message);
    UIMsgBox::ShowMessageBox(message);
}

void FileManagerBase::requireItem(const FolderItem &item, const char *what)
{
    if (item.isNull())
        throw toolkit::NilObjectException(QStringLiteral("FileManager: the %1 is the null item.").arg(QLatin1String(what)));
}

QString FileManagerBase::fillFirst(const QString &text, const QString &value)
{
    const qsizetype at = text.indexOf(QLatin1String("^1"));
    if (at < 0)
        return text;
    QString filled = text;
    return filled.replace(at, 2, value);
}
