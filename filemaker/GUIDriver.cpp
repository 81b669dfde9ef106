/*
 * Builds each gesture from single presses and button changes on the shared SyntheticInput. The two
 * Command gestures meet in commandPress, and ModifierHold's destructor releases what its
 * constructor pressed. PressCMDwith finds its key in a name table that is filled once and then
 * kept.
 */
#include "filemaker/GUIDriver.h"

#include "toolkit/Thread.h"

namespace GUIDriver {

namespace {

constexpr int kTabKey = 48;
constexpr int kEscapeKey = 53;
constexpr int kVKey = 9;

platform::SyntheticInput &input()
{
    return platform::SyntheticInput::instance();
}

// Command down, a back-edge (the front application takes the modifier; a kill lands here and
// the hold lets the modifier go), then the key.
void commandPress(int charCode, int keyCode)
{
    const ModifierHold command(platform::SyntheticInput::Command);
    toolkit::Thread::yield();
    input().pressKey(charCode, keyCode);
}

} // namespace

ModifierHold::ModifierHold(platform::SyntheticInput::Modifier modifier, bool hold)
    : m_modifier(modifier), m_held(hold)
{
    if (m_held)
        input().setModifier(m_modifier, true);
}

ModifierHold::~ModifierHold()
{
    if (m_held)
        input().setModifier(m_modifier, false);
}

void EscapeKey()
{
    input().pressKey(kEscapeKey, kEscapeKey);
}

void Tab()
{
    Tab(false, 1);
}

// A count below 1 still gives one press. Shift goes down and up again around each press, so
// Tab(true, 3) makes three complete Shift-Tabs.
void Tab(bool shift, int count)
{
    for (int i = 0; i < std::max(count, 1); ++i) {
        const ModifierHold hold(platform::SyntheticInput::Shift, shift);
        input().pressKey(kTabKey, kTabKey);
    }
}

void PressCMDwith(const QString &keyName)
{
    const QVariant code = keycodes().lookup(keyName);
    // Validity is tested, not the number, because 0 is a usable key code.
    if (!code.isValid() || keyName.isEmpty())
        return;
    commandPress(int(keyName.front().unicode()), code.toInt());
}

void Paste()
{
    // Uses the fixed key code, so pasting never needs the keycodes() table.
    commandPress(u'v', kVKey);
}

void MouseClick(int x, int y, bool leavePointer)
{
    input().mouseButton(QPoint(x, y), !leavePointer, true);
    // 0.3 / 100 gives a hold of 0.003 seconds.
    platform::Delay::wait(double(guiDelay) / 100.0);
    input().mouseButton(QPoint(x, y), !leavePointer, false);
}

const toolkit::Dictionary &keycodes()
{
    static std::unique_ptr<toolkit::Dictionary> mkeycodes;
    if (!mkeycodes) {
        mkeycodes = std::make_unique<toolkit::Dictionary>();
        for (int k = 0; k <= 127; ++k) {
            const QString name = input().displayName(k);
            if (!name.isEmpty())
                mkeycodes->setValue(name, k); // the highest key code of a name wins
        }
    }
    return *mkeycodes;
}

} // namespace GUIDriver
