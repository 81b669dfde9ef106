// MenuBarView: shows a menu model (MenuItem) in a window, as a Qt menu bar or as shortcuts only.
//
// Each view makes its own QMenu and QAction objects for the model's items and follows the model:
// text, shortcut, enabled, visible and checked changes and appended items show at once in every
// view. Choosing an action dispatches the choice through the registered Application, starting at
// the focus of the view's window; opening a menu runs the enabling pass first. Exceptions from
// handlers are caught at this boundary (Application::runGuarded).
//
// Every action has the object name of its item, so a window's actions can be found by item name.
// Roles are kept in the model only: on Linux every item stays in the menu that holds it
// (QAction::NoRole).
#pragma once

#include "toolkit/MenuItem.h"

#include <QList>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace toolkit {

class MenuBarView {
public:
    MenuBarView() = delete;

    // A menu bar for window showing bar's menus; owned by window. A QMainWindow gets it as its
    // menu bar; another widget gets it at the top of its layout when it has one.
    static QMenuBar *createMenuBar(MenuItem *bar, QWidget *window);
    // The items' shortcuts for window, without a visible menu bar (for small floating windows):
    // the actions are added to the window itself.
    static void addShortcuts(MenuItem *bar, QWidget *window);
    // The shortcuts of the items that act wherever the keyboard is, for a window that has no menu
    // bar of its own: the quit item and the items the registered application handles itself
    // (Preferences, Main Window, Help, ...). On the Mac the menu bar is the application's, and
    // these keys work in every window of it. Added to the window itself; answers the actions.
    static QList<QAction *> addApplicationShortcuts(MenuItem *bar, QWidget *window);
    // The action that shows the item of that name in window (nullptr when none).
    [[nodiscard]] static QAction *actionFor(QWidget *window, const QString &itemName);
};

} // namespace toolkit
