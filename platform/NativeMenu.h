// NativeMenu: a native menu (the desktop's menu kit) as a model: a title and its items in order,
// shown as a QMenu by whoever presents it (the status item, a search field).
//
// Before a presented menu opens, EnableMenuItems is raised on it (a subclass brings its items up
// to date there), then the QMenu is built anew from the items, so it always shows the model as it
// stands; a submenu does the same when it opens. Choosing an entry raises the item's Action at
// the toolkit's event boundary; an item that went while its menu was open is passed over.
//
// The menu holds each item it shows (shared); items are never removed. Main thread only.
#pragma once

#include "platform/NativeMenuItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QMenu;

namespace platform {

class NativeMenu : public QObject {
    Q_OBJECT
public:
    explicit NativeMenu(const QString &title = {});
    ~NativeMenu() override;

    [[nodiscard]] QString Title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    void addItem(std::shared_ptr<NativeMenuItem> item);
    [[nodiscard]] int count() const { return int(m_items.size()); }
    // Item index, or nullptr out of range.
    [[nodiscard]] NativeMenuItem *item(int index) const;

    // The menu is about to open: raises EnableMenuItems.
    void prepareToOpen() { Event_EnableMenuItems(); }

    // Fills qmenu with the items as they stand (replacing what it held); submenus fill themselves
    // when they open. Choosing an entry raises the item's Action.
    void fill(QMenu &qmenu);
    // Makes qmenu present this menu: at every opening prepareToOpen, then fill.
    void presentIn(QMenu &qmenu);

protected:
    virtual void Event_EnableMenuItems() {}

private:
    QString m_title;
    QList<std::shared_ptr<NativeMenuItem>> m_items;
};

} // namespace platform
