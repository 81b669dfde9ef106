// ProgramIcon: the icon of Quillbox's windows (the window manager's title bars, task bars and
// window switchers show it): the desktop theme's "quillbox", which the packaging installs into
// the hicolor theme, else the program's own artwork, the same pictures at the same sizes
// (resources of the program), so that a program run from its build folder, never installed,
// shows its quill too.
#pragma once

#include <QIcon>

[[nodiscard]] QIcon ProgramIcon();
