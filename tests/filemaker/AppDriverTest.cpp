// The application driver and the Accessibility toolbox over element trees built by hand in the
// platform's Accessibility model: menus by position, role queries, attributes, tabs, buttons and
// clicks, and the half-second pauses.
#include "AutomationTestSupport.h"
#include "filemaker/AXToolbox.h"
#include "filemaker/GUIDriver.h"

using namespace fmtest;
using platform::AXNode;
using platform::AXNodePtr;
using platform::AXValue;
namespace ax = platform::ax;

namespace {

// Gives each test an application in front with a root element and a focused window. A test hangs
// its own nodes below these, calls the driver, then reads pressed for the presses that reached a
// node and waits for the pauses in seconds.
class AppDriverTest : public AutomationTest {
protected:
    // The launched record, the element tree and the driver all use this one pid, which is what
    // ties them together.
    static constexpr qint64 kApp = 650;

    // The base set-up runs first because apps is used right after it.
    void SetUp() override
    {
        AutomationTest::SetUp();
        platform::RunningApplication record;
        record.pid = kApp;
        record.name = QStringLiteral("Other");
        record.bundle.identifier = QStringLiteral("org.example.Other");
        apps->launch(record);
        // PressMenuItem refuses to press while another application is in front, so the application
        // has to be there before a test starts.
        apps->bringToFront(kApp);
        root = std::make_shared<AXNode>(kApp, QStringLiteral("AXApplication"));
        platform::Accessibility::instance().setApplication(kApp, root);
        window = root->append(QStringLiteral("AXWindow"));
        window->store(ax::kTitle, AXValue::string(QStringLiteral("Main")));
        // Position and size give the centre the click test expects: 10 + 400 / 2 = 210 and 20 +
        // 300 / 2 = 170.
        window->store(ax::kPosition, AXValue::point(QPointF(10, 20)));
        window->store(ax::kSize, AXValue::size(QSizeF(400, 300)));
        // The window title, the tabs and the click on the window's centre are all reached through
        // this attribute. Once a test removes it, they answer with an empty title, -1 and false.
        root->store(ax::kFocusedWindow, AXValue::element(window));
        driver = std::make_unique<AppDriver>(kApp);
    }
    // A node that counts its presses and answers error.
    AXNodePtr pressable(const AXNodePtr &parent, const QString &role, bool enabled = true, int error = 0)
    {
        AXNodePtr node = parent->append(role);
        node->store(ax::kEnabled, AXValue::boolean(enabled));
        // The title is read when the press happens, not here, because titled() usually names the
        // node after this handler is set. The press is logged before the error is returned, so a
        // failing press shows in pressed too.
        node->onAction = [this, error](AXNode &n, const QString &) {
            pressed.append(n.stored(ax::kTitle) ? n.stored(ax::kTitle)->text() : n.role());
            return error;
        };
        return node;
    }
    // Makes a new wrapper on each call, so tests compare node() and not the wrapper pointers.
    AXUIElementPtr element(const AXNodePtr &node) { return std::make_shared<AXUIElement>(node); }

    AXNodePtr root;
    AXNodePtr window;
    std::unique_ptr<AppDriver> driver;
    // Titles in the order of the presses, or the role for a node without a title.
    QStringList pressed;
};

AXNodePtr titled(const AXNodePtr &node, const QString &title)
{
    node->store(ax::kTitle, AXValue::string(title));
    return node;
}

// An item that is no element or has no title gives an empty string, so the list keeps the length
// and order of the elements.
QStringList titles(const CFArray &elements)
{
    QStringList list;
    for (const AXValue &v : elements)
        list.append(v.node() && v.node()->stored(ax::kTitle) ? v.node()->stored(ax::kTitle)->text() : QString());
    return list;
}

} // namespace

// Menu paths count from 1: the first number picks among the menu-bar items, the next among the
// items of that one's menu. {1, 3} is therefore File, then Failing.
TEST_F(AppDriverTest, MenuItemsByPosition)
{
    const AXNodePtr bar = root->append(QStringLiteral("AXMenuBar"));
    root->store(ax::kMenuBar, AXValue::element(bar));
    bar->append(QStringLiteral("AXGroup")); // not a menu-bar item: not counted
    const AXNodePtr file = titled(bar->append(QStringLiteral("AXMenuBarItem")), QStringLiteral("File"));
    const AXNodePtr menu = file->append(QStringLiteral("AXMenu"));
    titled(pressable(menu, QStringLiteral("AXMenuItem")), QStringLiteral("Open"));
    titled(pressable(menu, QStringLiteral("AXMenuItem"), false), QStringLiteral("Disabled"));
    titled(pressable(menu, QStringLiteral("AXMenuItem"), true, platform::axerror::kCannotComplete), QStringLiteral("Failing"));
    titled(menu->append(QStringLiteral("AXMenuItem")), QStringLiteral("No enabled state"));

    EXPECT_FALSE(driver->GetMenuItem({}));
    EXPECT_EQ(driver->GetMenuItem({1})->node(), file) << "one number: the menu-bar item itself";
    EXPECT_FALSE(driver->GetMenuItem({0}));
    // The bar has two children but only one menu-bar item, so there is no second position.
    EXPECT_FALSE(driver->GetMenuItem({2}));
    EXPECT_FALSE(driver->GetMenuItem({1, -1}));
    EXPECT_FALSE(driver->GetMenuItem({1, 5}));
    EXPECT_FALSE(driver->GetMenuItem({1, 1, 1})) << "an item without a submenu ends a longer path";

    EXPECT_TRUE(driver->PressMenuItem({1, 1}));
    EXPECT_EQ(waits, (QList<double>{0.5}));
    EXPECT_FALSE(driver->PressMenuItem({1, 2}));
    // An item without an enabled attribute is treated like a disabled one and is not pressed.
    EXPECT_FALSE(driver->PressMenuItem({1, 4}));
    EXPECT_EQ(waits.size(), 1) << "no pause without a press";
    EXPECT_FALSE(driver->PressMenuItem({1, 3})) << "the press failed";
    EXPECT_EQ(waits.size(), 2) << "the pause follows a failed press too";
    EXPECT_EQ(pressed, (QStringList{QStringLiteral("Open"), QStringLiteral("Failing")}));

    // Puts a pid other than kApp in front. The path {1, 1} worked above, so only the change of
    // front application can make it fail now.
    apps->bringToFront(apps->currentPid());
    EXPECT_FALSE(driver->PressMenuItem({1, 1})) << "never pressed while another application is in front";
    EXPECT_EQ(pressed.size(), 2);
}

TEST_F(AppDriverTest, RoleQueries)
{
    titled(window->append(QStringLiteral("AXButton")), QStringLiteral("b1"));
    titled(window->append(QString()), QStringLiteral("no role"));
    const AXNodePtr group = titled(window->append(QStringLiteral("AXGroup")), QStringLiteral("g1"));
    titled(window->append(QStringLiteral("AXButton")), QStringLiteral("b2"));
    // This list has no title, so it would show up as an empty string if the role path below went
    // into the second group as well.
    titled(window->append(QStringLiteral("AXGroup")), QStringLiteral("g2"))->append(QStringLiteral("AXList"));
    titled(group->append(QStringLiteral("AXList")), QStringLiteral("l1"));
    titled(group->append(QStringLiteral("AXList")), QStringLiteral("l2"));
    const AXUIElementPtr w = element(window);

    // The last argument asks for the first match only, as the single AXButton further down shows,
    // but an empty role overrides it and gives all five children.
    EXPECT_EQ(driver->GetChildrenWithRole(w, QString(), true).size(), 5) << "an empty role: every child";
    // Roles match without regard to case.
    EXPECT_EQ(titles(driver->GetChildrenWithRole(w, QStringLiteral("axbutton"), false)), (QStringList{"b1", "b2"}));
    // With the child that has no role left out, the roles are button, group, button, group, and
    // the groups stand at 1 and 3. Used as child indexes these would give "no role" and b2, so
    // positions have to be mapped back to the full child list.
    EXPECT_EQ(titles(driver->GetChildrenWithRole(w, QStringLiteral("AXGroup"), false)), (QStringList{"g1", "g2"}))
        << "the child without a role does not shift the match";
    EXPECT_EQ(driver->GetChildrenWithRole(w, QStringLiteral("AXButton"), true).size(), 1);
    EXPECT_TRUE(driver->GetChildrenWithRole(w, QStringLiteral("AXMenu"), false).isEmpty());
    EXPECT_TRUE(driver->GetChildrenWithRole(AXUIElementPtr(), QStringLiteral("AXMenu"), false).isEmpty());

    // Positions count from 1 here as well; 0, a negative number and one past the two buttons give
    // null.
    EXPECT_FALSE(driver->GetNthChildWithRole(w, QStringLiteral("AXButton"), 0));
    EXPECT_FALSE(driver->GetNthChildWithRole(w, QStringLiteral("AXButton"), -1));
    EXPECT_FALSE(driver->GetNthChildWithRole(w, QStringLiteral("AXButton"), 3));
    EXPECT_EQ(driver->GetNthChildWithRole(w, QStringLiteral("AXGroup"), 1)->node(), group);

    // Each role but the last descends into the first child that has it; the last one collects its
    // matches there.
    EXPECT_EQ(titles(driver->QueryElementWithRoles(w, {QStringLiteral("AXGroup"), QStringLiteral("AXList")}, false)),
              (QStringList{"l1", "l2"})) << "only below the first group";
    EXPECT_EQ(driver->QueryElementWithRoles(w, {QStringLiteral("AXGroup"), QStringLiteral("AXList")}, true).size(), 1);
    // The path goes into b1, the first button, which has no children.
    EXPECT_TRUE(driver->QueryElementWithRoles(w, {QStringLiteral("AXButton"), QStringLiteral("AXList")}, false).isEmpty());
    // An empty path gives nothing, unlike an empty role, which gives every child.
    EXPECT_TRUE(driver->QueryElementWithRoles(w, {}, false).isEmpty());
}

TEST_F(AppDriverTest, TabsButtonsAndClicks)
{
    const AXNodePtr tabs = window->append(QStringLiteral("AXTabGroup"));
    for (int i = 0; i < 3; ++i) {
        const AXNodePtr tab = titled(pressable(tabs, QStringLiteral("AXRadioButton"), i != 2), QStringLiteral("tab %1").arg(i));
        // The tab whose value is 1 is the selected one. The press handler only logs and leaves the
        // values alone.
        tab->store(ax::kValue, AXValue::number(i == 1 ? 1 : 0));
    }
    EXPECT_FALSE(driver->GetTab(-1));
    // Tabs count from 0, while buttons and menu items count from 1.
    EXPECT_EQ(driver->GetTab(0)->node(), tabs->children().first());
    EXPECT_EQ(driver->CurrentTabIndex(), 1);
    EXPECT_TRUE(driver->SelectTab(1));
    EXPECT_TRUE(waits.isEmpty()) << "already selected: no press, no pause";
    EXPECT_FALSE(driver->SelectTab(2)) << "disabled";
    EXPECT_TRUE(driver->SelectTab(0, 99));
    EXPECT_EQ(pressed, QStringList{QStringLiteral("tab 0")});
    EXPECT_EQ(waits, (QList<double>{0.5}));

    const AXNodePtr disabled = titled(pressable(window, QStringLiteral("AXButton"), false), QStringLiteral("Disabled"));
    disabled->store(ax::kPosition, AXValue::point(QPointF(100.7, 200.2)));
    const AXNodePtr enabled = titled(pressable(window, QStringLiteral("AXButton")), QStringLiteral("Enabled"));
    // Both buttons share this position. The click lands 15 right and down with the fraction cut
    // off: 100.7 + 15 gives 115, where rounding would give 116.
    enabled->store(ax::kPosition, AXValue::point(QPointF(100.7, 200.2)));
    pressed.clear();
    // Cleared before the button calls, so the two pauses expected below also show that PressButton
    // and the refused click do not pause.
    waits.clear();
    EXPECT_FALSE(driver->PressButton(0));
    EXPECT_TRUE(driver->PressButton(1)) << "an Accessibility press does not look at the enabled state";
    EXPECT_FALSE(driver->PressButtonVintage(1));
    EXPECT_TRUE(platform::SyntheticInput::instance().events().isEmpty()) << "no click on a disabled button";
    EXPECT_TRUE(driver->PressButtonVintage(2));
    EXPECT_EQ(platform::SyntheticInput::instance().log(), QStringList{QStringLiteral("click 115,215")});
    EXPECT_EQ(platform::SyntheticInput::instance().pointer(), QPoint(115, 215));
    EXPECT_EQ(waits, (QList<double>{double(GUIDriver::guiDelay) / 100.0, 0.5})) << "the hold, then the pause";
    EXPECT_TRUE(driver->EnableButton(1, true));
    EXPECT_TRUE(disabled->stored(ax::kEnabled)->toBool());

    platform::SyntheticInput::instance().clearEvents();
    EXPECT_TRUE(driver->ClickCenterOfWindow());
    // Without a size the click falls 20 right of and 15 below the window's corner: 10 + 20 = 30
    // and 20 + 15 = 35.
    window->forget(ax::kSize);
    EXPECT_TRUE(driver->ClickCenterOfWindow());
    EXPECT_EQ(platform::SyntheticInput::instance().log(),
              (QStringList{QStringLiteral("click 210,170 (pointer stays)"), QStringLiteral("click 30,35 (pointer stays)")}));

    root->forget(ax::kFocusedWindow);
    EXPECT_FALSE(driver->ClickCenterOfWindow());
    EXPECT_EQ(driver->CurrentTabIndex(), -1);
    EXPECT_EQ(driver->GetFocusedWindowTitle(), QString());
}

TEST_F(AppDriverTest, Attributes)
{
    const AXNodePtr a = window->append(QStringLiteral("AXValueIndicator"));
    const AXNodePtr b = window->append(QStringLiteral("AXValueIndicator"));
    a->store(ax::kValue, AXValue::number(0.25));
    const CFArray both = {AXValue::element(a), AXValue::element(b)};
    // b has no value yet and reads as 0, which keeps the results lined up with the elements.
    EXPECT_EQ(driver->GetAttributeOfEachElementAsSingle(both, ax::kValue), (QList<float>{0.25f, 0.0f}));
    EXPECT_EQ(driver->GetAttributeOfEachElementAsSingle({AXValue::element(a), AXValue::string(QStringLiteral("x")),
                                                         AXValue::element(b)},
                                                        ax::kValue),
              QList<float>{0.25f}) << "an item that is no element ends the reading";
    b->store(ax::kValue, AXValue::number(0));
    driver->SetAttributeOfEachElementAsSingle(both, ax::kValue, QList<float>{0.5f});
    EXPECT_EQ(a->stored(ax::kValue)->toDouble(), 0.25) << "one value for two elements writes nothing";
    // Values such as 0.75 and 0.125 are exact in a float, so comparing them with the stored double
    // needs no tolerance.
    driver->SetAttributeOfEachElementAsSingle(both, ax::kValue, QList<float>{0.5f, 0.75f});
    EXPECT_EQ(b->stored(ax::kValue)->toDouble(), 0.75);
    driver->SetAttributeOfEachElementAsSingle(both, ax::kValue, 0.125f);
    EXPECT_EQ(a->stored(ax::kValue)->toDouble(), 0.125);

    EXPECT_EQ(driver->GetFocusedWindowTitle(), QStringLiteral("Main"));
    EXPECT_EQ(driver->GetAttributeOfElementAsString(element(window), QString()), QString());
    EXPECT_EQ(driver->GetAttributeOfElementAsString(element(window), QStringLiteral("AXDescription")), QString());
    EXPECT_FALSE(driver->SetAttributeOfElementAsString(element(window), QStringLiteral("AXDescription"), QStringLiteral("x")))
        << "only attributes that have a value are written";
    EXPECT_TRUE(driver->SetAttributeOfElementAsString(element(window), ax::kTitle, QStringLiteral("Renamed")));
    EXPECT_EQ(driver->GetFocusedWindowTitle(), QStringLiteral("Renamed"));
}

TEST_F(AppDriverTest, Processes)
{
    EXPECT_TRUE(AppDriver::getPIDsForBundleID(QString()).isEmpty());
    // Bundle identifiers match without regard to case.
    EXPECT_EQ(AppDriver::getPIDsForBundleID(QStringLiteral("ORG.example.other")), QList<qint64>{kApp});
    EXPECT_FALSE(AppDriver::activateApplication(999999));
    EXPECT_EQ(AppDriver::getPIDFrontProcess(), kApp);
    // Called without a pid, it brings this program itself to the front. SetUp left kApp there, so
    // the switch can be seen.
    EXPECT_TRUE(AppDriver::activateApplication());
    // The window manager answers the activation later.
    EXPECT_TRUE(qbtest::waitUntil([this] { return AppDriver::getPIDFrontProcess() == apps->currentPid(); }, 5000));
}

TEST_F(AppDriverTest, Toolbox)
{
    using namespace AXToolbox;
    const AXNodePtr leaf = window->append(QStringLiteral("AXStaticText"));
    // Starts at 7 to show that the count is set to 0 even when no children come back.
    qint64 count = 7;
    EXPECT_EQ(AXGetChildCount(*element(leaf)), 0);
    EXPECT_FALSE(AXGetChildren(*element(leaf), count));
    EXPECT_EQ(count, 0);

    const CFArray children = {AXValue::element(std::make_shared<AXNode>(kApp, QStringLiteral("AXButton"))),
                              AXValue::element(std::make_shared<AXNode>(kApp, QString())),
                              AXValue::element(std::make_shared<AXNode>(kApp, QStringLiteral("AXTable")))};
    QList<qint64> positions;
    EXPECT_EQ(AXGetRoleArray(children, positions), (QStringList{"AXButton", "AXTable"}));
    // Positions are indexes into the array passed in: the item without a role is skipped but still
    // counted, hence 0 and 2.
    EXPECT_EQ(positions, (QList<qint64>{0, 2}));
    // Without an array the output list is left as it was, not emptied.
    QList<qint64> untouched = {5};
    EXPECT_TRUE(AXGetRoleArray(std::nullopt, untouched).isEmpty());
    EXPECT_EQ(untouched, QList<qint64>{5});

    // Only string values convert; numbers and booleans give an empty string.
    EXPECT_EQ(AXValueToString(AXValue::number(3)), QString());
    EXPECT_EQ(AXValueToString(AXValue::boolean(true)), QString());
    EXPECT_EQ(AXValueToString(AXValue::string(QStringLiteral("t"))), QStringLiteral("t"));
    EXPECT_FALSE(MakeAXUIElementWith(AXValue::string(QStringLiteral("t"))));
    AXUIElementPtr second;
    {
        // The node hangs in no tree, so its role can be read after the block only if second keeps
        // the node alive itself.
        auto first = std::make_shared<AXUIElement>(std::make_shared<AXNode>(kApp, QStringLiteral("AXRow")));
        second = MakeAXUIElementWith(AXValue::element(first->node()));
    }
    EXPECT_EQ(AXGetRole(AXValue::element(second->node())), QStringLiteral("AXRow")) << "valid after the first went";

    EXPECT_EQ(AXGetFocusedApplicationElement()->node(), root);
    EXPECT_EQ(AXGetFocusedWindowElement(AXGetFocusedApplicationElement())->node(), window);
}

TEST_F(AppDriverTest, TheStatusMenusCopyPressesOnlyFileMakersMenu)
{
    using namespace AXToolbox;
    // AXSelectMenuItem works on the cached application, so the cache is renewed after each change
    // of the one in front.
    CacheFocusedApplicationElement(nullptr);
    // Another application had the focus at the last pasteboard read: its menu is not pressed.
    const AXNodePtr bar = root->append(QStringLiteral("AXMenuBar"));
    root->store(ax::kMenuBar, AXValue::element(bar));
    // Four menus of five enabled items mean that 3 and 4 name an existing item whether counted
    // from 0 or 1. The refusal below thus comes from whose menu it is, not from a missing item.
    for (int i = 0; i < 4; ++i) {
        const AXNodePtr menu = bar->append(QStringLiteral("AXMenuBarItem"))->append(QStringLiteral("AXMenu"));
        for (int j = 0; j < 5; ++j)
            titled(pressable(menu, QStringLiteral("AXMenuItem")), QStringLiteral("%1.%2").arg(i).arg(j));
    }
    EXPECT_FALSE(AXSelectMenuItem(3, 4));
    EXPECT_TRUE(pressed.isEmpty());

    start(16);
    apps->bringToFront(kPid);
    CacheFocusedApplicationElement(nullptr);
    EXPECT_TRUE(AXSelectMenuItem(3, 4));
    EXPECT_EQ(fileMaker->log, QStringList{QStringLiteral("menu Copy")});
    EXPECT_FALSE(AXSelectMenuItem(3, 9)) << "beyond the last item";
    fileMaker->disabledCommands.insert(QStringLiteral("Copy"));
    // The menus are rebuilt so that the disabled command shows in the element tree before the next
    // press.
    fileMaker->refreshMenus();
    EXPECT_FALSE(AXSelectMenuItem(3, 4));
    // Still the one entry from the first press: neither the position past the end nor the disabled
    // item reached the command.
    EXPECT_EQ(fileMaker->log.size(), 1);

    apps->frontmost = 0; // nothing has the focus
    // With no application in front the renewed cache is empty, and selecting an item then returns
    // false.
    CacheFocusedApplicationElement(nullptr);
    EXPECT_FALSE(CachedFocusedApplicationElement());
    EXPECT_FALSE(AXSelectMenuItem(3, 4));
}
