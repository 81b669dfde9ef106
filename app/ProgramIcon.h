// ProgramIcon: the icon of Quillbox's windows (the window manager's title bars, task bars and
// window switchers show it): the program's own artwork, the pictures that the packaging installs
// into the hicolor theme as "quillbox", at the same sizes (resources of the program), so that a
// program run from its build folder, never installed, shows its quill too. The theme is not
// asked: it holds the same pictures, and looking a name up in the desktop's icon themes took a
// sixth of the start's own work.
#pragma once

#include <QIcon>

[[nodiscard]] QIcon ProgramIcon();
