// Saving, saving as, reverting and the ask-to-save rule of the clip viewer pane, with real stores
// and clip files in a temporary home; and the Open In External Editor command.
#include "ViewerPaneTestSupport.h"

#include "app/Debugger.h"
#include "clips/QBClipExtends.h"
#include "clips/QBGetClip.h"
#include "clips/QBHistoryClip.h"
#include "app/qbClipsFolder.h"
#include "toolkit/Application.h"
#include "ui/DirtyTextField.h"
#include "viewer/QBExternalEditor.h"
#include "viewer/QBSourceViewerControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using viewertest::ViewerPaneFixture;

class ClipViewerSaving : public ViewerPaneFixture {
protected:
    // The answer of the next save dialog: a file of that name in the clips folder.
    QString answerSaveDialog(const QString &name)
    {
        const QString path = clipsFolder + QLatin1Char('/') + name;
        // The answer joins a queue, so this must run before the save that opens the dialog. With
        // nothing queued the dialog counts as cancelled, which the pasteboard clip test uses for
        // its first save.
        dialogs->dialogs->scriptedFiles.append(toolkit::FolderItem(path));
        return path;
    }
    // An outside parser judges the saved file, so an error shared by the program's own writer and
    // reader would still show. The result is also false when xmllint cannot be started, crashes or
    // needs more than 60 seconds, so a machine without the tool fails these checks.
    static bool xmllintAccepts(const QString &path)
    {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        return lint.waitForFinished(60000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
    }
    // A clip file of one field in the clips folder, opened as the file list opens it; null when
    // it could not be written.
    std::shared_ptr<QBFileClip> openFileClip(const QString &name, const QString &fieldName)
    {
        auto source = std::make_shared<QBGetClip>();
        if (!source->setClipboard(fieldXml(fieldName), false))
            return nullptr;
        // The null pointer carries a type because that type, not a value, tells Copy which kind of
        // clip to make. A bare nullptr would not say that a file clip is wanted.
        auto written = QBClipExtends::Copy(source, static_cast<const QBFileClip *>(nullptr));
        // The copy was made without a file to take a path from, so its destination has to be set
        // before saveClip runs.
        written->theFile = toolkit::FolderItem(clipsFolder + u'/' + name);
        if (!written->saveClip(true))
            return nullptr;
        // A second object is built from the path alone, so the pane gets a clip that comes from
        // the file and not the one that still has the source's content in memory.
        auto file = std::make_shared<QBFileClip>(written->theFile);
        // Opening passes through the ask-to-save rule for the clip shown before, so a test that
        // still has a changed clip in the pane must expect a question or have its answer ready.
        window().OpenClip(file);
        return file;
    }
    // One entry for each save the pane reports, in order: true when the save made a new file,
    // false when it wrote to the row or file the clip already had. It stays empty unless
    // recordSaves ran first. Comparing the whole list also catches a report too many, for example
    // from a cancelled save.
    QList<bool> saveHandlerCalls;
    void recordSaves()
    {
        pane().saveHandler = [this](bool newFile) { saveHandlerCalls.append(newFile); };
    }
};

TEST_F(ClipViewerSaving, ACleanClipIsLeftWithoutAsking)
{
    ClipViewerPane &p = pane();
    window().OpenClip(storedHistoryClip(QStringLiteral("A")));
    // True means the caller may go on. It is the same value a successful save or a dropped edit
    // would give, so the empty list of boxes below is what proves that no question was asked.
    EXPECT_TRUE(p.AskToSaveWhenChanged());
    window().OpenClip(storedHistoryClip(QStringLiteral("B")));
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
}

TEST_F(ClipViewerSaving, AChangedClipAsksBeforeAnotherReplacesIt)
{
    ClipViewerPane &p = pane();
    recordSaves();
    auto first = storedHistoryClip(QStringLiteral("First"));
    auto second = storedHistoryClip(QStringLiteral("Second"));

    window().OpenClip(first);
    typeSource(fieldXml(QStringLiteral("Edited")));
    // Cancel: nothing changes, the navigation history included.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Cancel};
    window().OpenClip(second);
    // An assertion that stops the test is needed here, since first() on an empty list is not
    // allowed. The reference taken next points into that list and must not be used after another
    // box has been shown or the list cleared.
    ASSERT_EQ(boxes->box->shown.size(), 1);
    const toolkit::MessageBoxRequest &box = boxes->box->shown.first();
    EXPECT_EQ(box.message, QStringLiteral("Do you want to save changes to this clip before closing?"));
    EXPECT_EQ(box.explanation, QStringLiteral("If you don't save, your changes will be lost."));
    EXPECT_EQ(box.actionButton, QStringLiteral("Save"));
    EXPECT_EQ(box.alternateButton, QStringLiteral("Don't Save"));
    EXPECT_FALSE(box.cancelButton.isEmpty());
    EXPECT_EQ(box.icon, toolkit::MessageBoxIcon::Caution);
    EXPECT_EQ(p.clip(), first);
    // The refused open must not leave an entry for the second clip, or going back and forth would
    // lead to a clip that was never shown.
    EXPECT_EQ(QBSession::sessionList().size(), 1);

    // Save: the history row is updated in place; the clip stays a history clip.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Action};
    window().OpenClip(second);
    EXPECT_EQ(p.clip(), second);
    EXPECT_FALSE(first->isDirty());
    // The row is fetched again by its id instead of looking at the first clip object, whose memory
    // would hold the edit even if the store had not been written.
    EXPECT_TRUE(QBHistory::getClipAsHistoryClip(first->id)->clipBoardAsClipBoardString().contains(
        QStringLiteral("name=\"Edited\"")));
    // Two attempts were made but there is one entry: the cancelled one reported nothing, and the
    // saved one reported false because it updated an existing row.
    EXPECT_EQ(saveHandlerCalls, QList<bool>{false});

    // Don't Save: the edit is dropped with the clip.
    typeSource(fieldXml(QStringLiteral("Dropped")));
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Alternate};
    window().OpenClip(first);
    EXPECT_EQ(p.clip(), first);
    EXPECT_FALSE(QBHistory::getClipAsHistoryClip(second->id)->clipBoardAsClipBoardString().contains(
        QStringLiteral("Dropped")));
    EXPECT_FALSE(window().isWindowModified());
}

TEST_F(ClipViewerSaving, SaveWritesTheTypedTextAndClearsTheUndoHistory)
{
    ClipViewerPane &p = pane();
    recordSaves();
    auto clip = storedHistoryClip(QStringLiteral("Before"));
    window().OpenClip(clip);
    typeSource(fieldXml(QStringLiteral("After")));
    // Establishes that typing left something to undo. Without it the check after the save would
    // also pass if the undo history had been empty from the start.
    EXPECT_TRUE(sourceText()->document()->isUndoAvailable());
    EXPECT_TRUE(command("FileSave"));
    EXPECT_FALSE(p.isDirtySourceView);
    EXPECT_FALSE(clip->isDirty());
    EXPECT_FALSE(window().isWindowModified());
    EXPECT_FALSE(sourceText()->document()->isUndoAvailable());
    EXPECT_TRUE(QBHistory::getClipAsHistoryClip(clip->id)->clipBoardAsClipBoardString().contains(
        QStringLiteral("name=\"After\"")));
    EXPECT_EQ(saveHandlerCalls, QList<bool>{false});
}

TEST_F(ClipViewerSaving, InvalidTypedTextIsRefusedAndNothingIsSaved)
{
    ClipViewerPane &p = pane();
    auto clip = storedHistoryClip(QStringLiteral("Stored"));
    window().OpenClip(clip);
    const QString typed = QStringLiteral("not xml at all");
    typeSource(typed);
    // Opening and typing may already have beeped, so the refusal is measured as a difference of
    // one and not as a total.
    const int beepsBefore = beeps();
    EXPECT_FALSE(command("FileSave"));
    EXPECT_EQ(beeps(), beepsBefore + 1);
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown.first().message, QStringLiteral("The clip does not appear to be an XML document."));
    // Both marks must survive the refusal: the clip's own and the source view's. If either were
    // cleared, the rejected text could later be replaced without a question.
    EXPECT_TRUE(clip->isDirty());
    EXPECT_TRUE(p.isDirtySourceView);
    EXPECT_EQ(sourceText()->toPlainText(), typed); // the edit is kept
    EXPECT_TRUE(QBHistory::getClipAsHistoryClip(clip->id)->clipBoardAsClipBoardString().contains(
        QStringLiteral("Stored")));
    // Save As refuses the same way and asks for no file.
    EXPECT_FALSE(command("FileSaveAs"));
    // The text is checked before the dialog opens, so the user does not choose a file for a clip
    // that cannot be written.
    EXPECT_TRUE(dialogs->dialogs->saveRequests.isEmpty());
    // Asked to save before another clip: the refused save stops the load.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Action};
    window().OpenClip(storedHistoryClip(QStringLiteral("Other")));
    EXPECT_EQ(p.clip(), clip);
}

TEST_F(ClipViewerSaving, APasteboardClipIsSavedAsANewClipFileThenToThatFile)
{
    ClipViewerPane &p = pane();
    recordSaves();
    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(fieldXml(QStringLiteral("Pasted")), false));
    window().OpenClip(clip);
    typeSource(fieldXml(QStringLiteral("Changed")));

    // Cancelled dialog: false, still the pasteboard clip, still changed.
    EXPECT_FALSE(p.SaveClip());
    // No answer was queued, so the request was made and came back cancelled. It still counts here,
    // which is why the total is 2 after the next save.
    EXPECT_EQ(dialogs->dialogs->saveRequests.size(), 1);
    EXPECT_EQ(p.clip(), clip);
    EXPECT_TRUE(clip->isDirty());

    const QString path = answerSaveDialog(QStringLiteral("Pasted.xmfd"));
    EXPECT_TRUE(p.SaveClip());
    // After the save the pane holds another object of another class. The pasteboard clip has no
    // file to write to, so later saves depend on this exchange.
    auto file = std::dynamic_pointer_cast<QBFileClip>(p.clip());
    ASSERT_NE(file, nullptr);
    // Canonical paths are compared because the temporary home may be reached through a symbolic
    // link and then be spelled in two ways. For a file that does not exist both sides would be
    // empty and equal, so the content checks below are needed too.
    EXPECT_EQ(QFileInfo(file->getRef()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    EXPECT_FALSE(file->isDirty());
    EXPECT_EQ(saveHandlerCalls, QList<bool>{true});
    EXPECT_TRUE(qbtest::readFile(path).contains("name=\"Changed\""));
    EXPECT_TRUE(xmllintAccepts(path));
    // The header takes the file's name without its extension: Pasted.xmfd is shown as Pasted.
    EXPECT_EQ(p.infoHeader()->clipNameField()->Text(), QStringLiteral("Pasted"));

    // A second save writes to that file without a dialog; the new clip reports its changes.
    typeSource(fieldXml(QStringLiteral("Again")));
    EXPECT_TRUE(window().isWindowModified());
    EXPECT_TRUE(p.SaveClip());
    // Still 2, one cancelled and one answered dialog, so the second save went straight to the
    // known file.
    EXPECT_EQ(dialogs->dialogs->saveRequests.size(), 2);
    EXPECT_TRUE(qbtest::readFile(path).contains("name=\"Again\""));
    EXPECT_EQ(saveHandlerCalls, (QList<bool>{true, false}));
}

TEST_F(ClipViewerSaving, SaveAsOfAHistoryClipShowsTheNewFileAndLeavesTheRow)
{
    ClipViewerPane &p = pane();
    recordSaves();
    auto clip = storedHistoryClip(QStringLiteral("Row"));
    window().OpenClip(clip);
    typeSource(fieldXml(QStringLiteral("InFile")));
    const QString path = answerSaveDialog(QStringLiteral("Copy.xmfd"));
    EXPECT_TRUE(command("FileSaveAs"));
    ASSERT_EQ(dialogs->dialogs->saveRequests.size(), 1);
    EXPECT_NE(std::dynamic_pointer_cast<QBFileClip>(p.clip()), nullptr);
    EXPECT_TRUE(qbtest::readFile(path).contains("name=\"InFile\""));
    EXPECT_TRUE(xmllintAccepts(path));
    // The typed text went to the new file alone. The row keeps what it held when the clip was
    // opened, although the edit was made while the row's clip was on screen.
    EXPECT_FALSE(QBHistory::getClipAsHistoryClip(clip->id)->clipBoardAsClipBoardString().contains(
        QStringLiteral("InFile")));
    EXPECT_EQ(saveHandlerCalls, QList<bool>{true});
    // A clip of unknown type cannot be saved as a file.
    auto unknown = std::make_shared<QBGetClip>();
    // This is well-formed XML, so the refusal comes from the clip's type and not from the check
    // that rejects text which is no XML.
    unknown->setClipboard(QStringLiteral("<something/>"), false);
    window().OpenClip(unknown);
    // Earlier boxes are dropped so that the count after SaveAsClip covers that call alone.
    boxes->box->shown.clear();
    EXPECT_FALSE(p.SaveAsClip());
    ASSERT_EQ(boxes->box->shown.size(), 1);
    // The count has not moved since the first Save As, so the type is refused before a file is
    // asked for.
    EXPECT_EQ(dialogs->dialogs->saveRequests.size(), 1);
}

TEST_F(ClipViewerSaving, WhatIsSavedOrCopiedAfterAnUndoIsTheTextShown)
{
    // The other kind of source view is an ordinary text editor reached through sourceText(). This
    // test needs the XML field, with its own replace and undo, and the cast below confirms that
    // the pane is using it.
    useXmlSourceView();
    ClipViewerPane &p = pane();
    auto *view = dynamic_cast<QBSourceViewerControl *>(p.sourceView());
    ASSERT_NE(view, nullptr);
    QBXMLField *field = view->xmlField();
    window().OpenClip(storedHistoryClip(QStringLiteral("Invoice Total")));
    ASSERT_TRUE(field->Text().contains(QStringLiteral("name=\"Invoice Total\"")));
    const QString shown = field->Text();

    // Replace All changes the clip itself; Undo brings the field back to the text it loaded.
    QBClipSearchHeader &bar = *p.searchHeader();
    bar.findString = QStringLiteral("Invoice");
    bar.replaceString = QStringLiteral("Order");
    view->ReplaceAll(bar);
    // From here the two copies part on purpose. ReplaceAll put Order Total into the clip, and the
    // Undo that follows restores Invoice Total in the field without being relied on to restore the
    // clip. Copy and Save As must therefore start from the field's text; reading the clip as it
    // stands would bring the undone word back.
    ASSERT_TRUE(p.clip()->clipBoardAsClipBoardString().contains(QStringLiteral("Order Total")));
    field->Undo();
    ASSERT_EQ(field->Text(), shown);

    EXPECT_TRUE(command("EditCopy"));
    // Each write to the pasteboard adds one string to this list, so a size of 1 also rules out a
    // second write with different content.
    ASSERT_EQ(controller->sets.size(), 1);
    EXPECT_TRUE(controller->sets.first().contains(QStringLiteral("name=\"Invoice Total\"")));
    EXPECT_FALSE(controller->sets.first().contains(QStringLiteral("Order"))) << "the pasteboard gets the text shown";

    const QString path = answerSaveDialog(QStringLiteral("Undone.xmfd"));
    EXPECT_TRUE(command("FileSaveAs"));
    const QByteArray saved = qbtest::readFile(path);
    EXPECT_TRUE(saved.contains("name=\"Invoice Total\""));
    EXPECT_FALSE(saved.contains("Order")) << "the file holds the text shown, not the undone replacement";
    EXPECT_TRUE(xmllintAccepts(path));

    // The same for a single replace, which writes the field's text into the clip first.
    field->Replace(field->Text().indexOf(QStringLiteral("Invoice")), 7, QStringLiteral("Bill"), false);
    // The 7 in the call above is the length of Invoice, so the field reads Bill Total when this
    // writes it into the clip. The Undo after it then leaves the clip behind the field once more,
    // this time by way of a single replace.
    ASSERT_TRUE(view->updateClipForce(true));
    field->Undo();
    // Emptied so that first() below is the new copy and not the one made earlier in the test.
    controller->sets.clear();
    EXPECT_TRUE(command("EditCopy"));
    ASSERT_EQ(controller->sets.size(), 1);
    EXPECT_FALSE(controller->sets.first().contains(QStringLiteral("Bill")));
}

TEST_F(ClipViewerSaving, RevertAsksToThrowTheChangesAwayThenShowsTheStoredClip)
{
    ClipViewerPane &p = pane();
    // A clip file on disk, opened as the file list opens it.
    auto source = std::make_shared<QBGetClip>();
    ASSERT_TRUE(source->setClipboard(fieldXml(QStringLiteral("OnDisk")), false));
    auto written = QBClipExtends::Copy(source, static_cast<const QBFileClip *>(nullptr));
    written->theFile = toolkit::FolderItem(clipsFolder + QStringLiteral("/Disk.xmfd"));
    ASSERT_TRUE(written->saveClip(true));
    // Built from the path, so this object starts from what is on disk. The edits typed later go
    // into it and leave the written object alone.
    auto file = std::make_shared<QBFileClip>(written->theFile);
    auto history = storedHistoryClip(QStringLiteral("Stored"));

    struct Case {
        const char *name;
        std::shared_ptr<QBClip> clip;
        QString stored;
    };
    // The same steps run for a clip whose saved version is a file and for one whose saved version
    // is a history row. The first round ends with a clean clip on screen, so opening the second
    // raises no question.
    const Case cases[] = {{"a clip file", file, QStringLiteral("OnDisk")},
                          {"a history row", history, QStringLiteral("Stored")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window().OpenClip(c.clip);
        typeSource(fieldXml(QStringLiteral("Unsaved")));
        p.switchView(1); // writes the text into the clip
        ASSERT_TRUE(c.clip->isDirty());

        // Cancel keeps the changes on screen.
        boxes->box->shown.clear();
        boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Cancel};
        // The command reports true although the user cancelled: it was carried out as far as the
        // question. Whether a revert took place has to be read from the clip and its changed mark.
        EXPECT_TRUE(command("FileRevert"));
        ASSERT_EQ(boxes->box->shown.size(), 1);
        const toolkit::MessageBoxRequest &box = boxes->box->shown.first();
        EXPECT_EQ(box.message, QStringLiteral("Do you want to revert to the saved version of this clip?"));
        EXPECT_EQ(box.explanation, QStringLiteral("Your changes will be lost."));
        EXPECT_EQ(box.actionButton, QStringLiteral("Revert"));
        EXPECT_EQ(box.cancelButton, QStringLiteral("Cancel"));
        // Revert destroys work, so the box is marked destructive. The texts and this mark are
        // checked together because a Return pressed in haste depends on them.
        EXPECT_TRUE(box.destructive) << "Cancel is the default: Return keeps the changes";
        EXPECT_TRUE(box.alternateButton.isEmpty()) << "nothing to save on a revert";
        EXPECT_EQ(p.clip(), c.clip);
        EXPECT_TRUE(c.clip->isDirty());

        // Revert: the stored clip comes back, clean, and nothing else is asked.
        boxes->box->shown.clear();
        boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Action};
        EXPECT_TRUE(command("FileRevert"));
        EXPECT_EQ(boxes->box->shown.size(), 1) << shownMessages();
        ASSERT_NE(p.clip(), nullptr);
        // The edited object still contains the unsaved text, so showing it again would not be a
        // revert. A different object, filled from the store, has to take its place.
        EXPECT_NE(p.clip(), c.clip);
        EXPECT_FALSE(p.clip()->isDirty());
        EXPECT_TRUE(p.clip()->clipBoardAsClipBoardString().contains(c.stored));
        EXPECT_FALSE(p.clip()->clipBoardAsClipBoardString().contains(QStringLiteral("Unsaved")));
        EXPECT_FALSE(window().isWindowModified());
    }
    EXPECT_TRUE(QBHistory::getClipAsHistoryClip(history->id)->clipBoardAsClipBoardString().contains(
        QStringLiteral("Stored"))) << "the row was not written";
}

TEST_F(ClipViewerSaving, OpenInExternalEditorHandsATemporaryFileToTheDefaultApplication)
{
    pane();
    auto clip = std::make_shared<QBGetClip>();
    // The text mixes two line ends on purpose, a CR LF after the first tag and a lone CR before
    // the last. The file must hold neither, so a conversion that handled just one of them would be
    // noticed.
    ASSERT_TRUE(clip->setClipboard(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">\r\n<Field id=\"1\" dataType=\"Text\" "
                                                  "fieldType=\"Normal\" name=\"A\"/>\r</fmxmlsnippet>"),
                                   false));
    window().OpenClip(clip);
    EXPECT_TRUE(command("EditOpenInExternalEditor"));
    ASSERT_EQ(workspace->workspace->opened.size(), 1);
    const QString temp = workspace->workspace->opened.first();
    const QByteArray bytes = qbtest::readFile(temp);
    // Removed as soon as its bytes are in memory, so that a failing check further down leaves no
    // file behind.
    QFile::remove(temp);
    EXPECT_TRUE(bytes.contains("name=\"A\""));
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(boxes->box->shown.isEmpty());

    // A chosen editor that is missing: the not-found message, and no file. The temporary folder
    // is one of the test's own, so files other programs make meanwhile do not count.
    Prefs::SetPref(QStringLiteral("externalEditorPath"), home->file(QStringLiteral("Apps/gone")));
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The difference decides below between removing TMPDIR again and putting the
    // old value back.
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    EXPECT_TRUE(command("EditOpenInExternalEditor"));
    // Restored before the next assertion, because a failing ASSERT leaves the function at once and
    // later tests would then inherit the redirected folder.
    oldTemporary.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTemporary);
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown.first().message,
              QStringLiteral("Please specify a valid path for your external editor in the Preferences."));
    // Hidden files are listed as well, so a temporary file with a name that begins with a dot
    // would be found.
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Still the one file from the first part: a missing editor does not fall back to the default
    // application.
    EXPECT_EQ(workspace->workspace->opened.size(), 1);
}

TEST_F(ClipViewerSaving, AQuitThatNobodyWatchesKeepsTheChangesInAFileOfTheirOwnWithoutAsking)
{
    ClipViewerPane &p = pane();
    ASSERT_TRUE(openFileClip(QStringLiteral("Disk.xmfd"), QStringLiteral("OnDisk")));
    typeSource(fieldXml(QStringLiteral("Unsaved")));

    toolkit::Application app;
    app.registerApplication();
    // Must come before the pane is asked. The application object lives until the end of the test,
    // so both questions below are put while nobody is there to answer.
    app.setUnattendedQuit();
    EXPECT_TRUE(p.AskToSaveWhenChanged()) << "the window may close";
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
    // The kept file stands beside the original with a mark in its name: Disk.xmfd gives Disk
    // (unsaved changes).xmfd. The edit survives without overwriting a file the user had not agreed
    // to change.
    const QString kept = clipsFolder + QStringLiteral("/Disk (unsaved changes).xmfd");
    ASSERT_TRUE(QFileInfo::exists(kept)) << QDir(clipsFolder).entryList().join(u',').toStdString();
    EXPECT_TRUE(QString::fromUtf8(qbtest::readFile(kept)).contains(QStringLiteral("Unsaved")));
    EXPECT_TRUE(QString::fromUtf8(qbtest::readFile(clipsFolder + QStringLiteral("/Disk.xmfd"))).contains(QStringLiteral("OnDisk")))
        << "the clip's own file is as it was";

    // A history clip has no file: its changes go to the clips folder, under the clip's name.
    window().OpenClip(storedHistoryClip(QStringLiteral("H")));
    typeSource(fieldXml(QStringLiteral("HistoryEdit")));
    EXPECT_TRUE(p.AskToSaveWhenChanged());
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
    // H is the name of the field inside the clip. The clip itself is called Fields, and that is
    // the name the file gets.
    const QString unsaved = qb::GetQuillboxFolderItem().child(QStringLiteral("Fields (unsaved changes).xmfd")).nativePath();
    ASSERT_TRUE(QFileInfo::exists(unsaved)) << QDir(qb::GetQuillboxFolderItem().nativePath()).entryList().join(u',').toStdString();
    EXPECT_TRUE(QString::fromUtf8(qbtest::readFile(unsaved)).contains(QStringLiteral("HistoryEdit")));
}

// Typing passes through text that is no XML at every unfinished tag ("<" typed into a step): a
// quit by signal then keeps that text as typed, in a new text file named after the clip (never
// over one that is there), beside the clip file or in the clips folder, and the log says where.
TEST_F(ClipViewerSaving, AQuitThatNobodyWatchesKeepsTextThatIsNoValidXmlAsTyped)
{
    useXmlSourceView();
    ClipViewerPane &p = pane();
    auto *view = dynamic_cast<QBSourceViewerControl *>(p.sourceView());
    ASSERT_NE(view, nullptr);
    QStringList logged;
    const Debugger::SystemLogWriter previousWriter =
        Debugger::setSystemLogWriter([&logged](int, const QString &text) { logged.append(text); });
    toolkit::Application app;
    app.registerApplication();
    app.setUnattendedQuit();

    const QString quillboxFolder = qb::GetQuillboxFolderItem().nativePath();
    const QString inGone = home->file(QStringLiteral("Gone"));
    // The folder must exist for the last case to write its clip there. That case removes it again
    // once the clip is open.
    QDir().mkpath(inGone);
    struct Case {
        const char *name;
        // A function and not a finished clip, because the pane shows one clip at a time and
        // opening has to wait for its turn in the loop. The last case also removes its folder as
        // part of this step.
        std::function<std::shared_ptr<QBClip>()> open;
        QString kept;         // the file the text goes to
        QString untouched;    // a file there before, which stays as it was
    };
    // The order matters: the second case finds the name taken because the first one has just left
    // its file there. Moving or removing the first would make the second end up with the plain
    // name and no number.
    const Case cases[] = {
        {"a clip file: beside it", [&] { return openFileClip(QStringLiteral("Disk.xmfd"), QStringLiteral("OnDisk")); },
         clipsFolder + QStringLiteral("/Disk (unsaved text).xml"), {}},
        {"a clip file again: the name taken, the next one",
         [&] { return openFileClip(QStringLiteral("Disk.xmfd"), QStringLiteral("OnDisk")); },
         clipsFolder + QStringLiteral("/Disk (unsaved text) 2.xml"), clipsFolder + QStringLiteral("/Disk (unsaved text).xml")},
        {"a history row: the clips folder, after the clip's name",
         [&] {
             auto clip = storedHistoryClip(QStringLiteral("H"));
             window().OpenClip(clip);
             return clip;
         },
         quillboxFolder + QStringLiteral("/Fields (unsaved text).xml"), {}},
        {"a clip taken from the pasteboard, without a name: the clips folder",
         [&] {
             // A pasteboard clip has neither a file nor a name to build on, so the kept file is
             // simply called Unsaved text.xml.
             auto clip = std::make_shared<QBGetClip>();
             EXPECT_TRUE(clip->setClipboard(fieldXml(QStringLiteral("Taken")), false));
             window().OpenClip(clip);
             return clip;
         },
         quillboxFolder + QStringLiteral("/Unsaved text.xml"), {}},
        {"a clip file whose folder went: the clips folder",
         [&] {
             auto source = std::make_shared<QBGetClip>();
             EXPECT_TRUE(source->setClipboard(fieldXml(QStringLiteral("Away")), false));
             auto written = QBClipExtends::Copy(source, static_cast<const QBFileClip *>(nullptr));
             written->theFile = toolkit::FolderItem(inGone + QStringLiteral("/Away.xmfd"));
             EXPECT_TRUE(written->saveClip(true));
             auto file = std::make_shared<QBFileClip>(written->theFile);
             window().OpenClip(file);
             // Removed after the clip is open, so the text is in the pane while its file and
             // folder are gone. The place beside the file cannot be used, but its name still
             // serves: Away.xmfd gives Away (unsaved text).xml in the other folder.
             EXPECT_TRUE(QDir(inGone).removeRecursively());
             return file;
         },
         quillboxFolder + QStringLiteral("/Away (unsaved text).xml"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<QBClip> clip = c.open();
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(p.clip(), clip);
        const QByteArray before = c.untouched.isEmpty() ? QByteArray() : qbtest::readFile(c.untouched);
        QBXMLField *field = view->xmlField();
        // Loading is completed before the text is searched and copied, so the position and the
        // expected content refer to the whole clip.
        field->finishLoading();
        const TextPos at = field->Text().indexOf(QStringLiteral("/>"));
        ASSERT_GT(at, 0);
        // The insertion goes before the first closing mark of an empty tag, turning /> into  </>.
        // A < inside a tag is not well-formed, so this text cannot be kept as a clip file and must
        // take the plain text path.
        field->Insert(at, QStringLiteral(" <"));
        ASSERT_TRUE(clip->isDirty());
        const QString typed = field->Text();
        // Cleared after the clip was opened and edited, so the single line expected below comes
        // from the quit.
        logged.clear();

        EXPECT_TRUE(p.AskToSaveWhenChanged()) << "the window may close";
        EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
        ASSERT_TRUE(QFileInfo::exists(c.kept)) << QDir(QFileInfo(c.kept).path()).entryList().join(u',').toStdString();
        // The field separates lines with CR and the file with LF, so the expected text is
        // converted first: a CR b becomes a LF b. The copy is needed because replace changes the
        // string it is called on.
        EXPECT_EQ(QString::fromUtf8(qbtest::readFile(c.kept)), QString(typed).replace(u'\r', u'\n'))
            << "the text as typed, lines ended by LF";
        if (!c.untouched.isEmpty()) {
            EXPECT_EQ(qbtest::readFile(c.untouched), before) << "the file there before";
        }
        // One line for each kept text, with the full path. No box is shown, so the log is where
        // the user can learn the file's place.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged.first().contains(c.kept)) << logged.first().toStdString();
        clip->setIsDirty(false); // the next case opens without asking
    }
    EXPECT_TRUE(QString::fromUtf8(qbtest::readFile(clipsFolder + QStringLiteral("/Disk.xmfd"))).contains(QStringLiteral("OnDisk")))
        << "the clip's own file is as it was";
    Debugger::setSystemLogWriter(previousWriter);
}

TEST_F(ClipViewerSaving, TheExternalEditorsCopyIsRemovedAtQuitAndAFailedOpenSaysWhereItIs)
{
    pane();
    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(fieldXml(QStringLiteral("A")), false));
    window().OpenClip(clip);
    // The list of temporary files belongs to the class and outlasts a test, so leftovers of
    // earlier tests are cleared before files are counted.
    QBExternalEditor::removeTemporaryFiles();

    // No application on the desktop opens the file: a box names it.
    workspace->workspace->openAnswer = false;
    // True even though the desktop refused the file: the command was handled, and the failure is
    // told by the box.
    EXPECT_TRUE(command("EditOpenInExternalEditor"));
    ASSERT_EQ(QBExternalEditor::temporaryFiles().size(), 1);
    const QString unopened = QBExternalEditor::temporaryFiles().first();
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown.first().message, QStringLiteral("The clip could not be opened in the external editor."));
    EXPECT_TRUE(boxes->box->shown.first().explanation.contains(unopened));
    EXPECT_TRUE(QFileInfo::exists(unopened)) << "kept for the user to open by hand";

    workspace->workspace->openAnswer = true;
    EXPECT_TRUE(command("EditOpenInExternalEditor"));
    // A copy of the list is taken now, since the quit empties the original and the names are
    // needed afterwards to look for the files. There are two because the second open wrote a new
    // file and left the unopened one in place.
    const QStringList files = QBExternalEditor::temporaryFiles();
    ASSERT_EQ(files.size(), 2);
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo::exists(file)) << qPrintable(file);
    // The application quits: what it made goes.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // The quit signal was raised by name with a direct call, so its direct receivers had run by
    // the time that call returned. The files can be checked at once and the test process goes on.
    for (const QString &file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << qPrintable(file);
    EXPECT_TRUE(QBExternalEditor::temporaryFiles().isEmpty());
}
