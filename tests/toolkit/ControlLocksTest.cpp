// Controls placed by coordinates: locks that follow a growing and shrinking container exactly,
// window coordinates inside group boxes and tab panels, and what the controls say of themselves.
#include "GuiTestSupport.h"

#include "toolkit/CheckBox.h"
#include "toolkit/ContainerControl.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/PushButton.h"
#include "toolkit/RadioButton.h"
#include "toolkit/Separator.h"
#include "toolkit/TabPanel.h"
#include "toolkit/TextArea.h"
#include "toolkit/TextField.h"
#include "toolkit/Window.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using toolkit::RectControl;

namespace {

// Uses the coordinates the control reports for itself, which are the window's, so a nested control
// can be compared without subtracting its parent's position.
QRect boundsOf(const RectControl &c)
{
    return QRect(c.Left(), c.Top(), c.Width(), c.Height());
}

} // namespace

TEST(ControlLocks, ControlsFollowAContainerGrownBy100x50Exactly)
{
    struct Case {
        const char *name;
        bool left, top, right, bottom;
        QRect grown; // the control starts at (10, 10, 50, 20)
    };
    // The container grows by 100 x 50. A lock on one far edge moves the control (10 + 100 = 110),
    // locks on both opposite edges stretch it (50 + 100 = 150), and without a lock in a direction
    // it stays as if locked left or top.
    const Case cases[] = {
        {"left and top (the default)", true, true, false, false, {10, 10, 50, 20}},
        {"no lock", false, false, false, false, {10, 10, 50, 20}},
        {"right", false, true, true, false, {110, 10, 50, 20}},
        {"left and right", true, true, true, false, {10, 10, 150, 20}},
        {"bottom", true, false, false, true, {10, 60, 50, 20}},
        {"top and bottom", true, true, false, true, {10, 10, 50, 70}},
        {"right and bottom", false, false, true, true, {110, 60, 50, 20}},
        {"all four", true, true, true, true, {10, 10, 150, 70}},
    };
    toolkit::ContainerControl container;
    container.setBounds(0, 0, 300, 200);
    // Declared after the container, so the labels are destroyed before the container they were
    // placed in.
    std::vector<std::unique_ptr<toolkit::Label>> controls;
    for (const Case &c : cases) {
        auto control = std::make_unique<toolkit::Label>(&container, QString::fromLatin1(c.name));
        control->setBounds(10, 10, 50, 20);
        control->setLocks(c.left, c.top, c.right, c.bottom);
        controls.push_back(std::move(control));
    }
    container.setBounds(0, 0, 400, 250);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(boundsOf(*controls[i]), cases[i].grown);
    }
    // Shrinking far below their size and growing back puts every control where it began.
    container.setBounds(0, 0, 150, 100);
    EXPECT_EQ(controls[3]->Width(), 0) << "left and right: 50 - 250 is no width at all";
    // The stretched labels must come back from no width at all. Adding each change to the current
    // size would fail: a width held at 0 and then grown by 150 would give 150 and not 50, so the
    // locks have to work from the geometry first set.
    container.setBounds(0, 0, 300, 200);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(boundsOf(*controls[i]), QRect(10, 10, 50, 20));
    }
}

// A control inside a group box is placed in the window's coordinates but locked to the group box's
// edges, so a change of the window reaches it in two steps, through the group box.
TEST(ControlLocks, AWindowsContentAndNestedControlsFollowInWindowCoordinates)
{
    auto *window = new toolkit::Window(300, 200);
    auto *group = new toolkit::GroupBox(window, QStringLiteral("Options"));
    group->setBounds(20, 30, 200, 100);
    group->setLocks(true, true, true, true);
    auto *inside = new toolkit::CheckBox(group, QStringLiteral("Inside"));
    inside->setBounds(180, 110, 30, 18); // window coordinates: 160, 80 within the group box
    inside->setLocks(false, false, true, true);
    auto *fixed = new toolkit::PushButton(window, QStringLiteral("Fixed"));
    fixed->setBounds(5, 170, 80, 24);
    fixed->setLocks(true, false, false, true);

    // The underlying widget's position is relative to its parent, unlike Left and Top: 180 - 20
    // and 110 - 30.
    EXPECT_EQ(inside->widget()->pos(), QPoint(160, 80));
    EXPECT_EQ(inside->Parent(), group);
    EXPECT_EQ(group->Parent(), nullptr) << "directly on the window";

    // Done before the window is ever shown, so the locks must act at once and not wait for a first
    // layout on screen.
    window->setContentSize(400, 250);
    EXPECT_EQ(window->Width(), 400);
    EXPECT_EQ(window->Height(), 250);
    EXPECT_EQ(boundsOf(*group), QRect(20, 30, 300, 150));
    // The box ends at 210 of the group's 220 and at 128 of its 130. Keeping those distances of 10
    // and 2 to the new edges at 320 and 180 gives 320 - 10 - 30 = 280 and 180 - 2 - 18 = 160.
    EXPECT_EQ(boundsOf(*inside), QRect(280, 160, 30, 18)) << "follows the group box, which grew by 100 x 50";
    EXPECT_EQ(boundsOf(*fixed), QRect(5, 220, 80, 24));

    // The same when the window is shown and resized as a desktop window is.
    window->show();
    // Reduces the window's own size by a difference and does not name a size, so the content
    // returns to 300 x 200 whatever else the window's height includes.
    window->resize(window->size() - QSize(100, 50));
    EXPECT_EQ(boundsOf(*group), QRect(20, 30, 200, 100));
    EXPECT_EQ(boundsOf(*inside), QRect(180, 110, 30, 18));
    delete window;
}

// Pages may get their real size only when the panel is laid out. That first sizing must not count
// as growth, or the locks would shift or stretch controls placed beforehand.
TEST(ControlLocks, ControlsOnThePagesOfAHiddenTabPanelKeepTheirPlaceWhenItShowsAndGrows)
{
    auto *window = new toolkit::Window(300, 400);
    auto *tabs = new toolkit::TabPanel(window);
    // The pages are appended before page() is asked for them and before the panel has its bounds.
    tabs->Append(QStringLiteral("One"));
    tabs->Append(QStringLiteral("Two"));
    tabs->setBounds(0, 20, 300, 380);
    tabs->setLocks(true, true, true, true);
    // Window coordinates, as a window's layout gives them: a field across the page, a list down
    // to 10 points above the panel's bottom.
    auto *field = new toolkit::TextField(tabs->page(0));
    field->setBounds(10, 70, 280, 22);
    field->setLocks(true, true, true, false);
    auto *area = new toolkit::TextArea(tabs->page(1));
    // Ends at 290 across and 390 down, which leaves 10 points to the panel's right and bottom
    // edges.
    area->setBounds(10, 100, 280, 290);
    area->setLocks(true, true, true, true);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(boundsOf(*field), QRect(10, 70, 280, 22)) << "where it was put, once the panel showed";
    tabs->setValue(1);
    // The second page is turned to for the first time here, so its controls are checked after a
    // later first showing than those on page 0.
    EXPECT_EQ(boundsOf(*area), QRect(10, 100, 280, 290));
    window->setContentSize(400, 500);
    EXPECT_EQ(boundsOf(*area), QRect(10, 100, 380, 390)) << "the locks keep its distances to the page's edges";
    tabs->setValue(0);
    // The window grew while this page was hidden, yet its field must have followed: 280 + 100 =
    // 380. The height stays 22, as there is no lock at the bottom.
    EXPECT_EQ(boundsOf(*field), QRect(10, 70, 380, 22));
    delete window;
}

TEST(ControlLocks, ControlsTellTheirKindParentAndPage)
{
    auto *window = new toolkit::Window(400, 300);
    auto *tabs = new toolkit::TabPanel(window);
    tabs->setBounds(10, 10, 300, 200);
    tabs->Append(QStringLiteral("One"));
    tabs->Append(QStringLiteral("Two"));
    auto *onSecond = new toolkit::TextField(tabs->page(1));
    auto *area = new toolkit::TextArea(window);
    auto *popup = new toolkit::PopupMenu(window);
    auto *radio = new toolkit::RadioButton(window);
    auto *line = new toolkit::Separator(window);
    auto *canvas = new guitest::TestCanvas(window);

    struct Case {
        const char *name;
        RectControl *control;
        toolkit::ControlKind kind;
        bool multiLine;
        RectControl *parent;
        // The page's number counted from 0, or -1 for a control that is not on a tab page.
        int page;
    };
    // Single-line fields and text areas share the kind EditField, and only MultiLine tells them
    // apart. For the field on a page, Parent is the tab panel itself and not the page widget it
    // was created on.
    const Case cases[] = {
        {"tab panel", tabs, toolkit::ControlKind::TabPanel, false, nullptr, -1},
        {"field on the second page", onSecond, toolkit::ControlKind::EditField, false, tabs, 1},
        {"text area", area, toolkit::ControlKind::EditField, true, nullptr, -1},
        {"pop-up menu", popup, toolkit::ControlKind::PopupMenu, false, nullptr, -1},
        {"radio button", radio, toolkit::ControlKind::RadioButton, false, nullptr, -1},
        {"separator", line, toolkit::ControlKind::Separator, false, nullptr, -1},
        {"canvas", canvas, toolkit::ControlKind::Canvas, false, nullptr, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->Kind(), c.kind);
        EXPECT_EQ(c.control->MultiLine(), c.multiLine);
        EXPECT_EQ(c.control->Parent(), c.parent);
        EXPECT_EQ(c.control->TabPanelIndex(), c.page);
        // Holds for the field on the tab page as well: the answer is the window around it all, not
        // the nearest container.
        EXPECT_EQ(c.control->TrueWindow(), window);
    }
    // The seven are the controls created above. The two pages are not counted, although they are
    // what the panel hands out as parents.
    EXPECT_EQ(window->ControlCount(), 7) << "the field on the tab page is one of the window's controls";
    delete window;
}
