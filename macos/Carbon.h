// Carbon: the window's modified mark. On the Mac a dot in the close button; here Qt's modified
// state, which the window title shows where it holds the "[*]" placeholder.
#pragma once

class QWidget;

namespace Carbon {

// Sets or clears the window's modified mark; nothing happens for a null window.
void IsModified(QWidget *window, bool value);

} // namespace Carbon
