// The info header with the find bar below it, the header and the find bar as narrow as beside the
// inspector, and the go-to-line dialog, as the X server shows them: every control inside its frame and
// readable. Their pictures are kept in the screenshot folder for a look.
#include "PaneTestSupport.h"

#include "clips/QBHistoryClip.h"
#include "common/ScreenPixels.h"
#include "toolkit/TextField.h"
#include "ui/DirtyTextArea.h"
#include "ui/DirtyTextField.h"
#include "ui/UIRoundBezelButton.h"
#include "viewer/GoToLineDialog.h"

#include <QDir>
#include <QScreen>
#include <QTest>

using panetest::PaneFixture;

class X11HeadersScreenshot : public PaneFixture {};

TEST_F(X11HeadersScreenshot, InfoHeaderWithTheFindBarAndTheGoToLineDialogShowEveryControlReadably)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform";
    auto &p = makePane();
    window->setTitle(QStringLiteral("Clip viewer headers"));
    auto clip = std::make_shared<QBHistoryClip>();
    ASSERT_TRUE(clip->setClipboard(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                                  "name=\"Comment\"/></fmxmlsnippet>"),
                                   false));
    clip->setClipName(QStringLiteral("Invoice totals"));
    clip->clipAuthor = QStringLiteral("Ann Baker");
    clip->clipVersion = QStringLiteral("2");
    clip->sourceWindowName = QStringLiteral("Invoices – Layout");
    clip->comment = QStringLiteral("Recalculates the totals of the open invoice before printing.");
    clip->clipTimeStamp = QDateTime(QDate(2024, 3, 14), QTime(9, 26, 53));
    p.infoHeader->setBounds(0, 0, 817, 140);
    p.show(clip);
    p.ToggleSearchHeader(true);
    p.searchHeader->setBounds(0, 140, 817, 36);
    // The handlers a source view gives the bar: its buttons are enabled only for a view that acts.
    const QBClipSearchHeader::searchReplaceDelegate acts = [](QBClipSearchHeader &) {};
    p.searchHeader->searchHandler = acts;
    p.searchHeader->searchAgainHandler = acts;
    p.searchHeader->replaceHandler = acts;
    p.searchHeader->replaceAllHandler = acts;
    focusIn(p.searchHeader->findArea());
    p.searchHeader->findArea()->setPlainText(QStringLiteral("Set Field"));
    focusOut(p.searchHeader->findArea());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(qbtest::unseenControls(*window), std::vector<std::string>());
    const QImage shot = qbtest::screenImage(*window).copy(0, 0, 817, 180);
    const QString file = QDir(qbtest::screenshotDir()).filePath(QStringLiteral("info-header-find-bar.png"));
    EXPECT_TRUE(shot.save(file));

    // Beside the inspector the header has 324 points: what it shows stays inside it, readable.
    p.ToggleSearchHeader(false);
    p.infoHeader->setBounds(0, 0, 324, 140);
    EXPECT_EQ(qbtest::unseenControls(*p.infoHeader), std::vector<std::string>());
    for (QWidget *field : std::initializer_list<QWidget *>{p.infoHeader->timestampField(), p.infoHeader->authorField(),
                                                           p.infoHeader->versionField(), p.infoHeader->windowField(),
                                                           p.infoHeader->commentField()}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*field), 64), 10) << "its text shows";
    }
    EXPECT_TRUE(qbtest::screenImage(*p.infoHeader).save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("info-header-narrow.png"))));

    // The find bar as narrow: its fields and every button show, the replace row below the find row.
    p.infoHeader->setBounds(0, 0, 817, 140);
    p.ToggleSearchHeader(true);
    p.searchHeader->setBounds(0, 140, 324, 36);
    ASSERT_GT(p.searchHeader->Height(), 36);
    EXPECT_EQ(qbtest::unseenControls(*p.searchHeader), std::vector<std::string>());
    for (QWidget *button : QList<QWidget *>{p.searchHeader->searchButton(), p.searchHeader->replaceAllButton()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*button), 64), 10) << "its title shows";
    }
    EXPECT_TRUE(qbtest::screenImage(*p.searchHeader).save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("find-bar-narrow.png"))));

    // The dialog over a source view.
    QWidget host;
    std::unique_ptr<QBSourceView> view(clipContainerViews::newSourceView(&host));
    ASSERT_TRUE(GoToLineDialog::showFor(view.get()));
    GoToLineDialog *dialog = GoToLineDialog::existing();
    dialog->LineField()->setText(QStringLiteral("12"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(qbtest::unseenControls(*dialog), std::vector<std::string>());
    EXPECT_TRUE(qbtest::screenImage(*dialog).save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("go-to-line.png"))));
    EXPECT_EQ(QSize(dialog->Width(), dialog->Height()), QSize(229, 64));
    delete dialog;
    view.release();
}
