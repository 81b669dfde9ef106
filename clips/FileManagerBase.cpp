#include "clips/FileManagerBase.h"

#include "app/Debugger.h"
#include "strings/FileManagerLocalization.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/RuntimeException.h"
#include "ui/UIMsgBox.h"

#include <QFile>
#include <QUrl>
#include <sys/stat.h>

using toolkit::FileSystemSteps;
using toolkit::FolderItem;

namespace {

// Something is at the path, a dangling link included (lstat of the item itself).
bool isTaken(const QString &path)
{
    struct stat st{};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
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
                           + QUrl::fromLocalFile(folder.nativePath()).toString(QUrl::FullyEncoded));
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
