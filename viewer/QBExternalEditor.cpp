#include "viewer/QBExternalEditor.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "platform/SyntheticInput.h"
#include "platform/Workspace.h"
#include "strings/LocStrings.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>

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

// The temporary files handed out in this run; removed when the application quits.
QStringList &madeFiles()
{
    static QStringList files;
    return files;
}

void removeAtQuit(const QString &file)
{
    static QPointer<QCoreApplication> watched; // the application whose quit removes them
    QCoreApplication *app = QCoreApplication::instance();
    if (app && watched != app) {
        watched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &QBExternalEditor::removeTemporaryFiles);
    }
    madeFiles().append(file);
}

// A new temporary file holding the text; empty (and the reason in error) when it failed.
QString writeTemporaryFile(const QString &text, QString &error)
{
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("Quillbox-XXXXXX.xml")));
    file.setAutoRemove(false);
    if (!file.open()) {
        error = file.errorString();
        return {};
    }
    const QByteArray bytes = QBExternalEditor::withLineFeeds(text).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        file.remove();
        return {};
    }
    file.close();
    return QFileInfo(file.fileName()).absoluteFilePath();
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
    const QString file = writeTemporaryFile(text, error);
    if (file.isEmpty()) {
        showNotWritten(error);
        return {Outcome::NotWritten, {}};
    }

    removeAtQuit(file);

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
    return madeFiles();
}

void QBExternalEditor::removeTemporaryFiles()
{
    for (const QString &file : std::as_const(madeFiles()))
        QFile::remove(file);
    madeFiles().clear();
}
