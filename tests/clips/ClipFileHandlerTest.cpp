// QBFileHandler: which files are clip files, opening them, converting files of earlier versions
// (with the question's three answers), saving clips where the user chooses, and putting the clip
// of a clip file on the pasteboard.
#include "ClipFileTestSupport.h"

#include "clips/GetSetControllerInterface.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

using namespace clipfiletest;
using toolkit::FolderItem;
using toolkit::MessageBoxAnswer;

namespace {

// The controller of the tests: records what setClip hands it.
class RecordingController : public GetSetControllerInterface {
public:
    // Holds the last value handed over, so after several sets a test sees the autopaste of the
    // latest one.
    void setAutopaste(bool value) override { autopaste = value; }
    // The handler is stored, not called. A test calls it itself to play the moment at which a set
    // is finished.
    void setSetHandler(handleSetDelegate handler) override { setHandler = std::move(handler); }
    void set(const std::shared_ptr<QBClip> &clip) override { clips.append(clip); }

    bool autopaste = false;
    handleSetDelegate setHandler;
    QList<std::shared_ptr<QBClip>> clips;
};

// Shared ground for the tests below: a fixed date, makers of current and old clip files, and two
// handlers whose calls end up in separate lists. A test can so tell whether a file was opened,
// converted or neither.
class ClipFileHandlerTest : public ClipFileFixture {
protected:
    void SetUp() override
    {
        // The base comes first, then the clock is fixed to 5 March 2024. Without the fixed clock
        // the archive folder would carry the day of the test run and dayFolder() would not match
        // it.
        ClipFileFixture::SetUp();
        QBFileHandler::setClock([] { return QDate(2024, 3, 5); });
    }

    // A current clip file written by the program.
    FolderItem clipFile(const QString &relative, const QString &xml = kFieldXml)
    {
        auto clip = makeClip(xml);
        const QString path = home.file(relative);
        // The parent folders are made first, because callers pass paths such as
        // "Clips/Fields.xmfd" whose folder may not exist yet.
        QDir().mkpath(QFileInfo(path).path());
        // The target must be set before saveClip, which is given no path of its own.
        clip->theFile = FolderItem(path);
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function returning a
        // FolderItem does not allow.
        EXPECT_TRUE(clip->saveClip(true));
        return clip->theFile;
    }
    // A file of the earlier text generation holding a field clip.
    FolderItem oldFile(const QString &relative, const QString &xml = kFieldXml)
    {
        const QString path = home.file(relative);
        writeBytes(path, textGenerationFile("40000000", xml));
        return FolderItem(path);
    }
    FolderItem dayFolder() const
    {
        // Spelled out by hand and not built with dayFolderName, so a change to the folder naming
        // shows up in the tests. The last part must agree with the clock set in SetUp.
        return FolderItem(home.file("Documents/Quillbox Clips/Converted clips/20240305"));
    }

    // Records every clip handed to the open or the convert handler.
    QList<std::shared_ptr<QBClip>> opened, converted;
    // Captures the fixture, so the delegate must not be called after the test object is gone. The
    // same holds for convertHandler.
    QBFileHandler::openClipDelegate openHandler = [this](const std::shared_ptr<QBClip> &c) { opened.append(c); };
    QBFileHandler::openClipDelegate convertHandler = [this](const std::shared_ptr<QBClip> &c) { converted.append(c); };
};

} // namespace

// A layout object whose picture is a text above libxml2's 10,000,000 bytes, opened as every clip
// file is (read between events, a piece at a time): the clip, whole, and nothing to say.
TEST_F(ClipFileHandlerTest, AClipFileWithATextAboveTenMegabytesOpens)
{
    // A pass adds 77 characters (76 letters and a line break). The loop ends at the first length
    // of 10,500,000 or more, which is 136,364 passes or 10,500,028 characters, all ASCII and so
    // one byte each in UTF-8.
    QString picture;
    while (picture.size() < 10500000)
        picture += QString(76, u'A') + u'\n';
    const QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Layout><Object type=\"Graphic\"><ImageData>"
                                       "<Data>%1</Data></ImageData></Object></Layout></fmxmlsnippet>")
                            .arg(picture);
    const FolderItem file = clipFile(QStringLiteral("Clips/Picture.xmlo"), xml);
    QBFileHandler::openClip(file, openHandler, convertHandler);
    // The large file arrives over several turns of the event loop, so the test has to wait. A
    // shown box ends the wait too, so that a failed read is reported at once with its message and
    // not as a timeout.
    ASSERT_TRUE(qbtest::spinUntil([&] { return !opened.isEmpty() || !boxes().shown.isEmpty(); }));
    EXPECT_TRUE(boxes().shown.isEmpty()) << str(messages().join(u'|'));
    // An ASSERT, because the lines below call first(), which must not be called on an empty list.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->clipType(), QBClip::clipTypes::XMLO);
    // Compares the entire text, so a piece lost or doubled at the seam between two reads would
    // fail here, as would a changed line break.
    EXPECT_EQ(opened.first()->clipBoard().xpath(QStringLiteral("//Data")).first().textContent(), picture);
}

TEST_F(ClipFileHandlerTest, FilesAreKindedByTheirExtensionAlone)
{
    const FolderItem dir = folder(QStringLiteral("Kinds"));
    // The content is a lone "x", which is no clip at all, so a true answer below can come from the
    // name alone. The names cover upper case, two dots, no dot and an unknown extension.
    for (const char *name : {"Clip.XMFD", "Old.XMCF", "Old.xml", "Notes.TXT", "a.b.xmfd", "xmfd", "Other.pdf"})
        writeBytes(dir.child(name).nativePath(), "x");
    folder(QStringLiteral("Kinds/Folder.xmfd"));

    struct Case {
        const char *name;
        bool current, deprecated, supported;
    };
    // The last extension counts ("a.b.xmfd" is current) and case does not ("Clip.XMFD"). A bare
    // "xmfd" has no extension. The right extension is still not enough for a folder or for a file
    // that does not exist, so the last two rows are false throughout.
    const Case cases[] = {
        {"Clip.XMFD", true, false, false},  {"Old.XMCF", false, true, false}, {"Old.xml", false, true, false},
        {"Notes.TXT", false, false, true},  {"a.b.xmfd", true, false, false}, {"xmfd", false, false, false},
        {"Other.pdf", false, false, false}, {"Folder.xmfd", false, false, false},
        {"Missing.xmfd", false, false, false},
    };
    for (const Case &c : cases) {
        // Adds the file name to a failure message, since the checks in the loop share the same
        // lines.
        SCOPED_TRACE(c.name);
        const FolderItem file = dir.child(c.name);
        EXPECT_EQ(QBFileHandler::isQuillboxFileType(file), c.current);
        EXPECT_EQ(QBFileHandler::isDeprecatedFileType(file), c.deprecated);
        EXPECT_EQ(QBFileHandler::isSupportedFileType(file), c.supported);
    }
    EXPECT_FALSE(QBFileHandler::isQuillboxFileType(FolderItem()));

    const QList<QVariant> current = QBFileHandler::QB4FileExtensions().keys();
    // Comparing lists also fixes the order of the keys, not just which ones there are. They are
    // lower case and carry no dot.
    EXPECT_EQ(current, (QList<QVariant>{"xmfd", "xmlo", "xmsc", "xmss", "xmtb", "xmfn", "xml2", "xmth", "xmvl", "xmme", "xmms"}));
    EXPECT_EQ(QBFileHandler::DeprecatedFileExtensions().keys(), (QList<QVariant>{"xmcf", "xml"}));
    // Every read is a new dictionary: a change to one does not reach the next.
    toolkit::Dictionary changed = QBFileHandler::SupportedFileExtensions();
    // Changes the local dictionary. If the function handed out shared state, the count read next
    // would be 2 and "pdf" would pass as supported.
    changed.setValue(QStringLiteral("pdf"), true);
    EXPECT_EQ(QBFileHandler::SupportedFileExtensions().count(), 1);
}

TEST_F(ClipFileHandlerTest, OpeningACurrentClipFileHandsTheClipToTheOpenHandler)
{
    const FolderItem file = clipFile(QStringLiteral("Clips/Fields.xmfd"));
    QBFileHandler::openClip(file, openHandler, convertHandler);
    // No waiting here, unlike the test with the large picture: a file this small has reached the
    // handler by the time openClip returns.
    ASSERT_EQ(opened.size(), 1);
    // The handler is given a QBClip, while theFile belongs to QBFileClip, so the cast also checks
    // which type was made.
    const auto clip = std::dynamic_pointer_cast<QBFileClip>(opened.first());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->theFile, file);
    EXPECT_EQ(clip->clipType(), QBClip::clipTypes::XMFD);
    EXPECT_TRUE(converted.isEmpty());

    // A damaged clip file: the reader's message, no handler, no failure for the caller.
    writeBytes(home.file("Clips/Damaged.xmfd"), "no xml");
    QBFileHandler::openClip(FolderItem(home.file("Clips/Damaged.xmfd")), openHandler, convertHandler);
    // Still the one clip from the first call, so the damaged file added none.
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_TRUE(boxes().shown.first().message.startsWith(QStringLiteral("The file is not a valid Quillbox file.")));

    // Without an open handler nothing is read, so even a damaged file shows nothing.
    boxes().shown.clear();
    QBFileHandler::openClip(FolderItem(home.file("Clips/Damaged.xmfd")), {}, convertHandler);
    EXPECT_TRUE(boxes().shown.isEmpty());
    // Leaving out the handler does not send the clip file to the desktop instead.
    EXPECT_TRUE(workspace().opened.isEmpty());

    // The FileMaker version of a clip file's XML, and its two other answers.
    EXPECT_EQ(QBFileHandler::getFileMakerVersion(file), 11);
    // The answers differ by cause: 11 is read from a valid file, -1 means the file is there but
    // its content is not a clip, and 0 means there was no file to look at.
    EXPECT_EQ(QBFileHandler::getFileMakerVersion(FolderItem(home.file("Clips/Damaged.xmfd"))), -1);
    EXPECT_EQ(QBFileHandler::getFileMakerVersion(FolderItem()), 0);
}

TEST_F(ClipFileHandlerTest, EveryOtherFileGoesToTheDesktop)
{
    const FolderItem dir = folder(QStringLiteral("Other"));
    writeBytes(dir.child("Notes.txt").nativePath(), "notes");
    // The extension is one of the deprecated ones, so the name alone would lead to the convert
    // question. The content decides against it.
    writeBytes(dir.child("Plain.xml").nativePath(), "<catalog><book/></catalog>"); // not a clip file
    writeBytes(dir.child("Picture.png").nativePath(), "png");
    for (const char *name : {"Notes.txt", "Plain.xml", "Picture.png", "Missing.pdf"})
        QBFileHandler::openClip(dir.child(name), openHandler, convertHandler);
    QBFileHandler::openClip(FolderItem(), openHandler, convertHandler);
    // Four names and a null item went in, three paths come out: "Missing.pdf" does not exist and
    // is dropped without a message. The list comparison also rules out a file being opened twice.
    EXPECT_EQ(workspace().opened, (QStringList{dir.child("Notes.txt").nativePath(), dir.child("Plain.xml").nativePath(),
                                               dir.child("Picture.png").nativePath()}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(converted.isEmpty());
    EXPECT_TRUE(boxes().shown.isEmpty()); // no question, no message for the XML that is no clip
}

TEST_F(ClipFileHandlerTest, AFileNoApplicationTakesIsNamedInABox)
{
    const FolderItem dir = folder(QStringLiteral("Other"));
    writeBytes(dir.child("Notes.txt").nativePath(), "notes");
    const QString path = dir.child("Notes.txt").nativePath();

    // The opener refuses at once.
    workspace().openAnswer = false;
    QBFileHandler::openClip(dir.child("Notes.txt"), openHandler, convertHandler);
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, QStringLiteral("The file could not be opened."));
    EXPECT_TRUE(boxes().shown.first().explanation.contains(path));
    // Emptied so that the second half can tell a box of its own from the one just checked.
    boxes().shown.clear();

    // The opener starts and later finds no application.
    workspace().openAnswer = true;
    QBFileHandler::openClip(dir.child("Notes.txt"), openHandler, convertHandler);
    EXPECT_TRUE(boxes().shown.isEmpty());
    // The fake desktop keeps the failure callback it was given with the open request. Up to here
    // nothing has gone wrong, so no box may be shown yet.
    ASSERT_FALSE(workspace().failures.isEmpty());
    // Calling an empty std::function would throw, so the callback is checked before it is called.
    ASSERT_TRUE(workspace().failures.last());
    // Plays the late failure by hand. It has to lead to a box naming the same path as an immediate
    // refusal does.
    workspace().failures.last()();
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_TRUE(boxes().shown.first().explanation.contains(path));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ClipFileHandlerTest, ConvertingMovesTheOldFileToTheArchiveAndSavesTheClipWhereItWas)
{
    clipsFolder();
    const FolderItem old = oldFile(QStringLiteral("Documents/Quillbox Clips/Projects/Fields.xml"));
    boxes().scriptedAnswers = {MessageBoxAnswer::Alternate}; // "Convert"
    QBFileHandler::openClip(old, openHandler, convertHandler);

    // The question, as the user sees it.
    ASSERT_EQ(boxes().shown.size(), 1);
    // A reference into the list of shown boxes. It is used only before the next openClip, whose
    // own question is added to that list and could move its elements.
    const toolkit::MessageBoxRequest &question = boxes().shown.first();
    EXPECT_EQ(question.icon, toolkit::MessageBoxIcon::Caution);
    EXPECT_EQ(str(question.message), "This file was created with a previous version of Quillbox and must be converted.");
    EXPECT_EQ(str(question.explanation), "This old file will be moved to the folder \"Converted clips\"");
    EXPECT_EQ(str(question.actionButton), "Always convert");
    EXPECT_EQ(str(question.alternateButton), "Convert");
    // Fixes only that there is a label to cancel with, not its wording.
    EXPECT_FALSE(question.cancelButton.isEmpty());

    // The archive sits directly in the clips folder and does not repeat the subfolder "Projects".
    // The next line shows that the old file was moved, not copied, since "Projects" holds the new
    // file alone.
    EXPECT_EQ(entries(dayFolder()), QStringList{"Fields.xml"});
    EXPECT_EQ(entries(FolderItem(home.file("Documents/Quillbox Clips/Projects"))), QStringList{"Fields.xmfd"});
    ASSERT_EQ(converted.size(), 1);
    const auto clip = std::dynamic_pointer_cast<QBFileClip>(converted.first());
    ASSERT_TRUE(clip);
    EXPECT_EQ(str(clip->theFile.nativePath()), str(home.file("Documents/Quillbox Clips/Projects/Fields.xmfd")));
    EXPECT_TRUE(QBFileHandler::isQuillboxFileType(clip->theFile));
    // Makes a fresh clip from the saved file, so the type is taken from what is on disk and not
    // from the clip handed to the handler.
    EXPECT_EQ(QBFileClip(clip->theFile).clipType(), QBClip::clipTypes::XMFD);
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("alwaysConvert")).toBool());

    // The same name again that day: the archive takes the next free name, and so does the
    // new clip file beside the first one.
    const FolderItem again = oldFile(QStringLiteral("Documents/Quillbox Clips/Projects/Fields.xml"));
    boxes().scriptedAnswers = {MessageBoxAnswer::Alternate};
    QBFileHandler::openClip(again, openHandler, convertHandler);
    // Boxes were not cleared in between, so 2 stands for one question per conversion.
    EXPECT_EQ(boxes().shown.size(), 2); // asked again: "Convert" stores nothing
    // The number goes between name and extension. "Fields.xml" could be written again above
    // because the first conversion had moved it away.
    EXPECT_EQ(entries(dayFolder()), (QStringList{"Fields 2.xml", "Fields.xml"}));
    EXPECT_EQ(entries(FolderItem(home.file("Documents/Quillbox Clips/Projects"))),
              (QStringList{"Fields 2.xmfd", "Fields.xmfd"}));
    EXPECT_EQ(converted.size(), 2);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ClipFileHandlerTest, ConvertingMakesTheClipsFolderAgainOrSaysWhyNot)
{
    // The clips folder was removed meanwhile: it is made again, with the archive inside.
    const FolderItem old = oldFile(QStringLiteral("Documents/Elsewhere/Fields.xml"));
    // Guards the premise: if the folder already existed, the checks below would pass without it
    // ever having been made again.
    ASSERT_FALSE(QFileInfo::exists(home.file("Documents/Quillbox Clips")));
    boxes().scriptedAnswers = {MessageBoxAnswer::Alternate};
    QBFileHandler::openClip(old, openHandler, convertHandler);
    EXPECT_EQ(boxes().shown.size(), 1) << "the question alone";
    EXPECT_EQ(entries(dayFolder()), QStringList{"Fields.xml"});
    // The new clip is saved beside the old file, in "Elsewhere". Only the archive belongs to the
    // clips folder.
    EXPECT_EQ(entries(FolderItem(home.file("Documents/Elsewhere"))), QStringList{"Fields.xmfd"});
    EXPECT_EQ(converted.size(), 1);

    // A file in the clips folder's place: nothing is moved or saved, and the user is told why.
    ASSERT_TRUE(QDir(home.file("Documents/Quillbox Clips")).removeRecursively());
    // A plain file of that name keeps a folder of the same name from being created, which forces
    // the failure.
    writeBytes(home.file("Documents/Quillbox Clips"), "in the way");
    const FolderItem next = oldFile(QStringLiteral("Documents/Elsewhere/Next.xml"));
    boxes().shown.clear();
    boxes().scriptedAnswers = {MessageBoxAnswer::Alternate};
    QBFileHandler::openClip(next, openHandler, convertHandler);
    ASSERT_EQ(boxes().shown.size(), 2) << "the question, then why not";
    EXPECT_FALSE(boxes().shown.last().message.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(next.nativePath())) << "the old file stays where it was";
    // Still the count from the first half, so the convert handler did not hear of the failed
    // attempt.
    EXPECT_EQ(converted.size(), 1);
}

TEST_F(ClipFileHandlerTest, TheQuestionsAnswersDecideTheConversion)
{
    clipsFolder();
    const FolderItem old = oldFile(QStringLiteral("Documents/Quillbox Clips/Old.xml"));

    // Cancel: nothing changes and no handler hears of it.
    boxes().scriptedAnswers = {MessageBoxAnswer::Cancel};
    QBFileHandler::openClip(old, openHandler, convertHandler);
    EXPECT_TRUE(QFileInfo::exists(old.nativePath()));
    // The archive folder is made only once a conversion goes ahead, so cancelling leaves no empty
    // folder behind.
    EXPECT_FALSE(QFileInfo::exists(home.file("Documents/Quillbox Clips/Converted clips")));
    EXPECT_TRUE(converted.isEmpty());
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("alwaysConvert")).toBool());

    // "Always convert": converts and is remembered, so the next file is not asked about.
    boxes().scriptedAnswers = {MessageBoxAnswer::Action};
    // The same file can be used again because the cancelled attempt left it in place.
    QBFileHandler::openClip(old, openHandler, convertHandler);
    EXPECT_EQ(converted.size(), 1);
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("alwaysConvert")).toBool());
    const FolderItem next = oldFile(QStringLiteral("Documents/Quillbox Clips/Next.xml"));
    // No answer is scripted for this call: the stored preference has to take the place of the
    // question.
    QBFileHandler::openClip(next, openHandler, convertHandler);
    EXPECT_EQ(converted.size(), 2);
    // One box for Cancel and one for "Always convert". The third opening added none.
    EXPECT_EQ(boxes().shown.size(), 2);
    EXPECT_EQ(entries(dayFolder()), (QStringList{"Next.xml", "Old.xml"}));
}

TEST_F(ClipFileHandlerTest, AnOldCustomFunctionFileBecomesACustomFunctionFileThatOpens)
{
    clipsFolder();
    // Set beforehand so that no question is asked, which lets the end of the test expect no box at
    // all.
    Prefs::SetPref(QStringLiteral("alwaysConvert"), true);
    const FolderItem old = oldFile(QStringLiteral("Documents/Quillbox Clips/Double.xmcf"), kOldCustomFunctionXml);
    QBFileHandler::openClip(old, openHandler, convertHandler);
    ASSERT_EQ(converted.size(), 1) << str(messages().join(u'|'));
    const FolderItem saved(home.file("Documents/Quillbox Clips/Double.xmfn"));
    EXPECT_EQ(std::dynamic_pointer_cast<QBFileClip>(converted.first())->theFile, saved);
    // The new extension follows the clip's type: "Double.xmcf" becomes "Double.xmfn". The old file
    // is gone from the folder, and the archive stands beside the new one.
    EXPECT_EQ(entries(FolderItem(home.file("Documents/Quillbox Clips"))), (QStringList{"Converted clips", "Double.xmfn"}));

    // It is a current clip file now and opens as one.
    QBFileHandler::openClip(saved, openHandler, convertHandler);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->clipType(), QBClip::clipTypes::XMFN);
    // The function's name has to survive the conversion, not just the type.
    EXPECT_EQ(str(opened.first()->clipBoard().xpathString(QStringLiteral("string(//CustomFunction/@name)"))), "Double");
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(ClipFileHandlerTest, TheDayFolderIsNamedByTheDate)
{
    // Month and day are padded to two digits, and in the next line the year 987 to four. With a
    // fixed width the folder names sort by date.
    EXPECT_EQ(str(QBFileHandler::dayFolderName(QDate(2024, 3, 5))), "20240305");
    EXPECT_EQ(str(QBFileHandler::dayFolderName(QDate(987, 12, 31))), "09871231");
}

TEST_F(ClipFileHandlerTest, SaveAsAsksWhereAndStoresTheClipUnderItsTypesExtension)
{
    const FolderItem clips = clipsFolder();
    Prefs::SetPref(QStringLiteral("lastPath"), clips.nativePath());
    // Takes the default name, so the suggestion below has to move on to "New Clip 2.xmfd".
    clipFile(QStringLiteral("Documents/Quillbox Clips/New Clip.xmfd"));

    auto clip = makeClip(kFieldXml);
    // The chosen name has a foreign extension on purpose. The clip is a field clip, so
    // "Export.txt" is stored as "Export.xmfd".
    dialogs().scriptedFiles = {clips.child("Export.txt")};
    ASSERT_TRUE(QBFileHandler::saveAsClip(clip, FolderItem()));
    ASSERT_EQ(dialogs().saveRequests.size(), 1);
    const toolkit::SaveFileRequest &request = dialogs().saveRequests.first();
    EXPECT_EQ(str(request.title), "Save As\u2026");
    EXPECT_EQ(str(request.prompt), "Save Clip as...");
    EXPECT_EQ(request.initialFolder, clips);
    EXPECT_EQ(str(request.suggestedName), "New Clip 2.xmfd");
    // The filter is a dot and the type in upper case, whereas the suggested file name has the
    // extension in lower case.
    EXPECT_EQ(str(request.fileType), ".XMFD");
    EXPECT_EQ(str(clip->theFile.name()), "Export.xmfd");
    EXPECT_TRUE(QBFileHandler::isQuillboxFileType(clip->theFile));

    // A chosen folder elsewhere becomes the start of the next dialog.
    const FolderItem elsewhere = folder(QStringLiteral("Elsewhere"));
    dialogs().scriptedFiles = {elsewhere.child("Mine.xmfd")};
    ASSERT_TRUE(QBFileHandler::saveAsClip(makeClip(kFieldXml), FolderItem()));
    // What is remembered is the folder of the chosen file, not the file itself.
    EXPECT_EQ(str(Prefs::GetPref(QStringLiteral("lastPath")).toString()), str(elsewhere.nativePath()));
    (void)QBFileHandler::saveAsClip(makeClip(kFieldXml), FolderItem()); // cancelled
    EXPECT_EQ(dialogs().saveRequests.last().initialFolder, elsewhere);
    // A cancelled dialog leaves the remembered folder as it was.
    EXPECT_EQ(str(Prefs::GetPref(QStringLiteral("lastPath")).toString()), str(elsewhere.nativePath()));
}

TEST_F(ClipFileHandlerTest, SaveAsStartsInTheGivenFolderThenLastPathThenTheClipsFolder)
{
    const FolderItem clips = clipsFolder();
    const FolderItem dropped = folder(QStringLiteral("Dropped"));
    // "Gone" is never created, so this entry has to be passed over whenever no usable folder is
    // given.
    Prefs::SetPref(QStringLiteral("lastPath"), home.file("Gone"));

    EXPECT_FALSE(QBFileHandler::saveAsClip(makeClip(kFieldXml), dropped)); // cancelled
    EXPECT_EQ(dialogs().saveRequests.last().initialFolder, dropped);
    // A folder dropped on that has since gone, and a lastPath that is gone: the clips folder.
    EXPECT_FALSE(QBFileHandler::saveAsClip(makeClip(kFieldXml), FolderItem(home.file("Deleted"))));
    EXPECT_EQ(dialogs().saveRequests.last().initialFolder, clips);

    // A clip of unknown type: no extension to suggest, a lone dot as filter.
    auto unknown = std::make_shared<QBFileClip>();
    // A clip without content still gets its dialog. The false here comes from cancelling, not from
    // the unknown type.
    EXPECT_FALSE(QBFileHandler::saveAsClip(unknown, FolderItem()));
    EXPECT_EQ(str(dialogs().saveRequests.last().suggestedName), "New Clip");
    EXPECT_EQ(str(dialogs().saveRequests.last().fileType), ".");

    // No clip, or no folder to start in: false, and no dialog.
    const int shown = int(dialogs().saveRequests.size());
    // The folder is usable here, so the missing clip alone causes the refusal.
    EXPECT_FALSE(QBFileHandler::saveAsClip(nullptr, dropped));
    // Takes away the last place to start from, as lastPath is already a dead end. Unlike a
    // conversion, saving does not make the clips folder again.
    QDir(clips.nativePath()).removeRecursively();
    EXPECT_FALSE(QBFileHandler::saveAsClip(makeClip(kFieldXml), FolderItem()));
    EXPECT_EQ(dialogs().saveRequests.size(), shown);
    EXPECT_TRUE(QBFileHandler::saveAsMultiple(FolderItem()).isNull());
    EXPECT_TRUE(dialogs().folderRequests.isEmpty());
}

TEST_F(ClipFileHandlerTest, SaveAsMultipleAnswersTheChosenFolderAndRemembersItsParent)
{
    const FolderItem clips = clipsFolder();
    const FolderItem chosen = folder(QStringLiteral("Exports/Batch"));
    dialogs().scriptedFolders = {chosen};
    EXPECT_EQ(QBFileHandler::saveAsMultiple(FolderItem()), chosen);
    ASSERT_EQ(dialogs().folderRequests.size(), 1);
    EXPECT_EQ(str(dialogs().folderRequests.first().title), "Save As\u2026");
    EXPECT_EQ(str(dialogs().folderRequests.first().prompt), "Save Clip as...");
    // The parent is stored, not "Batch" itself, so the next dialog opens where the chosen folder
    // can be seen among its neighbours.
    EXPECT_EQ(str(Prefs::GetPref(QStringLiteral("lastPath")).toString()), str(home.file("Exports")));

    EXPECT_TRUE(QBFileHandler::saveAsMultiple(FolderItem()).isNull()); // cancelled
    EXPECT_EQ(dialogs().folderRequests.last().initialFolder, FolderItem(home.file("Exports")));
    EXPECT_EQ(str(Prefs::GetPref(QStringLiteral("lastPath")).toString()), str(home.file("Exports")));
}

TEST_F(ClipFileHandlerTest, TheDialogsAreSheetsOfTheMainWindow)
{
    clipsFolder();
    QWidget mainWindow;
    // Nothing is scripted for the two dialogs, so both are cancelled. Their answers are ignored,
    // because only the parent in the recorded requests matters here.
    QBFileHandler::setMainWindowProvider([&mainWindow] { return &mainWindow; });
    (void)QBFileHandler::saveAsClip(makeClip(kFieldXml), FolderItem());
    (void)QBFileHandler::saveAsMultiple(FolderItem());
    EXPECT_EQ(dialogs().saveRequests.last().parent.data(), &mainWindow);
    EXPECT_EQ(dialogs().folderRequests.last().parent.data(), &mainWindow);
}

TEST_F(ClipFileHandlerTest, SetClipHandsTheClipOfAClipFileToOneController)
{
    auto recorder = std::make_shared<RecordingController>();
    int made = 0;
    // The factory counts its calls and hands out the same recorder. The one installed before is
    // kept to be put back at the end.
    const auto previous = GetSetControllerInterface::installFactory([&] {
        ++made;
        return recorder;
    });
    const FolderItem file = clipFile(QStringLiteral("Clips/Steps.xmss"), kScriptStepsXml);
    QStringList results;
    // Packs both arguments into one string: true and "XMSS" become "1XMSS".
    const auto handler = [&results](bool ok, const QString &flavor) { results.append(QString::number(ok) + flavor); };

    QBFileHandler::setClip(file, handler, false);
    QBFileHandler::setClip(file, handler, true);
    EXPECT_EQ(made, 1); // one controller for every call
    ASSERT_EQ(recorder->clips.size(), 2);
    EXPECT_EQ(recorder->clips.last()->clipFlavor(), QStringLiteral("XMSS"));
    // The second call passed true after a false, so the flag is handed on with each call and not
    // just when the controller is made.
    EXPECT_TRUE(recorder->autopaste);
    ASSERT_TRUE(recorder->setHandler);
    // Plays the controller reporting success. The result must reach the handler given to setClip,
    // and one report must give one entry.
    recorder->setHandler(true, QStringLiteral("XMSS"));
    EXPECT_EQ(results, QStringList{"1XMSS"});

    // Old files and other files are not set; a damaged clip file says so twice.
    writeBytes(home.file("Clips/Old.xml"), textGenerationFile("40000000", kFieldXml));
    QBFileHandler::setClip(FolderItem(home.file("Clips/Old.xml")), handler, false);
    QBFileHandler::setClip(FolderItem(), handler, false);
    EXPECT_EQ(recorder->clips.size(), 2);
    EXPECT_TRUE(boxes().shown.isEmpty());
    // Well-formed XML that holds no clip, so it is the content that is turned down and not the
    // parsing that fails.
    writeBytes(home.file("Clips/Damaged.xmss"), "<FMClipboard/>");
    QBFileHandler::setClip(FolderItem(home.file("Clips/Damaged.xmss")), handler, false);
    EXPECT_EQ(messages(), (QStringList{"The file is not a valid Quillbox file.", "Unknown clip format"}));
    EXPECT_EQ(recorder->clips.size(), 2);
    // The factory refers to local variables of this test, so it must not stay installed once they
    // are gone.
    GetSetControllerInterface::installFactory(previous);
}

TEST_F(ClipFileHandlerTest, WithoutAPasteboardControllerTheSetIsReportedAsFailed)
{
    // An empty factory stands for a platform that has no controller to offer.
    const auto previous = GetSetControllerInterface::installFactory({});
    const FolderItem file = clipFile(QStringLiteral("Clips/Fields.xmfd"));
    QStringList results;
    QBFileHandler::setClip(file, [&results](bool ok, const QString &flavor) { results.append(QString::number(ok) + flavor); },
                           false);
    EXPECT_TRUE(results.isEmpty()); // reported from the event loop, as a real set is
    // A turn handles what is pending and returns without waiting for more. The limit of 100 turns
    // lets the test fail instead of hanging if the report never comes.
    for (int i = 0; i < 100 && results.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The 0 is the failure, and the flavor is still named, so the caller knows which set did not
    // work.
    EXPECT_EQ(results, QStringList{"0XMFD"});
    GetSetControllerInterface::installFactory(previous);
}
