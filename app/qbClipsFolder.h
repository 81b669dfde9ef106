// qb: where the clips folder is, for every part that reads or writes clip files.
//
// The clips folder is the text preference "clipsPath" (a full path), by default
// ~/Documents/Quillbox Clips. When the stored folder is not there (deleted, or on a volume that
// is not mounted), these answer the default folder for the present run but leave "clipsPath"
// as it is, so the user's choice is used again once the folder is back. A folder that is found
// is stored again (Prefs::SetQuillboxFolder). Nothing here creates the folder; whether the path
// is a folder and writable is for the callers to find out. Failures are swallowed.
#pragma once

#include "toolkit/FolderItem.h"

#include <QString>

namespace qb {

// The clips folder's path.
[[nodiscard]] QString GetQuillboxFolder();
// The same, as a folder item.
[[nodiscard]] toolkit::FolderItem GetQuillboxFolderItem();

} // namespace qb
