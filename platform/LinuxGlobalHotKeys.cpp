/*
 * Maps registration ids to X11 key grabs and turns key releases back into the signature and id
 * they were registered with. addKey translates the modifiers, grabs the key and stores the
 * registration; keyReleased later compares against those stored X11 values.
 */
#include "platform/LinuxGlobalHotKeys.h"

#include "platform/X11Desktop.h"

#include <QDebug>

namespace platform {

// Modifier bits other than these four are dropped.
quint16 LinuxGlobalHotKeys::x11Modifiers(int carbonModifiers)
{
    quint16 mask = 0;
    if (carbonModifiers & kControlKey)
        mask |= X11Desktop::kControlMask;
    if (carbonModifiers & kOptionKey)
        mask |= X11Desktop::kAltMask;
    if (carbonModifiers & kShiftKey)
        mask |= X11Desktop::kShiftMask;
    if (carbonModifiers & kCommandKey)
        mask |= X11Desktop::kSuperMask;
    return mask;
}

bool LinuxGlobalHotKeys::addKey(int keyCode, int modifiers, quint32 signature, qint64 id)
{
    // Assumed until proven otherwise, so each early return leaves a reason behind.
    setLastRefusal(Refusal::Unavailable);
    if (!X11Desktop::available()) {
        if (!m_toldNoDisplay) {
            qInfo("Global hot keys need an X11 display; none is registered.");
            m_toldNoDisplay = true;
        }
        return false;
    }
    if (!m_listening) {
        X11Desktop::setKeyReleaseHandler([this](int code, quint16 mask) { keyReleased(code, mask); });
        m_listening = true;
    }
    // An id registered anew gives up its old combination first; otherwise that grab would lose its
    // record.
    removeKey(id);
    const quint16 mask = x11Modifiers(modifiers);
    if (!X11Desktop::grabKey(keyCode, mask)) {
        // The server refused the grab (BadAccess): another client holds the combination.
        if (keyCode >= 0 && keyCode <= 255)
            setLastRefusal(Refusal::Taken);
        return false;
    }
    m_registrations[id] = Registration{keyCode, mask, signature};
    setLastRefusal(Refusal::None);
    return true;
}

void LinuxGlobalHotKeys::removeKey(qint64 id)
{
    const auto it = m_registrations.find(id);
    if (it == m_registrations.end())
        return;
    X11Desktop::ungrabKey(it->second.keyCode, it->second.modifiers);
    m_registrations.erase(it);
}

QString LinuxGlobalHotKeys::displayNameForKeyCode(int keyCode)
{
    return X11Desktop::keyName(keyCode);
}

void LinuxGlobalHotKeys::keyReleased(int keyCode, quint16 modifiers)
{
    // The map runs in ascending id order, so of several equal combinations the lowest id is
    // raised. Returning at once means the loop never continues over a map the receiver may have
    // changed.
    for (const auto &[id, registration] : m_registrations) {
        if (registration.keyCode == keyCode && registration.modifiers == modifiers) {
            raiseReleased(registration.signature, id);
            return;
        }
    }
}

} // namespace platform
