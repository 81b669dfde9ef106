/*
 * Reports screen geometry and window frame margins, and fits a rectangle into an area. Screens()
 * builds a fresh list on each call and never returns an empty one, which Screen() relies on.
 * NoteFrameMargins stores one process-wide value that FrameMargins falls back on, so both belong
 * on the GUI thread, as the widget calls do.
 */
#include "toolkit/Screens.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <optional>

namespace toolkit {

namespace {

ScreenArea areaOf(const QScreen *screen)
{
    return {screen->geometry(), screen->availableGeometry(), screen->depth(), screen->devicePixelRatio()};
}

std::optional<QMargins> &notedFrameMargins()
{
    static std::optional<QMargins> margins; // the last frame a window manager put around a window
    return margins;
}

} // namespace

QList<ScreenArea> Screens()
{
    QList<ScreenArea> areas;
    // With no application object, or one without a GUI, the cast gives null and the substitute
    // screen below is used.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QScreen *primary = QGuiApplication::primaryScreen();
        if (primary)
            areas.append(areaOf(primary));
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen != primary)
                areas.append(areaOf(screen));
        }
    }
    if (areas.isEmpty())
        areas.append({QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), 32, 1.0});
    return areas;
}

int ScreenCount()
{
    return int(Screens().size());
}

ScreenArea Screen(int index)
{
    const QList<ScreenArea> all = Screens();
    // value() returns its default for negative and too large indexes alike; first() is evaluated
    // in every case, so the list must not be empty.
    return all.value(index, all.first());
}

QMargins FrameMargins(const QWidget *window)
{
    if (window && window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (window && window->isVisible()) {
        const QRect frame = window->frameGeometry();
        const QRect content = window->geometry();
        // Equal rectangles show no frame yet, so the estimates below apply. A frame starting at
        // (100, 100) around content at (104, 130) gives a left margin of 4 and a top margin of 30.
        if (frame != content)
            return {content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
                    frame.bottom() - content.bottom()};
    }
    // The optional keeps noted margins of zero apart from nothing noted yet.
    if (const std::optional<QMargins> &noted = notedFrameMargins())
        return *noted;
    // Before the manager has framed any window: on X11 its title bar, about as high as the
    // style's (shown windows then correct it, see Window); elsewhere (offscreen) no frame at all.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    const QStyle *style = qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    return {0, style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0, 0, 0};
}

void NoteFrameMargins(const QMargins &margins)
{
    notedFrameMargins() = margins;
}

QRect FitFrameInto(const QRect &frame, const QRect &area)
{
    QRect fitted = frame;
    // Shrinking comes first, so that the moves, which keep the size, cannot push one edge out
    // while bringing the opposite one in. In an area spanning 0 to 1023, a frame at left 900 and
    // 300 wide moves to left 724.
    fitted.setWidth(std::min(fitted.width(), area.width()));
    fitted.setHeight(std::min(fitted.height(), area.height()));
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    return fitted;
}

} // namespace toolkit
