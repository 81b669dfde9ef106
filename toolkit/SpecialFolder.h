// SpecialFolder: where the macOS folders that Quillbox names live on Linux (XDG).
//
//   ApplicationData -> $XDG_DATA_HOME (~/.local/share); Quillbox's databases are in
//                      ApplicationData/Orvenna/Quillbox 6/
//   Library         -> the parent of the Logs folder: $XDG_STATE_HOME/Orvenna (~/.local/state/Orvenna)
//   Logs            -> Library/Logs, that is ~/.local/state/Orvenna/Logs
//   Documents       -> QStandardPaths::DocumentsLocation
//   Desktop         -> QStandardPaths::DesktopLocation
//   Downloads       -> QStandardPaths::DownloadLocation (~/Downloads, or the user's own choice)
//   Trash           -> the freedesktop Trash ($XDG_DATA_HOME/Trash)
//   Home            -> $HOME
//   Temporary       -> QDir::tempPath()
//
// Every answer is read from the environment at the time of the call (tests move HOME).
#pragma once

#include "toolkit/FolderItem.h"

namespace toolkit {

class SpecialFolder {
public:
    static FolderItem ApplicationData();
    static FolderItem Library();
    static FolderItem Logs();
    static FolderItem Documents();
    static FolderItem Desktop();
    static FolderItem Downloads();
    static FolderItem Trash();
    static FolderItem Home();
    static FolderItem Temporary();
};

} // namespace toolkit
