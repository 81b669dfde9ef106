// The small controls' events and states, menu items' own events and pop-up menus, and the desktop
// queries (dark appearance, screens, help tag).
#include "GuiTestSupport.h"

#include "common/TestSupport.h"

#include "toolkit/Appearance.h"
#include "toolkit/Application.h"
#include "toolkit/CheckBox.h"
#include "toolkit/HelpTag.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/PushButton.h"
#include "toolkit/Screens.h"
#include "toolkit/TabPanel.h"
#include "toolkit/TextArea.h"
#include "toolkit/TextField.h"
#include "toolkit/Window.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Event_Action is a protected virtual, so the test can only observe it through a subclass that
// overrides it.
class CountingCheckBox : public toolkit::CheckBox {
public:
    using toolkit::CheckBox::CheckBox;
    int actions = 0;

protected:
    void Event_Action() override { ++actions; }
};

// Stores the text as read inside the event, so the list shows both how often the event came and
// that Text() was already the new one by then.
class CountingField : public toolkit::TextField {
public:
    using toolkit::TextField::TextField;
    QStringList changes;

protected:
    void Event_TextChange() override { changes.append(Text()); }
};

class CountingArea : public toolkit::TextArea {
public:
    using toolkit::TextArea::TextArea;
    QStringList changes;

protected:
    void Event_TextChange() override { changes.append(Text()); }
};

// Reads ListIndex() inside the event, which requires the new row to be set before Change is
// raised.
class CountingPopup : public toolkit::PopupMenu {
public:
    using toolkit::PopupMenu::PopupMenu;
    QList<int> changes;

protected:
    void Event_Change() override { changes.append(ListIndex()); }
};

} // namespace

TEST(SmallControls, APushButtonRaisesActionWhenPressed)
{
    class CountingButton : public toolkit::PushButton {
    public:
        using toolkit::PushButton::PushButton;
        int actions = 0;

    protected:
        void Event_Action() override { ++actions; }
    };
    CountingButton button(nullptr, QStringLiteral("Save"));
    // The test neither shows the button nor puts it in a layout, so it sets the size itself; the
    // click at (45, 14) is then the centre of 90 by 28.
    button.resize(90, 28);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(45, 14));
    EXPECT_EQ(button.actions, 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(45, 14));
    EXPECT_EQ(button.actions, 1) << "a disabled button takes no press";
}

TEST(SmallControls, ATriStateCheckBoxIsMixedOnlyByCode)
{
    using State = toolkit::CheckBox::State;
    CountingCheckBox box(nullptr, QStringLiteral("Mixed"));
    box.resize(100, 20);
    // Setting the state by code raises Action too; this is the first of the four counted below.
    box.setState(State::Indeterminate);
    EXPECT_FALSE(box.Value()) << "mixed is not checked";
    struct Step {
        const char *name;
        State after;
    };
    // The steps depend on their order, since each click starts from the state the one before left:
    // mixed, checked, clear, checked. No click leads back to mixed.
    const Step clicks[] = {{"a click on a mixed box checks it", State::Checked},
                           {"a click on a checked box clears it", State::Unchecked},
                           {"a click on a clear box checks it", State::Checked}};
    for (const Step &s : clicks) {
        SCOPED_TRACE(s.name);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
        EXPECT_EQ(box.state(), s.after);
    }
    // One from setState and three from the clicks.
    EXPECT_EQ(box.actions, 4) << "one Action per change, the code's included";
    // The last click left the box checked, so this sets the value it already has.
    box.setValue(true);
    EXPECT_EQ(box.actions, 4) << "no change, no Action";
}

TEST(SmallControls, TextChangeFollowsTypingAndCode)
{
    CountingField field;
    field.setText(QStringLiteral("set"));
    field.setFocus();
    // The key is typed after the text set by code, so the second event sees "set!" and not "!"
    // alone.
    QTest::keyClicks(&field, QStringLiteral("!"));
    EXPECT_EQ(field.changes, (QStringList{QStringLiteral("set"), QStringLiteral("set!")}));

    CountingArea area;
    // Two lines set in one call must give one event, not one for each line.
    area.setText(QStringLiteral("line one\nline two"));
    area.setText(QStringLiteral("line one\nline two"));
    EXPECT_EQ(area.changes, QStringList{QStringLiteral("line one\nline two")}) << "the same text again is no change";
    EXPECT_TRUE(area.MultiLine());
}

TEST(SmallControls, PopupMenuRowsSeparatorsAndTags)
{
    CountingPopup popup;
    // The separator takes index 1, which puts Tables at 2 and Scripts at 3; the row numbers below
    // count it.
    popup.AddRows({QStringLiteral("Fields"), QStringLiteral("-"), QStringLiteral("Tables"), QStringLiteral("Scripts")});
    popup.setRowTag(3, QStringLiteral("XMSC"));
    EXPECT_EQ(popup.ListCount(), 4) << "a separator is a row";
    EXPECT_EQ(popup.List(1), QStringLiteral("-"));
    EXPECT_EQ(popup.List(2), QStringLiteral("Tables"));
    EXPECT_EQ(popup.ListIndex(), -1) << "nothing chosen until someone chooses";
    // Filling the menu and tagging a row must not raise Change, or a handler would run before
    // anyone has chosen.
    EXPECT_TRUE(popup.changes.isEmpty());
    // Choosing by code does raise Change. The tag set on row 3 is then found through ListIndex(),
    // the way a caller gets from the choice to its data.
    popup.setListIndex(3);
    EXPECT_EQ(popup.RowTag(popup.ListIndex()).toString(), QStringLiteral("XMSC"));
    EXPECT_EQ(popup.Text(), QStringLiteral("Scripts"));
    EXPECT_EQ(popup.changes, QList<int>{3});
    // The rows behind the removed one move up, so the separator goes from index 1 to 0.
    popup.RemoveRow(0);
    EXPECT_EQ(popup.List(0), QStringLiteral("-"));
}

TEST(SmallControls, AMenuTallerThanTheScreenScrollsWithinIt)
{
    // Thousands of items (a big clip's symbols): one column that scrolls, not columns over the
    // whole screen. The real QMenu is shown and read while it is open, then closed.
    toolkit::MenuItem menu;
    for (int i = 0; i < 3000; ++i)
        menu.append(new toolkit::MenuItem(QString(), QStringLiteral("Field number %1").arg(i)));
    QRect shown;
    QRect screen;
    // PopUp returns only once the menu is closed, so the code that measures and closes it has to
    // run from a timer while PopUp is still waiting.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        // A tick may come before the menu is on the screen; the next one, 5 ms later, tries again.
        if (!popup || !popup->isVisible())
            return;
        poll.stop();
        // Both rectangles are copied out before the close, because they are compared only after
        // PopUp has returned. If no menu ever showed, shown stays invalid and the assertion below
        // reports it.
        shown = popup->geometry();
        screen = popup->screen()->availableGeometry();
        popup->close();
    });
    poll.start();
    EXPECT_EQ(menu.PopUp(10, 10), nullptr) << "closed without a choice";
    ASSERT_TRUE(shown.isValid()) << "the menu was shown";
    EXPECT_TRUE(screen.contains(shown)) << "within the screen";
    // A menu with a single item of the longest label length gives the width of one column in the
    // current style and font. Two columns would need about twice that, while the factor leaves
    // room for small differences in margins.
    QMenu oneItem;
    oneItem.addAction(QStringLiteral("Field number 2999"));
    EXPECT_LT(shown.width(), 2 * oneItem.sizeHint().width()) << "one column wide";
}

TEST(SmallControls, MenuItemsRaiseTheirOwnEventsFirstAndPopUpReturnsAfterTheAction)
{
    // All the items write to one log, so it also proves the order of events between different
    // items.
    QStringList log;
    toolkit::MenuItem menu;
    menu.append(new guitest::TestMenuItem(QStringLiteral("Open"), &log));
    auto *off = new guitest::TestMenuItem(QStringLiteral("Delete"), &log);
    off->enableTo = false;
    menu.append(off);
    menu.item(0)->setTag(42);
    {
        // The chooser has to exist before PopUp is called, since PopUp does not return until a
        // choice is made. The block ends its life before the menu bar part starts.
        guitest::MenuChooser chooser(QStringLiteral("Open"));
        toolkit::MenuItem *hit = menu.PopUp(10, 10);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->tag().toInt(), 42);
        // Both items get EnableMenu before the Action of the chosen one, and the Action is already
        // logged when PopUp returns.
        EXPECT_EQ(log, (QStringList{QStringLiteral("EnableMenu Open"), QStringLiteral("EnableMenu Delete"),
                                    QStringLiteral("Action Open")}))
            << "PopUp returns after the chosen item's Action";
        EXPECT_FALSE(off->enabled());
    }

    // In the menu bar, an item that handles its Action keeps the choice from the menu handlers.
    log.clear();
    toolkit::Application app;
    app.registerApplication();
    toolkit::MenuItem bar;
    auto *file = new toolkit::MenuItem(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    bar.append(file);
    // The last argument decides whether the item's Action counts as handled: true ends the
    // dispatch there, false lets it go on to the menu handler of the same name.
    file->append(new guitest::TestMenuItem(QStringLiteral("Handles"), &log, true));
    file->append(new guitest::TestMenuItem(QStringLiteral("Passes"), &log, false));
    app.setMenuBar(&bar);
    int handlerRuns = 0;
    // Both handlers raise the same counter and answer true, so handlerRuns tells whether a choice
    // got past the item.
    app.addMenuHandler(QStringLiteral("Handles"), [&] { return ++handlerRuns > 0; });
    app.addMenuHandler(QStringLiteral("Passes"), [&] { return ++handlerRuns > 0; });
    // The answer is true although no handler ran: it comes from the item's own Action.
    EXPECT_TRUE(app.dispatchMenuChoice(QStringLiteral("Handles")));
    EXPECT_EQ(handlerRuns, 0);
    EXPECT_TRUE(app.dispatchMenuChoice(QStringLiteral("Passes")));
    EXPECT_EQ(handlerRuns, 1);
    // The two dispatches have logged their events, which must not mix with those of the enabling
    // pass.
    log.clear();
    app.refreshMenuItems();
    EXPECT_EQ(log, (QStringList{QStringLiteral("EnableMenu Handles"), QStringLiteral("EnableMenu Passes")}))
        << "the enabling pass raises EnableMenu";
}

TEST(SmallControls, TabPanelChangeAfterItOpened)
{
    class LogPanel : public toolkit::TabPanel {
    public:
        using toolkit::TabPanel::TabPanel;
        int changes = 0;

    protected:
        void Event_Change() override { ++changes; }
    };
    auto *window = new toolkit::Window(300, 200);
    auto *panel = new LogPanel(window);
    panel->Append(QStringLiteral("General"));
    panel->Append(QStringLiteral("History"));
    // The pages are added before the window opens, so this checks that neither adding them nor
    // opening the window raises Change.
    window->ensureOpen();
    EXPECT_EQ(panel->changes, 0) << "making the pages is not a change";
    // Pages count from 0, so this moves from General to History and is the first real change.
    panel->setValue(1);
    EXPECT_EQ(panel->changes, 1);
    EXPECT_EQ(panel->Caption(1), QStringLiteral("History"));
    delete window;
}

TEST(DesktopQueries, DarkModeScreensAndTheHelpTag)
{
    // The override outlives this test, so the former one is kept and put back below. The checks in
    // between are EXPECTs, which carry on after a failure and so still reach the restore.
    const std::optional<bool> previous = toolkit::setDarkModeOverride(true);
    EXPECT_TRUE(toolkit::IsDarkMode());
    toolkit::setDarkModeOverride(false);
    EXPECT_FALSE(toolkit::IsDarkMode());
    // Without an override the answer follows the palette: a window colour with a lightness below
    // 128, on a scale of 0 to 255, counts as dark.
    toolkit::setDarkModeOverride(std::nullopt);
    EXPECT_EQ(toolkit::IsDarkMode(), QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    toolkit::setDarkModeOverride(previous);

    ASSERT_GE(toolkit::ScreenCount(), 1);
    const toolkit::ScreenArea main = toolkit::Screen(0);
    EXPECT_EQ(main.frame, QGuiApplication::primaryScreen()->geometry()) << "the main screen comes first";
    // The available area may equal the frame when no desktop panel takes up space; contains()
    // accepts that.
    EXPECT_TRUE(main.frame.contains(main.available));
    // An index beyond the last screen gives the main screen, so a stale screen number still yields
    // a usable area.
    EXPECT_EQ(toolkit::Screen(99).frame, main.frame);

    toolkit::HelpTag::Show(QStringLiteral("Customers (12 fields)"), 100, 120, true);
    EXPECT_EQ(toolkit::HelpTag::Text(), QStringLiteral("Customers (12 fields)"));
    toolkit::HelpTag::Hide();
    // The text need not be gone the moment Hide returns, so the test waits up to two seconds for
    // it.
    EXPECT_TRUE(qbtest::spinUntil([] { return toolkit::HelpTag::Text().isEmpty(); }, 2000));
}
