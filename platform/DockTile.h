// DockTile: the application's icon tile in the dock and its badge: a label and whether the badge
// shows. Linux desktops have no common dock badge, so the tile is an in-process model that keeps
// what was last set (the program's badge logic runs unchanged and can be observed).
//
// shared() is the application's tile; a test may set none (nullptr) to play a system without a
// dock tile. Main thread only.
#pragma once

#include <QString>

namespace platform {

class DockTile {
public:
    [[nodiscard]] QString badgeLabel() const { return m_badgeLabel; }
    void setBadgeLabel(const QString &label) { m_badgeLabel = label; }
    [[nodiscard]] bool showsApplicationBadge() const { return m_showsBadge; }
    void setShowsApplicationBadge(bool on) { m_showsBadge = on; }

    // The application's tile, or nullptr when there is none.
    [[nodiscard]] static DockTile *shared();
    // Replaces the tile that shared() answers (not owned; nullptr: no tile). Returns the previous.
    static DockTile *setShared(DockTile *tile);
    // The process's own tile, what shared() answers until something else is set.
    [[nodiscard]] static DockTile &applicationTile();

private:
    QString m_badgeLabel;
    bool m_showsBadge = false;
};

} // namespace platform
