/*
 * Reads back what the X server shows of a widget and boils the pixels down to numbers (ink, colour
 * matches, grey range), from which rows, labels and buttons are judged readable. The checks that
 * judge a whole widget, row or window first wait for the window's exposure and let events run;
 * reading a bare area does not wait, so its caller must have done so. Off the xcb platform the
 * wait reports failure: pictures come back null, rows count as unreadable, and controls are judged
 * by geometry alone. The geometry check needs no screen at all.
 */
#include "ScreenPixels.h"

#include "TestSupport.h"

#include "toolkit/Listbox.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qbtest {

namespace {

// The widget's window is exposed on the X server and the events so far have run, with those
// they posted in turn (a layout that asks for a repaint, the repaint).
bool exposed(const QWidget &widget)
{
    // Child widgets normally have no native window, so the top-level one is asked; its handle is
    // null until that window has been created.
    const QWindow *handle = widget.window()->windowHandle();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !handle)
        return false;
    spinUntil([handle] { return handle->isExposed(); }, 20000);
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    return true;
}

} // namespace

QImage screenImage(const QWidget &widget)
{
    return exposed(widget) ? onScreen(widget, widget.rect()) : QImage();
}

QImage onScreen(const QWidget &widget, const QRect &area)
{
    QScreen *screen = widget.screen();
    if (!screen)
        return QImage();
    // Window 0 stands for the whole screen, so the area goes over in global coordinates, and
    // anything covering the widget is in the picture too.
    const QPoint at = widget.mapToGlobal(area.topLeft());
    return screen->grabWindow(0, at.x(), at.y(), area.width(), area.height()).toImage();
}

int inkPixels(const QImage &image, int difference)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    // Starting below zero lets the first colour win whatever its count. An image without pixels
    // leaves the table empty and gives 0 ink.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Lightness runs from 0 to 255. On white (255), text of grey 200 differs by 55 and is no ink
    // at the default 96; grey 100 differs by 155 and is.
    const int backgroundLightness = QColor(background).lightness();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += std::abs(QColor(image.pixel(x, y)).lightness() - backgroundLightness) >= difference;
    }
    return ink;
}

int pixelsLike(const QImage &image, const QColor &colour, int distance)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Each channel is held to the limit by itself. With distance 40 around (200, 0, 0),
            // (165, 35, 30) counts and (155, 0, 0) does not, its red being 45 off.
            n += std::abs(c.red() - colour.red()) <= distance && std::abs(c.green() - colour.green()) <= distance
                 && std::abs(c.blue() - colour.blue()) <= distance;
        }
    }
    return n;
}

QImage grabWithPopup(QWidget &window, const std::function<void()> &show, QRect *popupArea)
{
    QImage shot;
    QTimer poll;
    poll.setInterval(20);
    // Meant for a show() that blocks in the pop-up's own event loop, as a menu's exec() does: that
    // loop lets the timer fire, and closing the pop-up from here lets show() return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup || !popup->windowHandle() || !popup->windowHandle()->isExposed())
            return;
        // Stopped before events are processed, or the timer could fire again and enter this
        // handler a second time.
        poll.stop();
        QCoreApplication::processEvents();
        const QRect frame = window.frameGeometry().united(popup->geometry());
        shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        // Both rectangles are global. With the joined frame at (100, 50), a pop-up at (120, 90)
        // lies at (20, 40) in the picture.
        if (popupArea)
            *popupArea = popup->geometry().translated(-frame.topLeft());
        popup->close();
    });
    poll.start();
    show();
    return shot;
}

int greyRange(const QImage &image)
{
    if (image.isNull())
        return 0;
    // The limits start the wrong way round so that the first pixel sets both.
    int lightest = 0, darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            lightest = std::max(lightest, grey);
            darkest = std::min(darkest, grey);
        }
    }
    return lightest - darkest;
}

bool rowReadable(toolkit::Listbox &list, int row)
{
    if (!exposed(list))
        return false;
    // The first and the last column's cells together span the whole row, in the viewport's
    // coordinates; hence the viewport is read below, not the list.
    const QRect band = list.visualRect(list.listModel().index(row, 0))
                           .united(list.visualRect(list.listModel().index(row, list.ColumnCount() - 1)));
    return inkPixels(onScreen(*list.viewport(), band), 64) > 20;
}

int readableRows(toolkit::Listbox &list, int rows)
{
    int readable = 0;
    for (int row = 0; row < rows; ++row)
        readable += rowReadable(list, row);
    return readable;
}

namespace {

// The scroll area whose viewport shows the widget, below the window; none when the widget is
// not scrolled.
const QAbstractScrollArea *scrolledBy(const QWidget &widget, const QWidget &window)
{
    // Matching on the viewport leaves out an area's own scroll bars, which are its children but
    // are not scrolled.
    for (const QWidget *w = widget.parentWidget(); w && w != &window; w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
        if (area && area->viewport() == w)
            return area;
    }
    return nullptr;
}

} // namespace

QList<QWidget *> controlsOutside(const QWidget &window)
{
    QList<QWidget *> outside;
    for (QWidget *child : window.findChildren<QWidget *>()) {
        // Visibility is asked relative to the window, so a window that was never shown can be
        // checked too. Child dialogs are windows of their own.
        if (child->isWindow() || !child->isVisibleTo(&window))
            continue;
        // A rule running out under the edge is a look, not a control cut off.
        if (const auto *frame = qobject_cast<const QFrame *>(child);
            frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine))
            continue;
        // A frame's one-pixel overlap with the window's edge is not a control cut off.
        if (const QAbstractScrollArea *area = scrolledBy(*child, window)) {
            // Scrolled to along a direction with a scroll bar; cut off along one without.
            const QWidget *port = area->viewport();
            const QRect inPort(child->mapTo(port, QPoint(0, 0)), child->size());
            // For a viewport 200 wide the right bound is 199 + 2 = 201: a child at x 150, 60 wide,
            // ends at 209 and is cut off if no horizontal bar can appear.
            const QRect bounds = port->rect().adjusted(-2, -2, 2, 2);
            const bool cutAcross = area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                   && (inPort.left() < bounds.left() || inPort.right() > bounds.right());
            const bool cutDown = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                 && (inPort.top() < bounds.top() || inPort.bottom() > bounds.bottom());
            if (cutAcross || cutDown)
                outside.append(child);
            continue;
        }
        const QRect inWindow(child->mapTo(&window, QPoint(0, 0)), child->size());
        if (!window.rect().adjusted(-2, -2, 2, 2).contains(inWindow))
            outside.append(child);
    }
    return outside;
}

std::vector<std::string> unseenControls(const QWidget &window)
{
    std::vector<std::string> unseen;
    const bool readable = exposed(window);
    const auto name = [](const QWidget *w) {
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    };
    for (const QWidget *outside : controlsOutside(window)) {
        const QRect at(outside->mapTo(&window, QPoint(0, 0)), outside->size());
        unseen.push_back((QStringLiteral("outside the frame: %1 at %2,%3 %4x%5 in %6x%7")
                              .arg(name(outside))
                              .arg(at.x())
                              .arg(at.y())
                              .arg(at.width())
                              .arg(at.height())
                              .arg(window.width())
                              .arg(window.height()))
                             .toStdString());
    }
    for (QWidget *control : window.findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(control);
        const auto *button = qobject_cast<QAbstractButton *>(control);
        // Widgets that are neither label nor button get an empty text here and drop out just
        // below.
        const QString text = label ? label->text() : button ? button->text() : QString();
        // A disabled control's text is dimmed on purpose.
        if (text.trimmed().isEmpty() || control->isWindow() || !control->isVisibleTo(&window) || !control->isEnabled()
            || control->width() < 8)
            continue;
        // What of it the screen shows: a control scrolled mostly out of its view is not read.
        QRect shown = control->rect();
        if (scrolledBy(*control, window)) {
            shown = control->visibleRegion().boundingRect();
            // Of a control 20 high, 9 visible rows are too few to judge, 10 are enough.
            if (shown.height() < control->height() / 2)
                continue;
        }
        if (readable && greyRange(onScreen(*control, shown)) < 96)
            unseen.push_back((QStringLiteral("unreadable on the screen: ") + name(control) + QStringLiteral(" \"") + text
                              + QLatin1Char('"'))
                                 .toStdString());
    }
    return unseen;
}

} // namespace qbtest
