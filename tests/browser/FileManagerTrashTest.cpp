// Moving items to the freedesktop Trash: names, stamps with a fixed clock, the info files, and
// that nothing in the Trash is ever replaced.
#include "FileManagerFixture.h"

#include <QSettings>

using toolkit::FolderItem;
using toolkit::MessageBoxAnswer;

namespace {

// Checks moveToTrash by what it leaves on disk: each test makes real items through the fixture,
// moves them, then reads the files and info folders of the Trash. Where a stamp or deletion date
// matters the clock is pinned to kMoment, which appears as "20240307-091502" in a name and as
// "2024-03-07T09:15:02" in an info file. A moved item and its info record must stay paired, the
// record having the item's final name plus ".trashinfo".
const QDateTime kMoment(QDate(2024, 3, 7), QTime(9, 15, 2));

} // namespace

TEST_F(FileManagerTest, TrashKeepsTheNameWhenFreeAndWritesTheInfoFile)
{
    FileManager::setClock([] { return kMoment; });
    const FolderItem item = makeFile("My Clips/Invoices.xmsc", "X");
    EXPECT_EQ(FileManager::moveToTrash(item, true, false), 0);
    EXPECT_FALSE(item.exists());
    EXPECT_EQ(qbtest::readFile(trashFiles() + "/Invoices.xmsc"), "X");
    const QByteArray info = qbtest::readFile(trashInfo() + "/Invoices.xmsc.trashinfo");
    // The slash is excluded from the percent-encoding, so the space in "My Clips" becomes %20
    // while the folders in the path stay separated.
    EXPECT_EQ(info, "[Trash Info]\nPath=" + QUrl::toPercentEncoding(item.nativePath(), "/")
                        + "\nDeletionDate=2024-03-07T09:15:02\n");
    EXPECT_TRUE(info.contains("My%20Clips/Invoices.xmsc"));
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(FileManagerTest, TrashStampsATakenNameAndKeepsEveryItemOfTheSameSecond)
{
    FileManager::setClock([] { return kMoment; });
    // All four moves fall in one pinned second: the first finds the name free, the second takes
    // the stamp, the third and fourth take the stamp and a number counted from 2.
    for (int i = 0; i < 4; ++i) {
        const FolderItem item = makeFile("Invoices.xmsc", QByteArray::number(i));
        ASSERT_EQ(FileManager::moveToTrash(item, true, false), 0) << i;
    }
    const FolderItem folder = makeFolder("Old Clips");
    ASSERT_EQ(FileManager::moveToTrash(folder, true, false), 0);
    makeFolder("Old Clips");
    ASSERT_EQ(FileManager::moveToTrash(at("Old Clips"), true, false), 0);

    EXPECT_EQ(names(trashFiles()), sorted({"Invoices 20240307-091502 2.xmsc", "Invoices 20240307-091502 3.xmsc",
                                                 "Invoices 20240307-091502.xmsc", "Invoices.xmsc", "Old Clips",
                                                 "Old Clips 20240307-091502"}));
    // The contents tell which move got which name, so an overwritten item would show even if the
    // list of names were right.
    EXPECT_EQ(qbtest::readFile(trashFiles() + "/Invoices.xmsc"), "0");
    EXPECT_EQ(qbtest::readFile(trashFiles() + "/Invoices 20240307-091502.xmsc"), "1");
    EXPECT_EQ(qbtest::readFile(trashFiles() + "/Invoices 20240307-091502 2.xmsc"), "2");
    EXPECT_EQ(qbtest::readFile(trashFiles() + "/Invoices 20240307-091502 3.xmsc"), "3");
    QStringList infos = names(trashFiles());
    for (QString &name : infos)
        name += ".trashinfo";
    EXPECT_EQ(names(trashInfo()), sorted(infos));
}

TEST_F(FileManagerTest, TrashTreatsAnOrphanInfoFileAsATakenName)
{
    FileManager::setClock([] { return kMoment; });
    QDir().mkpath(trashInfo());
    QFile orphan(trashInfo() + "/a.xmsc.trashinfo");
    ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
    orphan.write("[Trash Info]\n");
    orphan.close();
    // The files folder has no "a.xmsc", only the info folder has its record, yet the stamp is
    // added: a name is free only when both folders lack it.
    ASSERT_EQ(FileManager::moveToTrash(makeFile("a.xmsc"), false, false), 0);
    EXPECT_EQ(names(trashFiles()), QStringList{"a 20240307-091502.xmsc"});
    EXPECT_EQ(qbtest::readFile(trashInfo() + "/a.xmsc.trashinfo"), "[Trash Info]\n");
}

TEST_F(FileManagerTest, TrashMovesALinkNotWhatItPointsTo)
{
    const FolderItem target = makeFile("target.xmsc", "T");
    const FolderItem link = makeLink("link.xmsc", target.nativePath());
    ASSERT_EQ(FileManager::moveToTrash(link, false, false), 0);
    EXPECT_FALSE(link.exists());
    EXPECT_EQ(contents(target), "T");
    EXPECT_TRUE(FolderItem(trashFiles() + "/link.xmsc").isAlias());
}

TEST_F(FileManagerTest, TrashAsksFirstWhenToldAndRefusesMissingItems)
{
    const FolderItem item = makeFile("Clips/a.xmsc");
    // The one scripted Cancel answers the first question; the second call below asks again and
    // goes through.
    boxes().scriptedAnswers = {MessageBoxAnswer::Cancel};
    EXPECT_EQ(FileManager::moveToTrash(at("Clips"), true, true), -2);
    EXPECT_TRUE(item.exists());
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().message, "Are you sure you want to delete the folder \"Clips\"?");

    EXPECT_EQ(FileManager::moveToTrash(at("Clips"), true, true), 0);
    EXPECT_FALSE(at("Clips").exists());
    EXPECT_TRUE(FolderItem(trashFiles() + "/Clips/a.xmsc").exists());

    EXPECT_EQ(FileManager::moveToTrash(at("missing"), true, true), -1);
    EXPECT_EQ(FileManager::moveToTrash(FolderItem(), true, true), -1);
    EXPECT_EQ(boxes().shown.size(), 2) << "nothing is asked for a missing item";
}
