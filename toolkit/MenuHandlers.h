// MenuHandlers: the menu handlers and enabling handlers bound at one level of the menu chain.
//
// A level is the application object, a window, a container or a control (any QObject). Each
// level keeps its own bindings from item name to handler; names compare without regard to case,
// so a binding made as "fileNewFolder" answers the item FileNewFolder. A handler takes no
// arguments and returns true when it has dealt with the choice; false passes the choice on to the
// next outer level (see Application::dispatchMenuChoice).
//
// The bindings live in a small QObject child of the level, so they go when the level goes.
// Binding a name again replaces the earlier handler. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace toolkit {

using MenuHandler = std::function<bool()>;
using EnableMenuItemsHandler = std::function<void()>;

class MenuHandlers {
public:
    MenuHandlers() = delete;

    // Binds handler to itemName at level; nullptr levels and empty handlers are ignored.
    static void bind(QObject *level, const QString &itemName, MenuHandler handler);
    // Removes the binding of itemName at level (if any).
    static void unbind(QObject *level, const QString &itemName);
    // The handler bound to itemName at level; empty when there is none.
    [[nodiscard]] static MenuHandler handler(const QObject *level, const QString &itemName);
    // How many names level binds.
    [[nodiscard]] static int count(const QObject *level);

    // The level's enabling handler, run in every enabling pass while the level is on the chain
    // (an empty handler removes it).
    static void setEnableMenuItems(QObject *level, EnableMenuItemsHandler handler);
    [[nodiscard]] static EnableMenuItemsHandler enableMenuItems(const QObject *level);
};

} // namespace toolkit
