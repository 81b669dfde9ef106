/*
 * Keeps the item's state and emits changed() after each property setter, without comparing old and
 * new values. Placement goes through the installed StatusBar, and m_placed remembers whether the
 * destructor has to take the item out again.
 */
#include "platform/StatusItem.h"

#include "platform/StatusBar.h"

namespace platform {

StatusItem::StatusItem() = default;

StatusItem::~StatusItem()
{
    if (m_placed)
        StatusBar::instance().removeItem(this);
}

bool StatusItem::Available()
{
    return StatusBar::instance().isAvailable();
}

bool StatusItem::CreateItem(double length)
{
    // Stored before the placed check: a repeated call updates the length without adding the item a
    // second time, and a failed placement keeps it too.
    m_length = length;
    if (m_placed)
        return true;
    StatusBar &bar = StatusBar::instance();
    m_placed = bar.isAvailable() && bar.addItem(this);
    return m_placed;
}

void StatusItem::setMenu(std::shared_ptr<NativeMenu> menu)
{
    m_menu = std::move(menu);
    emit changed();
}

void StatusItem::setImage(const QImage &image)
{
    m_image = image;
    emit changed();
}

void StatusItem::setAlternateImage(const QImage &image)
{
    m_alternateImage = image;
    emit changed();
}

void StatusItem::setToolTip(const QString &text)
{
    m_toolTip = text;
    emit changed();
}

void StatusItem::setEnabled(bool on)
{
    m_enabled = on;
    emit changed();
}

void StatusItem::setHighlightMode(bool on)
{
    m_highlightMode = on;
    emit changed();
}

void StatusItem::setActionMask(int mask)
{
    m_actionMask = mask;
    emit changed();
}

} // namespace platform
