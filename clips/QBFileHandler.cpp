#include "clips/QBFileHandler.h"

#include "app/Prefs.h"
#include "app/qbClipsFolder.h"
#include "clips/FileManagerBase.h"
#include "clips/QBClipExtends.h"
#include "clips/QBClipOpening.h"
#include "clips/QBUnreadableClip.h"
#include "platform/Workspace.h"
#include "strings/FileManagerLocalization.h"
#include "strings/LocStrings.h"
#include "toolkit/DialogService.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/RuntimeException.h"
#include "ui/UIMsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

using toolkit::Dictionary;
using toolkit::FolderItem;

namespace {

const QString kAlwaysConvertPref = QStringLiteral("alwaysConvert");
const QString kLastPathPref = QStringLiteral("lastPath");

Dictionary extensionSet(std::initializer_list<const char *> extensions)
{
    Dictionary set;
    for (const char *extension : extensions)
        set.setValue(QString::fromLatin1(extension), true);
    return set;
}

// The type test: an existing file, not a folder, whose extension is a key of the set.
bool hasExtensionIn(const FolderItem &file, const Dictionary &set)
{
    if (file.isNull() || !file.exists() || file.isFolder())
        return false;
    const QString extension = FileManagerBase::getFileExtension(file);
    return !extension.isEmpty() && set.hasKey(extension);
}

std::shared_ptr<GetSetControllerInterface> &controllerSlot()
{
    static std::shared_ptr<GetSetControllerInterface> controller;
    return controller;
}

QBFileHandler::MainWindowProvider &mainWindowSlot()
{
    static QBFileHandler::MainWindowProvider provider;
    return provider;
}

QBFileHandler::Clock &clockSlot()
{
    static QBFileHandler::Clock clock;
    return clock;
}

QDate today()
{
    const QBFileHandler::Clock &clock = clockSlot();
    return clock ? clock() : QDate::currentDate();
}

QWidget *dialogParent()
{
    const QBFileHandler::MainWindowProvider &provider = mainWindowSlot();
    return provider ? provider() : nullptr;
}

// A folder at a stored full path, or the null item.
FolderItem folderAt(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    const FolderItem folder(path);
    return folder.isFolder() ? folder : FolderItem();
}

// Where the save dialogs start: the given folder, the folder of "lastPath", the clips folder.
FolderItem startingFolder(const FolderItem &given)
{
    if (!given.isNull() && given.isFolder())
        return given;
    if (const FolderItem last = folderAt(Prefs::GetPref(kLastPathPref).toString()); !last.isNull())
        return last;
    return folderAt(qb::GetQuillboxFolder());
}

// The question before a conversion. False: the user cancelled.
bool userAgreesToConvert()
{
    if (Prefs::GetPref(kAlwaysConvertPref).toBool())
        return true;
    toolkit::MessageBoxRequest request;
    request.icon = toolkit::MessageBoxIcon::Caution;
    request.message = locQBClipStrings::kAskConvert;
    request.explanation = locQBClipStrings::kExplanationConvert;
    request.actionButton = locQBClipStrings::kAlwaysConvert;
    request.alternateButton = locQBClipStrings::kConvert;
    request.cancelButton = QCoreApplication::translate("QPlatformTheme", "Cancel");
    switch (toolkit::MessageBoxService::instance().show(request)) {
    case toolkit::MessageBoxAnswer::Action:
        Prefs::SetPref(kAlwaysConvertPref, true);
        return true;
    case toolkit::MessageBoxAnswer::Alternate:
        return true;
    case toolkit::MessageBoxAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace

// -----------------------------------------------------------------------------------------------
// Kinds of file

Dictionary QBFileHandler::QB4FileExtensions()
{
    return extensionSet({"xmfd", "xmlo", "xmsc", "xmss", "xmtb", "xmfn", "xml2", "xmth", "xmvl", "xmme", "xmms"});
}

Dictionary QBFileHandler::DeprecatedFileExtensions()
{
    return extensionSet({"xmcf", "xml"});
}

Dictionary QBFileHandler::SupportedFileExtensions()
{
    return extensionSet({"txt"});
}

bool QBFileHandler::isQuillboxFileType(const FolderItem &file)
{
    return hasExtensionIn(file, QB4FileExtensions());
}

bool QBFileHandler::isDeprecatedFileType(const FolderItem &file)
{
    return hasExtensionIn(file, DeprecatedFileExtensions());
}

bool QBFileHandler::isSupportedFileType(const FolderItem &file)
{
    return hasExtensionIn(file, SupportedFileExtensions());
}

qint64 QBFileHandler::getFileMakerVersion(const FolderItem &file)
{
    if (!isQuillboxFileType(file))
        return 0;
    try {
        const auto clip = std::make_shared<QBFileClip>(file);
        return clip->FmVersion();
    } catch (const toolkit::NilObjectException &) {
        return -1;
    }
}

// -----------------------------------------------------------------------------------------------
// Opening and converting

void QBFileHandler::openClip(const FolderItem &file, const openClipDelegate &openHandler,
                             const openClipDelegate &convertHandler, QObject *context)
{
    if (file.isNull())
        return;
    try {
        if (isQuillboxFileType(file)) {
            if (!openHandler)
                return;
            // Read on the opening's thread (a 10 MB clip file is parsed between events); read
            // quietly there, since a thread shows no window, and the reader's message, if any,
            // is shown with the result.
            QBClipOpening::start(context, [file, openHandler]() -> QBClipOpening::Then {
                auto clip = std::make_shared<QBFileClip>(file, true);
                clip->convertMode = false;
                return [clip, openHandler] {
                    if (clip->lastError != QBFileClip::kNoError) {
                        QBUnreadableClip::tell(clip->lastErrorMessage, clip->lastErrorDetail,
                                               clip->theFile.displayPath());
                        return;
                    }
                    openHandler(clip);
                };
            });
            return;
        }
        if (isDeprecatedFileType(file)) {
            auto clip = std::make_shared<QBFileClip>(file, true);
            if (clip->lastError == QBFileClip::kNoError) {
                convertFile(clip, convertHandler);
                return;
            }
        }
        // Any other file, and an old file that is no clip file after all, is the desktop's.
        if (file.exists()) {
            const QString path = file.nativePath();
            // The opener may also start and only later find no application: the same box then.
            const auto notOpened = [path] {
                toolkit::MessageBoxRequest box;
                box.icon = toolkit::MessageBoxIcon::Caution;
                box.message = kNotOpenedMessage;
                box.explanation = kNotOpenedExplanation.arg(path);
                toolkit::MessageBoxService::instance().show(box);
            };
            if (!platform::Workspace::instance().openWithDefaultApplication(path, notOpened))
                notOpened();
        }
    } catch (const toolkit::NilObjectException &) {
        // The clip file could not be read; the reader has told the user.
    }
}

void QBFileHandler::convertFile(const std::shared_ptr<QBFileClip> &clip, const openClipDelegate &handler)
{
    if (!clip || clip->theFile.isNull())
        return;
    if (!userAgreesToConvert())
        return;

    // A single custom function of the old form would be saved as an .xmdf file that nothing
    // opens: bring it into FileMaker's current form first; a copy works out its type afresh
    // (the clip itself keeps the type it was read with).
    std::shared_ptr<QBFileClip> converted = clip;
    if (clip->clipType() == QBClip::clipTypes::XMDF) {
        converted = clip->convertXMCF() ? QBClipExtends::Copy(clip.get(), static_cast<const QBFileClip *>(nullptr))
                                        : nullptr;
    }
    // Only a clip that becomes a current clip file is converted: anything else would be saved
    // under a name that no one opens, after its old file had gone to the archive.
    if (!converted || converted->clipClass().isEmpty() || !QB4FileExtensions().hasKey(converted->clipClass())) {
        UIMsgBox::ShowMessageBox(FileManagerLocalization::kErrFileNotSaved);
        return;
    }

    // The archive lives in the clips folder, which is made again when it was removed meanwhile;
    // a folder that cannot be made says why (CreateFolder shows it).
    const QString clipsPath = qb::GetQuillboxFolder();
    if (clipsPath.isEmpty() || !QDir::isAbsolutePath(clipsPath)) {
        UIMsgBox::ShowMessageBox(FileManagerLocalization::kErrFileNotSaved);
        return;
    }
    const FolderItem clipsFolder(clipsPath);
    if (FileManagerBase::CreateFolder(clipsFolder, true, false) != FileManagerBase::kDone)
        return;
    const FolderItem archive = clipsFolder.child(locQBClipStrings::kConvertedClipsFolder);
    if (FileManagerBase::CreateFolder(archive, true, false) != FileManagerBase::kDone)
        return;
    const FolderItem dayFolder = archive.child(dayFolderName(today()));
    if (FileManagerBase::CreateFolder(dayFolder, true, false) != FileManagerBase::kDone)
        return;

    const FolderItem old = clip->theFile;
    const QString extension = FileManagerBase::getFileExtension(old);
    const FolderItem destination = FileManagerBase::getNextNewFolderItem(
        dayFolder, FileManagerBase::getFileNameWithoutExtension(old.name()), extension, QString());
    if (destination.isNull()) {
        // No free name left in the archive: neither move nor save.
        UIMsgBox::ShowMessageBox(FileManagerLocalization::kErrFileNotSaved);
        return;
    }
    // A failed move has shown its message; the new file is then written beside the old one.
    (void)FileManagerBase::moveFolderItemTo(old, destination, true);

    // theFile still names the old place, so the new file takes the old file's place.
    if (!converted->saveClip(true)) {
        UIMsgBox::ShowMessageBox(FileManagerLocalization::kErrFileNotSaved);
        return;
    }
    if (handler)
        handler(converted);
}

QString QBFileHandler::dayFolderName(const QDate &date)
{
    const auto lastDigits = [](int value, int count) {
        return (QString(count, u'0') + QString::number(value)).right(count);
    };
    return lastDigits(date.year(), 4) + lastDigits(date.month(), 2) + lastDigits(date.day(), 2);
}

// -----------------------------------------------------------------------------------------------
// Saving and setting the pasteboard

bool QBFileHandler::saveAsClip(const std::shared_ptr<QBFileClip> &clip, const FolderItem &folder)
{
    if (!clip)
        return false;
    const FolderItem start = startingFolder(folder);
    if (start.isNull())
        return false;

    const QString code = clip->clipClass();
    const QString extension = code.toLower();
    const QString baseName = FileManagerLocalization::kdefaultClipName;
    const FolderItem suggestion = FileManagerBase::getNextNewFolderItem(start, baseName, extension, QString());
    toolkit::SaveFileRequest request;
    request.title = FileManagerLocalization::kSaveAsDialogTitle;
    request.prompt = FileManagerLocalization::kSaveAsPromptText;
    request.initialFolder = start;
    // With every counted name taken the dialog still opens, offering the plain name.
    request.suggestedName = !suggestion.isNull() ? suggestion.name()
                                                 : (extension.isEmpty() ? baseName : baseName + u'.' + extension);
    request.fileType = u'.' + code;
    request.parent = dialogParent();

    const FolderItem chosen = toolkit::DialogService::instance().saveFile(request);
    if (chosen.isNull())
        return false;
    Prefs::SetPref(kLastPathPref, chosen.parent().nativePath());
    clip->theFile = chosen;
    return clip->saveClip(true);
}

FolderItem QBFileHandler::saveAsMultiple(const FolderItem &folder)
{
    const FolderItem start = startingFolder(folder);
    if (start.isNull())
        return {};
    toolkit::ChooseFolderRequest request;
    request.title = FileManagerLocalization::kSaveAsDialogTitle;
    request.prompt = FileManagerLocalization::kSaveAsPromptText;
    request.initialFolder = start;
    request.parent = dialogParent();
    const FolderItem chosen = toolkit::DialogService::instance().chooseFolder(request);
    if (chosen.isNull())
        return {};
    Prefs::SetPref(kLastPathPref, chosen.parent().nativePath());
    return chosen;
}

void QBFileHandler::setClip(const FolderItem &file, const GetSetControllerInterface::handleSetDelegate &handler,
                            bool autoPaste)
{
    if (!isQuillboxFileType(file))
        return;
    try {
        std::shared_ptr<QBClip> clip = std::make_shared<QBFileClip>(file);
        std::shared_ptr<GetSetControllerInterface> &controller = controllerSlot();
        if (!controller)
            controller = GetSetControllerInterface::create();
        controller->setAutopaste(autoPaste);
        controller->setSetHandler(handler);
        controller->set(clip);
    } catch (const toolkit::NilObjectException &) {
        UIMsgBox::ShowMessageBox(locQBList::kError_unknownClip);
    }
}

// -----------------------------------------------------------------------------------------------
// Hooks

std::shared_ptr<GetSetControllerInterface> QBFileHandler::theGetSetController()
{
    return controllerSlot();
}

void QBFileHandler::discardGetSetController()
{
    controllerSlot().reset();
}

QBFileHandler::MainWindowProvider QBFileHandler::setMainWindowProvider(MainWindowProvider provider)
{
    MainWindowProvider previous = std::move(mainWindowSlot());
    mainWindowSlot() = std::move(provider);
    return previous;
}

void QBFileHandler::setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}
