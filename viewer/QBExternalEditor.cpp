#include "viewer/QBExternalEditor.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "platform/SyntheticInput.h"
#include "platform/Workspace.h"
#include "strings/LocStrings.h"
#include "toolkit/FolderItem.h"
#include "toolkit/MadeFile.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/Shell.h"
#include "toolkit/SpecialFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <cstring>
#include <vector>

namespace {

void showNotFound()
{
    platform::SyntheticInput::instance().beep();
    toolkit::MessageBoxRequest box;
    box.icon = toolkit::MessageBoxIcon::Caution;
    box.message = locPref::kErrExternalEditorNotFoundMessage.text();
    box.explanation = locPref::kErrExternalEditorNotFoundExplanation.text();
    toolkit::MessageBoxService::instance().show(box);
}

void showNotWritten(const QString &reason)
{
    toolkit::MessageBoxRequest box;
    box.icon = toolkit::MessageBoxIcon::Caution;
    box.message = QStringLiteral("The clip could not be handed to the external editor.");
    box.explanation = QStringLiteral("Its temporary file could not be written: %1").arg(reason);
    toolkit::MessageBoxService::instance().show(box);
}

void showNotOpened(const QString &file)
{
    toolkit::MessageBoxRequest box;
    box.icon = toolkit::MessageBoxIcon::Caution;
    box.message = QBExternalEditor::kNotOpenedMessage;
    box.explanation = QBExternalEditor::kNotOpenedExplanation.arg(file);
    toolkit::MessageBoxService::instance().show(box);
}

// The temporary files handed out in this run, each held in the program's record of what it made
// until the application quits: a run that is killed leaves them to the next start's sweep.
std::vector<toolkit::MadeFile> &madeFiles()
{
    static std::vector<toolkit::MadeFile> files;
    return files;
}

void removeAtQuit(toolkit::MadeFile file)
{
    static QPointer<QCoreApplication> watched; // the application whose quit removes them
    QCoreApplication *app = QCoreApplication::instance();
    if (app && watched != app) {
        watched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &QBExternalEditor::removeTemporaryFiles);
    }
    madeFiles().push_back(std::move(file));
}

// A new temporary file holding the text; invalid (and the reason in error) when it failed.
toolkit::MadeFile writeTemporaryFile(const QString &text, QString &error)
{
    int failure = 0;
    toolkit::MadeFile file = toolkit::MadeFile::create(toolkit::SpecialFolder::Temporary().encodedPath(),
                                                       QByteArrayLiteral("Quillbox-"), QByteArrayLiteral(".xml"), &failure);
    const auto failed = [&](int number) {
        error = QString::fromLocal8Bit(std::strerror(number));
        file.remove();
        return toolkit::MadeFile();
    };
    if (!file.isValid())
        return failed(failure);
    if (const int writeError = file.write(QBExternalEditor::withLineFeeds(text).toUtf8()))
        return failed(writeError);
    if (const int closeError = file.closeFile())
        return failed(closeError);
    return file;
}

} // namespace

QString QBExternalEditor::withLineFeeds(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QBExternalEditor::Result QBExternalEditor::OpenInExternalEditor(const QString &text)
{
    const QString editor = Prefs::GetPref(QStringLiteral("externalEditorPath")).toString();
    // The stored default names the Mac's TextEdit, which is never here: it means "the desktop's
    // default application" (compared exactly, so a path the user chose is always checked).
    const bool desktopDefault = editor == QBDefaultPrefs::defaultExternalEditorPath();
    const QFileInfo item(editor);
    if (!desktopDefault && (editor.isEmpty() || !item.exists())) {
        showNotFound();
        return {Outcome::EditorNotFound, {}};
    }

    QString error;
    toolkit::MadeFile made = writeTemporaryFile(text, error);
    if (!made.isValid()) {
        showNotWritten(error);
        return {Outcome::NotWritten, {}};
    }
    const QString file = toolkit::FolderItem::decodeName(made.path());
    removeAtQuit(std::move(made));

    bool started = false;
    // The desktop's opener and launcher may start and then find no application: that, too,
    // gets the box, once they have said so.
    const auto notOpened = [file] { showNotOpened(file); };
    platform::Workspace &workspace = platform::Workspace::instance();
    if (desktopDefault)
        started = workspace.openWithDefaultApplication(file, notOpened);
    else if (item.isFile() && item.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        started = workspace.openWithApplication(item.absoluteFilePath(), file, notOpened);
    else if (item.isFile() && item.isExecutable())
        started = toolkit::Shell::startDetached(item.absoluteFilePath(), {file});
    else
        started = workspace.openWithDefaultApplication(file, notOpened);
    if (!started)
        showNotOpened(file);
    return {started ? Outcome::Opened : Outcome::LaunchFailed, file};
}

QStringList QBExternalEditor::temporaryFiles()
{
    QStringList files;
    for (const toolkit::MadeFile &made : madeFiles())
        files.append(toolkit::FolderItem::decodeName(made.path()));
    return files;
}

void QBExternalEditor::removeTemporaryFiles()
{
    madeFiles().clear(); // each MadeFile removes its file and its entry
}
