// LinuxGlobalHotKeys: GlobalHotKeys over X11 key grabs (X11Desktop).
//
// Control becomes X11's Control, Option Alt (Mod1), Shift Shift and Command Super (Mod4). A
// registration grabs its combination on the root window; the grab stays while any registration
// of the combination is left. Without an X11 display nothing registers, and the first attempt
// says so once in the program's diagnostic output.
#pragma once

#include "platform/GlobalHotKeys.h"

#include <map>

namespace platform {

class LinuxGlobalHotKeys : public GlobalHotKeys {
public:
    bool addKey(int keyCode, int modifiers, quint32 signature, qint64 id) override;
    void removeKey(qint64 id) override;
    QString displayNameForKeyCode(int keyCode) override;

    // The X11 modifier mask of Carbon modifiers.
    [[nodiscard]] static quint16 x11Modifiers(int carbonModifiers);

private:
    void keyReleased(int keyCode, quint16 modifiers);

    struct Registration {
        int keyCode = 0;
        quint16 modifiers = 0; // X11's
        quint32 signature = 0;
    };
    std::map<qint64, Registration> m_registrations; // by id, so the first registered comes first
    bool m_listening = false;
    bool m_toldNoDisplay = false;
};

} // namespace platform
