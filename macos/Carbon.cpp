/*
 * Sets Qt's modified state on the top-level window holding the given widget, so a child widget may
 * be passed too.
 */
#include "macos/Carbon.h"

#include <QWidget>

namespace Carbon {

void IsModified(QWidget *window, bool value)
{
    if (window)
        window->window()->setWindowModified(value);
}

} // namespace Carbon
