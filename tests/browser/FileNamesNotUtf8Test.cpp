// Clip files and folders whose names are not UTF-8 (bytes a file manager shows escaped): the
// scans list each of them once under a readable name of its own, and every file operation on a
// listed item reaches its exact bytes, never a sibling whose name differs in one byte.
#include "FileManagerFixture.h"

#include "clips/QBFileClip.h"

using toolkit::FolderItem;

namespace {

// The row whose title is the text; null when none.
UIListBoxSourcePtr rowTitled(const QList<UIListBoxSourcePtr> &rows, const QString &title)
{
    for (const UIListBoxSourcePtr &row : rows) {
        if (row->title == title)
            return row;
    }
    return nullptr;
}

class ByteNames : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        clips = work.encodedPath() + "/Clips";
        ASSERT_EQ(::mkdir(clips.constData(), 0755), 0);
        // Two names one stray byte apart, the name Qt would make of both (a real U+FFFD), a
        // folder with a stray byte holding a clip, and a valid name as the control.
        for (const auto &[name, text] : kFiles)
            ASSERT_TRUE(qbtest::writeBytesFile(clips + '/' + name, text));
        ASSERT_EQ(::mkdir((clips + "/Dossier\xFF").constData(), 0755), 0);
        ASSERT_TRUE(qbtest::writeBytesFile(clips + "/Dossier\xFF/inner\xA0.xmss", "inner"));
    }

    void TearDown() override
    {
        // The temporary home's own clean-up reaches only names that are UTF-8.
        work.removeRecursively();
        FolderItem::fromEncodedPath(QFile::encodeName(trashFiles())).parent().removeRecursively();
        FileManagerTest::TearDown();
    }

    FolderItem clipsFolder() const { return FolderItem::fromEncodedPath(clips); }
    FolderItem file(const QByteArray &name) const { return FolderItem::fromEncodedPath(clips + '/' + name); }
    QByteArray bytesOf(const QByteArray &name) const { return qbtest::readBytesFile(clips + '/' + name); }

    static constexpr std::pair<const char *, const char *> kFiles[] = {
        {"caf\xE9.xmss", "e9"}, {"caf\xE8.xmss", "e8"}, {"caf\xEF\xBF\xBD.xmss", "fffd"}, {"caf\xC3\xA9.xmss", "utf8"}};
    QByteArray clips;
};

} // namespace

TEST_F(ByteNames, EveryFileAndFolderIsListedOnceUnderADistinctReadableName)
{
    const QList<UIListBoxSourcePtr> files = FileManager::scanFiles(clipsFolder());
    EXPECT_EQ(titles(files).size(), 4);
    for (const QString &title : {QStringLiteral("caf\\xE9"), QStringLiteral("caf\\xE8"), QStringLiteral("caf\uFFFD"),
                                 QStringLiteral("caf\u00E9")}) {
        const UIListBoxSourcePtr row = rowTitled(files, title);
        ASSERT_TRUE(row) << title.toStdString() << " in " << titles(files).join(u'|').toStdString();
        EXPECT_EQ(row->info("extension").toString(), "xmss");
        EXPECT_EQ(row->info("FileSize").toString(), FileManager::sizeText(FileManager::itemOf(row, "file").length()));
    }
    // Each row holds its own file: the bytes read through it are that file's.
    for (const auto &[name, text] : kFiles) {
        const FolderItem item = file(name);
        const auto holder = std::find_if(files.cbegin(), files.cend(), [&](const UIListBoxSourcePtr &row) {
            return FileManager::itemOf(row, "file") == item && FileManager::itemOf(row, "trueItem") == item;
        });
        ASSERT_NE(holder, files.cend()) << name;
        EXPECT_EQ(qbtest::readBytesFile(FileManager::itemOf(*holder, "file").encodedPath()), text);
    }

    const QList<UIListBoxSourcePtr> folders = FileManager::scanFolder(clipsFolder());
    ASSERT_EQ(titles(folders), QStringList{QStringLiteral("Dossier\\xFF")});
    const FolderItem dossier = FileManager::itemOf(folders.first(), "folder");
    EXPECT_EQ(dossier.encodedPath(), clips + "/Dossier\xFF");
    EXPECT_TRUE(FileManager::containsFolders(clipsFolder()));
    const QList<UIListBoxSourcePtr> inner = FileManager::scanFiles(dossier);
    ASSERT_EQ(titles(inner), QStringList{QStringLiteral("inner\\xA0")});
    EXPECT_EQ(FileManager::itemOf(inner.first(), "file").length(), 5);
    EXPECT_TRUE(FileManager::sameFolder(dossier, FileManager::itemOf(inner.first(), "file").parent()));
}

TEST_F(ByteNames, OpeningSavingRenamingAndTrashingReachOnlyTheListedFile)
{
    // Open: each file reads as its own clip, or is refused for what it holds, never another's.
    for (const auto &[name, text] : kFiles) {
        QBFileClip clip;
        clip.convertMode = true;
        clip.theFile = file(name);
        EXPECT_FALSE(clip.readFile());
        EXPECT_EQ(clip.lastError, QBFileClip::kErrorNotReadable) << name << ": missing instead of unreadable";
    }

    // Rename: the file named goes, its sibling one byte away stays.
    const FolderItem renamed = FileManager::renameFolder(file("caf\xE9.xmss"), QStringLiteral("Renamed.xmss"), true);
    ASSERT_FALSE(renamed.isNull());
    EXPECT_EQ(bytesOf("Renamed.xmss"), "e9");
    EXPECT_EQ(bytesOf("caf\xE8.xmss"), "e8");
    EXPECT_EQ(bytesOf("caf\xEF\xBF\xBD.xmss"), "fffd");
    // ... and back to a name that is not UTF-8, given in the listing's coding.
    EXPECT_FALSE(FileManager::renameFolder(renamed, FolderItem::decodeName("caf\xE9.xmss"), true).isNull());
    EXPECT_EQ(bytesOf("caf\xE9.xmss"), "e9");

    // Duplicate: a copy under a free name beside it, of the right bytes.
    const FolderItem copy = FileManager::duplicateFile(file("caf\xE8.xmss"), true);
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy.encodedPath(), clips + "/caf\xE8 Copy.xmss");
    EXPECT_EQ(bytesOf("caf\xE8 Copy.xmss"), "e8");

    // Trash: the item keeps its bytes there, and its info file names its path byte for byte.
    EXPECT_EQ(FileManager::moveToTrash(file("caf\xE8.xmss"), true, false), 0);
    EXPECT_TRUE(bytesOf("caf\xE8.xmss").isEmpty());
    EXPECT_EQ(bytesOf("caf\xE9.xmss"), "e9");
    EXPECT_EQ(qbtest::readBytesFile(QFile::encodeName(trashFiles()) + "/caf\xE8.xmss"), "e8");
    const QByteArray info = qbtest::readBytesFile(QFile::encodeName(trashInfo()) + "/caf\xE8.xmss.trashinfo");
    EXPECT_TRUE(info.contains("/Clips/caf%E8.xmss\n")) << info.constData();

    // A folder with such a name goes to the Trash whole.
    EXPECT_EQ(FileManager::moveToTrash(FolderItem::fromEncodedPath(clips + "/Dossier\xFF"), true, false), 0);
    EXPECT_EQ(qbtest::readBytesFile(QFile::encodeName(trashFiles()) + "/Dossier\xFF/inner\xA0.xmss"), "inner");

    EXPECT_EQ(qbtest::bytesNames(clips),
              (QList<QByteArray>{"caf\xC3\xA9.xmss", "caf\xE8 Copy.xmss", "caf\xE9.xmss", "caf\xEF\xBF\xBD.xmss"}));
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(ByteNames, AClipSavedUnderSuchANameWritesThatFileAndANewOneClobbersNothing)
{
    const auto clipOf = [](const QString &comment) {
        auto clip = std::make_shared<QBFileClip>();
        clip->setClipBoardAsClipBoardString(
            QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                           "<Text>%1</Text></Step></fmxmlsnippet>").arg(comment));
        return clip;
    };
    // Saved over the listed file: that file changes, none of its look-alikes.
    auto first = clipOf(QStringLiteral("first"));
    first->theFile = file("caf\xE9.xmss");
    ASSERT_TRUE(first->saveClip(true));
    EXPECT_EQ(first->theFile.encodedPath(), clips + "/caf\xE9.xmss");
    EXPECT_TRUE(bytesOf("caf\xE9.xmss").contains("first"));
    EXPECT_EQ(bytesOf("caf\xE8.xmss"), "e8");
    EXPECT_EQ(bytesOf("caf\xEF\xBF\xBD.xmss"), "fffd");

    // Opened again, it is that clip.
    const QBFileClip reread(file("caf\xE9.xmss"));
    EXPECT_TRUE(reread.clipBoardAsString().contains("first"));
    EXPECT_EQ(FolderItem(reread.getRef()), file("caf\xE9.xmss"));

    // A new clip under the same stem takes a free name beside it.
    const FolderItem free = FileManager::getNextNewFolderItem(clipsFolder(), FolderItem::decodeName("caf\xE9"),
                                                              QStringLiteral("xmss"), QString());
    EXPECT_EQ(free.encodedPath(), clips + "/caf\xE9 2.xmss");
    auto second = clipOf(QStringLiteral("second"));
    second->theFile = free;
    ASSERT_TRUE(second->saveClip(true));
    EXPECT_TRUE(bytesOf("caf\xE9 2.xmss").contains("second"));
    EXPECT_TRUE(bytesOf("caf\xE9.xmss").contains("first"));
    EXPECT_EQ(bytesOf("caf\xE8.xmss"), "e8");
    EXPECT_EQ(bytesOf("caf\xEF\xBF\xBD.xmss"), "fffd");
    EXPECT_EQ(bytesOf("caf\xC3\xA9.xmss"), "utf8");
    // Saving leaves no temporary file behind.
    EXPECT_EQ(qbtest::bytesNames(clips).size(), 6);
}
