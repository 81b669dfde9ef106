/*
 * Turns a key, modifiers and a signature into a registered global hot key. The create() overloads
 * reduce their arguments to a key code and a numeric signature and end in registerKey(), which
 * offers the combination to the platform and, only if it is accepted, files the object with
 * CarbonAppEvents. Key names are resolved through a process-wide table that is built on first use
 * and can be replaced. A create() call answers an object even on failure, so callers check
 * isRegistered() and not the pointer.
 */
#include "macos/CarbonHotKey.h"

#include "macos/CarbonAppEvents.h"
#include "platform/GlobalHotKeys.h"
#include "toolkit/Thread.h"

#include <optional>

namespace {

// An empty optional means "not built yet", which differs from a table that is present but has no
// entries.
std::optional<toolkit::Dictionary> &table()
{
    static std::optional<toolkit::Dictionary> keys;
    return keys;
}

} // namespace

quint32 CarbonHotKey::OSTypeFromString(const QString &code)
{
    // Longer texts are cut to four bytes, so the four reads below stay in range. The first
    // character lands in the highest byte: "oRVN" gives 0x6F52564E and "AB" gives 0x41422020. The
    // quint8 casts keep a byte above 127 from being sign-extended over its neighbours.
    const QByteArray bytes = code.toLatin1().leftJustified(4, ' ', true);
    return (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) | (quint32(quint8(bytes[2])) << 8)
        | quint32(quint8(bytes[3]));
}

const toolkit::Dictionary &CarbonHotKey::keycodes()
{
    if (!table()) {
        // Stored before it is filled, as the key names are read one code at a time.
        table().emplace();
        platform::GlobalHotKeys &keys = platform::GlobalHotKeys::instance();
        for (int code = 0; code <= 127; ++code) {
            const QString name = keys.displayNameForKeyCode(code);
            // Codes without a name are left out, so a lookup can only find keys the layout names.
            if (!name.isEmpty())
                table()->setValue(name, code);
            toolkit::Thread::yield();
        }
    }
    return *table();
}

void CarbonHotKey::setKeycodes(const toolkit::Dictionary &keys)
{
    table() = keys;
}

void CarbonHotKey::resetKeycodes()
{
    table().reset();
}

int CarbonHotKey::getKeyCode(const QString &name)
{
    // The length is counted in UTF-8 bytes, not characters: "a" passes, while "é" takes two bytes
    // and answers -1 even if the table has it.
    if (name.isEmpty() || name.toUtf8().size() != 1)
        return -1;
    const QVariant code = keycodes().lookup(name);
    // Validity is tested instead of the number, because 0 is a real key code and toInt() would
    // also give 0 for a missing name.
    return code.isValid() ? code.toInt() : -1;
}

void CarbonHotKey::registerKey(int keyCode, int modifiers, quint32 signature, HotKeyReleasedDelegate handler)
{
    // The release handler has to be in place before the platform can report this combination.
    CarbonAppEvents::init();
    // The id is only a proposal until the platform accepts it. With lastID at 4 the platform is
    // offered 5; if it refuses, lastID stays 4 and the next hot key is offered 5 again.
    const qint64 id = CarbonAppEvents::lastID + 1;
    hotKeyReleasedHandler = std::move(handler);
    m_keyCode = keyCode;
    m_modifiers = modifiers;
    m_signature = signature;
    platform::GlobalHotKeys &keys = platform::GlobalHotKeys::instance();
    m_registered = keys.addKey(keyCode, modifiers, signature, id);
    m_taken = !m_registered && keys.lastRefusal() == platform::GlobalHotKeys::Refusal::Taken;
    // A combination the system refused takes no id and no place in the registry.
    if (!m_registered)
        return;
    m_id = id;
    CarbonAppEvents::lastID = id;
    // shared_from_this() needs an object that a shared_ptr already owns, so create() wraps the hot
    // key first and this work cannot move into the constructor.
    CarbonAppEvents::addHotKey(shared_from_this());
}

void CarbonHotKey::RemoveKey()
{
    // The flag makes a second call harmless. m_id is kept, so the registry entry can still be
    // found and removed afterwards.
    if (m_registered)
        platform::GlobalHotKeys::instance().removeKey(m_id);
    m_registered = false;
}

std::shared_ptr<CarbonHotKey> CarbonHotKey::create(int keyCode, int modifiers, quint32 signature,
                                                   HotKeyReleasedDelegate handler)
{
    std::shared_ptr<CarbonHotKey> hotKey(new CarbonHotKey);
    hotKey->registerKey(keyCode, modifiers, signature, std::move(handler));
    return hotKey;
}

std::shared_ptr<CarbonHotKey> CarbonHotKey::create(int keyCode, int modifiers, HotKeyReleasedDelegate handler)
{
    return create(keyCode, modifiers, OSTypeFromString(HotKeySignatureString()), std::move(handler));
}

std::shared_ptr<CarbonHotKey> CarbonHotKey::create(int keyCode, int modifiers, const QString &signature,
                                                   HotKeyReleasedDelegate handler)
{
    return create(keyCode, modifiers, OSTypeFromString(signature), std::move(handler));
}

std::shared_ptr<CarbonHotKey> CarbonHotKey::create(const QString &keyName, int modifiers, HotKeyReleasedDelegate handler)
{
    return create(keyName, modifiers, HotKeySignatureString(), std::move(handler));
}

std::shared_ptr<CarbonHotKey> CarbonHotKey::create(const QString &keyName, int modifiers, const QString &signature,
                                                   HotKeyReleasedDelegate handler)
{
    const int keyCode = getKeyCode(keyName);
    if (keyCode < 0)
        return std::shared_ptr<CarbonHotKey>(new CarbonHotKey); // inert: no id, no handler
    return create(keyCode, modifiers, OSTypeFromString(signature), std::move(handler));
}

void CarbonHotKey::installStatusMenuMaker()
{
    UIHotKey::setMaker([](int keyCode, const QString &keyName, int modifiers, const QString &signature,
                          UIHotKey::ReleasedDelegate handler, QObject *item) -> std::shared_ptr<UIHotKey> {
        // Only one arm of the conditional is evaluated, so the handler is moved once. A refused
        // hot key is returned as well, which lets the menu ask takenElsewhere().
        std::shared_ptr<CarbonHotKey> hotKey = keyCode != -1 ? create(keyCode, modifiers, signature, std::move(handler))
                                                             : create(keyName, modifiers, signature, std::move(handler));
        hotKey->statusMenu = item;
        return hotKey;
    });
}
