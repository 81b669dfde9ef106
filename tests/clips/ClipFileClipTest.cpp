// The file clip's own operations: its name is its file's, renaming renames the file, the
// metadata save keeps the stored XML, locked files are refused, and a save never leaves half a
// file behind. Also the clip-file form of copying between kinds.
#include "ClipFileTestSupport.h"

#include "clips/QBClipExtends.h"
#include "clips/QBCustomFunctionObject.h"
#include "clips/QBHistoryClip.h"

#include <sys/stat.h>

using namespace clipfiletest;
using toolkit::FolderItem;

namespace {

class ClipFileClipTest : public ClipFileFixture {
protected:
    // A saved field clip in the folder Clips under the given name; answers it read back.
    std::shared_ptr<QBFileClip> savedClip(const QString &name, const QString &xml = kFieldXml)
    {
        auto clip = makeClip(xml);
        clip->theFile = folder(QStringLiteral("Clips")).child(name);
        EXPECT_TRUE(clip->saveClip(true));
        return std::make_shared<QBFileClip>(clip->theFile);
    }
    QStringList clipsEntries() const { return entries(FolderItem(home.file("Clips"))); }
};

} // namespace

TEST_F(ClipFileClipTest, TheNameAndReferenceAreThoseOfTheFile)
{
    EXPECT_EQ(str(savedClip(QStringLiteral("Orders 1.2.xmfd"))->getClipName()), "Orders 1.2");
    const auto clip = savedClip(QStringLiteral("Readme.xmfd"));
    clip->theFile = FolderItem(home.file("Clips/Readme"));
    EXPECT_EQ(str(clip->getClipName()), "Readme");
    EXPECT_EQ(str(clip->getRef()), str(home.file("Clips/Readme")));
    const QBFileClip none;
    EXPECT_EQ(str(none.getClipName()), "");
    EXPECT_EQ(str(none.getRef()), "");
}

TEST_F(ClipFileClipTest, RenamingRenamesTheFileKeepingItsExtension)
{
    const auto clip = savedClip(QStringLiteral("Old.xmfd"));
    clip->setName(QStringLiteral("Orders"));
    EXPECT_EQ(str(clip->theFile.name()), "Orders.xmfd");
    EXPECT_EQ(clipsEntries(), QStringList{"Orders.xmfd"});

    EXPECT_TRUE(clip->renameClip(QStringLiteral("Orders.xmfd")));
    EXPECT_EQ(str(clip->theFile.name()), "Orders.xmfd.xmfd");

    EXPECT_FALSE(clip->renameClip(QString()));
    EXPECT_EQ(str(clip->theFile.name()), "Orders.xmfd.xmfd");
    EXPECT_TRUE(boxes().shown.isEmpty());

    // A taken name is refused with the file manager's message; the clip keeps its file.
    savedClip(QStringLiteral("Taken.xmfd"));
    EXPECT_FALSE(clip->renameClip(QStringLiteral("Taken")));
    EXPECT_EQ(str(clip->theFile.name()), "Orders.xmfd.xmfd");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The name \"Taken.xmfd\" is already taken. Please choose a different name.")});

    // Without a file nothing happens and nothing is said.
    boxes().shown.clear();
    QBFileClip none;
    none.setName(QStringLiteral("Anything"));
    EXPECT_TRUE(none.theFile.isNull());
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(ClipFileClipTest, TheMetadataSaveKeepsTheXmlStoredInTheFile)
{
    const auto clip = savedClip(QStringLiteral("Meta.xmfd"));
    const QString storedXml = clip->clipBoardAsClipBoardString();
    ASSERT_TRUE(clip->setClipboard(kScriptStepsXml, true)); // an unsaved edit of the XML
    clip->comment = QStringLiteral("new comment");
    clip->clipAuthor = QStringLiteral("Bob");
    clip->clipInfo = QStringLiteral("not saved by the metadata save");
    ASSERT_TRUE(clip->saveMetaDataClip());

    const QBFileClip back(clip->theFile);
    EXPECT_EQ(str(back.comment), "new comment");
    EXPECT_EQ(str(back.clipAuthor), "Bob");
    EXPECT_EQ(str(back.clipBoardAsClipBoardString()), str(storedXml));
    EXPECT_EQ(str(back.clipInfo), "first line\nsecond line");
    EXPECT_EQ(str(clip->theFile.name()), "Meta.xmfd");

    // A file that has gone gets the whole clip; no file at all gives false.
    QFile::remove(clip->theFile.nativePath());
    EXPECT_TRUE(clip->saveMetaDataClip());
    EXPECT_TRUE(QFileInfo::exists(clip->theFile.nativePath()));
    QBFileClip none;
    EXPECT_FALSE(none.saveMetaDataClip());
}

// An edit saved into its clip file: the file's plain text (the list's info line and tooltip) is
// that of the XML saved, whether the text was written by the source view (its analysis started
// or not) or an object was changed in place by a clip view, while a clip saved unchanged keeps
// the text it came with.
TEST_F(ClipFileClipTest, ASavedEditWritesThePlainTextOfTheSavedXml)
{
    const QString twice = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" "
                                         "functionArity=\"1\" visible=\"True\" parameters=\"x\" name=\"Twice\">"
                                         "<Calculation>x * 2</Calculation></CustomFunction></fmxmlsnippet>");
    const auto stored = makeClip(twice);
    stored->theFile = folder(QStringLiteral("Clips")).child(QStringLiteral("Function.xmfn"));
    ASSERT_TRUE(stored->saveClip(true));
    EXPECT_EQ(str(QBFileClip(stored->theFile).clipInfo), "first line\nsecond line") << "saved unchanged";

    enum class Edit { SourceAnalysed, SourceNotAnalysed, InPlace };
    struct Case {
        const char *name;
        Edit edit;
    };
    for (const Case &edit : {Case{"Thrice", Edit::SourceAnalysed}, Case{"Halve", Edit::SourceNotAnalysed},
                             Case{"Quadruple", Edit::InPlace}}) {
        SCOPED_TRACE(edit.name);
        const auto clip = std::make_shared<QBFileClip>(stored->theFile);
        const QString name = QLatin1String(edit.name);
        if (edit.edit == Edit::InPlace) {
            clip->updateClipObjects(); // the clip view's objects, made before it is shown
            clip->finishAnalysis();
            ASSERT_EQ(clip->clipObjects.size(), 1);
            auto *function = dynamic_cast<QBCustomFunctionObject *>(clip->clipObjects.first().get());
            ASSERT_NE(function, nullptr);
            function->setName(name);
        } else {
            QString xml = twice;
            xml.replace(QStringLiteral("Twice"), name);
            ASSERT_TRUE(clip->setClipboard(xml, true)); // as the source view writes its text
            if (edit.edit == Edit::SourceAnalysed)
                clip->updateClipObjects(); // the pane's analysis of it, which has not had a turn yet
        }
        ASSERT_TRUE(clip->saveClip(true));
        const std::string expected = (name + QStringLiteral(" ( x )")).toStdString();
        EXPECT_EQ(str(clip->clipInfo), expected);
        const QBFileClip back(stored->theFile);
        EXPECT_EQ(str(back.clipInfo), expected);
        EXPECT_TRUE(back.clipBoardAsClipBoardString().contains(name));
    }
}

TEST_F(ClipFileClipTest, ALockedFileOrFolderIsRefusedWithoutAMessage)
{
    const auto clip = savedClip(QStringLiteral("Locked.xmfd"));
    const QByteArray before = qbtest::readFile(clip->theFile.nativePath());
    ASSERT_EQ(::chmod(QFile::encodeName(clip->theFile.nativePath()).constData(), 0444), 0);
    clip->comment = QStringLiteral("changed");
    EXPECT_FALSE(clip->saveClip(true));
    EXPECT_EQ(qbtest::readFile(clip->theFile.nativePath()), before);

    const FolderItem readOnly = folder(QStringLiteral("ReadOnly"));
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly.nativePath()).constData(), 0555), 0);
    auto fresh = makeClip(kFieldXml);
    fresh->theFile = readOnly.child("New.xmfd");
    EXPECT_FALSE(fresh->saveClip(true));
    EXPECT_FALSE(QFileInfo::exists(fresh->theFile.nativePath()));

    QBFileClip none;
    EXPECT_FALSE(none.saveClip(true));
    EXPECT_TRUE(boxes().shown.isEmpty());
    ::chmod(QFile::encodeName(readOnly.nativePath()).constData(), 0755);
}

TEST_F(ClipFileClipTest, ASaveReplacesTheFileWholeAndKeepsItsPermissionsAndLinks)
{
    const auto clip = savedClip(QStringLiteral("Whole.xmfd"));
    ASSERT_EQ(::chmod(QFile::encodeName(clip->theFile.nativePath()).constData(), 0640), 0);
    clip->comment = QStringLiteral("second save");
    ASSERT_TRUE(clip->saveClip(true));
    EXPECT_EQ(clipsEntries(), QStringList{"Whole.xmfd"}); // no temporary file left behind
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(clip->theFile.nativePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A clip file reached through a link (an alias in the clips folder) stays a link.
    const QString link = home.file("Clips/Alias.xmfd");
    ASSERT_TRUE(QFile::link(clip->theFile.nativePath(), link));
    auto viaLink = std::make_shared<QBFileClip>(FolderItem(link));
    viaLink->comment = QStringLiteral("through the alias");
    ASSERT_TRUE(viaLink->saveClip(true));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(str(QBFileClip(clip->theFile).comment), "through the alias");
}

// A value list's returns are written in FileMaker's form ("&#13;"), however its values were
// installed: as text (where the clip keeps them as its placeholder) or typed into the list.
TEST_F(ClipFileClipTest, AValueListsReturnsAreWrittenAsFileMakerWritesThem)
{
    const QString colours = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Colours\">"
                                           "<Source value=\"Custom\"/><CustomValues><Text>red&#13;blue</Text>"
                                           "</CustomValues></ValueList></fmxmlsnippet>");
    auto clip = makeClip(colours);
    clip->theFile = folder(QStringLiteral("Clips")).child(QStringLiteral("Colours.xmvl"));
    ASSERT_TRUE(clip->saveClip(true));
    QFile file(clip->theFile.nativePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("<Text>red&#13;blue</Text>")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("PERCENTAGE"));
    EXPECT_EQ(str(QBFileClip(clip->theFile).clipBoardAsClipBoardString()), str(clip->clipBoardAsClipBoardString()));
}

TEST_F(ClipFileClipTest, CopyingIntoAFileClip)
{
    // A file clip copied into a file clip names the same file through a reference of its own,
    // and the file stays as it was.
    const auto source = savedClip(QStringLiteral("Source.xmfd"));
    const QByteArray before = qbtest::readFile(source->theFile.nativePath());
    const auto copy = QBClipExtends::Copy(source, std::shared_ptr<QBFileClip>());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->theFile, source->theFile);
    EXPECT_EQ(str(copy->getClipName()), "Source");
    EXPECT_EQ(qbtest::readFile(source->theFile.nativePath()), before);
    EXPECT_EQ(clipsEntries(), QStringList{"Source.xmfd"});
    EXPECT_EQ(str(copy->clipBoardAsClipBoardString()), str(source->clipBoardAsClipBoardString()));
    EXPECT_EQ(str(copy->comment), str(source->comment));

    // A history clip gives a file clip without a file, whatever its name; saving it then
    // needs a file (which saveAsClip asks for).
    auto history = std::make_shared<QBHistoryClip>();
    ASSERT_TRUE(history->setClipboard(kFieldXml, false));
    history->clipName = QStringLiteral("My fields");
    const auto fromHistory = QBClipExtends::Copy(history.get(), static_cast<const QBFileClip *>(nullptr));
    ASSERT_TRUE(fromHistory);
    EXPECT_TRUE(fromHistory->theFile.isNull());
    EXPECT_EQ(fromHistory->clipType(), QBClip::clipTypes::XMFD);
    EXPECT_FALSE(fromHistory->saveClip(true));
    EXPECT_FALSE(QBClipExtends::Copy(static_cast<const QBClip *>(nullptr), fromHistory.get()));
    EXPECT_TRUE(boxes().shown.isEmpty());
}
