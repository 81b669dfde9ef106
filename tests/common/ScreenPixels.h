// What the X server shows, for the in-process tests on the xcb platform (X11... suites): a
// widget's own grab() paints whatever it holds, even what the program never put on the screen,
// so what a user sees is read back from the server.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

class QWidget;
namespace toolkit {
class Listbox;
}

namespace qbtest {

// The X server's pixels of the widget's rectangle, once its window is exposed and the events so
// far have run; a null image off the xcb platform.
QImage screenImage(const QWidget &widget);
// What the X server shows of an area of the widget (in the widget's own coordinates).
QImage onScreen(const QWidget &widget, const QRect &area);
// How many pixels of the image stand out from its most common colour by at least the given
// difference in lightness: text, marks and badges drawn over a background.
int inkPixels(const QImage &image, int difference = 96);
// How many pixels of the image are of the colour's family: within the distance of it in each
// channel.
int pixelsLike(const QImage &image, const QColor &colour, int distance = 40);
// Runs show() and reads from the X server the window together with the pop-up that show()
// opens, once the pop-up is exposed; then closes the pop-up. Its place in the picture goes to
// popupArea. A null image when no pop-up opened.
QImage grabWithPopup(QWidget &window, const std::function<void()> &show, QRect *popupArea = nullptr);
// The difference between the lightest and the darkest pixel (0..255 in grey): text drawn in a
// rectangle makes it large, a flat or washed-out rectangle small.
int greyRange(const QImage &image);
// Whether the X server shows the list's row with text (or a mark) that stands out from its
// background; how many of the list's first rows it shows so.
bool rowReadable(toolkit::Listbox &list, int row);
int readableRows(toolkit::Listbox &list, int rows);
// The visible child widgets of the window that reach more than 2 pixels beyond its rectangle. A
// control inside a scroll area is checked against the area's viewport, not the window: what it
// holds beyond its viewport is scrolled to, and only the area itself must lie inside.
QList<QWidget *> controlsOutside(const QWidget &window);
// What a user cannot see of the window on the screen: each control outside its frame (by more
// than 2 pixels), and each enabled label or button whose text does not stand out from its
// background (grey range under 96); one line each, empty when all is seen. A control scrolled
// out of its scroll area's view is not on the screen to be read; one partly in view is read in
// the part that shows.
std::vector<std::string> unseenControls(const QWidget &window);

} // namespace qbtest
