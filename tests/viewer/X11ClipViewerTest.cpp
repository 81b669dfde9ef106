// The clip viewer pane end to end in the main window, on the real X server when the tests run
// there: a history clip opened from the history shows its XML, an author typed into the header
// reaches the history database when the field is left, and XML typed into the source view is
// saved as a clip file that xmllint accepts. Then the main window showing a script clip with its
// header, the symbol bar and the find bar, and the go-to-line dialog, as the X server shows
// them: every control inside its window and readable, the XML coloured, the bar naming the
// script. Their pictures are kept in qbtest::screenshotDir() for a look.
#include "ViewerPaneTestSupport.h"

#include "common/ScreenPixels.h"

#include "clips/QBHistoryClip.h"
#include "toolkit/Label.h"
#include "toolkit/TextField.h"
#include "ui/DirtyTextField.h"
#include "ui/UIRoundBezelButton.h"
#include "viewer/GoToLineDialog.h"
#include "viewer/QBColorSyntax.h"
#include "viewer/QBEditFieldControls.h"
#include "viewer/QBSourceViewerControl.h"

#include <QDir>
#include <QFocusEvent>
#include <QProcess>

using viewertest::ViewerPaneFixture;

namespace {

void leave(QWidget *field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

bool xmllintAccepts(const QString &path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    return lint.waitForFinished(60000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

} // namespace

class X11ClipViewer : public ViewerPaneFixture {};

TEST_F(X11ClipViewer, AHistoryClipIsShownEditedAndSavedAsAFile)
{
    useXmlSourceView();
    ClipViewerPane &p = pane();
    auto *view = dynamic_cast<QBSourceViewerControl *>(p.sourceView());
    ASSERT_NE(view, nullptr);
    QBXMLField *field = view->xmlField();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    const qint64 id = storedHistoryClip(QStringLiteral("Invoice Total"))->id;
    QBHistoryClipPtr clip = QBHistory::getClipAsHistoryClip(id); // as the history list opens it
    ASSERT_NE(clip, nullptr);
    window().OpenClip(clip);
    EXPECT_EQ(p.clip(), clip);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->Text().contains(QStringLiteral("name=\"Invoice Total\"")));

    // The author, typed into the header and left, is in the history row.
    DirtyTextField *author = p.infoHeader()->authorField();
    author->setFocus();
    author->setText(QStringLiteral("Ann Baker"));
    leave(author);
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(id)->clipAuthor, QStringLiteral("Ann Baker"));

    // XML typed into the source view, then File > Save As: a clip file that holds the edit.
    field->Replace(0, field->TextLength(), fieldXml(QStringLiteral("Invoice Grand Total")), false);
    EXPECT_TRUE(window().isWindowModified());
    const QString path = clipsFolder + QStringLiteral("/Invoice.xmfd");
    dialogs->dialogs->scriptedFiles = {toolkit::FolderItem(path)};
    EXPECT_TRUE(command("FileSaveAs"));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(qbtest::readFile(path).contains("name=\"Invoice Grand Total\""));
    EXPECT_TRUE(qbtest::readFile(path).contains("Ann Baker"));
    EXPECT_TRUE(xmllintAccepts(path));
    EXPECT_FALSE(window().isWindowModified());
    EXPECT_NE(std::dynamic_pointer_cast<QBFileClip>(p.clip()), nullptr);
}

TEST_F(X11ClipViewer, ScreenshotOfAScriptClipWithHeaderSymbolBarAndFindBar)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform";
    useXmlSourceView(); // the program's XML source view, with its symbol bar
    Prefs::SetPref(QStringLiteral("source_font"), QStringLiteral("DejaVu Sans Mono"));
    ClipViewerPane &p = pane();
    window().setContentSize(1200, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));

    const QString corpus = qbtest::corpusDir()
                           + QStringLiteral("/files/DanShockley__FmClipTools/FMSCRIPT--KEEP-Matching-Records-by-break-point-SORTED.xml");
    auto clip = std::make_shared<QBHistoryClip>();
    ASSERT_TRUE(clip->setClipboard(QString::fromUtf8(qbtest::readFile(corpus)), false));
    clip->setClipName(QStringLiteral("Keep matching records"));
    clip->clipAuthor = QStringLiteral("Ann Baker");
    clip->clipVersion = QStringLiteral("3");
    clip->sourceWindowName = QStringLiteral("Invoices");
    clip->comment = QStringLiteral("Keeps the records that match the break point, sorted.");
    clip->clipTimeStamp = QDateTime(QDate(2024, 3, 14), QTime(9, 26, 53));
    clip->setIsDirty(false);
    window().OpenClip(clip);
    p.ToggleSearchHeader(true);
    QBSearchTextArea *find = p.searchHeader()->findArea();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(find, &in); // the bar takes typed text only while its field has the focus
    find->setPlainText(QStringLiteral("Set Field"));
    auto *view = dynamic_cast<QBSourceViewerControl *>(p.sourceView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(qbtest::spinUntil([view] { return !view->xmlField()->HighLighterTaskBusy(); }));
    view->xmlField()->SelectLine(3, true);
    view->xmlField()->SelectLine(2, true); // the caret in the script's line: its symbol in the bar
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.searchHeader()->searchButton()->isEnabled());
    EXPECT_EQ(qbtest::unseenControls(window()), std::vector<std::string>());
    const QImage shot = qbtest::screenImage(window());
    EXPECT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("main-window-script-clip.png"))));
    // The XML in the tags' colour, the bar naming the script, the search text in the find bar.
    EXPECT_GT(qbtest::pixelsLike(qbtest::screenImage(*view->xmlField()), QColor::fromRgb(QBColorSyntax::colorTags()), 10), 200);
    EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*view->fieldInfo()), 64), 40);
    EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*find), 64), 40) << "Set Field";

    // The go-to-line dialog over the source view.
    clipContainerViews::setSourceViewFactory(*previousSourceView);
    MainWindow::discard();
    controller.reset();
    ClipViewerPane &plain = pane();
    window().OpenClip(clip);
    ASSERT_TRUE(plain.goToLineWindowVisible());
    GoToLineDialog *dialog = GoToLineDialog::existing();
    dialog->LineField()->setText(QStringLiteral("12"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(QSize(dialog->Width(), dialog->Height()), QSize(229, 64));
    EXPECT_EQ(qbtest::unseenControls(*dialog), std::vector<std::string>());
    EXPECT_TRUE(qbtest::screenImage(*dialog).save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("go-to-line-pane.png"))));
    delete dialog;
}
