#include "ScreenPixels.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qbtest {

QImage screenImage(const QWidget &widget)
{
    const QWindow *handle = widget.window()->windowHandle();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !handle)
        return QImage();
    spinUntil([handle] { return handle->isExposed(); }, 20000);
    QCoreApplication::processEvents();
    QScreen *screen = handle->screen();
    const QPoint at = widget.mapToGlobal(QPoint(0, 0));
    return screen ? screen->grabWindow(0, at.x(), at.y(), widget.width(), widget.height()).toImage() : QImage();
}

int greyRange(const QImage &image)
{
    if (image.isNull())
        return 0;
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

QList<QWidget *> controlsOutside(const QWidget &window)
{
    QList<QWidget *> outside;
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (child->isWindow() || !child->isVisibleTo(&window))
            continue;
        const QRect inWindow(child->mapTo(&window, QPoint(0, 0)), child->size());
        if (!window.rect().contains(inWindow))
            outside.append(child);
    }
    return outside;
}

} // namespace qbtest
