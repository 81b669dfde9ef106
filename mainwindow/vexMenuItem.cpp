/*
 * Passes the chosen item itself to its delegate, if set.
 */
#include "mainwindow/vexMenuItem.h"

vexMenuItem::vexMenuItem() = default;

vexMenuItem::~vexMenuItem() = default;

void vexMenuItem::Event_Action()
{
    if (menuActionSelector)
        menuActionSelector(*this);
}
