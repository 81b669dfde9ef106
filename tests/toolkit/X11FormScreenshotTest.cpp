// A form with one of each control and a list box, as the X server (the xcb platform under Xvfb)
// shows them: every control inside the window and readable, grown or not, a canvas's colour
// where it paints it, the list's rows and heading readable. The pictures are kept in
// QB_SCREENSHOT_DIR (else the temporary folder's "quillbox-screenshots") for a look. Skipped on
// other platforms.
#include "GuiTestSupport.h"
#include "common/ScreenPixels.h"
#include "common/TestSupport.h"

#include "toolkit/CheckBox.h"
#include "toolkit/ContainerControl.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/Listbox.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/PushButton.h"
#include "toolkit/RadioButton.h"
#include "toolkit/Separator.h"
#include "toolkit/TabPanel.h"
#include "toolkit/TextArea.h"
#include "toolkit/TextField.h"
#include "toolkit/Window.h"

#include <QDir>
#include <QHeaderView>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace toolkit;

namespace {

// The form: a clip's details as a desktop dialog would lay them out.
Window *makeForm()
{
    // The 520 x 420 here is the content area, without any frame, and the bounds below are laid out
    // against it with a margin of 20: the widest controls run from 20 to 500. The sizes and
    // corners the test expects after growing are worked out from these numbers, so a change here
    // has to be carried over there.
    auto *w = new Window(520, 420);
    w->setTitle(QStringLiteral("Toolkit controls"));

    auto *nameLabel = new Label(w, QStringLiteral("Name:"));
    nameLabel->setBounds(20, 20, 90, 22);
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *name = new TextField(w);
    name->setBounds(120, 20, 250, 24);
    name->setText(QStringLiteral("Customers::Invoice Total"));
    // The four flags are left, top, right and bottom. Locking both left and right stretches the
    // field with the window; locking just one side of an axis keeps the size and the distance to
    // that side.
    name->setLocks(true, true, true, false);

    auto *typeLabel = new Label(w, QStringLiteral("Type:"));
    typeLabel->setBounds(20, 54, 90, 22);
    typeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *type = new PopupMenu(w);
    type->setBounds(120, 52, 180, 26);
    type->AddRows({QStringLiteral("Fields"), QStringLiteral("Tables"), QStringLiteral("-"), QStringLiteral("Scripts")});
    type->setListIndex(0);

    // Locked at the top and right but not the left, the canvas keeps its width of 110 and moves
    // right when the window widens.
    auto *preview = new guitest::TestCanvas(w);
    preview->setBounds(390, 20, 110, 58);
    preview->setLocks(false, true, true, false);
    // Each fill or text takes the colour set just before it, so the order of the calls matters:
    // background first, shapes over it, and the outline last so that nothing covers it.
    preview->paint = [](Graphics &g) {
        g.setForeColor(QColor(0xC5, 0xC6, 0xCB));
        g.FillRect(0, 0, g.Width(), g.Height());
        g.setForeColor(QColor(0x84, 0x96, 0xBB));
        // The badge covers x 10 to 52 and y 16 to 36 of the canvas. The test reads the pixel at
        // (20, 26), which is inside it and left of the text starting at x 24; moving either one
        // can break that check.
        g.FillRoundRect(10, 16, 42, 20, 20, 20);
        g.setForeColor(Qt::white);
        g.setBold(true);
        g.setTextSize(12);
        g.DrawString(QStringLiteral("42"), 24, 31);
        g.setForeColor(QColor(0xE3, 0x77, 0x23));
        g.FillOval(66, 14, 26, 26);
        g.setForeColor(QColor(0x7F, 0x7F, 0x7F));
        g.DrawRect(0, 0, g.Width(), g.Height());
    };

    auto *line = new Separator(w);
    line->setBounds(20, 92, 480, 4);
    line->setLocks(true, true, true, false);

    auto *options = new GroupBox(w, QStringLiteral("Recording"));
    options->setBounds(20, 106, 230, 130);
    // Controls in the group box are placed in the window's coordinates, not the box's: the box
    // starts at (20, 106), so (32, 130) is 12 right of and 24 below its corner.
    auto *record = new CheckBox(options, QStringLiteral("Record the history"));
    record->setBounds(32, 130, 200, 22);
    record->setValue(true);
    auto *mixed = new CheckBox(options, QStringLiteral("Mark as unread"));
    mixed->setBounds(32, 154, 200, 22);
    mixed->setState(CheckBox::State::Indeterminate);
    auto *always = new RadioButton(options, QStringLiteral("Always"));
    always->setBounds(32, 182, 200, 22);
    always->setValue(true);
    auto *ask = new RadioButton(options, QStringLiteral("Ask each time"));
    ask->setBounds(32, 206, 200, 22);

    auto *tabs = new TabPanel(w);
    tabs->setBounds(266, 106, 234, 130);
    tabs->setLocks(true, true, true, false);
    tabs->Append(QStringLiteral("Comment"));
    tabs->Append(QStringLiteral("Source"));
    // The page exists once its tab has been appended, so the label has to come after the Append
    // calls. Its bounds, too, count from the window's content and not from the page.
    auto *source = new Label(tabs->page(0), QStringLiteral("Copied from Invoices (FileMaker 16)"));
    source->setBounds(278, 146, 210, 40);
    source->setMultiLine(true);

    auto *comment = new TextArea(w);
    comment->setBounds(20, 250, 480, 110);
    comment->setLocks(true, true, true, true);
    comment->setText(QStringLiteral("Sums the line items of an invoice.\nUsed by the Invoices layout and the monthly report."));

    auto *footer = new ContainerControl(w);
    footer->setBounds(20, 372, 480, 32);
    // Left, right and bottom are locked but not the top, so the footer keeps its height of 32,
    // stretches sideways and moves down with the bottom edge.
    footer->setLocks(true, false, true, true);
    auto *cancel = new PushButton(footer, QStringLiteral("Cancel"));
    // Unlike in the group box, bounds in a container count from the container's own corner: y 2
    // here is y 374 in the window.
    cancel->setBounds(290, 2, 90, 28);
    cancel->setLocks(false, true, true, false);
    cancel->setCancel(true);
    auto *save = new PushButton(footer, QStringLiteral("Save"));
    save->setBounds(390, 2, 90, 28);
    save->setLocks(false, true, true, false);
    save->setDefault(true);
    return w;
}

} // namespace

// Takes the form through two rounds, at its first size and grown, each time looking for unseen
// controls and saving a picture. The pixel and geometry checks in between tie what the X server
// shows to the numbers in makeForm.
TEST(X11FormScreenshot, EachControlOnAWindowOfTheXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server (runs as xcb.X11FormScreenshot...)";
    Window *form = makeForm();
    form->move(40, 40);
    form->show();
    // The picture is taken from the screen, so the window has to be exposed before anything is
    // read from it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(qbtest::unseenControls(*form), std::vector<std::string>());
    QImage shot = qbtest::screenImage(*form);
    const QString path = QDir(qbtest::screenshotDir()).filePath(QStringLiteral("toolkit-form.png"));
    ASSERT_TRUE(shot.save(path)) << qPrintable(path);
    std::printf("screenshot: %s\n", qPrintable(path));

    // The picture is in device pixels and the form's size in logical ones; at a ratio of 2 the
    // picture is twice as wide and high. The badge's position is scaled the same way.
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), form->size());
    // The canvas painted its badge colour where the form put it.
    const QPoint badge = form->contentWidget()->mapTo(form, QPoint(390 + 20, 20 + 26));
    EXPECT_EQ(QColor(shot.pixel(badge * shot.devicePixelRatio())), QColor(0x84, 0x96, 0xBB));

    // Grown by 100 x 50, the form keeps its margins: the comment grows, the buttons follow the corner.
    form->setContentSize(620, 470);
    // The resize reaches the widgets and the native window at different times, so both are
    // awaited, for up to five seconds; a picture taken earlier could still show the old size.
    ASSERT_TRUE(qbtest::spinUntil([&] {
        return form->contentWidget()->size() == QSize(620, 470) && form->windowHandle()->geometry().size() == form->size();
    }, 5000));
    EXPECT_EQ(qbtest::unseenControls(*form), std::vector<std::string>());
    shot = qbtest::screenImage(*form);
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("toolkit-form-grown.png"))));
    // The comment area grew to 580 x 160, the buttons stayed 20 points from the corner.
    auto *comment = form->contentWidget()->findChild<TextArea *>();
    ASSERT_NE(comment, nullptr);
    // Locked on all four sides, the area takes up the whole growth: 480 + 100 by 110 + 50.
    EXPECT_EQ(comment->size(), QSize(580, 160));
    // Save is the last push button makeForm creates, and findChildren lists siblings in that
    // order; a button added after it would be picked instead.
    auto *save = form->contentWidget()->findChildren<PushButton *>().last();
    const QPoint saveCorner = save->mapTo(form->contentWidget(), QPoint(save->width(), save->height()));
    // The footer's top moves from 372 to 422 and Save ends 30 below it, at 452; its right edge
    // goes from 500 to 600.
    EXPECT_EQ(saveCorner, QPoint(600, 452));
    delete form;
}

TEST(X11FormScreenshot, AListBoxWithFoldersColumnsAndASelection)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server (runs as xcb.X11FormScreenshot...)";
    auto *w = new Window(460, 300);
    w->setTitle(QStringLiteral("Toolkit list box"));
    // Fills a folder when it is expanded: the override reads the folder's name from column 1 and
    // adds three rows named after it, such as "Invoices::Due Date". LastIndex is read right after
    // AddRow, so it means the row just added.
    class Clips : public Listbox {
    public:
        using Listbox::Listbox;

    protected:
        void Event_ExpandRow(int row) override
        {
            const QString folder = Cell(row, 1);
            for (const char *name : {"Invoice Total", "Customer Name", "Due Date"}) {
                AddRow(QString());
                setCell(LastIndex(), 1, folder + QStringLiteral("::") + QString::fromLatin1(name));
                setCell(LastIndex(), 2, QStringLiteral("Field"));
                setCellCheck(LastIndex(), 0, LastIndex() % 2 == 0);
            }
        }
    };
    auto *list = new Clips(w);
    list->setBounds(12, 12, 436, 276);
    list->setLocks(true, true, true, true);
    list->setHierarchical(true);
    list->setHasHeading(true);
    list->setColumnCount(3);
    // The outer columns are fixed at 60 and 90, and the star gives the middle one the width that
    // remains.
    list->setColumnWidths(QStringLiteral("60,*,90"));
    list->setHeading(0, QStringLiteral("Use"));
    list->setHeading(1, QStringLiteral("Name"));
    list->setHeading(2, QStringLiteral("Type"));
    list->setColumnType(0, Listbox::TypeCheckbox);
    list->setColumnAlignment(2, Listbox::Alignment::Right);
    list->setSelectionType(Listbox::SelectionType::Multiple);
    for (const char *table : {"Invoices", "Customers", "Products"}) {
        list->AddFolder();
        list->setCell(list->LastIndex(), 1, QString::fromLatin1(table));
        list->setCell(list->LastIndex(), 2, QStringLiteral("Table"));
    }
    // Expanding runs Event_ExpandRow, which brings the list from three rows to six. It has to
    // precede the selection, since row 3 does not exist while the folders are closed.
    list->setExpanded(0, true);
    list->setSelected(2, true);
    list->setSelected(3, true);
    w->move(60, 60);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    list->setFocus();
    const QImage shot = qbtest::screenImage(*w);
    const QString path = QDir(qbtest::screenshotDir()).filePath(QStringLiteral("toolkit-listbox.png"));
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));
    EXPECT_EQ(list->ListCount(), 6);
    EXPECT_EQ(list->ColumnWidthActual(0), 60);
    EXPECT_EQ(qbtest::unseenControls(*w), std::vector<std::string>());
    EXPECT_EQ(qbtest::readableRows(*list, 6), 6) << "each row, the two selected ones among them";
    QWidget *heading = list->header();
    ASSERT_TRUE(heading && heading->isVisible());
    // The ink is counted over the whole heading strip, so the limit of 60 is a total, reckoned as
    // 20 pixels for each of the three texts.
    EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*heading), 64), 3 * 20) << "the three headings";
    delete w;
}
