// Copy, move, create, duplicate, rename, alias and reveal over real folders: results, questions,
// and that nothing already in place is ever replaced without the user's Replace.
#include "FileManagerFixture.h"

#include "strings/FileManagerLocalization.h"

using toolkit::FolderItem;
using toolkit::MessageBoxAnswer;

namespace {

// Runs the file operations on real folders and checks the returned code or item, the boxes and
// what is on disk afterwards. Copy and move answer 0 when done, -1 when refused, -2 when the user
// chose Stop, and otherwise an error code such as 101. Their first flag lets errors be shown and
// their second lets the replace question be asked. Rename and duplicate answer the resulting item
// instead, or a null one when nothing was done. The refusals matter most, so those tests also read
// both sides again to show that nothing moved.
bool ownerWritable(const FolderItem &item)
{
    return QFileInfo(item.nativePath()).permissions().testFlag(QFileDevice::WriteOwner);
}

} // namespace

TEST_F(FileManagerTest, CopyAFolderWithEverythingInside)
{
    makeFile("Clips/a.xmsc", "A");
    makeFile("Clips/sub/b.xmfd", "B");
    makeLink("Clips/link.xmsc", "a.xmsc");
    const FolderItem target = makeFolder("Backup");

    // The second argument is the folder that receives the item, so the result is Backup/Clips and
    // not a merge into Backup.
    EXPECT_EQ(FileManager::copyFolderItem(at("Clips"), target, true, true), 0);
    EXPECT_EQ(contents(at("Backup/Clips/a.xmsc")), "A");
    EXPECT_EQ(contents(at("Backup/Clips/sub/b.xmfd")), "B");
    EXPECT_TRUE(at("Backup/Clips/link.xmsc").isAlias()) << "links are copied as links";
    // The link holds the relative "a.xmsc", which now resolves inside the copy. Had it been
    // rewritten to an absolute path, it would still lead to the original.
    EXPECT_EQ(QFile::symLinkTarget(at("Backup/Clips/link.xmsc").nativePath()), at("Backup/Clips/a.xmsc").nativePath());
    EXPECT_EQ(contents(at("Clips/a.xmsc")), "A") << "the original stays";
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(FileManagerTest, ACopyIsNeverLeftLockedButAMovedItemKeepsItsLock)
{
    const FolderItem original = makeFile("locked.xmsc");
    lock(original);
    makeFolder("copies");
    makeFolder("moved");
    // The copy has to run before the move, which takes the original away. It gets its write
    // permission back while the original stays locked.
    ASSERT_EQ(FileManager::copyFolderItem(original, at("copies"), false, false), 0);
    EXPECT_TRUE(ownerWritable(at("copies/locked.xmsc")));
    EXPECT_FALSE(ownerWritable(original));
    ASSERT_EQ(FileManager::moveFolderItem(original, at("moved"), false, false), 0);
    EXPECT_FALSE(ownerWritable(at("moved/locked.xmsc")));
    EXPECT_FALSE(original.exists());
}

TEST_F(FileManagerTest, CopyOrMoveOntoATakenNameWithoutAskingChangesNothing)
{
    const FolderItem item = makeFile("a/Clip.xmsc", "new");
    makeFile("b/Clip.xmsc", "old");
    // Both rounds use the same two files, which works only because a refusal leaves them as they
    // were.
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const qint64 result = copy ? FileManager::copyFolderItem(item, at("b"), true, false)
                                   : FileManager::moveFolderItem(item, at("b"), true, false);
        // A refusal is not a file error: although errors may be shown here, it has no box, only
        // the code.
        EXPECT_EQ(result, -1);
        EXPECT_EQ(contents(at("b/Clip.xmsc")), "old");
        EXPECT_EQ(contents(item), "new");
    }
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(FileManagerTest, ReplaceQuestionStopKeepsBothReplaceTrashesTheOldOne)
{
    const FolderItem item = makeFile("a/Clip.xmsc", "new");
    makeFile("b/Clip.xmsc", "old");

    // Scripted answers stand in for the user's clicks, and Cancel is the button labelled Stop.
    boxes().scriptedAnswers = {MessageBoxAnswer::Cancel};
    EXPECT_EQ(FileManager::copyFolderItem(item, at("b"), true, true), -2);
    ASSERT_EQ(boxes().shown.size(), 1);
    // This reference points into the list of shown boxes, so it is read before the next operation
    // can add another and move the elements.
    const toolkit::MessageBoxRequest &question = boxes().shown.first();
    EXPECT_EQ(question.icon, toolkit::MessageBoxIcon::Caution);
    EXPECT_EQ(question.message, "An item named \"Clip.xmsc\" already exists in this location. Do you want to "
                                "replace it with the one you're copying?");
    EXPECT_EQ(question.actionButton, "Replace");
    EXPECT_EQ(question.cancelButton, "Stop");
    EXPECT_EQ(question.alternateButton, "");
    EXPECT_EQ(question.explanation, "");
    EXPECT_EQ(contents(at("b/Clip.xmsc")), "old");

    // The source is locked now, to show that a copy which replaces something becomes writable as
    // well.
    lock(item);
    boxes().scriptedAnswers = {MessageBoxAnswer::Action};
    EXPECT_EQ(FileManager::copyFolderItem(item, at("b"), true, true), 0);
    EXPECT_EQ(contents(at("b/Clip.xmsc")), "new");
    EXPECT_TRUE(ownerWritable(at("b/Clip.xmsc")));
    // Replace puts the old file in the Trash with its contents intact, so the user can still get
    // it back.
    EXPECT_EQ(names(trashFiles()), QStringList{"Clip.xmsc"});
    EXPECT_EQ(qbtest::readFile(trashFiles() + "/Clip.xmsc"), "old");

    // A move asks with the words of a move, and Stop leaves the item where it was.
    const FolderItem moved = makeFile("c/Clip.xmsc", "moved");
    // The earlier questions are cleared so that first() is the one asked by the move.
    boxes().shown.clear();
    boxes().scriptedAnswers = {MessageBoxAnswer::Cancel};
    EXPECT_EQ(FileManager::moveFolderItem(moved, at("b"), true, true), -2);
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, "An item named \"Clip.xmsc\" already exists in this location. Do you "
                                             "want to replace it with the one you're moving?");
    EXPECT_EQ(contents(moved), "moved");
}

TEST_F(FileManagerTest, AnswerCodesOfTheQuestions)
{
    const FolderItem item = makeFile("x.xmsc");
    const std::pair<MessageBoxAnswer, qint64> answers[] = {
        {MessageBoxAnswer::Action, 1}, {MessageBoxAnswer::Alternate, 2}, {MessageBoxAnswer::Cancel, 3}};
    for (const auto &[answer, code] : answers) {
        // Two answers are queued because each round asks twice, first about replacing and then
        // about deleting.
        boxes().scriptedAnswers = {answer, answer};
        // These are the raw answers of the questions. Copy turns a 3 into its own -2, so the two
        // sets of codes must not be mixed.
        EXPECT_EQ(FileManager::AskReplace(item), code);
        EXPECT_EQ(FileManager::AskDeleteFolder(item), code);
    }
    // The delete question is the last box because it is asked second in every round.
    const toolkit::MessageBoxRequest &del = boxes().shown.last();
    EXPECT_EQ(del.message, "Are you sure you want to delete the folder \"x.xmsc\"?");
    EXPECT_EQ(del.explanation, "All folders and clips inside this folder wil also be deleted.");
    EXPECT_EQ(del.actionButton, "Delete");
    EXPECT_FALSE(del.cancelButton.isEmpty());
    EXPECT_EQ(del.alternateButton, "");
}

TEST_F(FileManagerTest, AFolderIsNeverCopiedOrMovedIntoItself)
{
    makeFile("Clips/a.xmsc");
    makeFolder("Clips/Inner/Deeper");
    struct Case {
        const char *name;
        QString target;
    };
    // Copying a folder into its own subfolder would write into the tree being read. With its own
    // parent as the target, the place taken is the folder itself, so Replace would trash the very
    // item to be copied. The path with ".." resolves to Clips/Inner.
    const Case cases[] = {
        {"onto itself", at("Clips").nativePath()},
        {"into a subfolder", at("Clips/Inner").nativePath()},
        {"into a deeper subfolder", at("Clips/Inner/Deeper").nativePath()},
        {"into its own parent", work.nativePath()},
        {"through a path with ..", at("Clips/Inner/..").nativePath() + "/Inner"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are on, so a question or an error box would appear if the refusal came any
        // later.
        EXPECT_EQ(FileManager::copyFolderItem(at("Clips"), FolderItem(c.target), true, true), -1);
        EXPECT_EQ(FileManager::moveFolderItem(at("Clips"), FolderItem(c.target), true, true), -1);
    }
    // Through a link to the folder, too: the comparison is on canonical paths.
    makeLink("ClipsLink", at("Clips").nativePath());
    // As text, "ClipsLink/Inner" does not begin with the path of Clips. Only after the link is
    // resolved does the target prove to be inside it.
    EXPECT_EQ(FileManager::copyFolderItem(at("Clips"), at("ClipsLink/Inner"), true, true), -1);
    // A copy that started and then gave up would leave an extra name here.
    EXPECT_EQ(names(at("Clips").nativePath()), sorted({"a.xmsc", "Inner"}));
    EXPECT_TRUE(boxes().shown.isEmpty()) << "refused without a question";
    // A folder whose name differs only in case is another folder.
    makeFolder("clips");
    // This needs a file system that distinguishes case. Comparing paths without regard to case
    // would refuse a legitimate copy.
    EXPECT_EQ(FileManager::copyFolderItem(at("Clips"), at("clips"), false, false), 0);
    EXPECT_TRUE(at("clips/Clips/a.xmsc").exists());
}

TEST_F(FileManagerTest, TheFolderThatHoldsTheItemIsNeverReplacedByIt)
{
    // Moving b/Clip up into work would replace work/b, which holds the item itself.
    makeFile("b/b/a.xmsc");
    // The place taken is work/b. Sending it to the Trash would take b/b along before it could be
    // moved, so the refusal comes before the question.
    EXPECT_EQ(FileManager::moveFolderItem(at("b/b"), work, true, true), -1);
    EXPECT_TRUE(at("b/b/a.xmsc").exists());
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(FileManagerTest, AMissingItemIsReportedBeforeAnythingIsReplaced)
{
    makeFile("b/Clip.xmsc", "old");
    // The source is checked before the question. In the other order, Replace would trash the old
    // file with nothing to put in its place.
    EXPECT_EQ(FileManager::copyFolderItem(at("a/Clip.xmsc"), at("b"), true, true), 101);
    EXPECT_EQ(contents(at("b/Clip.xmsc")), "old");
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, "File not found!");
}

TEST_F(FileManagerTest, CopyIntoAMissingFolderFailsWithTheErrorShown)
{
    const FolderItem item = makeFile("a.xmsc");
    // The code is the same whether or not errors are shown; with the flag off, only the caller
    // learns of the failure.
    EXPECT_EQ(FileManager::copyFolderItem(item, at("missing"), false, false), 101);
    EXPECT_TRUE(boxes().shown.isEmpty());
    EXPECT_EQ(FileManager::moveFolderItem(item, at("missing"), true, false), 101);
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, "File not found!");
    // The log was not cleared after the copy, so a single line also shows that the silent failure
    // logged nothing.
    EXPECT_EQ(logLines, QStringList{"1001\tFile not found!"});
    EXPECT_TRUE(item.exists());
}

TEST_F(FileManagerTest, NullItemsRaise)
{
    // A null item on either side is a mistake of the caller and raises, unlike duplicateFile and
    // renameFolder, which answer null for it.
    EXPECT_THROW(FileManager::copyFolderItem(FolderItem(), work, false, false), toolkit::NilObjectException);
    EXPECT_THROW(FileManager::moveFolderItem(makeFile("a"), FolderItem(), false, false), toolkit::NilObjectException);
    EXPECT_THROW(FileManager::CreateFolder(FolderItem(), false, false), toolkit::NilObjectException);
    EXPECT_THROW(FileManager::makeAlias(FolderItem(), work, true), toolkit::NilObjectException);
}

TEST_F(FileManagerTest, CreateFolderOnATakenPathAsksForNothingAndLogsNothing)
{
    makeFile("taken");
    makeFolder("existing");
    // A file in the way is refused with -1, but a folder that already exists counts as success,
    // since the caller has what it asked for.
    EXPECT_EQ(FileManager::CreateFolder(at("taken"), true, true), -1);
    EXPECT_EQ(FileManager::CreateFolder(at("existing"), true, false), 0);
    EXPECT_TRUE(at("taken").exists() && !at("taken").isFolder());
    EXPECT_EQ(FileManager::CreateFolder(at("new"), true, true), 0);
    EXPECT_TRUE(at("new").isFolder());
    EXPECT_TRUE(logLines.isEmpty());
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(FileManagerTest, CreateFolderFailureLogsItsLineThenTheMessage)
{
    const FolderItem folder = at("missing parent/New Folder");
    // CreateFolder does not make missing parents, so this fails as not found.
    EXPECT_EQ(FileManager::CreateFolder(folder, true, false), 101);
    ASSERT_EQ(logLines.size(), 2);
    // The log names the folder as an encoded URL, so each blank in the path appears as %20.
    EXPECT_EQ(logLines[0], "1001\tCreation of  folder failed: " + QUrl::fromLocalFile(folder.nativePath()).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(logLines[0].contains("missing%20parent/New%20Folder"));
    EXPECT_EQ(logLines[1], "1001\tFile not found!");
    // The box carries only the message; the line with the folder's location goes to the log alone.
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, "File not found!");
}

TEST_F(FileManagerTest, DuplicateNamesCopiesBesideTheOriginal)
{
    struct Case {
        const char *name;
        QString original;
        bool folder;
        QStringList expectedNames; // after two duplicates
    };
    // "Copy" goes before a file's extension, and the second duplicate gets the counter 2. "Clips
    // 2.0" is a folder, so the word goes after the whole name; splitting at the dot would give
    // "Clips 2 Copy.0".
    const Case cases[] = {
        {"file", "Invoices.xmsc", false, {"Invoices Copy 2.xmsc", "Invoices Copy.xmsc", "Invoices.xmsc"}},
        {"file without extension", "Notes", false, {"Notes", "Notes Copy", "Notes Copy 2"}},
        {"folder with dots", "Clips 2.0", true, {"Clips 2.0", "Clips 2.0 Copy", "Clips 2.0 Copy 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = QString::fromLatin1(c.name);
        const FolderItem original = c.folder ? makeFolder(dir + u'/' + c.original) : makeFile(dir + u'/' + c.original, "X");
        if (c.folder)
            makeFile(dir + u'/' + c.original + "/inside.xmsc", "I");
        const FolderItem first = FileManager::duplicateFile(original, true);
        // This duplicates the original again, not the first copy, so the taken "Copy" name leads
        // to the counter.
        const FolderItem second = FileManager::duplicateFile(original, true);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        EXPECT_EQ(names(at(dir).nativePath()), sorted(c.expectedNames));
        if (c.folder)
            EXPECT_EQ(contents(first.child("inside.xmsc")), "I");
        else
            EXPECT_EQ(contents(second), "X");
    }
    EXPECT_TRUE(FileManager::duplicateFile(FolderItem(), true).isNull());
    // A missing original answers null, so callers must test the result before using it.
    EXPECT_TRUE(FileManager::duplicateFile(at("missing.xmsc"), true).isNull());
}

TEST_F(FileManagerTest, DuplicateKeepsTheLock)
{
    const FolderItem original = makeFile("locked.xmsc");
    lock(original);
    const FolderItem copy = FileManager::duplicateFile(original, false);
    ASSERT_FALSE(copy.isNull());
    // Unlike copyFolderItem, a duplicate keeps the permissions of its original.
    EXPECT_FALSE(ownerWritable(copy));
}

TEST_F(FileManagerTest, RenameMovesTheNameAndAnswersTheItemUnderIt)
{
    const FolderItem item = makeFile("Old.xmsc", "X");
    // Files are renamed by this call too. The item passed in still names the old path, so callers
    // have to go on with the one returned.
    const FolderItem renamed = FileManager::renameFolder(item, "New name.xmsc", true);
    EXPECT_EQ(renamed, at("New name.xmsc"));
    EXPECT_EQ(contents(renamed), "X");
    EXPECT_FALSE(item.exists());
    // Unchanged name: nothing to do, the item answers itself.
    EXPECT_EQ(FileManager::renameFolder(renamed, "New name.xmsc", true), renamed);
    // An empty name is turned down without a box, even though messages are allowed.
    EXPECT_TRUE(FileManager::renameFolder(renamed, "", true).isNull());
    EXPECT_TRUE(FileManager::renameFolder(FolderItem(), "x", true).isNull());
    EXPECT_TRUE(renamed.exists());
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(FileManagerTest, RenameOntoATakenNameReplacesNothing)
{
    const FolderItem item = makeFile("a.xmsc", "A");
    makeFile("b.xmsc", "B");
    makeFolder("folder");
    EXPECT_TRUE(FileManager::renameFolder(item, "b.xmsc", false).isNull());
    EXPECT_TRUE(boxes().shown.isEmpty());
    // A plain POSIX rename would silently replace b.xmsc, so the name has to be checked
    // beforehand.
    EXPECT_TRUE(FileManager::renameFolder(item, "b.xmsc", true).isNull());
    EXPECT_TRUE(FileManager::renameFolder(at("folder"), "b.xmsc", true).isNull());
    EXPECT_EQ(contents(at("b.xmsc")), "B");
    EXPECT_EQ(contents(item), "A");
    // Only the two calls that allow messages showed one; the first refusal was silent.
    ASSERT_EQ(boxes().shown.size(), 2);
    EXPECT_EQ(boxes().shown[0].message, "The name \"b.xmsc\" is already taken. Please choose a different name.");
    EXPECT_EQ(boxes().shown[1].message, boxes().shown[0].message);
}

TEST_F(FileManagerTest, RenameRefusesNamesThatAreNotOneItemName)
{
    const FolderItem item = makeFile("Clips/a.xmsc", "A");
    makeFolder("Clips/sub");
    // A name with a slash would move the item rather than rename it. "sub/a.xmsc" is the telling
    // case: the folder exists and the place is free, so nothing but the check on the name stops
    // it.
    for (const QString &bad : {QStringLiteral("sub/a.xmsc"), QStringLiteral("../a.xmsc"), QStringLiteral("."),
                               QStringLiteral(".."), QStringLiteral("/tmp/x")}) {
        SCOPED_TRACE(qPrintable(bad));
        boxes().shown.clear();
        EXPECT_TRUE(FileManager::renameFolder(item, bad, true).isNull());
        ASSERT_EQ(boxes().shown.size(), 1);
        EXPECT_EQ(boxes().shown.first().message, "Invalid file name.");
    }
    // Looking into both folders shows that the item was neither moved nor copied by any of the
    // names.
    EXPECT_EQ(names(at("Clips").nativePath()), sorted({"a.xmsc", "sub"}));
    EXPECT_TRUE(names(at("Clips/sub").nativePath()).isEmpty());
}

TEST_F(FileManagerTest, RenameKeepsTheTypedNameExactly)
{
    const FolderItem item = makeFile("a.xmsc");
    // Blanks at both ends, punctuation and an accented letter are all legal in a file name here,
    // so nothing may be trimmed or replaced.
    const QString typed = QStringLiteral("  spaced: *name*?\u00e9.xmsc ");
    EXPECT_EQ(FileManager::renameFolder(item, typed, true).name(), typed);
}

TEST_F(FileManagerTest, RenameOfAMissingItemShowsNotFound)
{
    EXPECT_TRUE(FileManager::renameFolder(at("gone.xmsc"), "new.xmsc", true).isNull());
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, "File not found!");
}

TEST_F(FileManagerTest, AliasesAreSymbolicLinksToTheAbsolutePath)
{
    const FolderItem source = makeFile("Clips/a.xmsc", "A");
    const FolderItem shelf = makeFolder("Shelf");
    // With true, the second argument is a folder and the link takes the source's name inside it.
    // With false, it is the path of the link itself.
    EXPECT_TRUE(FileManager::makeAlias(source, shelf, true));
    const FolderItem link = at("Shelf/a.xmsc");
    EXPECT_TRUE(link.isAlias());
    EXPECT_EQ(QFileInfo(link.nativePath()).symLinkTarget(), source.nativePath());
    EXPECT_EQ(contents(link), "A");

    EXPECT_TRUE(FileManager::makeAlias(source, at("Shelf/a.xmsc Alias"), false));
    EXPECT_TRUE(at("Shelf/a.xmsc Alias").isAlias());
}

TEST_F(FileManagerTest, AliasOntoATakenPlaceLeavesItAlone)
{
    const FolderItem source = makeFile("Clips/a.xmsc", "A");
    makeFile("Shelf/a.xmsc", "kept");
    // Both forms lead to the same taken place, Shelf/a.xmsc, and both have to refuse it.
    EXPECT_FALSE(FileManager::makeAlias(source, at("Shelf"), true));
    EXPECT_FALSE(FileManager::makeAlias(source, at("Shelf/a.xmsc"), false));
    makeLink("Shelf/dangling", "/nonexistent");
    // A dangling link holds its place although its target does not exist, so a check that follows
    // links would miss it.
    EXPECT_FALSE(FileManager::makeAlias(source, at("Shelf/dangling"), false));
    EXPECT_FALSE(at("Shelf/a.xmsc").isAlias());
    EXPECT_EQ(contents(at("Shelf/a.xmsc")), "kept");
}

TEST_F(FileManagerTest, RevealSelectsThenActivatesAndReportsEachFailure)
{
    const FolderItem item = makeFile("a.xmsc");
    FileManager::revealFile(item);
    // The file manager is handed the item itself and not its folder, so the item ends up selected.
    EXPECT_EQ(workspace().selected, QStringList{item.nativePath()});
    EXPECT_EQ(workspace().activations, 1);
    EXPECT_TRUE(boxes().shown.isEmpty());

    workspace().activateAnswer = false;
    // The selection works this time and only bringing the window forward fails, which has its own
    // message.
    FileManager::revealFile(item);
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.last().message, "The Finder could not be brought to the front.");

    workspace().selectAnswer = false;
    // Activation would still fail as well, but a failed selection ends the call first, so just one
    // more box appears.
    FileManager::revealFile(item);
    ASSERT_EQ(boxes().shown.size(), 2);
    EXPECT_EQ(boxes().shown.last().message, "The item could not be selected.");
    EXPECT_EQ(workspace().activations, 2) << "no activation after a failed selection";

    FileManager::revealFile(FolderItem());
    // Three requests were recorded, including the one that failed; the null item added none.
    EXPECT_EQ(workspace().selected.size(), 3);
}

// No file manager answers, at once or only after the request went out: the box says so and
// names where the item is.
TEST_F(FileManagerTest, RevealThatNoFileManagerAnswersNamesTheItemsPath)
{
    const FolderItem item = makeFile("a.xmsc");
    // A failure can come back as the immediate answer, or through a callback after the request was
    // accepted. The user should see the same box either way.
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "refused at once" : "failing later");
        boxes().shown.clear();
        // A true answer only means that the request went out, so in the second round no box may
        // appear yet.
        workspace().selectAnswer = !atOnce;
        FileManager::revealFile(item);
        if (!atOnce) {
            EXPECT_TRUE(boxes().shown.isEmpty()) << "nothing has failed yet";
            ASSERT_FALSE(workspace().failures.isEmpty());
            ASSERT_TRUE(workspace().failures.last());
            // Calling the stored callback plays the part of the late failure.
            workspace().failures.last()();
        }
        ASSERT_EQ(boxes().shown.size(), 1);
        EXPECT_EQ(boxes().shown.last().message, "The item could not be selected.");
        // The explanation gives the path, so the user can still find the item by hand.
        EXPECT_TRUE(boxes().shown.last().explanation.contains(item.nativePath()))
            << boxes().shown.last().explanation.toStdString();
    }
}

TEST_F(FileManagerTest, IconsComeFromTheWorkspaceWithABadgeOnAliases)
{
    const FolderItem file = makeFile("a.xmsc");
    const FolderItem link = makeLink("link.xmsc", file.nativePath());
    const QImage plain = FileManager::getIcon(file);
    const QImage badged = FileManager::getIcon(link);
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.size(), QSize(16, 16));
    EXPECT_TRUE(plain.hasAlphaChannel());
    // The sizes are compared first, so the difference checked next comes from the pixels and not
    // from the dimensions.
    ASSERT_EQ(badged.size(), plain.size());
    EXPECT_NE(badged, plain);
    // Pixel (15, 0) is the top right corner, opposite the badge, so it has to match the plain
    // icon.
    EXPECT_EQ(badged.pixel(15, 0), plain.pixel(15, 0)) << "the badge sits in the bottom-left corner";

    workspace().hasIcons = false;
    // Without an icon from the workspace the image is null, so callers must be ready to draw a row
    // without one.
    EXPECT_TRUE(FileManager::getIcon(file).isNull());
    EXPECT_TRUE(FileManager::getIcon(FolderItem()).isNull());
}
