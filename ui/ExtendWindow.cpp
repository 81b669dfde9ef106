/*
 * Ignores its argument, so a null window gets the same answer.
 */
#include "ui/ExtendWindow.h"

namespace ExtendWindow {

int roundedWindow(QWidget *)
{
    return 0;
}

} // namespace ExtendWindow
