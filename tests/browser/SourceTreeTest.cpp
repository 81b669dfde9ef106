// The source browser's tree over a real clips folder: its three roots, which rows can be opened,
// their icons, the folders left out, where the clips folder is found or made, and what is
// watched.
#include "SourceBrowserFixture.h"

#include "app/qbClipsFolder.h"
#include "browser/FileManager.h"
#include "macos/FSEvents.h"
#include "strings/LocStrings.h"
#include "ui/QBBrowserCell.h"
#include "ui/QBBrowserTitleCell.h"

using namespace browsertest;

class SourceTree : public SourceBrowserFixture {};

TEST_F(SourceTree, RootsFoldersLinksAndHiddenFolders)
{
    window();
    // BROWSER opens by default with its subfolders in name order; the hidden folder and the file
    // are left out; HISTORY stays closed; SNIPPETS opens on an empty library.
    EXPECT_EQ(shown(), (QStringList{"BROWSER", ".Alpha", ".Beta", ".Linked", "HISTORY", "SNIPPETS"}));

    struct Case {
        const char *title;
        bool expandable;
        int iconType; // -1: a title cell
    };
    const Case cases[] = {
        {"BROWSER", true, -1},  {"Alpha", true, 1},     {"Beta", false, 1}, // only a file inside
        {"Linked", true, 2},    {"HISTORY", true, -1},  {"SNIPPETS", true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const int row = rowOf(QString::fromLatin1(c.title));
        ASSERT_GE(row, 0);
        EXPECT_EQ(list().RowIsFolder(row), c.expandable);
        const UICustomCellPtr cell = list().cellAt(row, 0);
        if (c.iconType == -1) {
            EXPECT_NE(std::dynamic_pointer_cast<QBBrowserTitleCell>(cell), nullptr);
        } else {
            const auto browserCell = std::dynamic_pointer_cast<QBBrowserCell>(cell);
            ASSERT_NE(browserCell, nullptr);
            EXPECT_EQ(browserCell->iconType, c.iconType);
        }
    }

    // An alias row shows its target's folder and is kept under the link's own path.
    const UIListBoxSourcePtr linked = modelOf(QStringLiteral("Linked"));
    EXPECT_EQ(linked->info(QStringLiteral("folder")).value<toolkit::FolderItem>().nativePath(),
              home->file(QStringLiteral("Elsewhere/Target")));
    EXPECT_EQ(list().getStateKey(linked), clips + QStringLiteral("/Linked"));
    expand(QStringLiteral("Linked"));
    EXPECT_NE(rowOf(QStringLiteral("Deep")), -1);

    // The smart folders come in their order with the history closed; the snippet folders of the
    // store when SNIPPETS opens again.
    expand(QStringLiteral("HISTORY"));
    const int history = rowOf(QStringLiteral("HISTORY"));
    QStringList smart;
    for (int row = history + 1; row < history + 15; ++row)
        smart.append(list().getListBoxSource(row)->title);
    EXPECT_EQ(smart, (QStringList{"Favorites", "Today", "Yesterday", "Past Week", "Tables", "Fields", "Custom functions",
                                  "Value Lists", "Scripts", "Script steps", "Layout elements", "Themes",
                                  "Custom Menu Sets", "Custom Menus"}));
    QBSnippets::addFolder(QStringLiteral("Zeta"));
    QBSnippets::addFolder(QStringLiteral("Beta snippets"));
    list().setExpanded(rowOf(QStringLiteral("SNIPPETS")), false);
    expand(QStringLiteral("SNIPPETS"));
    EXPECT_EQ(shown().mid(shown().indexOf(QStringLiteral("SNIPPETS"))),
              (QStringList{"SNIPPETS", ".Beta snippets", ".Zeta"}));
    EXPECT_FALSE(list().RowIsFolder(rowOf(QStringLiteral("Zeta"))));
}

TEST_F(SourceTree, TheClipsFolderWithEverythingBelowAndItsParentAloneAreWatched)
{
    window();
    struct Watch {
        QString folder;
        bool subfolders;
    };
    QList<Watch> running;
    for (const auto &record : watcher().watches) {
        if (!record.stopped)
            running.append({record.folder, record.subfolders});
    }
    const auto has = [&](const QString &folder, bool subfolders) {
        return std::any_of(running.cbegin(), running.cend(),
                           [&](const Watch &w) { return w.folder == folder && w.subfolders == subfolders; });
    };
    EXPECT_TRUE(has(clips, true));
    EXPECT_TRUE(has(home->file(QStringLiteral("Documents")), false));
    EXPECT_FALSE(has(home->file(QStringLiteral("Documents")), true));
}

TEST_F(SourceTree, AnAliasToTheWatchedParentWidensItsWatchAndKeepsThePanesCallback)
{
    // An alias in the clips folder whose target is the folder that holds the clips folder: the
    // scans ask for that folder with everything below, the pane for its own entries.
    const QString documents = home->file(QStringLiteral("Documents"));
    ASSERT_TRUE(QFile::link(documents, clips + QStringLiteral("/Up")));
    window();
    qint64 running = -1;
    for (qint64 id = 0; id < watcher().watches.size(); ++id) {
        const auto &record = watcher().watches.at(id);
        if (!record.stopped && record.folder == documents) {
            EXPECT_EQ(running, -1) << "one watch of the folder";
            running = id;
        }
    }
    ASSERT_NE(running, -1);
    EXPECT_TRUE(watcher().watches.at(running).subfolders) << "widened to everything below";

    // A change there still reaches the pane: a folder made behind its back shows in the tree.
    const auto watched = std::find_if(FSEvents::f().cbegin(), FSEvents::f().cend(),
                                      [&](const auto &w) { return w->folder() == documents; });
    ASSERT_NE(watched, FSEvents::f().cend());
    EXPECT_EQ((*watched)->c.size(), 2) << "the pane's callback and the scans'";
    FileManager::folderChangedHandler = {}; // only the pane's own callback may bring the change in
    QDir().mkpath(clips + QStringLiteral("/Gamma"));
    ASSERT_TRUE(watcher().fire(running, clips));
    EXPECT_NE(rowOf(QStringLiteral("Gamma")), -1);
}

class ClipsFolderPlace : public SourceBrowserFixture {};

TEST_F(ClipsFolderPlace, FoundMadeOrTheDesktop)
{
    const QString documentsClips = clips;
    QDir(documentsClips).removeRecursively();
    struct Case {
        const char *name;
        QString stored;       // the clipsPath before the start
        bool documentsIsFile; // nothing can be made in Documents
        bool documentsMissing; // a fresh home without a Documents folder
        QString expectedFolder;
        QString expectedStored;
        int messages;
    };
    const QString mine = home->file(QStringLiteral("Mine"));
    const QString gone = home->file(QStringLiteral("Volumes/Work/Clips"));
    const QString desktop = home->file(QStringLiteral("Desktop"));
    QDir().mkpath(mine);
    QDir().mkpath(desktop);
    const Case cases[] = {
        {"a stored folder that exists is used as it is", mine, false, false, mine, mine, 0},
        {"a missing stored folder gives way to Documents, made, without being written over", gone, false, false,
         documentsClips, gone, 0},
        {"nothing stored: the default in Documents is made", QString(), false, false, documentsClips, QString(), 0},
        {"a fresh home without Documents: Documents and the default are made", QString(), false, true,
         documentsClips, QString(), 0},
        {"Documents cannot hold it: the Desktop, for this run only", gone, true, false, desktop, gone, 1},
        {"Documents cannot hold it and nothing usable is stored: the Desktop, stored", QStringLiteral("relative"), true,
         false, desktop, desktop, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(documentsClips).removeRecursively();
        QFile::remove(home->file(QStringLiteral("Documents")));
        QDir().mkpath(home->file(QStringLiteral("Documents")));
        if (c.documentsMissing)
            QDir(home->file(QStringLiteral("Documents"))).removeRecursively();
        if (c.documentsIsFile) {
            QDir(home->file(QStringLiteral("Documents"))).removeRecursively();
            QFile file(home->file(QStringLiteral("Documents")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        Prefs::SetPref(QStringLiteral("clipsPath"), c.stored);
        boxes->box->shown.clear();
        const toolkit::FolderItem found = QBBrowserListControl::findClipsFolder();
        EXPECT_EQ(found.nativePath(), c.expectedFolder);
        EXPECT_TRUE(found.isFolder());
        EXPECT_EQ(Prefs::GetPref(QStringLiteral("clipsPath")).toString(), c.expectedStored);
        EXPECT_EQ(boxes->box->shown.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(boxes->box->shown.first().message, locQBBrowser::kClipsFolderIsPutOnDesktop.text());
        }
    }
}
