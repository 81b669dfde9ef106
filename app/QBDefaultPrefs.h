// QBDefaultPrefs: the default value of every preference that has one.
//
// A key-value dictionary (text keys matched without regard to letter case) filled with the 29
// defaults below in their order. The application makes one at start-up and hands it to
// Prefs::LoadPrefs, which lays the stored values over it and uses that very object as the
// live preferences from then on; so the application keeps it as a
// std::shared_ptr<toolkit::Dictionary>:
//     auto defaults = std::make_shared<QBDefaultPrefs>();
//     Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", defaults);
//
// A key missing here reads as nil until something sets it (readers take nil as false, 0, 0.0
// or the empty text). The path defaults are computed at construction; nothing is created on
// disk. Construction raises what toolkit::SpecialFolder raises when the Documents folder
// cannot be determined.
#pragma once

#include "toolkit/Dictionary.h"

#include <QString>

class QBDefaultPrefs : public toolkit::Dictionary {
public:
    QBDefaultPrefs();

    // The folder "Quillbox Clips" in the user's Documents folder, as a path (it need not exist):
    // the default clips folder, and where the clips folder falls back to when it has gone.
    [[nodiscard]] static QString defaultClipsPath();
    // The default external editor: the system's applications folder followed by "/TextEdit.app".
    [[nodiscard]] static QString defaultExternalEditorPath();
};
