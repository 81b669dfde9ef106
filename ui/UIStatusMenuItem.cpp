/*
 * Sets up a menu item and offers two routes to its handler: choosing it goes through Event_Action
 * and doAction, while a hot key calls a copy of the handler directly. An override of doAction
 * therefore does not affect the hot key. Both addHotKey versions share setKeyEquivalentOf and
 * makeHotKey, and differ in whether the hot key is given by code or by name.
 */
#include "ui/UIStatusMenuItem.h"

UIStatusMenuItem::UIStatusMenuItem() = default;

UIStatusMenuItem::UIStatusMenuItem(const QString &title, qint64 tag, ActionDelegate handler, bool enabled)
    : UIStatusMenuItem(title, tag, QImage(), QString(), std::move(handler), enabled)
{
}

UIStatusMenuItem::UIStatusMenuItem(const QString &title, qint64 tag, const QString &toolTip, ActionDelegate handler,
                                   bool enabled)
    : UIStatusMenuItem(title, tag, QImage(), toolTip, std::move(handler), enabled)
{
}

// The two shorter constructors delegate here with a null image, and the first also with an empty
// tooltip, so the setup steps exist once.
UIStatusMenuItem::UIStatusMenuItem(const QString &title, qint64 tag, const QImage &image, const QString &toolTip,
                                   ActionDelegate handler, bool enabled)
{
    CreateMenuItem(title, QString());
    setEnabled(enabled);
    if (tag != -1)
        setTag(tag);
    if (!image.isNull())
        setImage(image);
    actionHandler = std::move(handler);
    setToolTip(toolTip);
}

UIStatusMenuItem::~UIStatusMenuItem() = default;

void UIStatusMenuItem::Event_Action()
{
    doAction();
}

void UIStatusMenuItem::doAction()
{
    if (actionHandler)
        actionHandler(*this);
}

void UIStatusMenuItem::setKeyEquivalentOf(const QString &key, int mask)
{
    setKeyEquivalent(key);
    if (mask != -1)
        setKeyEquivalentModifierMask(mask);
}

void UIStatusMenuItem::makeHotKey(int keyCode, const QString &keyName, int modifiers, const QString &signature)
{
    UIHotKey::ReleasedDelegate released;
    // The handler is copied and captured by value, so the hot key does not reach through the item
    // to find it. With no handler set, released stays empty but the hot key is still made.
    if (const ActionDelegate handler = actionHandler) {
        // The item arrives as the hot key keeps it: null once it has gone, and then nothing runs.
        released = [handler](QObject *item) {
            // dynamic_cast gives null both for a null object and for one of another type, so one
            // test covers both.
            if (auto *self = dynamic_cast<UIStatusMenuItem *>(item))
                handler(*self);
        };
    }
    m_hotkey = UIHotKey::make(keyCode, keyName, modifiers, signature, std::move(released), this);
}

void UIStatusMenuItem::addHotKey(const QString &key, int keyEquivalentModifierMask, int keyCode, int hotKeyModifiers,
                                 const QString &signature)
{
    // The two parts are independent: an empty key with keyCode 40 makes only a hot key, and key
    // "k" with keyCode -1 sets only the key equivalent.
    if (!key.isEmpty())
        setKeyEquivalentOf(key, keyEquivalentModifierMask);
    if (keyCode != -1)
        makeHotKey(keyCode, QString(), hotKeyModifiers, signature);
}

void UIStatusMenuItem::addHotKey(const QString &key, int keyEquivalentModifierMask, int hotKeyModifiers,
                                 const QString &signature)
{
    if (key.isEmpty())
        return;
    setKeyEquivalentOf(key, keyEquivalentModifierMask);
    // The code is -1 here because the key is given by name; the version above does the reverse,
    // passing a code and an empty name.
    makeHotKey(-1, key, hotKeyModifiers, signature);
}
