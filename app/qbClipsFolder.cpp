#include "app/qbClipsFolder.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"

#include <QDir>

namespace qb {

namespace {

// The stored clips folder, or null when "clipsPath" is empty or not a full path.
toolkit::FolderItem storedFolder()
{
    const QString path = Prefs::GetPref(QStringLiteral("clipsPath")).toString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return toolkit::FolderItem(path);
}

// The clips folder for this run. A stored folder that is there is stored again; a missing one
// gives way to the default without being overwritten: an unmounted volume must not make the
// user's choice forgotten at the next quit.
toolkit::FolderItem locateFolder()
{
    const toolkit::FolderItem stored = storedFolder();
    if (!stored.isNull() && stored.exists()) {
        Prefs::SetQuillboxFolder(stored);
        return stored;
    }
    return toolkit::FolderItem(QBDefaultPrefs::defaultClipsPath());
}

} // namespace

QString GetQuillboxFolder()
{
    try {
        return locateFolder().nativePath();
    } catch (const toolkit::RuntimeException &) {
        // Nothing to fall back to: answer what is stored.
    }
    return Prefs::GetPref(QStringLiteral("clipsPath")).toString();
}

toolkit::FolderItem GetQuillboxFolderItem()
{
    try {
        return locateFolder();
    } catch (const toolkit::RuntimeException &) {
        // Nothing to fall back to: answer what is stored.
    }
    try {
        return storedFolder();
    } catch (const toolkit::RuntimeException &) {
        return {};
    }
}

} // namespace qb
