// What the X server shows, for the in-process tests on the xcb platform (X11... suites): a
// widget's own grab() paints whatever it holds, even what the program never put on the screen,
// so what a user sees is read back from the server.
#pragma once

#include <QImage>
#include <QList>
#include <QStringList>

class QWidget;

namespace qbtest {

// The X server's pixels of the widget's rectangle, once its window is exposed and the events so
// far have run; a null image off the xcb platform.
QImage screenImage(const QWidget &widget);
// The difference between the lightest and the darkest pixel (0..255 in grey): text drawn in a
// rectangle makes it large, a flat or washed-out rectangle small.
int greyRange(const QImage &image);
// The visible child widgets of the window that reach more than 2 pixels beyond its rectangle.
QList<QWidget *> controlsOutside(const QWidget &window);
// What a user cannot see of the window on the screen: each control outside its frame (by more
// than 2 pixels), and each enabled label or button whose text does not stand out from its
// background (grey range under 96); one line each, empty when all is seen.
QStringList unseenControls(const QWidget &window);

} // namespace qbtest
