/*
 * Keeps one process-wide pointer to the tile in use, which starts at the built-in tile and can be
 * swapped or cleared.
 */
#include "platform/DockTile.h"

namespace platform {

namespace {

DockTile *&current()
{
    static DockTile *tile = &DockTile::applicationTile();
    return tile;
}

} // namespace

DockTile &DockTile::applicationTile()
{
    static DockTile tile;
    return tile;
}

DockTile *DockTile::shared()
{
    return current();
}

DockTile *DockTile::setShared(DockTile *tile)
{
    DockTile *previous = current();
    current() = tile;
    return previous;
}

} // namespace platform
