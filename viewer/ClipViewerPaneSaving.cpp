// The pane's saving, reverting and ask-to-save rule, and the hand-overs of the shown clip to the
// pasteboard and to the external editor.
#include "viewer/ClipViewerPane.h"

#include "app/Debugger.h"
#include "app/qbClipsFolder.h"
#include "clips/FileManagerBase.h"
#include "clips/QBClip.h"
#include "clips/QBClipExtends.h"
#include "clips/QBClipOpening.h"
#include "clips/QBFileClip.h"
#include "clips/QBFileHandler.h"
#include "clips/QBHistoryClip.h"
#include "clips/QBSnippetsClip.h"
#include "clips/QBUnreadableClip.h"
#include "mainwindow/MainWindow.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "platform/SyntheticInput.h"
#include "strings/FileManagerLocalization.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/MessageBoxService.h"
#include "ui/UIMsgBox.h"
#include "viewer/QBClipInfoHeader.h"
#include "viewer/QBExternalEditor.h"
#include "viewer/XMLContainer.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const QBFileClip *const kFileForm = nullptr; // selects the clip-file form of QBClipExtends::Copy

} // namespace

void ClipViewerPane::refuseInvalidClip()
{
    platform::SyntheticInput::instance().beep();
    UIMsgBox::ShowMessageBox(locQBClipStrings::kClipInvalid.text(), 1);
}

bool ClipViewerPane::writePendingSourceText()
{
    const Written w = writeSourceView();
    if (w.made)
        analyse();
    if (!w.accepted)
        refuseInvalidClip();
    return w.accepted;
}

// After a save: the clip saved (a new file clip for a clip that had no home) is clean, reports
// to this pane again and the editor's undo history starts over. The clip view is drawn again,
// on the same selection, once the clip's objects are there: the save analysed the clip anew
// (its old objects, which the views' editors hold weakly, are gone), and a new file clip is a
// copy without objects that is analysed here for the first time.
void ClipViewerPane::showSavedClip(const std::shared_ptr<QBClip> &saved, bool newFile)
{
    if (saved != m_clip) {
        if (m_clip)
            m_clip->isDirtyHandler = nullptr;
        setClip(saved);
        analyse();
    } else {
        renderWhenAnalysed();
    }
    m_renderKeepsSelection = true;
    m_clip->setIsDirty(false);
    QPointer<ClipViewerPane> self(this);
    m_clip->isDirtyHandler = [self](bool dirty) {
        if (self)
            self->HandleSetDirty(dirty);
    };
    if (m_xmlViewer)
        m_xmlViewer->Reset();
    if (newFile)
        m_infoHeader->updateInfo(); // the pane now shows the file's clip, under the file's name
    if (saveHandler)
        saveHandler(newFile);
}

bool ClipViewerPane::SaveClip()
{
    if (!m_clip)
        return false;
    if (!writePendingSourceText())
        return false;
    m_replacedObjects = m_clip->clipObjects;
    if (!m_clip->updateClip(true)) {
        refuseInvalidClip();
        return false;
    }
    if (std::dynamic_pointer_cast<QBFileClip>(m_clip) || std::dynamic_pointer_cast<QBHistoryClip>(m_clip)
        || std::dynamic_pointer_cast<QBSnippetsClip>(m_clip)) {
        if (!m_clip->saveClip(true))
            return false;
        showSavedClip(m_clip, false);
        return true;
    }
    // A clip with no home (taken from the pasteboard, or new) becomes a clip file.
    const std::shared_ptr<QBFileClip> fileClip = QBClipExtends::Copy(m_clip, kFileForm);
    if (!fileClip || !QBFileHandler::saveAsClip(fileClip, toolkit::FolderItem()))
        return false;
    showSavedClip(QBClipExtends::Copy(fileClip, kFileForm), true);
    return true;
}

bool ClipViewerPane::SaveAsClip()
{
    if (!m_clip)
        return false;
    if (!writePendingSourceText())
        return false;
    m_replacedObjects = m_clip->clipObjects;
    if (m_clip->clipClass().isEmpty() || !m_clip->updateClip(true)) {
        refuseInvalidClip();
        return false;
    }
    const std::shared_ptr<QBFileClip> fileClip = QBClipExtends::Copy(m_clip, kFileForm);
    if (!fileClip)
        return false;
    fileClip->setIsDirtyClipBoardSet(m_clip->isDirtyClipBoardSet());
    if (!QBFileHandler::saveAsClip(fileClip, toolkit::FolderItem()))
        return false;
    showSavedClip(QBClipExtends::Copy(fileClip, kFileForm), true);
    return true;
}

void ClipViewerPane::revertClip()
{
    if (!m_clip || !m_clip->isDirty())
        return;
    MainWindow *window = mainWindow();
    if (!window)
        return;
    // A revert throws the changes away: it asks exactly that, never whether to save them.
    toolkit::MessageBoxRequest box;
    box.icon = toolkit::MessageBoxIcon::Caution;
    box.message = kRevertMessage;
    box.explanation = kRevertExplanation;
    box.actionButton = kRevertButton;
    box.cancelButton = QCoreApplication::translate("QPlatformTheme", "Cancel");
    box.destructive = true; // Return keeps the changes: the revert cannot be undone
    if (toolkit::MessageBoxService::instance().show(box) != toolkit::MessageBoxAnswer::Action)
        return;
    // The changed clip is dropped as the stored one comes in: loading it has nothing to ask.
    const std::shared_ptr<QBClip> changed = m_clip;
    QPointer<MainWindow> w(window);
    const auto show = [w, changed](const std::shared_ptr<QBClip> &stored) {
        if (!w || !stored)
            return;
        // A stored clip that cannot be read says so, and the changes stay as they are.
        if (QBUnreadableClip::tellIfUnreadable(*stored))
            return;
        changed->setIsDirty(false);
        w->OpenClip(stored);
    };
    if (const auto fileClip = std::dynamic_pointer_cast<QBFileClip>(m_clip)) {
        QBFileHandler::openClip(
            toolkit::FolderItem(fileClip->getRef()), show,
            [w, changed](const std::shared_ptr<QBClip> &clip) {
                if (!w || !clip)
                    return;
                changed->setIsDirty(false);
                w->convertClip(clip);
            },
            this);
    } else if (const auto history = std::dynamic_pointer_cast<QBHistoryClip>(m_clip)) {
        // Read as every clip shown is read (a big one between events).
        QBClipOpening::start(this, [show, id = history->id]() -> QBClipOpening::Then {
            std::shared_ptr<QBClip> stored = QBHistory::getClipAsHistoryClip(id);
            return [show, stored] { show(stored); };
        });
    } else if (const auto snippet = std::dynamic_pointer_cast<QBSnippetsClip>(m_clip)) {
        QBClipOpening::start(this, [show, id = snippet->id]() -> QBClipOpening::Then {
            std::shared_ptr<QBClip> stored = QBSnippets::getClipAsSnippetsClip(id);
            return [show, stored] { show(stored); };
        });
    }
}

namespace {

// The start of a file name taken from a clip's name: what a folder can hold ("/" and control
// characters become spaces), not hidden (no leading dot), short enough for the name's limit
// once its tail is added. Empty when nothing is left.
QString fileNameStartOf(const QString &clipName)
{
    QString name = clipName;
    for (QChar &c : name) {
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u' ';
    }
    name = name.simplified();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.left(60).trimmed();
}

// Where the changes of the shown clip go at a quit that nobody watches, in the order tried:
// beside its clip file, then the clips folder (for a clip without a file the only place). Their
// file name starts with the clip file's name, else the clip's own name (a history row "Script
// Steps"), then " (unsaved <what>)"; "Unsaved <what>" for a clip without a name.
struct UnattendedPlaces {
    QList<toolkit::FolderItem> folders;
    QString stem;
};

UnattendedPlaces unattendedPlaces(const std::shared_ptr<QBClip> &clip, const QString &what)
{
    UnattendedPlaces places;
    QString name;
    const auto file = std::dynamic_pointer_cast<QBFileClip>(clip);
    if (file && !file->theFile.isNull()) {
        places.folders.append(file->theFile.parent());
        name = FileManagerBase::getFileNameWithoutExtension(file->theFile.name());
    } else {
        name = fileNameStartOf(clip->name());
    }
    places.folders.append(qb::GetQuillboxFolderItem());
    places.stem = name.isEmpty() ? QStringLiteral("Unsaved %1").arg(what) : name + QStringLiteral(" (unsaved %1)").arg(what);
    return places;
}

// The folder ready for a new file: the clips folder, the program's own, is made when missing.
bool usableFolder(const toolkit::FolderItem &folder)
{
    if (folder.isNull())
        return false;
    if (!folder.exists() && folder == qb::GetQuillboxFolderItem())
        QDir().mkpath(folder.nativePath());
    return folder.isFolder();
}

// Writes text, as a text editor shows it (LF line ends), into a new file of the folder named
// stem.xml (stem 2.xml, ... when taken); never over a file that is there. Answers the file, null
// when none could be written.
toolkit::FolderItem writeNewTextFile(const toolkit::FolderItem &folder, const QString &stem, const QString &text)
{
    const QByteArray bytes = QBExternalEditor::withLineFeeds(text).toUtf8();
    // A name found free may be taken before the file is made: the next free one is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const toolkit::FolderItem file = FileManagerBase::getNextNewFolderItem(folder, stem, QStringLiteral("xml"), QString());
        if (file.isNull())
            return {};
        if (toolkit::FileSystemSteps::createFileExclusively(file.nativePath(), bytes) == 0)
            return file;
        if (!file.exists())
            return {}; // not a name taken meanwhile: the folder refuses the file
    }
    return {};
}

} // namespace

void ClipViewerPane::keepChangesUnattended()
{
    const Written w = writeSourceView();
    const bool valid = w.accepted && m_clip->updateClip(true);
    // Typing passes through text that is no XML at every unfinished tag: the clip cannot take
    // it, so what was typed is kept as it stands, in a text file where the user finds it.
    QBSourceView *view = XML_Viewer();
    const QString text = valid ? QString() : !w.accepted && view ? view->shownText() : m_clip->clipBoardAsClipBoardString();
    const UnattendedPlaces places = unattendedPlaces(m_clip, valid ? QStringLiteral("changes") : QStringLiteral("text"));
    QStringList refused;
    for (const toolkit::FolderItem &folder : places.folders) {
        if (!usableFolder(folder)) {
            refused.append(folder.nativePath());
            continue;
        }
        toolkit::FolderItem kept;
        if (valid) {
            const std::shared_ptr<QBFileClip> copy = QBClipExtends::Copy(m_clip, kFileForm);
            if (!copy)
                return;
            copy->theFile = FileManagerBase::getNextNewFolderItem(folder, places.stem, copy->clipClass().toLower(), QString());
            if (!copy->theFile.isNull() && copy->saveClip(true))
                kept = copy->theFile;
        } else {
            kept = writeNewTextFile(folder, places.stem, text);
        }
        if (!kept.isNull()) {
            Debugger::SUPERLOG(valid ? QStringLiteral("Quit without a question: the changed clip was saved as %1.").arg(kept.nativePath())
                                     : QStringLiteral("Quit without a question: the changed clip's XML is not valid; the text "
                                                      "as typed was kept as %1.")
                                           .arg(kept.nativePath()));
            return;
        }
        refused.append(folder.nativePath());
    }
    Debugger::SUPERLOG(QStringLiteral("Quit without a question: the changed clip%1 could not be written to %2.")
                           .arg(valid ? QString() : QStringLiteral("'s text (its XML is not valid)"), refused.join(QStringLiteral(", "))));
}

bool ClipViewerPane::AskToSaveWhenChanged()
{
    if (!m_clip || !m_clip->isDirty())
        return true;
    // Nobody is there to answer (a quit by signal): the changes are kept without asking.
    if (const toolkit::Application *app = toolkit::Application::instance(); app && app->unattendedQuit()) {
        keepChangesUnattended();
        return true;
    }
    toolkit::MessageBoxRequest box;
    box.icon = toolkit::MessageBoxIcon::Caution;
    box.message = FileManagerLocalization::kAskToSaveWhenChangedMessage.text();
    box.explanation = FileManagerLocalization::kAskToSaveWhenChangedExplanation.text();
    box.actionButton = FileManagerLocalization::kButtonSave.text();
    box.cancelButton = QCoreApplication::translate("QPlatformTheme", "Cancel");
    box.alternateButton = FileManagerLocalization::kButtonDontSave.text();
    switch (toolkit::MessageBoxService::instance().show(box)) {
    case toolkit::MessageBoxAnswer::Action:
        return SaveClip();
    case toolkit::MessageBoxAnswer::Alternate:
        return true;
    case toolkit::MessageBoxAnswer::Cancel:
        break;
    }
    return false;
}

// -- hand-overs

void ClipViewerPane::Copy(bool autoPaste)
{
    if (!m_clip)
        return;
    const Written w = writeSourceView();
    if (w.accepted) {
        MainWindow *window = mainWindow();
        if (window && window->WindowGetSetController) {
            window->WindowGetSetController->autopaste = autoPaste;
            window->WindowGetSetController->set(m_clip);
        }
    } else {
        refuseInvalidClip();
    }
    if (w.made)
        analyse();
}

void ClipViewerPane::OpenInExternalEditor(const QString &text)
{
    QBExternalEditor::OpenInExternalEditor(text);
}
