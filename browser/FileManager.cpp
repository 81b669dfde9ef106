#include "browser/FileManager.h"

#include "app/Debugger.h"
#include "macos/FSEvents.h"
#include "platform/Workspace.h"
#include "strings/FileManagerLocalization.h"
#include "toolkit/Dictionary.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/SpecialFolder.h"
#include "ui/QBTheme.h"
#include "ui/UIMsgBox.h"
#include "ui/UITheme.h"

#include <QHash>
#include <QUrl>
#include <algorithm>
#include <sys/stat.h>

using toolkit::FileSystemSteps;
using toolkit::FolderItem;

FileManager::CallBackDelegate FileManager::folderChangedHandler;

namespace {

// Folder rows watch the target of an aliased subfolder with this latency.
constexpr int kWatchLatencyMs = 1000;

// lstat of the item itself.
bool entryStat(const QString &path, struct stat &st)
{
    return !path.isEmpty() && ::lstat(toolkit::FolderItem::encodeName(path).constData(), &st) == 0;
}

// The desktop's icon of the item at path, with the alias badge for a link; null when none.
QImage iconFor(const QString &path, bool isLink)
{
    try {
        const int side = 16 * UITheme::WholeScalingFactor();
        QImage icon = platform::Workspace::instance().iconForFile(path, side);
        if (icon.isNull())
            return {};
        if (icon.format() != QImage::Format_ARGB32_Premultiplied)
            icon = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (isLink)
            QBTheme::drawAliasBadge(icon);
        return icon;
    } catch (...) {
        return {};
    }
}

// Hidden on Linux: the name begins with a full stop.
bool isVisibleName(const QString &name)
{
    return !name.startsWith(u'.');
}

// One look at a folder entry: the entry itself (lstat) and, when links are followed, what it
// leads to (stat). Two system calls at most, so a folder of thousands of clips scans quickly.
struct EntryLook {
    bool exists = false;         // something is at the path (a dangling link included)
    bool isLink = false;
    quint64 node = 0;            // the entry's own node number
    bool leadsSomewhere = false; // false only for a link whose target is missing
    bool isFolder = false;       // of what it leads to
    bool isRegular = false;      // of what it leads to: a regular file (no pipe, device or socket)
    QDateTime modified;          // of what it leads to
    qint64 size = 0;             // of what it leads to; 0 for a folder
};

EntryLook look(const QString &path, bool followLinks)
{
    EntryLook facts;
    struct stat st{};
    if (!entryStat(path, st))
        return facts;
    facts.exists = true;
    facts.isLink = S_ISLNK(st.st_mode);
    facts.node = quint64(st.st_ino);
    if (facts.isLink && followLinks && ::stat(toolkit::FolderItem::encodeName(path).constData(), &st) != 0)
        return facts;
    facts.leadsSomewhere = true;
    facts.isFolder = S_ISDIR(st.st_mode);
    facts.isRegular = S_ISREG(st.st_mode);
    facts.modified = toolkit::FolderItem::dateOf(st.st_mtim);
    facts.size = facts.isFolder ? 0 : qint64(st.st_size);
    return facts;
}

// What an entry leads to: the entry itself, or for a link its final target.
FolderItem resolvedEntry(const FolderItem &entry, const EntryLook &facts)
{
    if (!facts.isLink)
        return entry;
    const QString target = FileSystemSteps::canonicalTargetPath(entry.nativePath());
    return target.isEmpty() ? FolderItem() : FolderItem(target);
}

QVariant itemValue(const FolderItem &item)
{
    return QVariant::fromValue(item);
}

// The file row of scanFiles (withExtension) and getFile; facts are those of `file`, with the
// entry's own link flag and node number.
UIListBoxSourcePtr fileRow(const QString &title, const FolderItem &file, const FolderItem &entry,
                           const EntryLook &facts, bool withExtension)
{
    auto row = std::make_shared<UIListBoxSource>(title, 1);
    auto info = std::make_shared<toolkit::Dictionary>();
    info->setValue(QStringLiteral("file"), itemValue(file));
    info->setValue(QStringLiteral("trueItem"), itemValue(entry));
    info->setValue(QStringLiteral("ModificationDate"), FileManager::dateText(facts.modified));
    info->setValue(QStringLiteral("ModificationDateAsDate"), facts.modified);
    info->setValue(QStringLiteral("FileSize"), FileManager::sizeText(facts.size));
    info->setValue(QStringLiteral("icon"), iconFor(entry.nativePath(), facts.isLink));
    if (withExtension)
        info->setValue(QStringLiteral("extension"), facts.isFolder ? QString() : FileManager::getFileExtension(entry.name()));
    if (facts.isLink)
        info->setValue(QStringLiteral("alias"), true);
    info->setValue(QStringLiteral("id"), QVariant::fromValue<quint64>(facts.node));
    row->extendedInfo = info;
    row->expandAction = 1;
    row->expand = facts.isFolder && FileManager::containsFolders(file);
    return row;
}

// Makes sure the target of an aliased subfolder is watched. The folder watchers keep one watcher
// per folder and call a plain function once however often it asks, so a second scan adds no
// second watch and no second report; a target that another caller watches keeps that caller's
// callback too.
void watchAliasTarget(const FolderItem &target)
{
    (void)FSEvents::ListenToFolder(target, &FileManager::handleFolderChanged, -1, ~quint64(0), -1,
                                   kWatchLatencyMs / 1000.0);
}

// Visits the entries of folder that a scan lists, of one kind (folders, or regular files),
// following links: a hidden name, a link that leads nowhere or to a hidden name, an excluded name
// (".svn"), and anything that is neither a folder nor a regular file (a named pipe, a device, a
// socket: opening one could wait for ever or never end) are passed over. visit gets the entry, what it leads to, the facts and the display
// name.
void forEachListedEntry(const FolderItem &folder, bool folders,
                        const std::function<void(const FolderItem &entry, const FolderItem &resolved,
                                                 const EntryLook &facts, const QString &name)> &visit)
{
    for (const FolderItem &entry : folder.children()) {
        const EntryLook facts = look(entry.nativePath(), true);
        if (!facts.leadsSomewhere || (folders ? !facts.isFolder : !facts.isRegular) || !isVisibleName(entry.name()))
            continue;
        const FolderItem resolved = resolvedEntry(entry, facts);
        if (resolved.isNull() || !isVisibleName(resolved.name()))
            continue;
        const QString name = FileManager::cleanupDisplayName(entry.displayName());
        if (FileManager::excludeFolder(name))
            continue;
        visit(entry, resolved, facts, name);
    }
}


} // namespace

// ---------------------------------------------------------------------------------------------
// Rows and places

FolderItem FileManager::itemOf(const UIListBoxSourcePtr &row, const QString &key)
{
    if (!row || !row->extendedInfo)
        return {};
    const QVariant value = row->info(key);
    if (value.metaType() != QMetaType::fromType<FolderItem>())
        return {};
    return value.value<FolderItem>();
}

bool FileManager::sameFolder(const FolderItem &a, const FolderItem &b)
{
    if (a.isNull() || b.isNull())
        return false;
    const QString first = FileSystemSteps::canonicalTargetPath(a.nativePath());
    return !first.isEmpty() && first == FileSystemSteps::canonicalTargetPath(b.nativePath());
}

// ---------------------------------------------------------------------------------------------
// Questions

// ---------------------------------------------------------------------------------------------
// Operations

bool FileManager::makeAlias(const FolderItem &source, const FolderItem &destination, bool destinationIsFolder)
{
    requireItem(source, "source");
    requireItem(destination, "destination");
    FolderItem link;
    if (destinationIsFolder) {
        if (!FileSystemSteps::isValidName(source.name()))
            return false;
        link = destination.child(source.name());
    } else {
        link = destination;
    }
    if (link.exists())
        return false;
    return FileSystemSteps::makeLink(source.nativePath(), link.nativePath()) == 0;
}

void FileManager::revealFile(const FolderItem &item)
{
    if (item.isNull())
        return;
    platform::Workspace &workspace = platform::Workspace::instance();
    const QString path = item.nativePath();
    // No file manager may answer at all, now or later: the box then says where the item is.
    const auto notShown = [path] {
        toolkit::MessageBoxRequest box;
        box.icon = toolkit::MessageBoxIcon::Caution;
        box.message = FileManagerLocalization::kErrCouldNotSelectFile.text();
        box.explanation = kNotRevealedExplanation.arg(path);
        toolkit::MessageBoxService::instance().show(box);
    };
    if (!workspace.selectItem(path, notShown)) {
        notShown();
        return;
    }
    if (!workspace.activateFileManager())
        UIMsgBox::ShowMessageBox(FileManagerLocalization::kErrCouldNotActivateFinder.text());
}

// ---------------------------------------------------------------------------------------------
// Names

QString FileManager::cleanupDisplayName(const QString &name)
{
    if (!name.contains(QLatin1String(".lnk"), Qt::CaseInsensitive))
        return name;
    QString cleaned = name;
    return cleaned.remove(QLatin1String(".lnk"), Qt::CaseInsensitive);
}

bool FileManager::containsFolders(const FolderItem &folder)
{
    requireItem(folder, "folder");
    if (!folder.isFolder())
        return false;
    // Links to folders count; an unreadable folder lists nothing and so holds no folder we could
    // show.
    return folder.containsFolder();
}

bool FileManager::excludeFolder(const QString &name)
{
    return name.compare(QLatin1String(".svn"), Qt::CaseInsensitive) == 0;
}

QImage FileManager::getIcon(const FolderItem &item)
{
    try {
        if (item.isNull())
            return {};
        return iconFor(item.nativePath(), item.isAlias());
    } catch (...) {
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Folder scans
//
// File row (scanFiles, getFile): type 1, expandAction 1, expand = containsFolders of "file";
// extendedInfo:
//   "file"                   FolderItem  what the entry leads to (getFile: the item given)
//   "trueItem"               FolderItem  the entry itself
//   "ModificationDate"       text        dateText of "file"'s modification date
//   "ModificationDateAsDate" QDateTime   that date
//   "FileSize"               text        sizeText of "file"'s length
//   "icon"                   QImage      getIcon of the entry (a null image when none)
//   "extension"              text        getFileExtension of the entry (scanFiles only)
//   "alias"                  bool        true, only for a link
//   "id"                     quint64     the entry's node number
// Folder row (scanFolder): type 1, expandAction 1, sortValue = title, folder = containsFolders
// of "folder"; extendedInfo "folder" (the subfolder or a link's target), "trueItem", "alias",
// "id" as above.

QList<UIListBoxSourcePtr> FileManager::scanFiles(const FolderItem &folder)
{
    requireItem(folder, "folder");
    QList<UIListBoxSourcePtr> rows;
    if (!folder.isFolder())
        return rows;
    forEachListedEntry(folder, false,
                       [&](const FolderItem &entry, const FolderItem &resolved, const EntryLook &facts,
                           const QString &name) {
                           rows.append(fileRow(getFileNameWithoutExtension(name), resolved, entry, facts, true));
                       });
    return rows;
}

UIListBoxSourcePtr FileManager::getFile(const FolderItem &item)
{
    // Links are not followed here: a link to a folder is listed as the link it is.
    if (item.isNull())
        return {};
    const EntryLook facts = look(item.nativePath(), false);
    if (!facts.exists || facts.isFolder || !isVisibleName(item.name()))
        return {};
    const QString name = cleanupDisplayName(item.displayName());
    if (excludeFolder(name))
        return {};
    return fileRow(name, item, item, facts, false);
}

QList<UIListBoxSourcePtr> FileManager::scanFolder(const FolderItem &folder)
{
    requireItem(folder, "folder");
    QList<UIListBoxSourcePtr> rows;
    if (!folder.isFolder())
        return rows;
    forEachListedEntry(folder, true, [&](const FolderItem &entry, const FolderItem &resolved, const EntryLook &facts,
                                         const QString &name) {
        auto row = std::make_shared<UIListBoxSource>(name, 1);
        auto info = std::make_shared<toolkit::Dictionary>();
        info->setValue(QStringLiteral("folder"), itemValue(resolved));
        info->setValue(QStringLiteral("trueItem"), itemValue(entry));
        if (facts.isLink) {
            info->setValue(QStringLiteral("alias"), true);
            watchAliasTarget(resolved);
        }
        info->setValue(QStringLiteral("id"), QVariant::fromValue<quint64>(facts.node));
        row->extendedInfo = info;
        row->sortValue = name;
        row->expandAction = 1;
        row->folder = containsFolders(resolved);
        rows.append(row);
    });
    return rows;
}

void FileManager::handleFolderChanged(qint64 listener, qint64 eventA, qint64 eventB, const QString &path, qint64 flags,
                                      quint64 eventId)
{
    // A copy: the handler may replace itself while it runs.
    const CallBackDelegate handler = folderChangedHandler;
    if (handler)
        handler(listener, eventA, eventB, path, flags, eventId);
}

// ---------------------------------------------------------------------------------------------
// Texts

QString FileManager::sizeText(qint64 bytes, const QLocale &locale)
{
    // Tenths of kilobytes (1000 bytes), rounded half up.
    const qint64 tenths = (std::max<qint64>(0, bytes) + 50) / 100;
    const qint64 whole = tenths / 10;
    const qint64 tenth = tenths % 10;
    QString text;
    if (whole > 0) {
        const QString digits = QString::number(whole);
        const QString group = locale.groupSeparator();
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                text += group;
            text += digits.at(i);
        }
    }
    const QString point = locale.decimalPoint();
    text += point;
    if (tenth != 0)
        text += QString::number(tenth);
    if (text.endsWith(point))
        text += u'0';
    return text + QStringLiteral(" K");
}

QString FileManager::dateText(const QDateTime &when, const QLocale &locale)
{
    if (!when.isValid())
        return {};
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(", ")
           + locale.toString(when.time(), QLocale::ShortFormat);
}

