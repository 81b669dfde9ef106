// The clip file on disk: what the writer writes, that every generation reads back to the same
// clip, and how files that are not clip files are refused.
#include "ClipFileTestSupport.h"

#include "clips/ClipTools.h"
#include "toolkit/Shell.h"
#include "toolkit/Xml.h"

#include <QFile>
#include <QProcess>
#include <sys/stat.h>

using namespace clipfiletest;
using toolkit::FolderItem;
using toolkit::XmlDocument;
using Type = QBClip::clipTypes;

namespace {

class ClipFileFormatTest : public ClipFileFixture {
protected:
    // Saves the clip as <name> in a fresh folder and answers the file it was stored in.
    FolderItem save(const std::shared_ptr<QBFileClip> &clip, const QString &name)
    {
        clip->theFile = folder(QStringLiteral("Clips")).child(name);
        EXPECT_TRUE(clip->saveClip(true));
        return clip->theFile;
    }
    // Reads a clip file the way every caller does; fails the test when it does not read.
    std::shared_ptr<QBFileClip> read(const FolderItem &file)
    {
        try {
            return std::make_shared<QBFileClip>(file);
        } catch (const toolkit::NilObjectException &) {
            ADD_FAILURE() << "not read: " << str(file.nativePath()) << " " << str(messages().join(u'|'));
            return std::make_shared<QBFileClip>();
        }
    }
    // A clip file read quietly (convert mode), whatever it holds.
    std::shared_ptr<QBFileClip> readQuietly(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder(QStringLiteral("Files")).child(name).nativePath();
        writeBytes(path, bytes);
        return std::make_shared<QBFileClip>(FolderItem(path), true);
    }
    static QStringList childNames(const XmlDocument &document)
    {
        QStringList names;
        for (toolkit::XmlNode child = document.documentElement().firstChild(); !child.isNull(); child = child.nextSibling())
            names.append(child.name());
        return names;
    }
};

} // namespace

TEST_F(ClipFileFormatTest, ASavedClipReadsBackWithItsXmlMetadataAndPreview)
{
    struct Case {
        const char *name;
        QString xml;
        Type type;
        bool withPreview; // layout objects and themes keep their preview
    };
    const Case cases[] = {
        {"fields", kFieldXml, Type::XMFD, false},
        {"script steps", kScriptStepsXml, Type::XMSS, false},
        {"layout objects with white space", kLayoutXml, Type::XMLO, true},
        {"value list with returns", kValueListXml, Type::XMVL, false},
        {"custom menu", kCustomMenuXml, Type::XMME, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = makeClip(c.xml);
        if (c.withPreview)
            clip->clipPreview = samplePicture();
        const FolderItem file = save(clip, QStringLiteral("Round trip.") + QBClip::GetClipClass(c.type).toLower());
        ASSERT_TRUE(QFileInfo::exists(file.nativePath()));

        const auto back = read(file);
        EXPECT_EQ(back->clipType(), c.type);
        EXPECT_EQ(str(back->clipBoardAsClipBoardString()), str(clip->clipBoardAsClipBoardString()));
        EXPECT_EQ(str(back->clipAuthor), str(clip->clipAuthor));
        EXPECT_EQ(str(back->comment), str(clip->comment));
        EXPECT_EQ(str(back->sourceWindowName), str(clip->sourceWindowName));
        EXPECT_EQ(str(back->clipVersion), "7");
        EXPECT_EQ(str(back->clipInfo), str(clip->clipInfo));
        EXPECT_EQ(back->getTimeStamp(back->clipTimeStamp), clip->getTimeStamp(clip->clipTimeStamp));
        EXPECT_EQ(back->clipTimeStamp, QDateTime(QDate(2023, 5, 17), QTime(14, 3, 9)));
        EXPECT_EQ(back->version, 60010000);
        if (c.withPreview) {
            EXPECT_EQ(back->clipPreview.convertToFormat(QImage::Format_ARGB32), samplePicture());
        }
        EXPECT_FALSE(back->isDirty());
        EXPECT_EQ(back->lastError, 0);
    }
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(ClipFileFormatTest, TheFileIsWellFormedWithTheRootAndChildrenInTheirOrder)
{
    auto clip = makeClip(kFieldXml);
    clip->listboxSettings = std::make_shared<toolkit::Dictionary>();
    clip->listboxSettings->setValue(QStringLiteral("columnWidths"), QStringLiteral("120,*"));
    const FolderItem file = save(clip, QStringLiteral("Check.xmfd"));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is in cmake/packages.txt";
    const toolkit::ShellResult lint = toolkit::Shell::execute(xmllint, {QStringLiteral("--noout"), file.nativePath()});
    EXPECT_TRUE(lint.succeeded()) << lint.standardError.toStdString();

    const XmlDocument document(qbtest::readFile(file.nativePath()), toolkit::XmlWhitespace::Keep);
    EXPECT_EQ(str(document.documentElement().name()), "FMClipboard");
    EXPECT_EQ(document.documentElement().attributeCount(), 0);
    EXPECT_EQ(childNames(document),
              (QStringList{"Version", "Comment", "SourceWindowName", "Class", "ClipVersion", "ClipTimeStamp", "ClipAuthor",
                           "clipboardAsText", "Clipboard", "Picture", "ListBoxSettings"}));
    EXPECT_EQ(str(QBFileClip::getFileValue("Version", document)), "60010000");
    EXPECT_EQ(str(QBFileClip::getFileValue("Class", document)), "XMFD");
    EXPECT_EQ(str(document.documentElement().firstChild().firstChild().name()), "#cdata-section");
    // The FileMaker XML is kept as elements, its root a child of Clipboard.
    EXPECT_EQ(str(document.documentElement().child(8).firstChild().name()), "fmxmlsnippet");
    // Without list settings the file ends with Picture, which is there even without a preview.
    clip->listboxSettings.reset();
    save(clip, QStringLiteral("Plain.xmfd"));
    const XmlDocument plain(qbtest::readFile(home.file("Clips/Plain.xmfd")));
    EXPECT_EQ(childNames(plain).last(), "Picture");
}

TEST_F(ClipFileFormatTest, TheStoredFileTakesTheExtensionOfTheClipType)
{
    const FolderItem clips = folder(QStringLiteral("Clips"));
    writeBytes(clips.child("Taken.xmss").nativePath(), "not mine");

    auto field = makeClip(kFieldXml);
    EXPECT_EQ(str(save(field, QStringLiteral("New Clip.xmss")).name()), "New Clip.xmfd");
    EXPECT_FALSE(QFileInfo::exists(clips.child("New Clip.xmss").nativePath()));

    // A file of another kind is left as it is; the clip goes beside it.
    auto other = makeClip(kFieldXml);
    EXPECT_EQ(str(save(other, QStringLiteral("Taken.xmss")).name()), "Taken.xmfd");
    EXPECT_EQ(qbtest::readFile(clips.child("Taken.xmss").nativePath()), QByteArray("not mine"));
    auto third = makeClip(kFieldXml);
    EXPECT_EQ(str(save(third, QStringLiteral("Taken.txt")).name()), "Taken 2.xmfd");

    // Its own extension in capitals is its own file; a double extension keeps its base name.
    auto steps = makeClip(kScriptStepsXml);
    EXPECT_EQ(str(save(steps, QStringLiteral("A.XMSS")).name()), "A.XMSS");
    auto named = makeClip(kFieldXml);
    EXPECT_EQ(str(save(named, QStringLiteral("a.xmss.b.xmss")).name()), "a.xmss.b.xmfd");
}

TEST_F(ClipFileFormatTest, FilesOfEveryGenerationReadToTheSameClip)
{
    auto clip = makeClip(kFieldXml);
    clip->clipAuthor = QStringLiteral("Ann");
    clip->comment = QStringLiteral("old file");
    const FolderItem current = save(clip, QStringLiteral("Current.xmfd"));
    const auto expected = read(current);

    struct Case {
        const char *name;
        QByteArray bytes;
        qint64 version;
    };
    const Case cases[] = {
        {"text generation (4.0)", textGenerationFile("40000000", kFieldXml), 40000000},
        {"first generation, escaped once more", textGenerationFile("20000000", escapeMarkup(kFieldXml)), 20000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto back = readQuietly(QStringLiteral("Old.xmfd"), c.bytes);
        ASSERT_EQ(back->lastError, 0);
        EXPECT_EQ(back->version, c.version);
        EXPECT_EQ(back->clipType(), Type::XMFD);
        EXPECT_EQ(str(back->clipBoardAsClipBoardString()), str(expected->clipBoardAsClipBoardString()));
        EXPECT_EQ(str(back->clipAuthor), "Ann");
        EXPECT_EQ(str(back->comment), "old file");
        EXPECT_EQ(str(back->clipInfo), "First Name");
    }
}

// The README's recipe for a clip file made by hand from FileMaker's XML, run by the shell on the
// project's own clips (tests/fixtures/clips): one as FileMaker copies it (one line, no
// declaration), one as a text editor saves it (an <?xml ...?> declaration first). Each makes a
// clip file that reads as the clip of that XML.
TEST_F(ClipFileFormatTest, TheReadmesRecipeMakesAClipFileOfFileMakersXmlWithOrWithoutItsDeclaration)
{
    const QString readme = QString::fromUtf8(qbtest::readFile(qbtest::sourceDir() + QStringLiteral("/README.md")));
    // The recipe: its lines from the first printf to the file it writes.
    const qsizetype start = readme.indexOf(QStringLiteral("    { printf '<?xml"));
    const qsizetype end = readme.indexOf(QStringLiteral("> \"Parameter Header.xmss\""), start);
    ASSERT_TRUE(start >= 0 && end > start) << "the recipe in the README";
    const QString recipe = readme.mid(start, end - start);
    ASSERT_TRUE(recipe.contains(QStringLiteral(" steps.xml"))) << str(recipe);
    struct Case {
        const char *name;
        const char *fixture;
        const char *type;
        Type clipType;
    };
    const Case cases[] = {
        {"FileMaker's copy: one line, no declaration", "Parameter header steps.xml", "XMSS", Type::XMSS},
        {"saved by a text editor: a declaration first", "Invoice fields.xml", "XMFD", Type::XMFD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fixture = qbtest::sourceDir() + QStringLiteral("/tests/fixtures/clips/") + QLatin1String(c.fixture);
        QString script = recipe;
        script.replace(QStringLiteral("XMSS"), QLatin1String(c.type)).replace(QStringLiteral(" steps.xml"), QStringLiteral(" \"$1\""));
        script += QStringLiteral("> \"$2\"");
        const QString made = folder(QStringLiteral("Made")).child(QStringLiteral("clip.%1").arg(QString::fromLatin1(c.type).toLower())).nativePath();
        QProcess shell;
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), fixture, made});
        ASSERT_TRUE(shell.waitForFinished(20000) && shell.exitCode() == 0) << str(QString::fromUtf8(shell.readAllStandardError()));
        const std::shared_ptr<QBFileClip> clip = read(FolderItem(made));
        EXPECT_EQ(clip->clipType(), c.clipType);
        QBClip fromXml;
        ASSERT_TRUE(fromXml.setClipboard(QString::fromUtf8(qbtest::readFile(fixture)), false));
        EXPECT_EQ(str(clip->clipBoardAsClipBoardString()), str(fromXml.clipBoardAsClipBoardString()));
        EXPECT_FALSE(clip->clipBoardAsClipBoardString().isEmpty());
    }
}

TEST_F(ClipFileFormatTest, TheVersionDecidesHowTheXmlIsRead)
{
    // The escaped form of a field clip; its first character is "&", so only the extra unescaping
    // makes it XML.
    const QString escaped = escapeMarkup(kFieldXml);
    struct Case {
        const char *name;
        QByteArray bytes;
        bool reads;
    };
    const Case cases[] = {
        {"29999999 unescapes", textGenerationFile("29999999", escaped), true},
        {"letters count as 0 and unescape", textGenerationFile("abc", escaped), true},
        {"30000000 takes the text as it is", textGenerationFile("30000000", kFieldXml), true},
        {"30000000 does not unescape", textGenerationFile("30000000", escaped), false},
        {"40010001 takes the text as it is", textGenerationFile("40010001", kFieldXml), true},
        {"40010002 wants elements, not text", textGenerationFile("40010002", kFieldXml), false},
        {"an empty Version is refused", textGenerationFile("", kFieldXml), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto back = readQuietly(QStringLiteral("Gen.xmfd"), c.bytes);
        EXPECT_EQ(back->lastError, c.reads ? 0 : 100);
        if (c.reads) {
            EXPECT_EQ(back->clipType(), Type::XMFD);
        }
    }
    EXPECT_TRUE(boxes().shown.isEmpty()); // convert mode shows nothing
}

TEST_F(ClipFileFormatTest, FilesThatAreNoClipFilesGiveTheReadingErrorCodes)
{
    const FolderItem files = folder(QStringLiteral("Files"));
    const QString corruption = QStringLiteral("The file is not a valid Quillbox file.");

    // A comment before the root element.
    writeBytes(files.child("Commented.xmfd").nativePath(), "<!-- saved by hand --><FMClipboard><Version>60010000</Version></FMClipboard>");
    EXPECT_THROW(QBFileClip(files.child("Commented.xmfd")), toolkit::NilObjectException);
    EXPECT_EQ(messages(), QStringList{corruption});
    EXPECT_EQ(QBFileClip(files.child("Commented.xmfd"), true).lastError, 100);

    // Not XML at all: the box says so as its main text, and where and why (the parser's line
    // and words) as its informative text, in a sentence.
    boxes().shown.clear();
    writeBytes(files.child("Broken.xmfd").nativePath(), "<FMClipboard>\n<Version>1</Version>\n<oops></FMClipboard>");
    EXPECT_THROW(QBFileClip(files.child("Broken.xmfd")), toolkit::NilObjectException);
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, corruption);
    const QString detail = boxes().shown.first().explanation;
    EXPECT_TRUE(detail.startsWith(QStringLiteral("The XML cannot be read at line 3: Opening and ending tag mismatch")))
        << str(detail);
    EXPECT_FALSE(detail.contains(u'\n')) << str(detail);
    const QBFileClip broken(files.child("Broken.xmfd"), true);
    EXPECT_EQ(broken.lastErrorMessage, corruption);
    EXPECT_EQ(broken.lastErrorDetail, detail);
    EXPECT_EQ(broken.lastErrorText(), corruption + u' ' + detail);

    // A folder in place of the file cannot be read either.
    boxes().shown.clear();
    const FolderItem folderFile = folder(QStringLiteral("Files/Folder.xmfd"));
    EXPECT_EQ(QBFileClip(folderFile, true).lastError, 100);

    // A file that is not there.
    EXPECT_THROW(QBFileClip(files.child("Missing.xmfd")), toolkit::NilObjectException);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The clip does not exist.")});
    boxes().shown.clear();
    const QBFileClip quiet(files.child("Missing.xmfd"), true);
    EXPECT_EQ(quiet.lastError, 200);

    // No file at all: no message, and in convert mode no error code.
    EXPECT_THROW(std::make_shared<QBFileClip>(FolderItem()), toolkit::NilObjectException);
    EXPECT_EQ(QBFileClip(FolderItem(), true).lastError, 0);
    EXPECT_TRUE(boxes().shown.isEmpty());

    // A current file whose Clipboard holds text, and one without FileMaker XML.
    QByteArray current = textGenerationFile("60010000", kFieldXml);
    EXPECT_EQ(readQuietly("Text.xmfd", current)->lastError, 100);
    EXPECT_EQ(readQuietly("Empty.xmfd", "<FMClipboard><Version>60010000</Version><Clipboard></Clipboard></FMClipboard>")->lastError, 100);
}

// Names in a clips folder may be anything the user's other programs made there: reading never
// waits for a writer nor reads on without end, and says why it refused.
TEST_F(ClipFileFormatTest, OnlyRegularFilesOfASaneSizeAreReadAndTheRefusalSaysWhy)
{
    const FolderItem files = folder(QStringLiteral("Files"));
    const FolderItem pipe = files.child("Pipe.xmss");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe.nativePath()).constData(), 0600), 0);
    const FolderItem zero = files.child("Zero.xmss");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero.nativePath()));
    // Above the limit by a byte, without the disk space: a sparse file.
    const FolderItem huge = files.child("Huge.xmss");
    {
        QFile f(huge.nativePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(QBFileClip::kLargestFileBytes + 1));
    }
    const FolderItem folderFile = folder(QStringLiteral("Files/Folder.xmss"));
    struct Case {
        const char *name;
        FolderItem file;
        const char *why;
    };
    const Case cases[] = {
        {"named pipe", pipe, "named pipe"},
        {"link to /dev/zero", zero, "device"},
        {"above 256 MB", huge, "larger than 256 MB"},
        {"folder", folderFile, "folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes().shown.clear();
        EXPECT_THROW(QBFileClip{c.file}, toolkit::NilObjectException);
        ASSERT_EQ(boxes().shown.size(), 1);
        const QString message = boxes().shown.first().message;
        const QString detail = boxes().shown.first().explanation;
        EXPECT_EQ(message, QStringLiteral("The file is not a valid Quillbox file.")) << str(message);
        EXPECT_TRUE(detail.contains(QLatin1String(c.why))) << str(detail);
        boxes().shown.clear();
        const QBFileClip quiet(c.file, true);
        EXPECT_EQ(quiet.lastError, 100);
        EXPECT_EQ(quiet.lastErrorMessage, message) << "convert mode keeps what it did not show";
        EXPECT_EQ(quiet.lastErrorDetail, detail);
        EXPECT_TRUE(boxes().shown.isEmpty());
    }
    const QBFileClip missing(files.child("Missing.xmss"), true);
    EXPECT_EQ(missing.lastErrorMessage, QStringLiteral("The clip does not exist."));
}

TEST_F(ClipFileFormatTest, AValueThatHeldTheEndOfACdataSectionComesBackWhole)
{
    auto clip = makeClip(kFieldXml);
    clip->comment = QStringLiteral("before ]]> after");
    clip->clipInfo = QStringLiteral("]]>]]>");
    const FolderItem file = save(clip, QStringLiteral("Cdata.xmfd"));
    // The writer had to split the section in two.
    EXPECT_TRUE(qbtest::readFile(file.nativePath()).contains("<![CDATA[before ]]]]><![CDATA[> after]]>"));

    const auto back = read(file);
    EXPECT_EQ(str(back->comment), "before ]]> after");
    EXPECT_EQ(str(back->clipInfo), "]]>]]>");
    // Text followed by CDATA counts whole as well.
    const XmlDocument mixed("<FMClipboard><Comment>one <![CDATA[two]]> three</Comment></FMClipboard>");
    EXPECT_EQ(str(QBFileClip::getFileValue("Comment", mixed)), "one two three");
    EXPECT_EQ(str(QBFileClip::getFileValue("", mixed)), "");
    EXPECT_EQ(str(QBFileClip::getFileValue("comment", mixed)), ""); // element names match exactly
}

TEST_F(ClipFileFormatTest, CharactersThatXmlCannotHoldAreLeftOutSoTheFileStillReads)
{
    auto clip = makeClip(kFieldXml);
    clip->comment = QStringLiteral("bell\x07 and tab\t");
    clip->sourceWindowName = QStringLiteral("nul") + QChar(0) + QStringLiteral("!");
    const FolderItem file = save(clip, QStringLiteral("Control.xmfd"));
    const auto back = read(file);
    EXPECT_EQ(str(back->comment), "bell and tab\t");
    EXPECT_EQ(str(back->sourceWindowName), "nul!");
}

TEST_F(ClipFileFormatTest, ListSettingsAreReadBackFromTheFormTheWriterWrites)
{
    auto clip = makeClip(kScriptStepsXml);
    clip->listboxSettings = std::make_shared<toolkit::Dictionary>();
    clip->listboxSettings->setValue(QStringLiteral("sortColumn"), 2);
    clip->listboxSettings->setValue(QStringLiteral("expanded"), true);
    clip->listboxSettings->setValue(QStringLiteral("title"), QStringLiteral("Steps & more"));
    const auto back = read(save(clip, QStringLiteral("Settings.xmss")));
    ASSERT_TRUE(back->listboxSettings);
    EXPECT_EQ(back->listboxSettings->value(QStringLiteral("sortColumn")).toInt(), 2);
    EXPECT_TRUE(back->listboxSettings->value(QStringLiteral("expanded")).toBool());
    EXPECT_EQ(str(back->listboxSettings->value(QStringLiteral("title")).toString()), "Steps & more");

    // Files that held the settings as text are read too; unreadable settings are no error.
    const QString settingsText = QStringLiteral("<ListBoxSettings><key>sortColumn</key><integer>4</integer></ListBoxSettings>");
    QByteArray asText = textGenerationFile("40000000", kFieldXml);
    asText.replace("</FMClipboard>", "<ListBoxSettings><![CDATA[" + settingsText.toUtf8() + "]]></ListBoxSettings></FMClipboard>");
    const auto old = readQuietly("TextSettings.xmfd", asText);
    ASSERT_EQ(old->lastError, 0);
    ASSERT_TRUE(old->listboxSettings);
    EXPECT_EQ(old->listboxSettings->value(QStringLiteral("sortColumn")).toInt(), 4);
    QByteArray broken = textGenerationFile("40000000", kFieldXml);
    broken.replace("</FMClipboard>", "<ListBoxSettings>not xml</ListBoxSettings></FMClipboard>");
    const auto unreadable = readQuietly("BadSettings.xmfd", broken);
    EXPECT_EQ(unreadable->lastError, 0);
    EXPECT_FALSE(unreadable->listboxSettings);
}

TEST_F(ClipFileFormatTest, EdgeCasesOfReading)
{
    // A lower-case root is read.
    QByteArray lower = textGenerationFile("40000000", kFieldXml);
    lower.replace("<FMClipboard>", "<fmclipboard>").replace("</FMClipboard>", "</fmclipboard>");
    EXPECT_EQ(readQuietly("Lower.xmfd", lower)->lastError, 0);

    // Without a time stamp (or 0) the clip is stamped with the moment of reading.
    QByteArray noStamp = textGenerationFile("40000000", kFieldXml);
    noStamp.replace("<ClipTimeStamp>3768825600</ClipTimeStamp>", "<ClipTimeStamp>0</ClipTimeStamp>");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_GE(readQuietly("NoStamp.xmfd", noStamp)->clipTimeStamp, before);

    // An empty info text leaves the change flag as it was; no ClipVersion gives an empty one.
    QByteArray noInfo = textGenerationFile("40000000", kFieldXml);
    noInfo.replace("<![CDATA[First Name]]>", "").replace("<ClipVersion>2</ClipVersion>", "");
    const auto plain = readQuietly("NoInfo.xmfd", noInfo);
    EXPECT_EQ(str(plain->clipInfo), "");
    EXPECT_EQ(str(plain->clipVersion), "");

    // The XML decides the type, whatever Class says; a Picture counts only for pictures' kinds.
    auto steps = makeClip(kScriptStepsXml);
    steps->clipPreview = samplePicture();
    const FolderItem stepsFile = save(steps, QStringLiteral("Steps.xmss"));
    QByteArray relabelled = qbtest::readFile(stepsFile.nativePath());
    relabelled.replace("<Class>XMSS</Class>", "<Class>XMFD</Class>");
    const auto typed = readQuietly("Relabelled.xmss", relabelled);
    EXPECT_EQ(typed->clipType(), Type::XMSS);
    EXPECT_TRUE(typed->clipPreview.isNull());

    // Of fmxmlsnippet and Layout the fmxmlsnippet is taken; of two fmxmlsnippet the first.
    const QByteArray both = "<FMClipboard><Version>60010000</Version><Clipboard><Layout></Layout>"
                            "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"#\"></Step></fmxmlsnippet>"
                            "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" name=\"x\"></Field></fmxmlsnippet>"
                            "</Clipboard></FMClipboard>";
    EXPECT_EQ(readQuietly("Both.xmss", both)->clipType(), Type::XMSS);
}

TEST_F(ClipFileFormatTest, OnlyLayoutObjectFilesKeepTheirWhiteSpace)
{
    auto layout = makeClip(kLayoutXml);
    const FolderItem xmlo = save(layout, QStringLiteral("Layout.XMLO"));
    EXPECT_EQ(str(read(xmlo)->clipBoardAsClipBoardString()), str(layout->clipBoardAsClipBoardString()));
    EXPECT_TRUE(read(xmlo)->clipBoardAsClipBoardString().contains(QStringLiteral("\n    <Object")));

    // The same file read as an xml2 file loses the white space between elements.
    QFile::copy(xmlo.nativePath(), home.file("Clips/Layout.xml2"));
    const auto asXml2 = read(FolderItem(home.file("Clips/Layout.xml2")));
    EXPECT_FALSE(asXml2->clipBoardAsClipBoardString().contains(QStringLiteral("\n    <Object")));
}

TEST_F(ClipFileFormatTest, ThemeFilesKeepTheirPreview)
{
    const QString themeXml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Theme name=\"Cool\" internalName=\"com.cool\">"
                                            "<Metadata></Metadata></Theme></fmxmlsnippet>");
    auto theme = makeClip(themeXml);
    ASSERT_EQ(theme->clipType(), Type::XMTH);
    theme->clipPreview = samplePicture();
    const auto back = read(save(theme, QStringLiteral("Theme.xmth")));
    EXPECT_EQ(back->clipPreview.convertToFormat(QImage::Format_ARGB32), samplePicture());
}

TEST_F(ClipFileFormatTest, EveryCorpusClipSurvivesAFileRoundTrip)
{
    QB_REQUIRE_CORPUS();
    const QList<qbtest::CorpusEntry> entries = qbtest::corpusIndex();
    int checked = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).columns.size() < 5)
            continue;
        const QString &path = entries.at(i).path;
        SCOPED_TRACE(str(path));
        auto clip = std::make_shared<QBFileClip>();
        if (!clip->setClipboard(ClipTools::TextFromClipboardBytes(qbtest::readFile(path)), false))
            continue; // not a kind of clip the program keeps
        clip->theFile = folder(QStringLiteral("Corpus")).child(QStringLiteral("Clip %1.").arg(i + 1) + clip->clipClass().toLower());
        ASSERT_TRUE(clip->saveClip(true));
        const auto back = read(clip->theFile);
        EXPECT_EQ(back->clipType(), clip->clipType());
        if (clip->clipType() == Type::XML2) {
            // Only layout-object files keep the white space between elements; xml2 files are
            // read without it.
            const auto bare = [](const QString &text) { return XmlDocument(text).toString(); };
            EXPECT_EQ(bare(back->clipBoardAsClipBoardString()), bare(clip->clipBoardAsClipBoardString()));
        } else {
            EXPECT_EQ(back->clipBoardAsClipBoardString(), clip->clipBoardAsClipBoardString());
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
