/*
 * Passes a request to enable or disable a control on to the main window's toolbar, and does
 * nothing while there is none.
 */
#include "mainwindow/QBMenuTools.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/NSToolbar.h"

namespace QBMenuTools {

void EnableToolbarItem(int code, bool enabled)
{
    if (NSToolbar *toolbar = MainWindow::instance().MainToolbar)
        toolbar->EnableToolbarItem(code, enabled);
}

} // namespace QBMenuTools
