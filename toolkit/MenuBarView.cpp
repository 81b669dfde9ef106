/*
 * Turns a tree of MenuItem objects into Qt menus and actions and keeps the two in step. An action
 * copies its item's state when it is made and again whenever the item reports a change, and the
 * children appended to a menu later get their actions through childAppended. A choice goes to the
 * Application with the widget that has the focus, and a menu about to open first has the items
 * refreshed for that widget. A window can also take the actions alone, without a menu bar, so that
 * their shortcuts work there.
 */
#include "toolkit/MenuBarView.h"

#include "toolkit/Application.h"
#include "toolkit/MenuHandlers.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace toolkit {

namespace {

// Starts from the top-level window, so any widget inside it gives the same answer. With no focus
// widget the window itself stands in; null comes back only for a null window, such as a cleared
// QPointer.
QWidget *focusOf(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *top = window->window();
    return top->focusWidget() ? top->focusWidget() : top;
}

void refreshFor(QWidget *window)
{
    Application::runGuarded([window] {
        if (Application *app = Application::instance())
            app->refreshMenuItems(focusOf(window));
    });
}

void applyItem(const MenuItem *item, QAction *action)
{
    action->setObjectName(item->name());
    action->setMenuRole(QAction::NoRole);
    action->setSeparator(item->isSeparator());
    if (!item->isSeparator()) {
        // The checkable state goes first, since Qt shows no check mark on an action that is not
        // checkable. An unchecked item is not checkable at all, so a click cannot put a mark on it
        // by itself.
        action->setText(item->text());
        if (!action->menu())
            action->setShortcut(item->keySequence());
        action->setCheckable(item->checked());
        action->setChecked(item->checked());
    }
    action->setEnabled(item->enabled());
    action->setVisible(item->visible());
}

// Declared ahead because makeMenu and makeAction call each other, one level of the tree at a time.
QAction *makeAction(MenuItem *item, QWidget *window, QObject *owner);

// A submenu (or a top-level menu) showing item's children; owned by parent.
QMenu *makeMenu(MenuItem *item, QWidget *window, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(item->name());
    // aboutToShow comes before the menu is drawn, so what the refresh changes in the items reaches
    // the actions in time.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [window = QPointer<QWidget>(window)] { refreshFor(window); });
    for (MenuItem *child : item->children())
        menu->addAction(makeAction(child, window, menu));
    QObject::connect(item, &MenuItem::childAppended, menu,
                     [menu, window = QPointer<QWidget>(window)](MenuItem *child) {
                         menu->addAction(makeAction(child, window, menu));
                     });
    applyItem(item, menu->menuAction());
    QObject::connect(item, &MenuItem::changed, menu, [item, menu] { applyItem(item, menu->menuAction()); });
    return menu;
}

QAction *makeAction(MenuItem *item, QWidget *window, QObject *owner)
{
    // Submenu or plain action is decided here once, by the children the item has now. Only
    // makeMenu passes items with children, so the owner is then a menu and the cast succeeds.
    if (!item->children().isEmpty()) {
        auto *parentWidget = qobject_cast<QWidget *>(owner);
        return makeMenu(item, window, parentWidget)->menuAction();
    }
    auto *action = new QAction(owner);
    applyItem(item, action);
    QObject::connect(item, &MenuItem::changed, action, [item, action] { applyItem(item, action); });
    // The item is held weakly here, unlike in the connection above, where it is the sender and so
    // must exist: a trigger may come after the item is gone.
    QObject::connect(action, &QAction::triggered, action,
                     [item = QPointer<MenuItem>(item), window = QPointer<QWidget>(window)] {
                         Application::runGuarded([&] {
                             if (Application *app = Application::instance(); app && item)
                                 app->dispatchMenuChoice(item.data(), focusOf(window));
                         });
                     });
    return action;
}

void addLeafActions(MenuItem *item, QWidget *window)
{
    for (MenuItem *child : item->children()) {
        if (!child->children().isEmpty()) {
            addLeafActions(child, window);
        } else if (!child->isSeparator()) {
            window->addAction(makeAction(child, window, window));
        }
    }
    QObject::connect(item, &MenuItem::childAppended, window, [window](MenuItem *child) {
        if (!child->isSeparator() && child->children().isEmpty())
            window->addAction(makeAction(child, window, window));
    });
}

} // namespace

QMenuBar *MenuBarView::createMenuBar(MenuItem *bar, QWidget *window)
{
    if (!bar || !window)
        return nullptr;
    // The menu bar is always the window's own: said before it is made, the menu bar does not
    // ask the session bus for a desktop menu service (a call that waits for the bus's answer).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    auto *menuBar = new QMenuBar(window);
    menuBar->setObjectName(bar->name());
    menuBar->setNativeMenuBar(false);
    for (MenuItem *menuItem : bar->children())
        menuBar->addMenu(makeMenu(menuItem, window, menuBar));
    QObject::connect(bar, &MenuItem::childAppended, menuBar, [menuBar, window](MenuItem *menuItem) {
        menuBar->addMenu(makeMenu(menuItem, window, menuBar));
    });
    if (auto *main = qobject_cast<QMainWindow *>(window))
        main->setMenuBar(menuBar);
    else if (QLayout *layout = window->layout())
        layout->setMenuBar(menuBar);
    return menuBar;
}

void MenuBarView::addShortcuts(MenuItem *bar, QWidget *window)
{
    if (!bar || !window)
        return;
    addLeafActions(bar, window);
}

QList<QAction *> MenuBarView::addApplicationShortcuts(MenuItem *bar, QWidget *window)
{
    QList<QAction *> added;
    const Application *app = Application::instance();
    if (!bar || !window || !app)
        return added;
    // Taken are childless items that have a shortcut now and are either Quit or have a handler for
    // the application.
    for (MenuItem *item : bar->descendants()) {
        if (item->isSeparator() || !item->children().isEmpty() || item->keySequence().isEmpty())
            continue;
        if (item->role() == MenuItem::Role::Quit || MenuHandlers::handler(app, item->name())) {
            QAction *action = makeAction(item, window, window);
            window->addAction(action);
            added.append(action);
        }
    }
    return added;
}

QAction *MenuBarView::actionFor(QWidget *window, const QString &itemName)
{
    if (!window)
        return nullptr;
    // The search is recursive, so it also finds actions inside the menu bar's menus; the first
    // match wins.
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *a : actions) {
        if (a->objectName().compare(itemName, Qt::CaseInsensitive) == 0)
            return a;
    }
    return nullptr;
}

} // namespace toolkit
