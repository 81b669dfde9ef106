// Hostile documents on every road of a clip: the clip text (what the recorder and the clip
// files' older generations install), the analysis with every step rendered, the indented text
// (its XSLT copy), and clip files written and read. A refused document leaves a log line and
// nothing changed on disk; a document that is read writes a clip file that reads back the same.
#include "StepsTestSupport.h"
#include "app/errorLog.h"
#include "clips/ClipTools.h"
#include "clips/QBFileClip.h"
#include "common/HostileXml.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace {

using qbtest::HostileXml;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Analyses the clip as the viewer and the recorder do, driving its fiber to the end.
void analyse(QBClip &clip)
{
    clip.updateClipObjects();
    const QDeadlineTimer deadline(20000);
    while (!clip.isFinished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(clip.isFinished);
}

// A clip file of the current generation holding the XML as elements inside Clipboard, as a
// file written by hand or by another tool may hold it.
QByteArray clipFileAround(const QString &xml)
{
    QString inner = xml;
    inner.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The declarations of the document go before the file's own root.
    QString doctype;
    if (inner.startsWith(QStringLiteral("<!DOCTYPE"))) {
        const qsizetype end = inner.indexOf(QStringLiteral("]>")) >= 0 ? inner.indexOf(QStringLiteral("]>")) + 2
                                                                        : inner.indexOf(u'>') + 1;
        doctype = inner.left(end).replace(QStringLiteral("fmxmlsnippet"), QStringLiteral("FMClipboard"));
        inner = inner.mid(end);
    }
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + doctype
            + QStringLiteral("<FMClipboard><Version><![CDATA[60010000]]></Version><Comment><![CDATA[mine]]></Comment>"
                             "<SourceWindowName><![CDATA[W]]></SourceWindowName><Class>XMSS</Class><ClipVersion>1"
                             "</ClipVersion><ClipTimeStamp>3768825600</ClipTimeStamp><ClipAuthor><![CDATA[Ann]]>"
                             "</ClipAuthor><clipboardAsText><![CDATA[]]></clipboardAsText><Clipboard>")
            + inner + QStringLiteral("</Clipboard><Picture></Picture></FMClipboard>"))
        .toUtf8();
}

class HostileClipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stepstest::ensureWorld();
        // After the world, which installs services of its own on its first use.
        m_boxes = toolkit::MessageBoxServiceDouble::installNew();
        errorLog::SetLogFile(QStringLiteral("HostileClipTest.log"));
        QFile::remove(errorLog::logFile());
    }
    void TearDown() override
    {
        QFile::remove(errorLog::logFile());
        errorLog::ForgetLogFile();
    }
    static QString log() { return QString::fromUtf8(readAll(errorLog::logFile())); }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &request : m_boxes->box->shown)
            out.append(request.message);
        return out;
    }
    void clearMessages() { m_boxes->box->shown.clear(); }

    qbtest::TempHome home;

private:
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> m_boxes;
};

TEST_F(HostileClipTest, ClipTextAnalysisAndIndentation)
{
    for (const HostileXml &hostile : qbtest::hostileXmlTable()) {
        SCOPED_TRACE(hostile.name);
        QFile::remove(errorLog::logFile());
        auto clip = std::make_shared<QBClip>();
        ASSERT_EQ(clip->setClipboard(hostile.xml, true), hostile.taken);
        EXPECT_EQ(log().contains(QStringLiteral("Not a FileMaker clip")), hostile.entityRefusal) << log().toStdString();

        const QString indented = ClipTools::AutoIndent(hostile.xml);
        if (!hostile.taken) {
            EXPECT_EQ(indented, hostile.xml) << "a refused document is shown as it came";
            continue;
        }
        EXPECT_EQ(clip->clipType(), QBClip::clipTypes::XMSS);
        EXPECT_TRUE(indented.contains(QStringLiteral("\n")));
        EXPECT_TRUE(indented.contains(QStringLiteral("kept &amp; A")));
        analyse(*clip);
        ASSERT_EQ(clip->clipObjects.size(), 1);
        EXPECT_EQ(clip->clipInfo, QStringLiteral("# kept & A"));
        auto step = std::dynamic_pointer_cast<QBScriptStepsObject>(clip->clipObjects.first());
        ASSERT_TRUE(step);
        EXPECT_FALSE(step->preview().isNull()) << "the preview is recorded and drawn on its first read";
    }
}

TEST_F(HostileClipTest, ClipFilesReadBackOrStayAsTheyWere)
{
    const QString folder = home.file(QStringLiteral("Clips"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const HostileXml &hostile : qbtest::hostileXmlTable()) {
        SCOPED_TRACE(hostile.name);
        clearMessages();
        const QString path = folder + QStringLiteral("/hostile.xmss");
        QFile::remove(path);

        if (hostile.taken) {
            // Written from the clip, the file reads back to the same clip.
            auto clip = std::make_shared<QBFileClip>();
            ASSERT_TRUE(clip->setClipboard(hostile.xml, false));
            clip->comment = QStringLiteral("kept");
            clip->theFile = toolkit::FolderItem(path);
            ASSERT_TRUE(clip->saveClip(true)) << messages().join(u'\n').toStdString();
            const QBFileClip back{toolkit::FolderItem(path)};
            // The same objects: the declarations of elements and attributes are no part of a clip
            // (their defaults are never applied) and are not carried into the file.
            EXPECT_EQ(back.clipBoard().documentElement().toString(), clip->clipBoard().documentElement().toString());
            EXPECT_EQ(back.comment, QStringLiteral("kept"));
            EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
            continue;
        }

        // A file on disk that holds the document: refused with the reader's message, and
        // neither reading it nor writing its metadata changes a byte of it.
        const QByteArray bytes = clipFileAround(hostile.xml);
        writeAll(path, bytes);
        QBFileClip reader(toolkit::FolderItem(path), true);
        EXPECT_FALSE(reader.lastError == QBFileClip::kNoError);
        auto edit = std::make_shared<QBFileClip>();
        edit->theFile = toolkit::FolderItem(path);
        edit->comment = QStringLiteral("an edited comment");
        EXPECT_FALSE(edit->saveMetaDataClip());
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_TRUE(messages().first().contains(QStringLiteral("The file is not a valid Quillbox file.")));
        EXPECT_EQ(readAll(path), bytes);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"hostile.xmss"});
    }
}

TEST_F(HostileClipTest, AClipWithoutXmlIsNotWrittenOverAFile)
{
    const QString path = home.file(QStringLiteral("empty.xmss"));
    writeAll(path, "the user's own bytes");
    auto clip = std::make_shared<QBFileClip>();
    clip->theFile = toolkit::FolderItem(path);
    EXPECT_FALSE(clip->saveClip(true));
    EXPECT_EQ(readAll(path), QByteArray("the user's own bytes"));
}

} // namespace
