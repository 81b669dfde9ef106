#include "toolkit/Screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace toolkit {

namespace {

ScreenArea areaOf(const QScreen *screen)
{
    return {screen->geometry(), screen->availableGeometry(), screen->depth(), screen->devicePixelRatio()};
}

} // namespace

QList<ScreenArea> Screens()
{
    QList<ScreenArea> areas;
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
    return all.value(index, all.first());
}

} // namespace toolkit
