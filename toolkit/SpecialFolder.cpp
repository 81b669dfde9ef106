#include "toolkit/SpecialFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace toolkit {

namespace {

// The company folder that holds Quillbox's folders in the data and state homes.
const QString kCompanyFolder = QStringLiteral("Orvenna");

// An XDG base folder: the variable when it holds an absolute path (the XDG rules tell to
// ignore relative ones), else the default below the home folder.
QString xdgFolder(const char *variable, const QString &defaultBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + u'/' + defaultBelowHome;
}

} // namespace

// QStandardPaths and QDir::homePath read XDG_* and HOME on every call, and nothing is cached
// here either, so a test that moves the home sees the new folders at once. The data and state
// homes are read the same way (Qt 6.4 has no location for the state home at all).

FolderItem SpecialFolder::ApplicationData()
{
    return FolderItem(xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")));
}

FolderItem SpecialFolder::Library()
{
    return FolderItem(xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + u'/' + kCompanyFolder);
}

FolderItem SpecialFolder::Logs()
{
    return Library().child(QStringLiteral("Logs"));
}

FolderItem SpecialFolder::Documents()
{
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

FolderItem SpecialFolder::Desktop()
{
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

FolderItem SpecialFolder::Downloads()
{
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

FolderItem SpecialFolder::Trash()
{
    return ApplicationData().child(QStringLiteral("Trash"));
}

FolderItem SpecialFolder::Home()
{
    return FolderItem(QDir::homePath());
}

FolderItem SpecialFolder::Temporary()
{
    return FolderItem(QDir::tempPath());
}

} // namespace toolkit
