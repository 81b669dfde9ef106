// ToolbarIcons: the artwork of the main toolbar's and the preferences window's buttons, drawn as
// template images: a black glyph on transparent ground, tinted at use with the palette's button
// text colour (dimmed when disabled), at the screen's pixel ratio.
#pragma once

#include <QIcon>
#include <QString>

namespace ToolbarIcons {

// name: "toolbarGetIcon.png", "toolbarSetIcon.png", "toolbarSetAutoIcon.png",
// "toolbarHistoryIcon.png", "toolbarLeftPane", "toolbarRightPane", "GoLeftTemplate",
// "GoRightTemplate", and the preferences window's "iconGeneralPrefs", "iconHistory1",
// "iconEditor", "iconNotifications", "iconUpdates", "iconAdvanced"; the glyph fills a square of
// side points. An unknown name draws nothing.
[[nodiscard]] QIcon templateIcon(const QString &name, int side, const QColor &colour);

} // namespace ToolbarIcons
