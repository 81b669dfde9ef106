// Global hot keys: ids from 0 that are never reused, the registry and its dispatch by id and
// signature, the key-name table, the application events; and, on the real X11 display, a
// Control+Option combination pressed by another program (xdotool) reaching its handler.
#include "../platform/WaitUntil.h"
#include "macos/CarbonAppEvents.h"
#include "macos/CarbonHotKey.h"
#include "platform/GlobalHotKeysDouble.h"
#include "platform/RunningApplicationsDouble.h"
#include "platform/X11Desktop.h"

#include <QGuiApplication>
#include <optional>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Hot keys are made through CarbonHotKey::create, which asks the system for the combination and,
// when granted, gives the key an id and a place in the registry of CarbonAppEvents. A release then
// comes back as a signature and an id, and the registry finds the handler to run. The last id, the
// registry and the key-name table are static and outlive a test, so the fixture resets them around
// its tests and puts a double in place of the system. The two X11 tests use the real display
// instead, with another client or program on the other side. The constant joins Carbon's control
// bit 0x1000 and option bit 0x0800.
constexpr int kControlOption = 0x1800;

class HotKeysTest : public ::testing::Test {
protected:
    // The static state goes back to its start before the new double is installed, so ids count
    // from 0 whichever test ran before.
    void SetUp() override
    {
        CarbonAppEvents::resetForTests();
        CarbonHotKey::resetKeycodes();
        keys.emplace();
    }
    // The reverse order of SetUp: the registry is emptied while the double is still installed, and
    // only then is the double taken away.
    void TearDown() override
    {
        CarbonAppEvents::resetForTests();
        CarbonHotKey::resetKeycodes();
        keys.reset();
    }
    // The first star opens the optional, the second the guard, so this may be called only between
    // SetUp and TearDown.
    platform::GlobalHotKeysDouble &system() { return **keys; }

    // Optional, so that the double comes and goes at chosen points of SetUp and TearDown and not
    // with the fixture object itself.
    std::optional<platform::GlobalHotKeysDouble::Guard> keys;
};

} // namespace

TEST_F(HotKeysTest, IdsCountFromZeroAndReleasesReachTheHandlerOfTheirId)
{
    QStringList ran;
    QObject item;
    // The handler is passed the key's statusMenu as it stands at the release. Comparing it with
    // the address of item shows in the recorded text whether the right object came through.
    const auto copy = CarbonHotKey::create(QStringLiteral("c"), kControlOption, QStringLiteral("QVBX"),
                                           [&](QObject *menu) { ran.append(menu == &item ? "copy with its item" : "copy"); });
    copy->statusMenu = &item;
    const auto show = CarbonHotKey::create(QStringLiteral("C"), kControlOption, QStringLiteral("QVBX"),
                                           [&](QObject *) { ran.append(QStringLiteral("show")); });
    // This one is made from a key code and without a signature, so it skips the name table and
    // takes the default signature checked below.
    const auto plain = CarbonHotKey::create(9 /* V */, kControlOption, [&](QObject *) { ran.append(QStringLiteral("plain")); });
    EXPECT_EQ(copy->HotKeyID(), 0);
    EXPECT_EQ(show->HotKeyID(), 1) << "the same combination twice: two ids, two entries";
    EXPECT_EQ(plain->HotKeyID(), 2);
    // lastID is the id given last and not the next one: it starts at -1, and three grants bring it
    // to 2.
    EXPECT_EQ(CarbonAppEvents::lastID, 2);
    ASSERT_EQ(CarbonAppEvents::appEvents()->hotkeys.size(), 3u);
    EXPECT_EQ(copy->HotKeySignature(), CarbonHotKey::OSTypeFromString(QStringLiteral("QVBX")));
    EXPECT_EQ(plain->HotKeySignature(), CarbonHotKey::OSTypeFromString(QStringLiteral("oRVN"))) << "the default";
    // The four characters are packed with the first in the highest byte: o is 6F, R is 52, V is 56
    // and N is 4E.
    EXPECT_EQ(CarbonHotKey::OSTypeFromString(QStringLiteral("oRVN")), 0x6F52564Eu);
    EXPECT_EQ(system().registrations.at(0).modifiers, kControlOption);

    // Both copy and show hold this combination, yet one release runs one handler: the list has a
    // single entry afterwards.
    EXPECT_TRUE(system().release(8 /* C */, kControlOption));
    EXPECT_EQ(ran, QStringList{QStringLiteral("copy with its item")}) << "the first holder of the combination";
    // releaseAs names the signature and id directly, without a combination. Id 1 belongs to show
    // under QVBX, so this call runs it, while the two after it match no entry in both parts and
    // add nothing to the list.
    system().releaseAs(CarbonHotKey::OSTypeFromString(QStringLiteral("QVBX")), 1);
    system().releaseAs(CarbonHotKey::OSTypeFromString(QStringLiteral("oRVN")), 1); // wrong signature
    system().releaseAs(CarbonHotKey::OSTypeFromString(QStringLiteral("QVBX")), 7); // no such id
    EXPECT_EQ(ran, (QStringList{QStringLiteral("copy with its item"), QStringLiteral("show")}));

    // Removal unregisters and drops the entry; the id is not given again.
    CarbonAppEvents::removeHotKey(copy);
    // The removal has to reach both sides: the system's registration and the registry's entry for
    // id 0.
    EXPECT_EQ(system().registrations.count(0), 0u);
    EXPECT_EQ(CarbonAppEvents::appEvents()->hotkeys.count(0), 0u);
    CarbonAppEvents::removeHotKey(99); // unknown: nothing
    EXPECT_TRUE(system().release(8, kControlOption)) << "now the second registration holds it";
    EXPECT_EQ(ran.last(), QStringLiteral("show"));
    // Two entries are left and id 0 is free, but the new id follows lastID, 2, and so is 3. A late
    // event for a removed key can therefore not reach a newer one.
    const auto next = CarbonHotKey::create(QStringLiteral("d"), kControlOption, [](QObject *) {});
    EXPECT_EQ(next->HotKeyID(), 3);

    // An item that is gone is never handed over.
    {
        // The object dies at the end of this block, and the pointer must then read null instead of
        // keeping its old address.
        QObject gone;
        copy->statusMenu = &gone;
    }
    EXPECT_EQ(copy->statusMenu, nullptr);
}

TEST_F(HotKeysTest, KeyNamesOfOneCharacterFindTheirCodeAndOthersRegisterNothing)
{
    EXPECT_EQ(CarbonHotKey::getKeyCode(QStringLiteral("c")), 8);
    EXPECT_EQ(CarbonHotKey::getKeyCode(QStringLiteral("C")), 8) << "names compare without case";
    EXPECT_EQ(CarbonHotKey::getKeyCode(QStringLiteral("1")), 18);
    // An empty name, one of two characters, and two single characters that the table does not
    // hold: all end at -1.
    for (const QString &name : {QString(), QStringLiteral("cc"), QString::fromUtf8("é"), QStringLiteral("§")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(CarbonHotKey::getKeyCode(name), -1);
        bool ran = false;
        // create still returns an object for a name without a code, so callers need no null check.
        // It carries the id -1 and has let go of its handler.
        const auto inert = CarbonHotKey::create(name, kControlOption, [&](QObject *) { ran = true; });
        EXPECT_EQ(inert->HotKeyID(), -1);
        EXPECT_FALSE(inert->hotKeyReleasedHandler);
    }
    EXPECT_EQ(CarbonAppEvents::lastID, -1) << "no id was taken";
    EXPECT_TRUE(system().registrations.empty());

    // A later code of the same name wins; the table is kept until replaced.
    system().keyNames.insert(60, QStringLiteral("C"));
    // Code 60 now has the name C as well, but the cached table still answers 8 until resetKeycodes
    // drops it.
    EXPECT_EQ(CarbonHotKey::getKeyCode(QStringLiteral("c")), 8) << "the table was built before";
    CarbonHotKey::resetKeycodes();
    // The rebuilt table meets C at code 8 and again at 60, and the later one overwrites the
    // earlier.
    EXPECT_EQ(CarbonHotKey::getKeyCode(QStringLiteral("c")), 60);
    CarbonHotKey::setKeycodes(toolkit::Dictionary{{QStringLiteral("x"), 3}});
    EXPECT_EQ(CarbonHotKey::getKeyCode(QStringLiteral("X")), 3);
    // setKeycodes replaces the table and does not merge into it, so the names known before are
    // gone.
    EXPECT_EQ(CarbonHotKey::getKeyCode(QStringLiteral("c")), -1);
}

TEST_F(HotKeysTest, ARefusedCombinationTakesNoIdAndNoPlaceAndStaysSilent)
{
    // One granted key comes first, so that entry 0 exists and a refusal that disturbed the
    // registry would show.
    const auto first = CarbonHotKey::create(QStringLiteral("d"), kControlOption, [](QObject *) {});
    ASSERT_EQ(first->HotKeyID(), 0);
    system().refuse = true;
    bool ran = false;
    const auto refused = CarbonHotKey::create(QStringLiteral("c"), kControlOption, [&](QObject *) { ran = true; });
    EXPECT_EQ(refused->HotKeyID(), -1);
    EXPECT_FALSE(refused->isRegistered());
    EXPECT_EQ(CarbonAppEvents::lastID, 0) << "lastID as it was";
    EXPECT_EQ(CarbonAppEvents::appEvents()->hotkeys.size(), 1u) << "the registry as it was";
    // The refused object has the id -1, which must not be taken for the entry at 0.
    CarbonAppEvents::removeHotKey(refused); // nothing to remove: the first keeps its place
    EXPECT_EQ(CarbonAppEvents::appEvents()->hotkeys.count(0), 1u);
    system().refuse = false;
    // False, because no registration holds the C combination after the refusal.
    EXPECT_FALSE(system().release(8, kControlOption));
    EXPECT_FALSE(ran);
    // The id is 1 and not 2: the refused attempt did not move the counter on.
    const auto next = CarbonHotKey::create(QStringLiteral("c"), kControlOption, [&](QObject *) { ran = true; });
    EXPECT_EQ(next->HotKeyID(), 1) << "the next one granted takes the next id";
    EXPECT_TRUE(system().release(8, kControlOption));
    EXPECT_TRUE(ran);
}

TEST_F(HotKeysTest, ApplicationEventsForwardToTheirHandlers)
{
    // The double is in place before init(), and the switch and the end made through it below reach
    // the handlers.
    const auto apps = platform::RunningApplicationsDouble::installNew();
    CarbonAppEvents::init();
    CarbonAppEvents &events = *CarbonAppEvents::appEvents();
    QStringList heard;
    events.thisApplicationActivatedHandler = [&] { heard.append(QStringLiteral("activated")); };
    events.applicationSwitchedHandler = [&](const platform::RunningApplication &app, bool) {
        heard.append(QStringLiteral("switched to ") + app.name);
    };
    events.applicationTerminatedHandler = [&](const platform::RunningApplication &app) {
        heard.append(QStringLiteral("ended ") + app.name);
    };
    events.processCommandHandler = [&](qint64, qint64, qint64, qint64) { heard.append(QStringLiteral("command")); };

    // The first call only sets applicationLaunched. The handler runs from the second call on,
    // which is why "activated" is heard once.
    events.Event_ApplicationActivated();
    EXPECT_TRUE(events.applicationLaunched);
    EXPECT_TRUE(heard.isEmpty()) << "the first activation only marks the launch";
    events.Event_ApplicationActivated();
    // The handler does run, as "command" in the list shows, but the result stays false.
    EXPECT_FALSE(events.Event_ProcessCommand(1, 2, 3, 4)) << "left to the system even with a handler";

    platform::RunningApplication fm;
    fm.pid = 777;
    fm.name = QStringLiteral("FileMaker Pro");
    fm.bundle.identifier = QStringLiteral("com.filemaker.client.pro12");
    apps->launch(fm);
    apps->bringToFront(777);
    apps->terminate(777);
    // The launch itself leaves no entry. The switch comes from bringToFront and the end from
    // terminate, in that order.
    EXPECT_EQ(heard, (QStringList{"activated", "command", "switched to FileMaker Pro", "ended FileMaker Pro"}));
}

TEST(X11HotKeys, AControlOptionKeyPressedByAnotherProgramRunsItsHandler)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform (the X11* tests registered as xcb.*)";
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is in cmake/packages.txt";
    // This test has no fixture, so it clears the static state itself. No double is installed, and
    // the keys go to the X server.
    CarbonAppEvents::resetForTests();
    CarbonHotKey::resetKeycodes();

    int copies = 0;
    int others = 0;
    const auto copy = CarbonHotKey::create(QStringLiteral("c"), kControlOption, QStringLiteral("QVBX"),
                                           [&](QObject *) { ++copies; });
    const auto other = CarbonHotKey::create(QStringLiteral("u"), kControlOption, QStringLiteral("QVBX"),
                                            [&](QObject *) { ++others; });
    // X11 key codes begin at 8, so the -1 of a name that was not found fails here.
    ASSERT_GE(copy->keyCode(), 8) << "the display's keyboard names the C key";
    ASSERT_TRUE(copy->isRegistered()) << "the X server granted the grab";

    // The helper waits until xdotool has ended, which says the key was sent but not that its event
    // has arrived here; the callers wait for that. An ASSERT inside leaves only this lambda and
    // not the test.
    auto press = [&](const QString &keys) {
        QProcess tool;
        tool.start(xdotool, {QStringLiteral("key"), keys});
        ASSERT_TRUE(tool.waitForFinished(5000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    };
    press(QStringLiteral("ctrl+alt+c"));
    EXPECT_TRUE(qbtest::waitUntil([&] { return copies == 1; }, 3000));
    press(QStringLiteral("ctrl+c")); // not the combination
    press(QStringLiteral("alt+c"));
    // That nothing happens cannot be waited for, so the event loop runs for a fixed time in which
    // a wrong event would come in.
    qbtest::runEventLoop(300);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(others, 0);

    CarbonAppEvents::removeHotKey(copy);
    press(QStringLiteral("ctrl+alt+c"));
    // The second key serves as a mark: it is pressed after the removed one, so once its handler
    // has run, an event for the first would have been seen too.
    press(QStringLiteral("ctrl+alt+u"));
    EXPECT_TRUE(qbtest::waitUntil([&] { return others == 1; }, 3000));
    EXPECT_EQ(copies, 1) << "a removed hot key is let go";
    CarbonAppEvents::resetForTests();
}

TEST(X11HotKeys, ACombinationAnotherClientHoldsUnderNumLockIsRefusedAndLeavesNoGrabOfOurs)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform (the X11* tests registered as xcb.*)";
    // Another client of the display, with a grab of its own (or one to try).
    const auto connect = [] {
        // The deleter closes the connection, and the X server releases the grabs of a client that
        // disconnects. Leaving the scope is thus enough to free the key.
        return std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    };
    const auto grab = [](xcb_connection_t *c, int keyCode, quint16 modifiers) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // The checked form waits for the server's answer. A null error means granted; a
        // combination that another client has grabbed gives an error, which must be freed.
        xcb_generic_error_t *error = xcb_request_check(
            c, xcb_grab_key_checked(c, 1, root, modifiers, xcb_keycode_t(keyCode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    };
    constexpr quint16 kNumLock = 0x10;
    constexpr quint16 kCapsLock = 0x2;
    constexpr quint16 combination = platform::X11Desktop::kControlMask | platform::X11Desktop::kAltMask;
    // Key codes differ between keyboards, so the code of K is looked up by name from 8 to 255; 256
    // means that no key has it.
    int keyCode = 8;
    while (keyCode < 256 && platform::X11Desktop::keyName(keyCode) != QLatin1String("k"))
        ++keyCode;
    ASSERT_LT(keyCode, 256) << "the display's keyboard names the K key";

    {
        const auto holder = connect();
        ASSERT_FALSE(xcb_connection_has_error(holder.get()));
        ASSERT_TRUE(grab(holder.get(), keyCode, combination | kNumLock));
        // X matches modifiers exactly, so a grab has to cover each lock state separately. One of
        // them is taken here, and that must fail the call as a whole.
        EXPECT_FALSE(platform::X11Desktop::grabKey(keyCode, combination)) << "held under NumLock by another client";
    }
    // The holder has gone: every lock state of the combination is free, none kept by us.
    const auto other = connect();
    // A second client tries the four lock states: none, CapsLock, NumLock and both. A grab left
    // behind by the refused call would make one of them fail.
    for (const quint16 lock : {quint16(0), kCapsLock, kNumLock, quint16(kCapsLock | kNumLock)})
        EXPECT_TRUE(grab(other.get(), keyCode, combination | lock)) << "lock bits " << lock;

    // Free of the other client again, the combination is ours in every lock state.
    xcb_ungrab_key(other.get(), XCB_GRAB_ANY, xcb_setup_roots_iterator(xcb_get_setup(other.get())).data->root, XCB_MOD_MASK_ANY);
    // The ungrab request gets no answer and may still sit in the buffer. Asking for the input
    // focus forces a round trip, so the server has handled the ungrab before the grab below
    // arrives over a different connection.
    std::free(xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr)); // the ungrab is done
    EXPECT_TRUE(platform::X11Desktop::grabKey(keyCode, combination));
    for (const quint16 lock : {quint16(0), kCapsLock, kNumLock, quint16(kCapsLock | kNumLock)})
        EXPECT_FALSE(grab(other.get(), keyCode, combination | lock)) << "ours under lock bits " << lock;
    // The grab was made without a hot key object, so it is given back by hand.
    platform::X11Desktop::ungrabKey(keyCode, combination);
}
