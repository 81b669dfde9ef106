// The in-process Accessibility model and synthetic input: element trees, their errors once
// detached, observers, and where keys and clicks go.
#include "WaitUntil.h"
#include "platform/Accessibility.h"
#include "platform/RunningApplicationsDouble.h"
#include "platform/SyntheticInput.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Exercises an in-process model of accessible elements and of synthetic keys and clicks against a
// simulated set of running applications. The fixture launches process 42 into that set; the tests
// then build node trees for it, read them through error codes, and move it to the front, which
// decides both the focused application and who receives input. The model and the input are
// process-wide singletons, so both are reset before and after each test. Notifications arrive
// through the event loop, whereas input reaches its receiver during the call itself.
class AccessibilityModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Accessibility::instance().resetForTests();
        SyntheticInput::instance().resetForTests();
        RunningApplication app;
        app.pid = 42;
        app.bundle.identifier = QStringLiteral("org.example.app");
        apps->launch(app);
    }
    void TearDown() override
    {
        Accessibility::instance().resetForTests();
        SyntheticInput::instance().resetForTests();
    }
    // Initialised while the fixture is constructed, so the double is in place before SetUp
    // launches process 42 into it, and it is held until after TearDown.
    RunningApplicationsDouble::Guard apps = RunningApplicationsDouble::installNew();
};

} // namespace

TEST_F(AccessibilityModelTest, ElementsAnswerWithErrorCodes)
{
    const AXNodePtr root = std::make_shared<AXNode>(42, QStringLiteral("AXApplication"));
    const AXNodePtr child = root->append(QStringLiteral("AXButton"));
    child->store(ax::kTitle, AXValue::string(QStringLiteral("OK")));
    std::optional<AXValue> value;
    EXPECT_EQ(root->attribute(ax::kChildren, value), axerror::kSuccess);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->items().size(), 1);
    EXPECT_EQ(value->items().first().node(), child);
    // A childless element knows the attribute but has nothing to give, which is a different error
    // from an attribute it lacks. The failed read also empties the value left by the read before
    // it.
    EXPECT_EQ(child->attribute(ax::kChildren, value), axerror::kNoValue);
    EXPECT_FALSE(value);
    EXPECT_EQ(child->attribute(ax::kParent, value), axerror::kSuccess);
    EXPECT_EQ(value->node(), root);
    EXPECT_EQ(child->attribute(ax::kValue, value), axerror::kAttributeUnsupported);
    EXPECT_EQ(child->setAttribute(ax::kValue, AXValue::number(1)), axerror::kAttributeUnsupported)
        << "without a hook only a stored attribute is written";
    EXPECT_EQ(child->setAttribute(ax::kTitle, AXValue::string(QStringLiteral("Cancel"))), axerror::kSuccess);
    EXPECT_EQ(child->performAction(ax::kPressAction), axerror::kActionUnsupported);
    EXPECT_EQ(AXValue::number(2).text(), QString());
    EXPECT_FALSE(AXValue::string(QStringLiteral("1")).toBool());

    // The local pointer keeps the child alive, but clearing the parent detaches it. From then on
    // being detached outranks other answers: the stored title is no longer readable, and the press
    // that was merely unsupported now reports an invalid element.
    root->clearChildren();
    EXPECT_FALSE(child->attached());
    EXPECT_EQ(child->attribute(ax::kTitle, value), axerror::kInvalidUIElement);
    EXPECT_EQ(child->performAction(ax::kPressAction), axerror::kInvalidUIElement);
}

TEST_F(AccessibilityModelTest, TheSystemWideElementAndObservers)
{
    Accessibility &model = Accessibility::instance();
    const AXNodePtr root = std::make_shared<AXNode>(42, QStringLiteral("AXApplication"));
    const AXNodePtr window = root->append(QStringLiteral("AXWindow"));
    model.setApplication(42, root);
    std::optional<AXValue> focused;
    EXPECT_EQ(model.systemWide()->attribute(ax::kFocusedApplication, focused), axerror::kSuccess);
    EXPECT_EQ(focused->node()->pid(), apps->currentPid()) << "the program itself is in front";
    apps->bringToFront(42);
    EXPECT_EQ(model.systemWide()->attribute(ax::kFocusedApplication, focused), axerror::kSuccess);
    EXPECT_EQ(focused->node(), root);
    EXPECT_TRUE(model.application(7)->children().isEmpty()) << "any process id has an element";

    auto observer = std::make_shared<Accessibility::Observer>();
    QStringList heard;
    observer->deliver = [&heard](const AXNodePtr &element, const QString &name) {
        heard.append(name + u' ' + element->role());
    };
    // Unlike asking for an element, observing needs a launched process: 7 was never launched, 42
    // was by the fixture.
    EXPECT_EQ(model.createObserver(7, observer), axerror::kIllegalArgument) << "no such process";
    ASSERT_EQ(model.createObserver(42, observer), axerror::kSuccess);
    EXPECT_EQ(model.addNotification(observer, root, ax::kFocusedWindowChangedNotification), axerror::kSuccess);
    EXPECT_EQ(model.addNotification(observer, model.application(7), ax::kUnitsChangedNotification),
              axerror::kIllegalArgument) << "another process's element";
    // The observer is registered on the root, yet the post names the window below it; the observer
    // hears it and is given the window, not the root. The second post has a name nobody registered
    // for.
    model.postNotification(window, ax::kFocusedWindowChangedNotification);
    model.postNotification(window, ax::kMenuItemSelectedNotification);
    EXPECT_TRUE(heard.isEmpty()) << "delivered from the event loop";
    ASSERT_TRUE(qbtest::waitUntil([&heard] { return !heard.isEmpty(); }, 2000));
    // Waiting stops at the first delivery, so the loop runs a little longer to let a wrongly
    // delivered second notification show up before the list is compared.
    qbtest::runEventLoop(20);
    EXPECT_EQ(heard, QStringList{QStringLiteral("AXFocusedWindowChanged AXWindow")});

    model.processTrusted = false;
    EXPECT_EQ(model.createObserver(42, std::make_shared<Accessibility::Observer>()), axerror::kAPIDisabled);
}

TEST_F(AccessibilityModelTest, InputGoesToTheApplicationInFront)
{
    SyntheticInput &input = SyntheticInput::instance();
    QStringList received;
    input.setReceiver(42, [&received](const SyntheticInput::Event &event) { received.append(event.describe()); });
    input.pressKey('a', 0);
    EXPECT_TRUE(received.isEmpty()) << "the program is in front";
    apps->bringToFront(42);
    input.setModifier(SyntheticInput::Shift, true);
    input.pressKey('A', 0);
    input.setModifier(SyntheticInput::Shift, false);
    input.mouseButton(QPoint(3, 4), false, true);
    EXPECT_EQ(received, (QStringList{QStringLiteral("shift down"), QStringLiteral("key A 0 +shift"),
                                     QStringLiteral("key up A 0"), QStringLiteral("shift up"),
                                     QStringLiteral("click 3,4 (pointer stays)")}));
    // One key press records a down and an up: 2 events for the first key, which nobody received,
    // plus the 5 listed above make 7.
    EXPECT_EQ(input.events().size(), 7) << "every event is kept, also those that reached nobody";
    EXPECT_EQ(input.heldModifiers(), 0);
    // The click at 3,4 was sent with the pointer left alone, so the position is still the default
    // one.
    EXPECT_EQ(input.pointer(), QPoint());

    EXPECT_EQ(input.displayName(9), QStringLiteral("v"));
    EXPECT_EQ(input.text(9, SyntheticInput::kShiftState), QStringLiteral("V"));
    EXPECT_EQ(input.text(18, SyntheticInput::kShiftState), QStringLiteral("!"));
    // Code 0 is the key pressed as a letter above; the modifier state passed in picks the
    // character, regardless of which modifiers are held.
    EXPECT_EQ(input.text(0, SyntheticInput::kOptionState), QStringLiteral("\u00e5"));
    EXPECT_EQ(input.displayName(10), QString()) << "a key the layout lacks";
}
