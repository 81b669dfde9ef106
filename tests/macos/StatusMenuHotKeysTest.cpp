// The status-bar menu items' shortcuts as global hot keys: the key equivalent shown in the menu,
// the hot key registered with the services', and its release running the item's handler.
#include "macos/CarbonAppEvents.h"
#include "macos/CarbonHotKey.h"
#include "platform/GlobalHotKeysDouble.h"
#include "ui/UIStatusMenu.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Checks addHotKey on status menu items from both ends: what the item shows, and what arrives at a
// double standing in for the system's global hot keys. The fixture installs the Carbon maker,
// through which an item's hot key reaches that double, and a test then plays the user by calling
// release with a key code and modifiers. Registrations and key codes are shared state outside the
// fixture, so they are reset before and after each test.
constexpr int kControlOptionMask = 0xC0000;
// The same two modifiers in a second encoding: the mask above goes to the menu item, this value to
// the registration, and the two are not interchangeable.
constexpr int kControlOption = 0x1800;
constexpr int kKeyC = 8; // the double's key code of "c"

class StatusMenuHotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        CarbonAppEvents::resetForTests();
        CarbonHotKey::resetKeycodes();
        keys.emplace();
        // Setting an empty maker is how the current one is obtained, so that TearDown can put it
        // back.
        previous = UIHotKey::setMaker({});
        CarbonHotKey::installStatusMenuMaker();
    }
    // The shared state is reset while the double still exists; the double itself goes last.
    void TearDown() override
    {
        UIHotKey::setMaker(previous);
        CarbonAppEvents::resetForTests();
        CarbonHotKey::resetKeycodes();
        keys.reset();
    }
    // The first star reaches the guard inside the optional, the second the double it guards.
    platform::GlobalHotKeysDouble &system() { return **keys; }

    // Optional so that SetUp can create the guard after its resets and TearDown can end it at a
    // chosen point.
    std::optional<platform::GlobalHotKeysDouble::Guard> keys;
    UIHotKey::Maker previous;
};

} // namespace

TEST_F(StatusMenuHotKeys, AddHotKeySetsTheKeyEquivalentAndRegistersTheCombination)
{
    struct Case {
        const char *name;
        // Picks the overload by its argument count: four arguments look the key code up from the
        // key name, five pass the code before the modifiers.
        std::function<void(UIStatusMenuItem &)> add;
        QString keyEquivalent;
        int mask;
        bool registered;
    };
    // Display and registration are decided separately. With an empty key and code 8, the item
    // keeps its command mask and shows no key, yet the hot key is registered; with "c" and code -1
    // it is the other way round. A mask of -1 selects the command mask.
    const Case cases[] = {
        {"key name form", [](UIStatusMenuItem &i) { i.addHotKey(QStringLiteral("c"), kControlOptionMask, kControlOption, QStringLiteral("QVBX")); },
         QStringLiteral("c"), kControlOptionMask, true},
        {"key name form, default mask", [](UIStatusMenuItem &i) { i.addHotKey(QStringLiteral("c"), -1, kControlOption, QStringLiteral("QVBX")); },
         QStringLiteral("c"), platform::NativeMenuItem::kCommandKeyMask, true},
        {"key name form, empty key: nothing", [](UIStatusMenuItem &i) { i.addHotKey(QString(), kControlOptionMask, kControlOption, QStringLiteral("QVBX")); },
         QString(), platform::NativeMenuItem::kCommandKeyMask, false},
        {"key code form, empty key", [](UIStatusMenuItem &i) { i.addHotKey(QString(), kControlOptionMask, kKeyC, kControlOption, QStringLiteral("QVBX")); },
         QString(), platform::NativeMenuItem::kCommandKeyMask, true},
        {"key code form, code -1: no hot key", [](UIStatusMenuItem &i) { i.addHotKey(QStringLiteral("c"), kControlOptionMask, -1, kControlOption, QStringLiteral("QVBX")); },
         QStringLiteral("c"), kControlOptionMask, false},
        {"a key name without a key code", [](UIStatusMenuItem &i) { i.addHotKey(QStringLiteral("é"), kControlOptionMask, kControlOption, QStringLiteral("QVBX")); },
         QStringLiteral("é"), kControlOptionMask, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CarbonAppEvents::resetForTests(); // no registrations left from the case before
        UIStatusMenuItem item(QStringLiteral("Copy to Quillbox"), 2, [](UIStatusMenuItem &) {}, true);
        c.add(item);
        EXPECT_EQ(item.keyEquivalent(), c.keyEquivalent);
        EXPECT_EQ(item.keyEquivalentModifierMask(), c.mask);
        EXPECT_EQ(system().registrations.size(), c.registered ? 1u : 0u);
        if (c.registered) {
            // Both forms must end at code 8, whether it was passed in or looked up from "c".
            EXPECT_EQ(system().registrations.begin()->second.keyCode, kKeyC);
            EXPECT_EQ(system().registrations.begin()->second.modifiers, kControlOption);
            EXPECT_EQ(system().registrations.begin()->second.signature, CarbonHotKey::OSTypeFromString(QStringLiteral("QVBX")));
        }
    }
    // Code -1 keeps this item out of the registrations; only the translation of key and mask into
    // a Qt shortcut matters here.
    UIStatusMenuItem shown(QStringLiteral("Show"), 0, nullptr, true);
    shown.addHotKey(QStringLiteral("c"), kControlOptionMask, -1, kControlOption, QStringLiteral("QVBX"));
    EXPECT_EQ(shown.shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+C")));
}

TEST_F(StatusMenuHotKeys, ReleasingTheCombinationRunsTheHandlerOfItsItem)
{
    UIStatusMenu menu;
    QStringList ran;
    auto record = [&](UIStatusMenuItem &item) { ran << item.Title(); };
    // The final false disables the item.
    auto disabled = std::make_shared<UIStatusMenuItem>(QStringLiteral("Copy to Quillbox"), 2, record, false);
    disabled->addHotKey(QStringLiteral("c"), kControlOptionMask, kControlOption, QStringLiteral("QVBX"));
    menu.appendMenu(disabled);
    // A handler set after addHotKey does not reach the hot key.
    auto late = std::make_shared<UIStatusMenuItem>(QStringLiteral("Record"), 3, nullptr, true);
    late->addHotKey(QStringLiteral("r"), kControlOptionMask, kControlOption, QStringLiteral("QVBX"));
    late->actionHandler = record;
    menu.appendMenu(late);

    EXPECT_TRUE(system().release(kKeyC, kControlOption));
    EXPECT_EQ(ran, QStringList{"Copy to Quillbox"}) << "a disabled item's hot key still runs";
    // The release is still reported as handled, although the hot key was made while the item had
    // no handler; the list therefore stays at one title.
    EXPECT_TRUE(system().release(15 /* r */, kControlOption));
    EXPECT_EQ(ran.size(), 1);
    late->raiseAction(); // choosing it uses the handler it has now
    EXPECT_EQ(ran.last(), QStringLiteral("Record"));
}

TEST_F(StatusMenuHotKeys, AHotKeyNeverHandsAFreedItemToItsHandler)
{
    int calls = 0;
    std::shared_ptr<UIHotKey> hotKey;
    {
        auto item = std::make_shared<UIStatusMenuItem>(QStringLiteral("Show FileMaker"), 1,
                                                       [&](UIStatusMenuItem &) { ++calls; }, true);
        item->addHotKey(QStringLiteral("f"), kControlOptionMask, kControlOption, QStringLiteral("QVBX"));
        // This second owner keeps the hot key alive past the end of the block, where the item is
        // freed.
        hotKey = item->hotkey();
        ASSERT_NE(hotKey, nullptr);
        EXPECT_TRUE(system().release(3 /* f */, kControlOption));
        EXPECT_EQ(calls, 1);
    }
    // The item has gone; its hot key stays registered until the application quits.
    EXPECT_TRUE(system().release(3, kControlOption));
    // The handler takes the item by reference, so with the item gone it must not run at all: the
    // count stays at 1.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CarbonAppEvents::appEvents()->hotkeys.size(), 1u);
}
