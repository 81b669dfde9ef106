// The custom function installer against the simulated FileMaker's Manage Custom Functions: the
// two lists and their marks, choosing and clearing, following the bus, and installing (new
// functions pasted as one clip, existing ones edited in place, one after the other).
#include "StatusMenuTestSupport.h"

#include "toolkit/Label.h"
#include "toolkit/PushButton.h"

#include <QRegularExpression>
#include <QTest>

using namespace smtest;
using Function = fmtest::SimulatedFileMaker::CustomFunction;

namespace {

// The names of the custom functions in a pasted document, in order.
QStringList functionNames(const QString &xml)
{
    QStringList names;
    static const QRegularExpression element(QStringLiteral("<CustomFunction [^>]*name=\"([^\"]*)\""));
    for (auto it = element.globalMatch(xml); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QStringList column(const toolkit::Listbox &list, int col)
{
    QStringList out;
    for (int row = 0; row < list.RowCount(); ++row)
        out << list.Cell(row, col);
    return out;
}

class InstallerTest : public StatusMenuTest {
protected:
    // FileMaker in front with Manage Custom Functions listing Double and Other, read by the
    // automator; the recorder's last clip the three functions Double, Sum and Pi4.
    void SetUp() override
    {
        StatusMenuTest::SetUp();
        // As on a desktop: the window manager answers an activation later, so every install
        // waits for FileMaker to come to the front before it pastes or edits.
        apps->setWindowManager(true);
        start(16);
        apps->bringToFront(kPid);
        fileMaker->functions = {Function{QStringLiteral("Double"), {QStringLiteral("y")}, QStringLiteral("y + y")},
                                Function{QStringLiteral("Other"), {}, QStringLiteral("1")}};
        fileMaker->open(fmtest::SimulatedFileMaker::Kind::ManageCustomFunctions);
        automator->UpdateCustomFunctionsFromFileMaker();
        // A paste adds the pasted functions to FileMaker's list, as FileMaker does.
        fileMaker->onPaste = [this] {
            static const QRegularExpression element(
                QStringLiteral("<CustomFunction [^>]*parameters=\"([^\"]*)\" name=\"([^\"]*)\""));
            for (auto it = element.globalMatch(pasteboardText(QStringLiteral("XMFN"))); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                fileMaker->functions.append(Function{m.captured(2), m.captured(1).split(u';', Qt::SkipEmptyParts), {}});
            }
            fileMaker->refreshFront();
        };
        startRecorder();
        copyInFileMaker(QStringLiteral("XMFN"), kFunctionsXml);
        ASSERT_EQ(HistoryController::clip()->clipFlavor(), QStringLiteral("XMFN"));
    }

    // The window, opened and with its left list filled.
    CFIWindow &openWindow()
    {
        CFIWindow &w = CFIWindow::instance();
        w.show();
        EXPECT_TRUE(qbtest::waitUntil([&w] { return w.listbox_Quillbox->RowCount() == 3; }, 5000));
        return w;
    }
    static void selectOnly(toolkit::Listbox &list, const QList<int> &rows)
    {
        for (int row = 0; row < list.RowCount(); ++row)
            list.setSelected(row, rows.contains(row));
    }
    [[nodiscard]] QStringList fileMakerFunctions() const
    {
        QStringList names;
        for (const Function &f : fileMaker->functions)
            names << f.name;
        return names;
    }
};

} // namespace

TEST_F(InstallerTest, OpensWithBothListsAndItsControls)
{
    CFIWindow &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Custom Function Installer"));
    EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(600, 400));
    EXPECT_EQ(w.lbl_FunctionInClipboard->text(), QStringLiteral("Functions In Clipboard"));
    EXPECT_EQ(w.lbl_FunctionInFileMaker->text(), QStringLiteral("Functions In FileMaker"));
    EXPECT_EQ(w.listbox_Quillbox->Heading(0), QStringLiteral("Function Name"));
    EXPECT_EQ(w.listbox_Quillbox->Heading(1), QStringLiteral("Parameters"));
    EXPECT_EQ(column(*w.listbox_Quillbox, 0), (QStringList{"Double", "Sum", "Pi4"}));
    EXPECT_EQ(column(*w.listbox_Quillbox, 1), (QStringList{"x", "a;b", ""}));
    EXPECT_EQ(w.listbox_Quillbox->RowTag(2).toInt(), 2);
    EXPECT_EQ(column(*w.listbox_FileMaker, 0), (QStringList{"Double", "Other"}));
    EXPECT_EQ(w.MoveButton->Caption(), QStringLiteral("\u00BBMove\u00BB"));
    EXPECT_FALSE(w.MoveButton->isEnabled());
    EXPECT_TRUE(w.MoveAllButton->isEnabled());
    EXPECT_FALSE(w.installButton->isEnabled());
    EXPECT_FALSE(w.ClearButton->isEnabled());
    // Widening widens only the right list; Install follows the corner.
    w.setContentSize(700, 450);
    EXPECT_EQ(w.listbox_FileMaker->width(), 342);
    EXPECT_EQ(w.listbox_Quillbox->width(), 233);
    EXPECT_EQ(w.listbox_Quillbox->height(), 355);
    EXPECT_EQ(w.installButton->geometry().topLeft(), QPoint(600, 414));
}

TEST_F(InstallerTest, ChoosingMarksTheRightList)
{
    CFIWindow &w = openWindow();
    w.lastFocus = 1;
    selectOnly(*w.listbox_Quillbox, {0, 1});
    w.updateMoveButton();
    EXPECT_TRUE(w.MoveButton->isEnabled());
    w.MoveButton_Action();
    // Double (any case) is FileMaker's: its row turns bold; Sum gets a bold italic row at the end.
    EXPECT_EQ(column(*w.listbox_FileMaker, 0), (QStringList{"Double", "Other", "Sum"}));
    EXPECT_EQ(w.listbox_FileMaker->rowStyle(0), CFIWindow::kBold);
    EXPECT_EQ(w.listbox_FileMaker->rowStyle(1), 0);
    EXPECT_EQ(w.listbox_FileMaker->rowStyle(2), CFIWindow::kBold | CFIWindow::kItalic);
    EXPECT_EQ(w.listbox_FileMaker->Cell(2, 1), QStringLiteral("a;b"));
    EXPECT_TRUE(w.installButton->isEnabled());
    EXPECT_TRUE(w.ClearButton->isEnabled());
    w.MoveAllButton_Action();
    EXPECT_EQ(w.toInstall.size(), 3) << "each function chosen once";

    // The right list focused: only rows of chosen functions make the button "Clear".
    w.lastFocus = 2;
    selectOnly(*w.listbox_FileMaker, {1});
    w.updateMoveButton();
    EXPECT_EQ(w.MoveButton->Caption(), QStringLiteral("\u00BBMove\u00BB"));
    EXPECT_FALSE(w.MoveButton->isEnabled());
    selectOnly(*w.listbox_FileMaker, {1, 2});
    w.updateMoveButton();
    EXPECT_EQ(w.MoveButton->Caption(), QStringLiteral("Clear"));
    w.MoveButton_Action();
    EXPECT_EQ(column(*w.listbox_FileMaker, 0), (QStringList{"Double", "Other", "Pi4"}));
    EXPECT_EQ(w.toInstall.size(), 2);

    w.ClearButton_Action();
    EXPECT_TRUE(w.toInstall.isEmpty());
    EXPECT_EQ(column(*w.listbox_FileMaker, 0), (QStringList{"Double", "Other"}));
    EXPECT_EQ(w.listbox_FileMaker->rowStyle(0), 0);
    EXPECT_FALSE(w.installButton->isEnabled());
}

TEST_F(InstallerTest, InstallingTwoNewFunctionsPastesExactlyThoseTwo)
{
    CFIWindow &w = openWindow();
    w.lastFocus = 1;
    selectOnly(*w.listbox_Quillbox, {2, 1}); // Pi4 and Sum, FileMaker has neither
    w.MoveButton_Action();
    fileMaker->log.clear();
    w.installButton_Action();
    EXPECT_FALSE(w.isVisible()) << "hidden while it installs";
    ASSERT_TRUE(qbtest::waitUntil([] { return CFIWindow::existing() == nullptr; }, 10000)) << "closed at the end";
    EXPECT_EQ(functionNames(pasteboardText(QStringLiteral("XMFN"))), (QStringList{"Sum", "Pi4"})) << "in the clip's order";
    EXPECT_EQ(fileMakerFunctions(), (QStringList{"Double", "Other", "Sum", "Pi4"}));
    EXPECT_EQ(fileMaker->functions.at(0).calculation, QStringLiteral("y + y")) << "FileMaker's own untouched";
}

TEST_F(InstallerTest, InstallingAnExistingAndANewFunctionPastesThenEdits)
{
    CFIWindow &w = openWindow();
    w.lastFocus = 1;
    selectOnly(*w.listbox_Quillbox, {0, 1}); // Double (FileMaker has it) and Sum (new)
    w.MoveButton_Action();
    fileMaker->log.clear();
    w.installButton_Action();
    ASSERT_TRUE(qbtest::waitUntil([] { return CFIWindow::existing() == nullptr; }, 10000));
    EXPECT_EQ(functionNames(pasteboardText(QStringLiteral("XMFN"))), (QStringList{"Sum"}));
    EXPECT_EQ(fileMakerFunctions(), (QStringList{"Double", "Other", "Sum"}));
    EXPECT_EQ(fileMaker->functions.at(0).calculation, QStringLiteral("x * 2")) << "edited in place";
    EXPECT_EQ(fileMaker->functions.at(0).parameters, QStringList{QStringLiteral("x")});
    // The paste has ended before the edit began: they never act on the dialog at once.
    const qsizetype paste = fileMaker->log.indexOf(QStringLiteral("paste into functions"));
    const qsizetype edit = fileMaker->log.indexOf(QStringLiteral("select function Double"));
    ASSERT_GE(paste, 0) << fileMaker->log.join(u'\n').toStdString();
    ASSERT_GE(edit, 0) << fileMaker->log.join(u'\n').toStdString();
    EXPECT_LT(paste, edit);
}

TEST_F(InstallerTest, InstallingNothingOnlyClosesTheWindow)
{
    CFIWindow &w = openWindow();
    const qint64 changes = board().changeCount();
    w.installButton_Action();
    EXPECT_EQ(CFIWindow::existing(), nullptr);
    EXPECT_EQ(board().changeCount(), changes);
}

TEST_F(InstallerTest, FollowsTheBusAndKeepsTheChoiceAfterARefresh)
{
    CFIWindow &w = openWindow();
    // Leaving FileMaker hides it and gives the front back to whoever had it.
    QBNotification::postNotification(QBNotification::kMovedAwayFromFileMakerAction);
    EXPECT_FALSE(w.isVisible());
    // A new custom-function clip while hidden: dirty; FileMaker comes back with Manage Custom
    // Functions: shown, both lists read again, and the flag cleared once the left list is.
    copyInFileMaker(QStringLiteral("XMFN"), kFunctionsXml + QStringLiteral(" "));
    EXPECT_TRUE(w.isDirty);
    QBNotification::postNotification(QBNotification::kBecameSelectedFileMaker);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.preventHide) << "its own activation is no leaving FileMaker: nothing to let pass";
    ASSERT_TRUE(qbtest::waitUntil([&w] { return !w.isDirty; }, 5000));
    EXPECT_EQ(w.listbox_Quillbox->RowCount(), 3);
    // A move-away that is let pass leaves it shown, once.
    w.preventHide = true;
    QBNotification::postNotification(QBNotification::kMovedAwayFromFileMakerAction);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.preventHide);
    // The user's choice survives the next return to FileMaker.
    w.MoveAllButton_Action();
    QBNotification::postNotification(QBNotification::kBecameSelectedFileMaker);
    qbtest::waitUntil([&w] { return !w.updateObjectsTimer.isActive(); }, 2000);
    EXPECT_EQ(w.toInstall.size(), 3);
    // A clip of another kind changes neither list; Manage Custom Functions closing closes it.
    copyInFileMaker(QStringLiteral("XMFD"), kFieldXml);
    EXPECT_EQ(w.toInstall.size(), 3);
    QBNotification::postNotification(QBNotification::kFileMakerWindowClosed, QString(), QStringLiteral("IDD_DEFINE_FUNCTIONS"));
    EXPECT_EQ(CFIWindow::existing(), nullptr);
}

TEST_F(InstallerTest, TheStatusMenuCommandOpensTheWindow)
{
    QBStatusMenu &m = buildMenu();
    EXPECT_FALSE(m.GetMenuEnabledState(5));
    QBNotification::postNotification(QBNotification::kBecameSelectedFileMaker);
    EXPECT_TRUE(m.GetMenuEnabledState(5)) << "a custom-function clip, Manage Custom Functions in front";
    m.item(7)->raiseAction();
    ASSERT_TRUE(CFIWindow::existing());
    EXPECT_TRUE(CFIWindow::existing()->isVisible());
    EXPECT_TRUE(qbtest::waitUntil([] { return CFIWindow::existing()->listbox_Quillbox->RowCount() == 3; }, 5000));
    // The frame is kept under "customfunctionWindow" when it closes.
    CFIWindow::existing()->cancelButton_Action();
    EXPECT_EQ(CFIWindow::existing(), nullptr);
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("customfunctionWindowScreen0Width")).isValid());
}

TEST_F(InstallerTest, EscapeCancelsAndReturnInstallsOnlyWhileEnabled)
{
    CFIWindow &w = openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_TRUE(CFIWindow::existing()) << "Install is disabled while nothing is chosen";
    QTest::keyClick(&w, Qt::Key_Escape); // the button's shortcut presses it as a click would
    EXPECT_TRUE(qbtest::waitUntil([] { return CFIWindow::existing() == nullptr; }, 2000));

    CFIWindow &again = openWindow();
    EXPECT_TRUE(again.toInstall.isEmpty()) << "a fresh window";
    again.MoveAllButton_Action();
    QTest::keyClick(&again, Qt::Key_Return);
    ASSERT_TRUE(qbtest::waitUntil([] { return CFIWindow::existing() == nullptr; }, 10000));
    EXPECT_EQ(fileMakerFunctions(), (QStringList{"Double", "Other", "Sum", "Pi4"}));
}

TEST_F(InstallerTest, ReturningToFileMakerElsewhereThanManageCustomFunctionsChangesNothing)
{
    CFIWindow &w = openWindow();
    w.hide();
    fileMaker->open(fmtest::SimulatedFileMaker::Kind::ManageDatabase);
    QBNotification::postNotification(QBNotification::kBecameSelectedFileMaker);
    EXPECT_EQ(CFIWindow::existing(), &w);
    EXPECT_FALSE(w.isVisible());
    // With Manage Custom Functions in front but a clip of another kind, the window closes.
    fileMaker->closeFront();
    copyInFileMaker(QStringLiteral("XMFD"), kFieldXml);
    QBNotification::postNotification(QBNotification::kBecameSelectedFileMaker);
    EXPECT_EQ(CFIWindow::existing(), nullptr);
}

TEST_F(InstallerTest, UnderAWindowManagerOpeningAndClickingIntoItKeepItShown)
{
    // Activation arrives later, the window manager activates the window that opens, and a click
    // into it makes the program the front application, as on an X11 desktop.
    apps->setWindowManager(true);
    CFIWindow &w = openWindow();
    ASSERT_TRUE(qbtest::waitUntil([this] { return apps->frontmost == apps->currentPid(); }, 5000));
    EXPECT_TRUE(w.isVisible()) << "its own activation is no leaving FileMaker";

    // Back in FileMaker, then a click into the window's list.
    apps->bringToFront(kPid);
    ASSERT_TRUE(w.isVisible());
    toolkit::Listbox &list = *w.listbox_Quillbox;
    // The press and release go to the list itself: sent through the offscreen window system, a
    // press under load was now and then lost before it reached any widget.
    const QPointF at = list.visualRect(list.model()->index(0, 0)).center();
    const QPointF global = list.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(list.viewport(), &press);
    QCoreApplication::sendEvent(list.viewport(), &release);
    ASSERT_TRUE(qbtest::waitUntil([this] { return apps->frontmost == apps->currentPid(); }, 5000));
    EXPECT_TRUE(w.isVisible()) << "a click into it is no leaving FileMaker";
    EXPECT_TRUE(list.Selected(0)) << "the click chose the row";

    // From the window to another application: FileMaker is left now.
    const qint64 other = kPid + 50;
    launchFileMaker(other, QStringLiteral("16.0.4"), QStringLiteral("org.example.editor"));
    apps->bringToFront(other);
    EXPECT_FALSE(w.isVisible());
}
