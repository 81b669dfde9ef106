// What the running program does when the desktop has no browser, file manager or editor to open
// what it hands over: a box says what could not be opened and where it is, instead of nothing.
#include "e2esupport/E2ESession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qbe2e;

namespace {

// The Help menu's item and the page it opens, as the program shows and sends them.
const QString kHelpItem = QStringLiteral("Quillbox 6 Help");
const QString kHelpPage = QStringLiteral("https://www.orvenna.com/quillbox/wiki/Quillbox_6_Help");

const QByteArray kStepsXml = "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                             "<Text>opened elsewhere</Text></Step></fmxmlsnippet>";

class DesktopOpeners : public E2ETest {
protected:
    // These tests are about a desktop that has no browser, file manager or editor to hand the
    // page, the folder or the file to.
    SessionOptions sessionOptions() const override
    {
        SessionOptions options;
        options.nothingOpens = true;
        return options;
    }
    // Waits for the program's message box and answers it once its texts are read.
    WidgetInfo box()
    {
        const WidgetInfo shown = session().waitForWidget(QStringLiteral("QMessageBox"), 20s);
        EXPECT_TRUE(shown.found) << "no box: " << shown.error.toStdString();
        return shown;
    }
    void answer()
    {
        ASSERT_TRUE(session().clickWidget(QStringLiteral("QMessageBox/OK")));
        EXPECT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMessageBox")).visible; }, 10s,
                            QStringLiteral("the box closed")));
    }
};

TEST_F(DesktopOpeners, HelpWithoutABrowserSaysSoAndNamesThePage)
{
    ASSERT_TRUE(session().start());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found) << main.error.toStdString();
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("Help"), kHelpItem));
    const WidgetInfo shown = box();
    EXPECT_EQ(shown.text, QStringLiteral("The web page could not be opened."));
    EXPECT_TRUE(shown.informativeText.contains(kHelpPage)) << shown.informativeText.toStdString();
    answer();
}

TEST_F(DesktopOpeners, OpenInExternalEditorWithoutAnEditorNamesTheClipsFile)
{
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+shift+e"))); // Edit > Open In External Editor
    const WidgetInfo shown = box();
    EXPECT_EQ(shown.text, QStringLiteral("The clip could not be opened in the external editor."));
    // The box names the file that holds the clip's text, and that file is there.
    const qsizetype at = shown.informativeText.indexOf(u'/');
    ASSERT_GE(at, 0) << shown.informativeText.toStdString();
    const QString file = shown.informativeText.mid(at).section(u' ', 0, 0);
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    answer();
}

TEST_F(DesktopOpeners, RevealWithoutAFileManagerNamesTheFilesPath)
{
    // A clip file in the clips folder, which the browser's first row lists.
    const QString clip = session().writeClipFile(QStringLiteral("Documents/Quillbox Clips/kept.xmss"), kStepsXml,
                                                 QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found) << main.error.toStdString();
    x().requestActivation(main.window);
    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == main.window; }, 10s, QStringLiteral("the main window active")));
    const WidgetInfo clipsFolder = session().cell(QStringLiteral("BrowserListBox"), 0, 0);
    ASSERT_TRUE(clipsFolder.found) << clipsFolder.error.toStdString();
    ASSERT_TRUE(session().clickAt(clipsFolder.rect.center())); // let through before the pointer goes on to the file
    WidgetInfo file;
    ASSERT_TRUE(waitFor(
        [&] {
            file = session().cell(QStringLiteral("QBFileClipListBox"), 0, 0);
            return file.found && file.visible && !file.rect.isEmpty();
        },
        10s, QStringLiteral("the clip file listed")));
    x().clickAt(file.rect.center());
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBFileClipListBox"); },
                        5s, QStringLiteral("the keyboard focus in the file list")));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+r"))); // File > Reveal
    const WidgetInfo shown = box();
    EXPECT_EQ(shown.text, QStringLiteral("The item could not be selected."));
    EXPECT_TRUE(shown.informativeText.contains(clip)) << shown.informativeText.toStdString();
    answer();
}

// FileMaker's clipboard XML saved as a file of its own is no clip file: Quillbox hands it to the
// desktop, which has nothing for XML here, and the box says both, so that the user is not left
// to think that XML cannot be opened at all.
TEST_F(DesktopOpeners, FileMakersOwnXmlOnTheCommandLineIsSaidToBeNoClipFile)
{
    const QString path = session().file(QStringLiteral("Documents/steps.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly));
        file.write(kStepsXml);
    }
    ASSERT_TRUE(session().start({path}));
    const WidgetInfo shown = box();
    EXPECT_EQ(shown.text, QStringLiteral("The file could not be opened."));
    EXPECT_EQ(shown.informativeText.toStdString(), QStringLiteral("Quillbox opens clip files, and \u201C%1\u201D is not "
                                                                  "one. No other application on this computer opens it.")
                                                       .arg(path)
                                                       .toStdString());
    answer();
}

} // namespace
