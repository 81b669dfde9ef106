// SyntheticInput: synthetic key presses and mouse clicks, and the keyboard layout they are
// typed in, as an in-process model.
//
// Every event goes to the application in front (RunningApplications::frontmostPid) when that
// application plays a receiver here (the tests' simulated FileMaker), and every event is kept
// in order in events(), with the modifiers held at that moment, so a sequence of gestures can
// be read back as a log. The modifiers stay down from their down event to their up event,
// across presses, as on the Mac. With no receiver in front an event reaches nobody.
//
// Keys are the Mac's virtual key codes (V 9, Tab 48, Escape 53); the layout is the US one:
// displayName gives a key's unmodified character (a symbol for keys that type none), text the
// character with Shift, Option or both (empty where the layout has none).
//
// Main thread only (cooperative threads included).
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

namespace platform {

class SyntheticInput {
public:
    enum Modifier { Command = 1, Shift = 2, Option = 4 };
    // The layout's modifier states (the Mac's event modifier bits shifted right by 8).
    static constexpr int kShiftState = 2;
    static constexpr int kOptionState = 8;

    struct Event {
        enum class Kind { KeyDown, KeyUp, ModifierDown, ModifierUp, MouseDown, MouseUp, Beep };
        Kind kind = Kind::KeyDown;
        int charCode = 0;     // keys: the character carried
        int keyCode = 0;      // keys: the virtual key; modifiers: the Modifier
        int modifiers = 0;    // the modifiers held when the event was posted
        QPoint point;         // clicks
        bool movesPointer = false; // clicks: the pointer moves to the point
        qint64 target = 0;    // the application in front (0: none)

        // "cmd down", "key v 9 +cmd", "key up v", "click 115,215", "beep", ...
        [[nodiscard]] QString describe() const;
    };
    using Receiver = std::function<void(const Event &event)>;

    static SyntheticInput &instance();

    // One key event (the kit's press with its key-down flag).
    void keyEvent(int charCode, int keyCode, bool down);
    // A full press: down, then up.
    void pressKey(int charCode, int keyCode);
    void setModifier(Modifier modifier, bool down);
    void mouseButton(const QPoint &point, bool movesPointer, bool down);
    void beep();

    [[nodiscard]] int heldModifiers() const { return m_held; }
    [[nodiscard]] QPoint pointer() const { return m_pointer; }
    [[nodiscard]] const QList<Event> &events() const { return m_events; }
    // The events described, in order.
    [[nodiscard]] QStringList log() const;

    // -- the keyboard layout
    [[nodiscard]] QString displayName(int keyCode) const;
    [[nodiscard]] QString text(int keyCode, int modifierState) const;

    // -- players
    void setReceiver(qint64 pid, Receiver receiver);
    void removeReceiver(qint64 pid);

    // Forgets the events so far (tests read what follows).
    void clearEvents() { m_events.clear(); }
    // Forgets the events, the receivers, the pointer and every held modifier (tests).
    void resetForTests();

private:
    void post(Event event);

    QList<Event> m_events;
    QList<std::pair<qint64, Receiver>> m_receivers;
    int m_held = 0;
    QPoint m_pointer;
};

// Delay: the pauses of the automation, through a clock that can be replaced. The program's
// clock sleeps the calling cooperative thread (the main thread's event loop keeps running; on
// the main thread itself a local loop runs); the tests' clock takes no time.
class Delay {
public:
    using Clock = std::function<void(double seconds)>;
    static void wait(double seconds);
    // Replaces the clock; an empty one restores the program's. Returns the previous one.
    static Clock install(Clock clock);
};

} // namespace platform
