/*
 * Routes each request for a file, a folder or a colour to one process-wide service, which is
 * either an installed one or the built-in Qt dialogs. The Qt side builds a fresh dialog on the
 * stack for each call, fills it from the request, blocks in exec() and turns the outcome into a
 * value, with a null item or an invalid colour for a cancel. The double shows nothing: it stores
 * the request and hands out the next scripted answer. Its guard swaps the double in and puts the
 * former service back at the end of its life.
 */
#include "toolkit/DialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QWidget>

namespace toolkit {

namespace {

// The installed service; null means the Qt implementation.
std::shared_ptr<DialogService> &installedService()
{
    static std::shared_ptr<DialogService> service;
    return service;
}

// A dialog over its parent window when there is one, else over the whole application.
void prepare(QFileDialog &dialog, const QString &title, const FolderItem &initialFolder, QWidget *parent)
{
    dialog.setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    if (!initialFolder.isNull())
        dialog.setDirectory(initialFolder.nativePath());
    // exec() keeps a modality chosen beforehand; without this line it would make the dialog
    // application-modal even when there is a parent.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
}

FolderItem chosenItem(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no usable path counts as cancelled, so callers have one null case to
    // test.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    return FolderItem(chosen.first());
}

} // namespace

// The reference is borrowed: a later install() can drop the last owner of the service, so call
// this anew for each dialog rather than keeping the result.
DialogService &DialogService::instance()
{
    static QtDialogService qtService;
    const std::shared_ptr<DialogService> &service = installedService();
    return service ? *service : static_cast<DialogService &>(qtService);
}

std::shared_ptr<DialogService> DialogService::install(std::shared_ptr<DialogService> service)
{
    // Moving out leaves the slot null, and the caller becomes the owner of the former service; a
    // null result means the Qt dialogs were in use.
    std::shared_ptr<DialogService> previous = std::move(installedService());
    installedService() = std::move(service);
    return previous;
}

// ".XMFD" loses its dot and gives "XMFD (*.xmfd *.XMFD)". A code without letters, such as ".123",
// has equal spellings and gives the single pattern "*.123".
QStringList DialogService::nameFilters(const QString &fileType)
{
    QString extension = fileType.startsWith(u'.') ? fileType.mid(1) : fileType;
    if (extension.isEmpty())
        return {};
    // Linux file names are case-sensitive: list both spellings of the extension.
    const QString lower = extension.toLower();
    const QString upper = extension.toUpper();
    QString patterns = QStringLiteral("*.") + lower;
    if (upper != lower)
        patterns += QStringLiteral(" *.") + upper;
    return {QStringLiteral("%1 (%2)").arg(upper, patterns)};
}

FolderItem QtDialogService::saveFile(const SaveFileRequest &request)
{
    QFileDialog dialog(request.parent.data());
    prepare(dialog, request.title, request.initialFolder, request.parent.data());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.prompt);
    const QStringList filters = nameFilters(request.fileType);
    // With no filter set, the dialog lists every file.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    return chosenItem(dialog);
}

FolderItem QtDialogService::openFile(const OpenFileRequest &request)
{
    QFileDialog dialog(request.parent.data());
    prepare(dialog, request.title, request.initialFolder, request.parent.data());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.prompt);
    if (!request.actionButton.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.actionButton);
    return chosenItem(dialog);
}

FolderItem QtDialogService::chooseFolder(const ChooseFolderRequest &request)
{
    QFileDialog dialog(request.parent.data());
    prepare(dialog, request.title, request.initialFolder, request.parent.data());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // ShowDirsOnly has effect only in the Directory mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.prompt);
    return chosenItem(dialog);
}

QColor QtDialogService::chooseColor(const ChooseColorRequest &request)
{
    // An invalid initial colour starts the chooser at black.
    QColorDialog dialog(request.initial.isValid() ? request.initial : QColor(Qt::black), request.parent.data());
    dialog.setWindowTitle(request.prompt.isEmpty() ? QGuiApplication::applicationDisplayName() : request.prompt);
    dialog.setWindowModality(request.parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QColor chosen = dialog.selectedColor();
    // The initial colour may carry transparency, so the result is forced opaque.
    chosen.setAlpha(255);
    return chosen;
}

FolderItem DialogServiceDouble::saveFile(const SaveFileRequest &request)
{
    // Recorded before the answer is picked, so a request that ends as a cancel is in the list too.
    saveRequests.append(request);
    return scriptedFiles.isEmpty() ? FolderItem() : scriptedFiles.takeFirst();
}

FolderItem DialogServiceDouble::openFile(const OpenFileRequest &request)
{
    openRequests.append(request);
    return scriptedOpenFiles.isEmpty() ? FolderItem() : scriptedOpenFiles.takeFirst();
}

FolderItem DialogServiceDouble::chooseFolder(const ChooseFolderRequest &request)
{
    folderRequests.append(request);
    return scriptedFolders.isEmpty() ? FolderItem() : scriptedFolders.takeFirst();
}

QColor DialogServiceDouble::chooseColor(const ChooseColorRequest &request)
{
    colorRequests.append(request);
    return scriptedColors.isEmpty() ? QColor() : scriptedColors.takeFirst();
}

// Guards must end in the reverse order of their creation. If A, then B are installed and A ends
// first, B's end would put A's double back in place.
DialogServiceDouble::Guard::~Guard()
{
    DialogService::install(std::move(previous));
}

std::unique_ptr<DialogServiceDouble::Guard> DialogServiceDouble::installNew()
{
    auto guard = std::make_unique<Guard>();
    guard->dialogs = std::make_shared<DialogServiceDouble>();
    // The guard shares ownership of the double, so a test can still read its records through
    // dialogs while another service is installed.
    guard->previous = DialogService::install(guard->dialogs);
    return guard;
}

} // namespace toolkit
