// CarbonHotKey: one global hot key: a key (by code, or by the one-character name the current
// keyboard layout gives it), modifiers in the Carbon format (Control 0x1000, Option 0x800,
// Shift 0x200, Command 0x100) and a four-character signature ("oRVN" unless one is given; the
// status-bar menu gives "QVBX").
//
// Made with create(); a hot key registers itself at once: it takes the next id
// (CarbonAppEvents::lastID + 1, never reused), keeps its handler, registers the combination with
// the platform (platform::GlobalHotKeys) and enters the registry of CarbonAppEvents, which keeps
// it until it is removed. When the user releases the combination, CarbonAppEvents calls the
// handler with the hot key's statusMenu. A key name without a key code gives an inert hot key:
// no id is taken, no handler is kept, nothing registers, nothing is reported. A combination the
// platform refuses (another program holds it, no X11 display) leaves lastID and the registry as
// they were: the hot key has no id (-1) and isRegistered() answers false, which is how its
// creator learns of the refusal; takenElsewhere() says whether another program holds the
// combination (the status-bar menu tells the user which key that is).
//
// The key-name table (keycodes) maps every name of key codes 0 to 127 on the current layout to
// its code (a later code of the same name wins; names compare without regard to case). It is
// built on first read and kept; assigning another table replaces it.
//
// The status-bar menu items of the UI library make their hot keys through UIHotKey; the system
// services install the maker (installStatusMenuMaker), which registers a hot key as above and
// sets its statusMenu to the item.
#pragma once

#include "toolkit/Dictionary.h"
#include "ui/UIHotKey.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class CarbonHotKey : public UIHotKey, public std::enable_shared_from_this<CarbonHotKey> {
public:
    // The item the hot key stands for (the status-bar menu's item), or null.
    using HotKeyReleasedDelegate = std::function<void(QObject *statusMenu)>;

    // The five ways of making one, as the status-bar menu and others call them.
    static std::shared_ptr<CarbonHotKey> create(int keyCode, int modifiers, HotKeyReleasedDelegate handler);
    static std::shared_ptr<CarbonHotKey> create(int keyCode, int modifiers, quint32 signature, HotKeyReleasedDelegate handler);
    static std::shared_ptr<CarbonHotKey> create(int keyCode, int modifiers, const QString &signature,
                                                HotKeyReleasedDelegate handler);
    static std::shared_ptr<CarbonHotKey> create(const QString &keyName, int modifiers, HotKeyReleasedDelegate handler);
    static std::shared_ptr<CarbonHotKey> create(const QString &keyName, int modifiers, const QString &signature,
                                                HotKeyReleasedDelegate handler);
    ~CarbonHotKey() override = default;

    HotKeyReleasedDelegate hotKeyReleasedHandler; // set by registration
    QPointer<QObject> statusMenu;                 // handed to the handler; never keeps the item alive

    [[nodiscard]] qint64 HotKeyID() const override { return m_id; } // -1 for an inert or refused hot key
    [[nodiscard]] quint32 HotKeySignature() const { return m_signature; }
    [[nodiscard]] int keyCode() const { return m_keyCode; }
    [[nodiscard]] int modifiers() const { return m_modifiers; }
    // Whether the platform took the combination.
    [[nodiscard]] bool isRegistered() const { return m_registered; }
    [[nodiscard]] bool takenElsewhere() const override { return m_taken; }

    // Unregisters the combination from the platform (the registry entry stays; see
    // CarbonAppEvents::removeHotKey).
    void RemoveKey();

    // The default signature.
    [[nodiscard]] static QString HotKeySignatureString() { return QStringLiteral("oRVN"); }
    // A four-character code as its 32-bit number (shorter texts padded with spaces).
    [[nodiscard]] static quint32 OSTypeFromString(const QString &code);
    // The key code of a one-character key name; -1 for an empty name, a name that is not one
    // byte long, or a name the table lacks.
    [[nodiscard]] static int getKeyCode(const QString &name);
    // The key-name table (built on first read) and its replacement.
    [[nodiscard]] static const toolkit::Dictionary &keycodes();
    static void setKeycodes(const toolkit::Dictionary &table);
    // Forgets the table, so the next read builds it from the installed platform (tests).
    static void resetKeycodes();

    // Makes the status-bar menu items' hot keys CarbonHotKeys (UIHotKey::setMaker): key code -1
    // takes the key name; the item becomes the hot key's statusMenu.
    static void installStatusMenuMaker();

protected:
    CarbonHotKey() = default;

private:
    void registerKey(int keyCode, int modifiers, quint32 signature, HotKeyReleasedDelegate handler);

    qint64 m_id = -1;
    quint32 m_signature = 0;
    int m_keyCode = -1;
    int m_modifiers = 0;
    bool m_registered = false;
    bool m_taken = false; // refused: another program holds the combination
};
