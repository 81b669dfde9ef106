/*
 * Keeps one counter for the whole application and mirrors it on the dock tile. Every change,
 * whether a step, a reset or a set value, ends in drawBadge, the one place that writes both
 * counter and tile.
 */
#include "ui/UIDock.h"

#include "platform/DockTile.h"

#include <QString>
#include <memory>

namespace {

std::unique_ptr<UIDock> &UIDockInstance()
{
    static std::unique_ptr<UIDock> instance;
    return instance;
}

} // namespace

UIDock::UIDock() = default;

void UIDock::Initialize()
{
    // Later calls keep the existing instance, and with it the current count.
    if (!UIDockInstance())
        UIDockInstance() = std::make_unique<UIDock>();
}

void UIDock::increase()
{
    Initialize();
    UIDockInstance()->increaseInstance();
}

void UIDock::decrease()
{
    Initialize();
    UIDockInstance()->decreaseInstance();
}

void UIDock::reset()
{
    Initialize();
    UIDockInstance()->drawBadge(0);
}

void UIDock::setWithValue(qint64 value)
{
    Initialize();
    UIDockInstance()->drawBadge(value);
}

qint64 UIDock::count()
{
    Initialize();
    return UIDockInstance()->counter;
}

void UIDock::increaseInstance()
{
    drawBadge(counter + 1);
}

void UIDock::decreaseInstance()
{
    drawBadge(counter - 1);
}

void UIDock::drawBadge(qint64 value)
{
    counter = value;
    platform::DockTile *tile = platform::DockTile::shared();
    if (!tile)
        return;
    // Stepping down from 1 stores 0 and hides the badge; another step stores -1, and it then takes
    // two increases to show 1.
    if (counter > 0) {
        tile->setBadgeLabel(QString::number(value));
        tile->setShowsApplicationBadge(true);
    } else {
        tile->setBadgeLabel(QString());
        tile->setShowsApplicationBadge(false);
    }
}
