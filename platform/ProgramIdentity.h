// ProgramIdentity: the two names the running program goes by on the desktop.
//
//   desktop file name  "quillbox": its desktop entry, quillbox.desktop, the one the packaging
//                      installs and registers the clip file types with (install-desktop.sh,
//                      cmake --install); the desktop matches the program's windows, launches
//                      and file associations to it (QGuiApplication::desktopFileName)
//   identifier         "com.orvenna.quillbox6": the bundle identifier Quillbox has always had:
//                      the program's own bundle identifier among the running applications and
//                      the domain of its user defaults (Orvenna/com.orvenna.quillbox6.conf)
//
// The desktop entry keeps the name it has been registered under, so that an earlier
// registration (and a user's own choice of Quillbox for a clip type, kept by that name) stays
// good. apply() gives the running program both names; without it (tests) the identifier is the
// application name. Main thread only.
#pragma once

#include <QString>

namespace platform::ProgramIdentity {

inline const QString kDesktopFileName = QStringLiteral("quillbox");
inline const QString kIdentifier = QStringLiteral("com.orvenna.quillbox6");

// Names the running program: the desktop file name and the identifier.
void apply();
// Takes both names back (tests; the program keeps them until it ends).
void forget();
// The program's identifier: kIdentifier after apply(), else the application name.
[[nodiscard]] QString identifier();

} // namespace platform::ProgramIdentity
