// Shared fixture of the clip-file tests: a fresh home with loaded preferences, and the doubles
// that answer message boxes, file dialogs and the desktop's "open". Plus clip XML of each kind
// and helpers that write clip files of the earlier generations by hand.
#pragma once

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "clips/QBFileClip.h"
#include "clips/QBFileHandler.h"
#include "common/TestSupport.h"
#include "platform/WorkspaceDouble.h"
#include "toolkit/DialogService.h"
#include "toolkit/FolderItem.h"
#include "toolkit/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace clipfiletest {

inline std::string str(const QString &text)
{
    return text.toStdString();
}

// FileMaker pasteboard XML of several kinds, as FileMaker writes it (no indentation).
inline const QString kFieldXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"First Name\">"
    "<Comment>who &amp; what</Comment><AutoEnter allowEditing=\"True\"></AutoEnter></Field></fmxmlsnippet>");
inline const QString kScriptStepsXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>a &lt; b</Text></Step>"
    "<Step enable=\"True\" id=\"68\" name=\"If\"><Calculation><![CDATA[$x > 1 and \"y\" = \"y\"]]></Calculation></Step>"
    "<Step enable=\"True\" id=\"70\" name=\"End If\"></Step></fmxmlsnippet>");
// Layout objects keep the white space between their elements.
inline const QString kLayoutXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\">\n  <Layout enclosingRectTop=\"1\">\n    <Object type=\"Text\" key=\"1\">"
    "</Object>\n  </Layout>\n</fmxmlsnippet>");
inline const QString kValueListXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Colours\"><Source value=\"Custom\"></Source>"
    "<CustomValues><Text>Red&#13;Green&#13;Blue</Text></CustomValues></ValueList></fmxmlsnippet>");
inline const QString kCustomMenuXml = QStringLiteral(
    "<FMObjectTransfer><CustomMenuCatalog><CustomMenu id=\"1\" name=\"Edit Copy\"></CustomMenu></CustomMenuCatalog>"
    "</FMObjectTransfer>");
// The old single-function form.
inline const QString kOldCustomFunctionXml = QStringLiteral(
    "<CustomFunction name=\"Double\" parameters=\"x\"><Calculation>x * 2</Calculation></CustomFunction>");

// A picture with a few colours, so a lossy or shifted round trip shows.
inline QImage samplePicture()
{
    QImage image(21, 13, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 12, y * 19, (x + y) * 7, 255));
    return image;
}

// The markup of a text escaped once, as the earliest files hold it inside Clipboard.
inline QString escapeMarkup(QString text)
{
    text.replace(QLatin1String("&"), QLatin1String("&amp;"));
    text.replace(QLatin1String("<"), QLatin1String("&lt;"));
    text.replace(QLatin1String(">"), QLatin1String("&gt;"));
    text.replace(QLatin1String("\""), QLatin1String("&quot;"));
    return text;
}

// A clip file with the FileMaker XML kept as text (CDATA), the form of the earlier generations.
inline QByteArray textGenerationFile(const QString &version, const QString &clipboardText,
                                     const QString &author = QStringLiteral("Ann"),
                                     const QString &comment = QStringLiteral("old file"))
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><FMClipboard><Version><![CDATA[") + version +
            QStringLiteral("]]></Version><Comment><![CDATA[") + comment +
            QStringLiteral("]]></Comment><SourceWindowName><![CDATA[Win]]></SourceWindowName><Class>XMFD</Class>"
                           "<ClipVersion>2</ClipVersion><ClipTimeStamp>3768825600</ClipTimeStamp><ClipAuthor><![CDATA[") +
            author + QStringLiteral("]]></ClipAuthor><clipboardAsText><![CDATA[First Name]]></clipboardAsText><Clipboard><![CDATA[") +
            clipboardText + QStringLiteral("]]></Clipboard><Picture></Picture></FMClipboard>"))
        .toUtf8();
}

// Writes bytes to a file (creating its folder).
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << str(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file clip holding the XML, with the metadata every round trip checks.
inline std::shared_ptr<QBFileClip> makeClip(const QString &xml)
{
    auto clip = std::make_shared<QBFileClip>();
    EXPECT_TRUE(clip->setClipboard(xml, false)) << str(xml);
    clip->clipAuthor = QStringLiteral("Ann Author");
    clip->comment = QStringLiteral("a comment\nover two lines");
    clip->sourceWindowName = QStringLiteral("Invoices (Server) - Manage Database");
    clip->clipVersion = QStringLiteral("7");
    clip->clipInfo = QStringLiteral("first line\nsecond line");
    clip->clipTimeStamp = QDateTime(QDate(2023, 5, 17), QTime(14, 3, 9));
    return clip;
}

class ClipFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousQuit = Prefs::setQuitHandler([] {});
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
        boxes().shown.clear();
    }
    void TearDown() override
    {
        QBFileHandler::discardGetSetController();
        QBFileHandler::setClock({});
        QBFileHandler::setMainWindowProvider({});
        Prefs::DiscardStore();
        Prefs::setQuitHandler(m_previousQuit);
    }

    toolkit::MessageBoxServiceDouble &boxes() const { return *m_boxes->box; }
    toolkit::DialogServiceDouble &dialogs() const { return *m_dialogs->dialogs; }
    platform::WorkspaceDouble &workspace() const { return *m_workspace->workspace; }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &request : boxes().shown)
            out.append(request.message);
        return out;
    }

    // A folder below the home, created.
    toolkit::FolderItem folder(const QString &relative) const
    {
        const QString path = home.file(relative);
        QDir().mkpath(path);
        return toolkit::FolderItem(path);
    }
    // The clips folder (the default one), created.
    toolkit::FolderItem clipsFolder() const { return folder(QStringLiteral("Documents/Quillbox Clips")); }

    // Every entry of a folder, hidden ones included, sorted.
    static QStringList entries(const toolkit::FolderItem &dir)
    {
        return QDir(dir.nativePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    qbtest::TempHome home; // first: everything below lives in it

private:
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> m_boxes = toolkit::MessageBoxServiceDouble::installNew();
    std::unique_ptr<toolkit::DialogServiceDouble::Guard> m_dialogs = toolkit::DialogServiceDouble::installNew();
    std::unique_ptr<platform::WorkspaceDouble::Guard> m_workspace = platform::WorkspaceDouble::installNew();
    Prefs::QuitHandler m_previousQuit;
};

} // namespace clipfiletest
