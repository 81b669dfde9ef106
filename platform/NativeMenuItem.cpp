/*
 * Holds the values of one menu entry and turns its key and modifier mask into a QKeySequence. The
 * setters of what a menu shows store the value and emit changed() without comparing it with the
 * old one, so a slot that sets the same property again re-enters itself. NativeMenu::fill reads
 * the values through the getters.
 */
#include "platform/NativeMenuItem.h"

#include "platform/NativeMenu.h"

namespace platform {

NativeMenuItem::NativeMenuItem() = default;
NativeMenuItem::~NativeMenuItem() = default;

// Resets only the separator flag, title and key; tag, mask, state, image, note and submenu stay as
// they were.
void NativeMenuItem::CreateMenuItem(const QString &title, const QString &keyEquivalent)
{
    m_separator = false;
    m_title = title;
    m_keyEquivalent = keyEquivalent;
    emit changed();
}

void NativeMenuItem::CreateSeparator()
{
    m_separator = true;
    m_title.clear();
    emit changed();
}

void NativeMenuItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void NativeMenuItem::setTag(qint64 tag)
{
    m_tag = tag;
}

void NativeMenuItem::setEnabled(bool on)
{
    m_enabled = on;
    emit changed();
}

void NativeMenuItem::setState(int state)
{
    m_state = state;
    emit changed();
}

void NativeMenuItem::setToolTip(const QString &text)
{
    m_toolTip = text;
    emit changed();
}

void NativeMenuItem::setImage(const QImage &image)
{
    m_image = image;
    emit changed();
}

void NativeMenuItem::setKeyEquivalent(const QString &key)
{
    m_keyEquivalent = key;
    emit changed();
}

void NativeMenuItem::setKeyEquivalentModifierMask(int mask)
{
    m_keyMask = mask;
    emit changed();
}

void NativeMenuItem::setKeyNote(const QString &note)
{
    m_keyNote = note;
    emit changed();
}

void NativeMenuItem::setSubmenu(std::shared_ptr<NativeMenu> menu)
{
    m_submenu = std::move(menu);
    emit changed();
}

// With key "c" and mask 0x140000 the Control (0x40000) and Command (0x100000) bits match, giving
// "Ctrl+Meta+C"; with the default mask it is "Meta+C".
QKeySequence NativeMenuItem::shortcut() const
{
    if (m_keyEquivalent.isEmpty())
        return {};
    QStringList parts;
    if (m_keyMask & kControlKeyMask)
        parts << QStringLiteral("Ctrl");
    if (m_keyMask & kOptionKeyMask)
        parts << QStringLiteral("Alt");
    if (m_keyMask & kShiftKeyMask)
        parts << QStringLiteral("Shift");
    if (m_keyMask & kCommandKeyMask)
        parts << QStringLiteral("Meta");
    parts << m_keyEquivalent.toUpper();
    // PortableText reads the modifier names above the same way in every locale.
    return QKeySequence(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

} // namespace platform
