// ExtendWindow: the rounded bottom bar of the main window.
//
// The bar was drawn by the macOS window server (a content border with rounded corners). Linux
// window managers draw no such border, so there is nothing to ask for: the call answers 0, the
// answer of a system without the border function, and leaves the window as it is.
#pragma once

class QWidget;

namespace ExtendWindow {

[[nodiscard]] int roundedWindow(QWidget *window);

} // namespace ExtendWindow
