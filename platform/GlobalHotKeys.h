// GlobalHotKeys: system-wide key combinations that reach the program while another application is
// in front.
//
// A combination is registered with a key code, modifiers in the Carbon bit format (Command 0x100,
// Shift 0x200, Option 0x800, Control 0x1000; the status-bar menu's Control+Option is 0x1800), a
// four-character signature and an id that the caller chooses. When the user releases a
// registered combination, the released handler hears the signature and id it was registered
// with, on the main thread. When two registrations share a combination, the first one still
// registered is reported.
//
// Key codes are those that displayNameForKeyCode names (0 to 127), so the caller's key-name table
// and the registrations agree on the current keyboard layout.
//
// The application uses LinuxGlobalHotKeys (X11 key grabs; Control+Option is Ctrl+Alt); tests
// install GlobalHotKeysDouble, which registers nothing and releases what the test says.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

class GlobalHotKeys {
public:
    static constexpr int kCommandKey = 0x100;
    static constexpr int kShiftKey = 0x200;
    static constexpr int kOptionKey = 0x800;
    static constexpr int kControlKey = 0x1000;

    using ReleasedHandler = std::function<void(quint32 signature, qint64 id)>;

    virtual ~GlobalHotKeys() = default;

    // Registers the combination under id; false when the system refused it (no display for
    // global keys, a key code without a key, a combination another program holds).
    virtual bool addKey(int keyCode, int modifiers, quint32 signature, qint64 id) = 0;
    // Unregisters id; unknown ids are ignored.
    virtual void removeKey(qint64 id) = 0;
    // The name the current keyboard layout shows for the key (one character for letters, digits
    // and punctuation); empty for a code without a key.
    [[nodiscard]] virtual QString displayNameForKeyCode(int keyCode) = 0;

    // Why the last addKey answered false: Taken when another program holds the combination (a
    // desktop's own "show desktop" key), Unavailable when there is no display for global keys or
    // the code has no key; None after a registration that succeeded.
    enum class Refusal { None, Unavailable, Taken };
    [[nodiscard]] Refusal lastRefusal() const { return m_lastRefusal; }

    // The receiver of every release; empty: releases are dropped.
    void setReleasedHandler(ReleasedHandler handler) { m_released = std::move(handler); }

    // The installed service; a LinuxGlobalHotKeys until one is installed.
    static GlobalHotKeys &instance();
    // Installs a service (nullptr restores the Linux one). Returns the previous one.
    static std::shared_ptr<GlobalHotKeys> install(std::shared_ptr<GlobalHotKeys> service);

protected:
    void setLastRefusal(Refusal refusal) { m_lastRefusal = refusal; }
    void raiseReleased(quint32 signature, qint64 id)
    {
        if (const ReleasedHandler handler = m_released)
            handler(signature, id);
    }

private:
    ReleasedHandler m_released;
    Refusal m_lastRefusal = Refusal::None;
};

} // namespace platform
