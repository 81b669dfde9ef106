#include "ScreenPixels.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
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
        // A frame's one-pixel overlap with the window's edge is not a control cut off.
        const QRect inWindow(child->mapTo(&window, QPoint(0, 0)), child->size());
        if (!window.rect().adjusted(-2, -2, 2, 2).contains(inWindow))
            outside.append(child);
    }
    return outside;
}

QStringList unseenControls(const QWidget &window)
{
    QStringList unseen;
    const auto name = [](const QWidget *w) {
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    };
    for (const QWidget *outside : controlsOutside(window))
        unseen.append(QStringLiteral("outside the frame: ") + name(outside));
    for (QWidget *control : window.findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(control);
        const auto *button = qobject_cast<QAbstractButton *>(control);
        const QString text = label ? label->text() : button ? button->text() : QString();
        // A disabled control's text is dimmed on purpose.
        if (text.trimmed().isEmpty() || control->isWindow() || !control->isVisibleTo(&window) || !control->isEnabled()
            || control->width() < 8)
            continue;
        if (greyRange(screenImage(*control)) < 96)
            unseen.append(QStringLiteral("unreadable on the screen: ") + name(control) + QStringLiteral(" \"") + text
                          + QLatin1Char('"'));
    }
    return unseen;
}

} // namespace qbtest
