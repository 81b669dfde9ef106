/*
 * Keeps the process-wide status bar and its tray implementation. instance() builds a QtStatusBar
 * on first need, and install() swaps what the slot holds. addItem() ties an item to an icon and a
 * menu in m_shown; from then on the item's changed signal runs update(), which copies its state to
 * that pair until removeItem() deletes both.
 */
#include "platform/QtStatusBar.h"

#include "platform/StatusItem.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace platform {

namespace {

std::shared_ptr<StatusBar> &slot()
{
    static std::shared_ptr<StatusBar> installed;
    return installed;
}

} // namespace

StatusBar &StatusBar::instance()
{
    if (!slot())
        slot() = std::make_shared<QtStatusBar>();
    return *slot();
}

std::shared_ptr<StatusBar> StatusBar::install(std::shared_ptr<StatusBar> service)
{
    // Hands the old service back so the caller can restore it; after a null install, the next
    // instance() builds a fresh QtStatusBar.
    std::shared_ptr<StatusBar> previous = std::move(slot());
    slot() = std::move(service);
    return previous;
}

QtStatusBar::QtStatusBar() = default;

QtStatusBar::~QtStatusBar()
{
    // The icon goes first because its click handler holds the raw menu pointer; setContextMenu()
    // takes no ownership, so the menu is deleted here too.
    for (const Shown &s : std::as_const(m_shown)) {
        delete s.icon;
        delete s.menu;
    }
}

bool QtStatusBar::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtStatusBar::addItem(StatusItem *item)
{
    if (!item || m_shown.contains(item))
        return item != nullptr;
    Shown shown;
    shown.menu = new QMenu;
    shown.icon = new QSystemTrayIcon;
    shown.icon->setContextMenu(shown.menu);
    QObject::connect(shown.icon, &QSystemTrayIcon::activated, shown.icon, [menu = shown.menu](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu->popup(QCursor::pos());
    });
    QObject::connect(item, &StatusItem::changed, shown.icon, [this, item] { update(item); });
    // Must come before update(), which ignores items missing from m_shown.
    m_shown.insert(item, shown);
    update(item); // shows the icon when the item has its picture already
    return shown.icon->isVisible() || QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtStatusBar::isShown(StatusItem *item) const
{
    const auto it = m_shown.constFind(item);
    return it != m_shown.constEnd() && it->icon->isVisible();
}

void QtStatusBar::removeItem(StatusItem *item)
{
    // An unknown item yields two null pointers, which delete accepts. Deleting the icon also ends
    // the item's changed connection, as the icon is its context object.
    const Shown shown = m_shown.take(item);
    delete shown.icon;
    delete shown.menu;
}

void QtStatusBar::update(StatusItem *item)
{
    const auto it = m_shown.constFind(item);
    if (it == m_shown.constEnd())
        return;
    const QImage image = item->image();
    it->icon->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    it->icon->setToolTip(item->toolTip());
    // A tray icon shows with its picture: one without is refused (and complained about) by Qt.
    if (!image.isNull() && !it->icon->isVisible())
        it->icon->show();
    it->menu->setEnabled(item->Enabled());
    // The menu object may change; the QMenu presents whichever the item holds when it opens.
    if (const std::shared_ptr<NativeMenu> menu = item->menu()) {
        // Drops every aboutToShow connection, so one made for an earlier menu cannot run beside
        // the new one.
        QObject::disconnect(it->menu, &QMenu::aboutToShow, nullptr, nullptr);
        menu->presentIn(*it->menu);
    }
}

} // namespace platform
