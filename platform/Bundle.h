// Bundle: an application bundle opened from its path, as the Mac opens one (a bundle at a path),
// with the information dictionary it carries (its Info.plist).
//
// What opens:
//   - a folder holding Contents/Info.plist, the Mac's layout; the simulated applications that
//     tests run are such folders;
//   - a desktop entry file, the bundle of a Linux application (read as RunningApplications
//     reads the applications folders; its id is the file name without ".desktop").
// Anything else (a missing path, a folder without Info.plist, a property list that does not
// parse or whose top is not a dictionary, a file over 1 MiB) does not open: open() answers none.
//
// Property lists are read in their XML form: dict, array, string, integer, real, true, false,
// date and data (Base64); an element of any other name is left out of its dictionary or array.
// Parsing never reaches the network or other files (the toolkit's XML rules).
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace platform {

class Bundle {
public:
    // The bundle at path, or none when nothing there opens as a bundle.
    [[nodiscard]] static std::optional<Bundle> open(const QString &path);
    // The top dictionary of an XML property list file; none when the file cannot be read or is
    // no property list with a dictionary at its top.
    [[nodiscard]] static std::optional<QVariantMap> readPropertyList(const QString &file);

    QString path;               // absolute path of what was opened
    QVariantMap infoDictionary; // its Info.plist (for a desktop entry: the keys it stands for)
};

} // namespace platform
