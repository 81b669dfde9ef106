// X11Desktop: every X11 call of the platform layer, in one place (so the X11 headers, with their
// macros, are included by one source file only). The other classes of the layer call it:
// LinuxGlobalHotKeys for the global key grabs, LinuxRunningApplications for the front
// application and for activating another program's window.
//
// Everything works on Qt's own X11 connection and reaches the program through Qt's native event
// filter, on the main thread. Without X11 (another Qt platform, such as offscreen or Wayland
// without XWayland) available() is false and every call answers "nothing": no key name, no grab,
// pid 0, false.
//
// Key codes are the X server's (8 to 255). Modifier masks are X11's: Shift 0x1, Control 0x4,
// Mod1 (Alt) 0x8, Mod4 (Super) 0x40; Caps Lock (0x2) and Num Lock (Mod2, 0x10) never matter:
// a grab is made in every combination of the two, and events are matched without them.
#pragma once

#include <QString>
#include <functional>

namespace platform {

class X11Desktop {
public:
    X11Desktop() = delete;

    static constexpr quint16 kShiftMask = 0x1;
    static constexpr quint16 kControlMask = 0x4;
    static constexpr quint16 kAltMask = 0x8;
    static constexpr quint16 kSuperMask = 0x40;

    // Whether the program runs on an X11 display.
    [[nodiscard]] static bool available();

    // -- keys
    // The character the keyboard layout gives the key without modifiers ("c" for the C key of a
    // US layout); empty for a key code without a printable character. The layout is read once.
    [[nodiscard]] static QString keyName(int keyCode);
    // Grabs the combination on the root window, so it reaches this program whatever window has
    // the focus. False when there is no X11 or another program holds the combination.
    [[nodiscard]] static bool grabKey(int keyCode, quint16 modifiers);
    static void ungrabKey(int keyCode, quint16 modifiers);
    // Receives the release of every grabbed combination (key code, and the modifiers without the
    // lock bits that it was pressed with: the modifiers may go up first). A key that auto-repeats
    // is reported once, when it goes up.
    using KeyReleaseHandler = std::function<void(int keyCode, quint16 modifiers)>;
    static void setKeyReleaseHandler(KeyReleaseHandler handler);

    // -- the windows of the desktop (the window manager's EWMH properties)
    // The process that owns the active window; 0 when the window manager does not tell. Once a
    // handler is set (below), the answer is kept until the window manager announces the next
    // active window.
    [[nodiscard]] static qint64 activeWindowPid();
    // Asks the window manager to activate the first top-level window of the process; false when
    // the process has no such window or there is no window manager to ask.
    [[nodiscard]] static bool activateWindowOf(qint64 pid);
    // Called (on the main thread) whenever the active window changes.
    static void setActiveWindowHandler(std::function<void()> handler);
};

} // namespace platform
