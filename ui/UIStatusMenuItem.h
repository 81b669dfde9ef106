// UIStatusMenuItem: an item of a status-bar menu that runs its handler when chosen and can carry
// a key equivalent and a system-wide hot key.
//
// The full constructor makes a titled item (no key equivalent), sets its enabled flag, its tag
// (unless -1, which leaves 0), its image (unless null), its handler and its tooltip. Choosing the
// item raises Action, which runs doAction (a subclass may override it): the handler with the
// item, when there is one.
//
// addHotKey sets the key equivalent (a key with its modifier mask in the menu kit's flags, -1
// keeping the default mask) and registers a hot key (UIHotKey) with the hot-key modifiers in the
// Carbon flags (Control 0x1000, Option 0x800) and a four-character signature, handing it the
// handler as it is at that moment: a handler set later does not reach the hot key. Releasing the
// combination runs that handler with the item whether the menu is open or the item enabled,
// unless the item has gone by then: a hot key never hands a freed item to its handler. Hot keys
// are never unregistered; `hotkey` is the newest. Modifier values are passed on unchanged.
#pragma once

#include "platform/NativeMenuItem.h"
#include "ui/UIHotKey.h"

#include <functional>
#include <memory>

class UIStatusMenuItem : public platform::NativeMenuItem {
public:
    using ActionDelegate = std::function<void(UIStatusMenuItem &item)>;

    UIStatusMenuItem(); // sets nothing: made a separator or a titled item by its menu
    UIStatusMenuItem(const QString &title, qint64 tag, ActionDelegate handler, bool enabled);
    UIStatusMenuItem(const QString &title, qint64 tag, const QString &toolTip, ActionDelegate handler, bool enabled);
    UIStatusMenuItem(const QString &title, qint64 tag, const QImage &image, const QString &toolTip,
                     ActionDelegate handler, bool enabled);
    ~UIStatusMenuItem() override;

    ActionDelegate actionHandler; // run when chosen; handed to hot keys made after it was set

    // Key equivalent (when key is not empty) and, when keyCode is not -1, a hot key of that code.
    virtual void addHotKey(const QString &key, int keyEquivalentModifierMask, int keyCode, int hotKeyModifiers,
                           const QString &signature);
    // With a key: its key equivalent and a hot key of the key's name; an empty key does nothing.
    virtual void addHotKey(const QString &key, int keyEquivalentModifierMask, int hotKeyModifiers,
                           const QString &signature);

    [[nodiscard]] std::shared_ptr<UIHotKey> hotkey() const { return m_hotkey; }
    // Whether the newest hot key registered nothing because another program holds it.
    [[nodiscard]] bool hotKeyTakenElsewhere() const { return m_hotkey && m_hotkey->takenElsewhere(); }

protected:
    void Event_Action() override;
    virtual void doAction();

private:
    void setKeyEquivalentOf(const QString &key, int mask);
    void makeHotKey(int keyCode, const QString &keyName, int modifiers, const QString &signature);

    std::shared_ptr<UIHotKey> m_hotkey; // the newest hot key this item made
};
