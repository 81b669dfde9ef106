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
#include "mainwindow/MainWindow.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "platform/SyntheticInput.h"
#include "strings/FileManagerLocalization.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"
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
    if (toolkit::MessageBoxService::instance().show(box) != toolkit::MessageBoxAnswer::Action)
        return;
    // The changed clip is dropped as the stored one comes in: loading it has nothing to ask.
    const std::shared_ptr<QBClip> changed = m_clip;
    QPointer<MainWindow> w(window);
    const auto show = [w, changed](const std::shared_ptr<QBClip> &stored) {
        if (!w || !stored)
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

void ClipViewerPane::keepChangesUnattended()
{
    const Written w = writeSourceView();
    if (!w.accepted || !m_clip->updateClip(true)) {
        Debugger::SUPERLOG(QStringLiteral("Quit without a question: the changed clip was not kept, its XML is not valid."));
        return;
    }
    const std::shared_ptr<QBFileClip> copy = QBClipExtends::Copy(m_clip, kFileForm);
    if (!copy)
        return;
    const auto file = std::dynamic_pointer_cast<QBFileClip>(m_clip);
    const bool hasFile = file && !file->theFile.isNull();
    const toolkit::FolderItem folder = hasFile ? file->theFile.parent() : qb::GetQuillboxFolderItem();
    if (!hasFile && !folder.isNull() && !folder.exists())
        QDir().mkpath(folder.nativePath()); // the clips folder is the program's own
    const QString name = hasFile ? FileManagerBase::getFileNameWithoutExtension(file->theFile.name())
                                       + QStringLiteral(" (unsaved changes)")
                                 : QStringLiteral("Unsaved changes");
    copy->theFile = folder.isNull() ? toolkit::FolderItem()
                                    : FileManagerBase::getNextNewFolderItem(folder, name, copy->clipClass().toLower(), QString());
    if (copy->theFile.isNull() || !copy->saveClip(true)) {
        Debugger::SUPERLOG(QStringLiteral("Quit without a question: the changed clip could not be written to %1.")
                               .arg(folder.nativePath()));
        return;
    }
    Debugger::SUPERLOG(QStringLiteral("Quit without a question: the changed clip was saved as %1.").arg(copy->theFile.nativePath()));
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
