// Folder scans into list rows: which entries become rows, in which order, with which fields and
// extendedInfo keys; and the watches of aliased subfolders.
#include "FileManagerFixture.h"

#include <QImage>

using toolkit::FolderItem;

namespace {

// Scans folders made on disk with scanFiles and scanFolder and compares the rows they give with
// the entries, field by field; getFile and the folder watches are checked in the same way. In a
// scanned row "file" or "folder" holds the item an alias leads to and "trueItem" the entry itself,
// so for plain entries the two are equal. The fixture's watcher records the watches asked for and
// fires events on demand, so no test waits for the file system.
FolderItem itemOf(const UIListBoxSourcePtr &row, const char *key)
{
    return row->info(QString::fromLatin1(key)).value<FolderItem>();
}

// lstat does not follow links, so an alias gives its own number and not that of its target, which
// is what the "id" of a row is compared with. The struct starts zeroed, so an item that cannot be
// read gives 0.
quint64 inode(const FolderItem &item)
{
    struct stat st{};
    ::lstat(QFile::encodeName(item.nativePath()).constData(), &st);
    return quint64(st.st_ino);
}

} // namespace

TEST_F(FileManagerTest, EmptyOrHiddenOnlyFoldersGiveNoRows)
{
    const FolderItem folder = makeFolder("Clips");
    EXPECT_TRUE(FileManager::scanFiles(folder).isEmpty());
    EXPECT_TRUE(FileManager::scanFolder(folder).isEmpty());
    makeFile("Clips/.hidden.xmsc");
    makeFolder("Clips/.hiddenFolder");
    makeFile("Clips/.svn");
    EXPECT_TRUE(FileManager::scanFiles(folder).isEmpty());
    EXPECT_TRUE(FileManager::scanFolder(folder).isEmpty());
    // A folder that does not exist counts as empty, while a null item, as in the last check, is a
    // caller's mistake and throws.
    EXPECT_TRUE(FileManager::scanFiles(at("missing")).isEmpty());
    EXPECT_TRUE(FileManager::scanFolder(at("missing")).isEmpty());
    EXPECT_THROW((void)FileManager::scanFiles(FolderItem()), toolkit::NilObjectException);
}

TEST_F(FileManagerTest, FilesAndFoldersGoToTheirOwnScanInNameOrder)
{
    for (const char *name : {"b.xmsc", "a 10.xmsc", "a 9.xmsc", "B2.xmfd", "Notes"})
        makeFile(QStringLiteral("Clips/") + QLatin1String(name));
    for (const char *name : {"Zeta", "alpha", "Beta 10", "Beta 9"})
        makeFolder(QStringLiteral("Clips/") + QLatin1String(name));
    // Names are ordered without regard to case and with digits compared as numbers, so "a 9" comes
    // before "a 10" and "b" before "B2". A plain character order would put "a 10" first and the
    // capitals before the small letters.
    EXPECT_EQ(titles(FileManager::scanFiles(at("Clips"))), (QStringList{"a 9", "a 10", "b", "B2", "Notes"}));
    EXPECT_EQ(titles(FileManager::scanFolder(at("Clips"))), (QStringList{"alpha", "Beta 9", "Beta 10", "Zeta"}));
}

TEST_F(FileManagerTest, FileRowFieldsAndKeys)
{
    const FolderItem file = makeFile("Clips/Orders.old.xmfd", QByteArray(12000, 'x'));
    const QList<UIListBoxSourcePtr> rows = FileManager::scanFiles(at("Clips"));
    ASSERT_EQ(rows.size(), 1);
    const UIListBoxSource &row = *rows.first();
    // Only the last extension is cut off, so the dot inside the name stays.
    EXPECT_EQ(row.title, "Orders.old");
    EXPECT_EQ(row.subTitle, "");
    EXPECT_EQ(row.type, 1);
    EXPECT_EQ(row.counter, 0);
    EXPECT_EQ(row.expandAction, 1);
    EXPECT_FALSE(row.expand);
    EXPECT_FALSE(row.folder);
    EXPECT_FALSE(row.sortValue.isValid());
    EXPECT_EQ(row.id, 0);
    ASSERT_TRUE(row.extendedInfo);
    // The keys are compared as an ordered list, so a key that is added, dropped or moved shows up
    // here. A plain file has no "alias" key at all rather than one set to false.
    EXPECT_EQ(row.extendedInfo->keys(),
              (QVariantList{"file", "trueItem", "ModificationDate", "ModificationDateAsDate", "FileSize", "icon",
                            "extension", "id"}));
    EXPECT_EQ(itemOf(rows.first(), "File"), file) << "keys match without regard to case";
    EXPECT_EQ(itemOf(rows.first(), "TrueItem"), file);
    const QDateTime modified = QFileInfo(file.nativePath()).lastModified();
    EXPECT_EQ(row.info("ModificationDateAsDate").toDateTime(), modified);
    EXPECT_EQ(row.info("ModificationDate").toString(), FileManager::dateText(modified));
    EXPECT_EQ(row.info("FileSize").toString(), FileManager::sizeText(12000));
    EXPECT_FALSE(row.info("Icon").value<QImage>().isNull());
    EXPECT_EQ(row.info("extension").toString(), "xmfd");
    EXPECT_FALSE(row.extendedInfo->hasKey("alias"));
    EXPECT_EQ(row.info("id").value<quint64>(), inode(file));
}

TEST_F(FileManagerTest, TitlesAndExtensions)
{
    makeFile("Clips/Notes");
    makeFile("Clips/Fields.xmfd.lnk");
    const QList<UIListBoxSourcePtr> rows = FileManager::scanFiles(at("Clips"));
    ASSERT_EQ(rows.size(), 2);
    // With ".lnk" at the end the clip extension before it is cut as well, giving "Fields" and not
    // "Fields.xmfd", while the "extension" key keeps only "lnk".
    EXPECT_EQ(rows[0]->title, "Fields");
    EXPECT_EQ(rows[0]->info("extension").toString(), "lnk");
    EXPECT_EQ(rows[1]->title, "Notes");
    EXPECT_EQ(rows[1]->info("extension").toString(), "");
}

TEST_F(FileManagerTest, AnAliasToAFileTakesDateAndSizeFromItsTargetAndTheRestFromItself)
{
    const FolderItem target = makeFile("Elsewhere/Real.xmsc", QByteArray(500, 'x'));
    // Link and target differ in name and extension, so each value below shows where it came from:
    // "Shortcut" and "xmfd" can only be the link's, the size of 500 bytes only the target's.
    const FolderItem link = makeLink("Clips/Shortcut.xmfd", target.nativePath());
    const QList<UIListBoxSourcePtr> rows = FileManager::scanFiles(at("Clips"));
    ASSERT_EQ(rows.size(), 1);
    const UIListBoxSourcePtr &row = rows.first();
    EXPECT_EQ(row->title, "Shortcut");
    EXPECT_EQ(itemOf(row, "file"), target);
    EXPECT_EQ(itemOf(row, "trueItem"), link);
    EXPECT_TRUE(row->info("alias").toBool());
    EXPECT_EQ(row->info("FileSize").toString(), FileManager::sizeText(500));
    EXPECT_EQ(row->info("ModificationDateAsDate").toDateTime(), QFileInfo(target.nativePath()).lastModified());
    EXPECT_EQ(row->info("extension").toString(), "xmfd");
    EXPECT_EQ(row->info("id").value<quint64>(), inode(link));
    // Guards the check above it, which would prove nothing if both entries had the same number.
    EXPECT_NE(inode(link), inode(target));
    EXPECT_TRUE(workspace().iconRequests.contains(link.nativePath())) << "the icon is the alias's own";
}

TEST_F(FileManagerTest, BrokenAliasesAndExcludedNamesGiveNoRows)
{
    // These links lead nowhere, so they can be neither a file row nor a folder row.
    makeLink("Clips/broken.xmsc", work.nativePath() + "/nowhere.xmsc");
    makeLink("Clips/brokenFolder", work.nativePath() + "/nowhere");
    makeFolder("Clips/.svn");
    makeFolder("Clips/.SVN");
    makeFile("Clips/kept.xmsc");
    EXPECT_EQ(titles(FileManager::scanFiles(at("Clips"))), QStringList{"kept"});
    EXPECT_TRUE(FileManager::scanFolder(at("Clips")).isEmpty());
}

TEST_F(FileManagerTest, OnlyRegularFilesAreListed)
{
    makeFile("Clips/kept.xmsc");
    // The pipe has a clip's extension, so its name cannot keep it out of the list; the type of the
    // entry has to. For a link the type of its target decides: those to the pipe and to /dev/zero
    // are left out, and the one to the regular file stays.
    ASSERT_EQ(::mkfifo(QFile::encodeName(work.nativePath() + "/Clips/pipe.xmsc").constData(), 0600), 0);
    makeLink("Clips/pipe link.xmsc", work.nativePath() + "/Clips/pipe.xmsc");
    makeLink("Clips/zero.xmsc", "/dev/zero");
    makeLink("Clips/kept link.xmsc", work.nativePath() + "/Clips/kept.xmsc");
    QStringList listed = titles(FileManager::scanFiles(at("Clips")));
    // Sorted here because this test is about which entries are listed, not about their order.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"kept", "kept link"}));
    EXPECT_TRUE(FileManager::scanFolder(at("Clips")).isEmpty());
}

TEST_F(FileManagerTest, FolderRowFieldsAndTheFolderFlag)
{
    makeFolder("Clips/Holds a folder/inner");
    makeFile("Clips/Holds files/a.xmsc");
    const QList<UIListBoxSourcePtr> rows = FileManager::scanFolder(at("Clips"));
    ASSERT_EQ(rows.size(), 2);
    // The rows come in name order, and "Holds a folder" sorts before "Holds files", so the indexes
    // are fixed.
    const UIListBoxSourcePtr &withFolder = rows[0];
    const UIListBoxSourcePtr &withFiles = rows[1];
    EXPECT_EQ(withFolder->title, "Holds a folder");
    EXPECT_EQ(withFolder->sortValue, QVariant(QStringLiteral("Holds a folder")));
    EXPECT_EQ(withFolder->type, 1);
    EXPECT_EQ(withFolder->expandAction, 1);
    EXPECT_FALSE(withFolder->expand);
    // The flag does not say that the row is a folder, since both rows are. It says that there is a
    // folder inside, so a folder holding only files has it off.
    EXPECT_TRUE(withFolder->folder);
    EXPECT_FALSE(withFiles->folder);
    EXPECT_EQ(withFolder->extendedInfo->keys(), (QVariantList{"folder", "trueItem", "id"}));
    EXPECT_EQ(itemOf(withFolder, "Folder"), at("Clips/Holds a folder"));
    EXPECT_EQ(itemOf(withFolder, "trueitem"), at("Clips/Holds a folder"));
    EXPECT_EQ(withFolder->info("id").value<quint64>(), inode(at("Clips/Holds a folder")));
    EXPECT_TRUE(watcher().watches.isEmpty()) << "plain subfolders are not watched here";
}

TEST_F(FileManagerTest, AnAliasToAFolderIsAFolderRowAndItsTargetIsWatchedOnce)
{
    const FolderItem target = makeFolder("Elsewhere/Shared");
    // Gives the target a subfolder, so the flag checked below shows that the scan looks inside the
    // target through the alias.
    makeFolder("Elsewhere/Shared/inner");
    const FolderItem link = makeLink("Clips/Shared Link", target.nativePath());
    EXPECT_TRUE(FileManager::scanFiles(at("Clips")).isEmpty()) << "file scans skip aliases to folders";

    const QList<UIListBoxSourcePtr> rows = FileManager::scanFolder(at("Clips"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->title, "Shared Link");
    EXPECT_EQ(itemOf(rows[0], "folder"), target);
    EXPECT_EQ(itemOf(rows[0], "trueItem"), link);
    EXPECT_TRUE(rows[0]->info("alias").toBool());
    EXPECT_TRUE(rows[0]->folder);
    EXPECT_EQ(rows[0]->info("id").value<quint64>(), inode(link));

    ASSERT_EQ(watcher().watches.size(), 1);
    // The watch is set on the target's path, not on the link's, because the target lies outside
    // the scanned folder.
    EXPECT_EQ(watcher().watches[0].folder, target.nativePath());
    EXPECT_EQ(watcher().watches[0].latencyMs, 1000);
    (void)FileManager::scanFolder(at("Clips"));
    EXPECT_EQ(watcher().watches.size(), 1) << "a second scan adds no second watch";
}

TEST_F(FileManagerTest, AWatchThatFailsLeavesTheRowAsItIs)
{
    // While this is set, a request for a watch fails. The failure must not be remembered as a
    // folder already watched, or the second scan would not ask again.
    watcher().refuse = true;
    makeFolder("Elsewhere/Shared");
    makeLink("Clips/Shared", at("Elsewhere/Shared").nativePath());
    const QList<UIListBoxSourcePtr> rows = FileManager::scanFolder(at("Clips"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0]->info("alias").toBool());
    watcher().refuse = false;
    (void)FileManager::scanFolder(at("Clips"));
    EXPECT_EQ(watcher().watchedFolders(), QStringList{at("Elsewhere/Shared").nativePath()}) << "tried again";
}

TEST_F(FileManagerTest, WatchEventsReachTheHandlerThatIsSetWhenTheyArrive)
{
    makeFolder("Elsewhere/Shared");
    makeLink("Clips/Shared", at("Elsewhere/Shared").nativePath());
    (void)FileManager::scanFolder(at("Clips"));
    ASSERT_EQ(watcher().watches.size(), 1);

    EXPECT_TRUE(watcher().fire(0, at("Elsewhere/Shared").nativePath())) << "no handler: dropped";

    QStringList received;
    // The watch was made by the scan before this handler was set, and it still delivers to it: the
    // handler is looked up when an event arrives, not when the watch is added.
    FileManager::folderChangedHandler = [&received](qint64, qint64, qint64, const QString &path, qint64, quint64) {
        received.append(path);
    };
    EXPECT_TRUE(watcher().fire(0, at("Elsewhere/Shared/inner").nativePath()));
    EXPECT_EQ(received, QStringList{at("Elsewhere/Shared/inner").nativePath()});

    // handleFolderChanged passes all six values on unchanged.
    QList<qint64> values;
    FileManager::folderChangedHandler = [&values](qint64 a, qint64 b, qint64 c, const QString &, qint64 f, quint64 id) {
        values = {a, b, c, f, qint64(id)};
    };
    // The numbers all differ, so two values passed on in the wrong order would show.
    FileManager::handleFolderChanged(7, 8, 9, "/x", 10, 11);
    EXPECT_EQ(values, (QList<qint64>{7, 8, 9, 10, 11}));
}

TEST_F(FileManagerTest, GetFileMakesOneRowFromTheItemItself)
{
    const FolderItem file = makeFile("Found/Orders.old.xmfd", QByteArray(1234567, 'x'));
    const UIListBoxSourcePtr row = FileManager::getFile(file);
    ASSERT_TRUE(row);
    // Unlike the scans, getFile keeps the whole file name as the title. It also sets no
    // "extension" key, as the list of keys below shows.
    EXPECT_EQ(row->title, "Orders.old.xmfd");
    EXPECT_EQ(row->type, 1);
    EXPECT_EQ(row->expandAction, 1);
    EXPECT_EQ(row->extendedInfo->keys(),
              (QVariantList{"file", "trueItem", "ModificationDate", "ModificationDateAsDate", "FileSize", "icon", "id"}));
    EXPECT_EQ(itemOf(row, "file"), file);
    EXPECT_EQ(itemOf(row, "trueItem"), file);
    EXPECT_EQ(row->info("FileSize").toString(), FileManager::sizeText(1234567));

    // Whatever cannot be a file row gives a null pointer: a folder, a missing file, a hidden or
    // excluded name, and also a null item, for which scanFiles throws instead.
    EXPECT_FALSE(FileManager::getFile(at("Found")));
    EXPECT_FALSE(FileManager::getFile(at("Found/missing.xmsc")));
    EXPECT_FALSE(FileManager::getFile(makeFile("Found/.hidden")));
    EXPECT_FALSE(FileManager::getFile(makeFile("Found/.SVN")));
    EXPECT_FALSE(FileManager::getFile(FolderItem()));

    // A link is taken as it is: it is its own "file", with "alias" set.
    const FolderItem link = makeLink("Found/link.xmfd", file.nativePath());
    const UIListBoxSourcePtr linkRow = FileManager::getFile(link);
    ASSERT_TRUE(linkRow);
    // A scan would put the target under "file" here; getFile leaves the link unresolved, so the
    // "id" is the link's own too.
    EXPECT_EQ(itemOf(linkRow, "file"), link);
    EXPECT_TRUE(linkRow->info("alias").toBool());
    EXPECT_EQ(linkRow->info("id").value<quint64>(), inode(link));
}
