// Free names for new items, names and extensions, and the texts of rows and Trash names.
#include "FileManagerFixture.h"

#include <QLocale>

using toolkit::FolderItem;

// Checks the helpers that turn names, sizes and times into text, and the search for a free name.
// Most of them only compute a result from their arguments, so tables of inputs and expected texts
// cover them. The free-name search and the folder check look at the disk, so those tests first lay
// out files, folders and links below work.
TEST_F(FileManagerTest, FreeNameTablesTryTheNameThenCountersFromTwo)
{
    struct Case {
        const char *name;
        QString base, extension, suffix;
        QStringList taken;
        QString expected;
    };
    // The candidate is base, blank, suffix, then the extension; a counter goes between suffix and
    // extension. With "New Clip.xmlo" and "New Clip 3.xmlo" taken, the search tries the bare name,
    // then 2, and stops there because 2 is free. The last row needs a file system that tells upper
    // from lower case.
    const Case cases[] = {
        {"free name", "New Clip", "xmlo", "", {}, "New Clip.xmlo"},
        {"name taken", "New Clip", "xmlo", "", {"New Clip.xmlo"}, "New Clip 2.xmlo"},
        {"two taken", "New Clip", "xmlo", "", {"New Clip.xmlo", "New Clip 2.xmlo"}, "New Clip 3.xmlo"},
        {"gap is reused", "New Clip", "xmlo", "", {"New Clip.xmlo", "New Clip 3.xmlo"}, "New Clip 2.xmlo"},
        {"suffix word", "Invoices", "xmsc", "Copy", {}, "Invoices Copy.xmsc"},
        {"suffix word taken", "Invoices", "xmsc", "Copy", {"Invoices Copy.xmsc"}, "Invoices Copy 2.xmsc"},
        {"no extension", "Notes", "", "Copy", {"Notes Copy"}, "Notes Copy 2"},
        {"other extension does not count", "New Clip", "xmlo", "", {"New Clip.xmsc"}, "New Clip.xmlo"},
        {"case differs is free", "New Clip", "xmlo", "", {"new clip.xmlo"}, "New Clip.xmlo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a folder of its own, so names taken in one row cannot influence another.
        const FolderItem folder = makeFolder(QString::fromLatin1(c.name));
        for (const QString &name : c.taken)
            makeFile(QString::fromLatin1(c.name) + u'/' + name);
        const FolderItem found = FileManager::getNextNewFolderItem(folder, c.base, c.extension, c.suffix);
        ASSERT_FALSE(found.isNull());
        EXPECT_EQ(found.name(), c.expected);
        EXPECT_EQ(found.parent(), folder);
        EXPECT_FALSE(found.exists()) << "nothing is created";
    }
}

TEST_F(FileManagerTest, TwoArgumentFormCountsWithOneBlank)
{
    makeFolder("Untitled Folder");
    const FolderItem found = FileManager::getNextNewFolderItem(work, "Untitled Folder");
    EXPECT_EQ(found.name(), "Untitled Folder 2");
    // A dangling link takes its name too.
    makeLink("Untitled Folder 2", "/nonexistent/target");
    // An ordinary existence test follows the link and would call this name free, so the search has
    // to notice the link itself.
    EXPECT_EQ(FileManager::getNextNewFolderItem(work, "Untitled Folder").name(), "Untitled Folder 3");
}

TEST_F(FileManagerTest, FreeNameSearchStopsAt9998)
{
    const FolderItem folder = makeFolder("full");
    // The first round makes the bare "x" and the others "x 2" to "x 9998", which uses up every
    // name the search may try.
    for (int k = 1; k <= 9998; ++k) {
        const QString name = k == 1 ? QStringLiteral("x") : QStringLiteral("x %1").arg(k);
        // The temporary QFile closes at the end of the statement, so the loop does not pile up
        // open files.
        QFile(folder.nativePath() + u'/' + name).open(QIODevice::WriteOnly);
    }
    EXPECT_TRUE(FileManager::getNextNewFolderItem(folder, "x").isNull());
    // 9999 is never tried, even when free; freeing 9998 makes it the answer.
    QFile::remove(folder.nativePath() + "/x 9998");
    EXPECT_EQ(FileManager::getNextNewFolderItem(folder, "x").name(), "x 9998");
}

TEST_F(FileManagerTest, FreeNameInAMissingFolderOrForASlashNameIsNull)
{
    // A missing folder and a plain file cannot hold a new item, and "../escape" would land outside
    // the folder given. These answer null, while a null folder raises.
    EXPECT_TRUE(FileManager::getNextNewFolderItem(at("missing"), "New Clip", "xmlo", "").isNull());
    EXPECT_TRUE(FileManager::getNextNewFolderItem(makeFile("plain"), "New Clip").isNull());
    EXPECT_TRUE(FileManager::getNextNewFolderItem(work, "../escape").isNull());
    EXPECT_THROW((void)FileManager::getNextNewFolderItem(FolderItem(), "x"), toolkit::NilObjectException);
}

TEST_F(FileManagerTest, ExtensionsAndBaseNames)
{
    struct Case {
        QString name, extension, withoutExtension;
    };
    // The last dot decides: "a.b.c" splits into "a.b" and "c". A dot at the end gives an empty
    // extension and is dropped from the base name, and a leading dot leaves the base name empty.
    // The case of the extension is kept.
    const Case cases[] = {
        {"a.b.c", "c", "a.b"}, {"abc", "", "abc"}, {"abc.", "", "abc"},
        {".svn", "svn", ""},   {"Report.XMSC", "XMSC", "Report"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        EXPECT_EQ(FileManager::getFileExtension(c.name), c.extension);
        EXPECT_EQ(FileManager::getFileNameWithoutExtension(c.name), c.withoutExtension);
    }
    EXPECT_EQ(FileManager::getFileExtension(makeFile("Orders.old.xmfd")), "xmfd");
    // The dot in a folder name is part of the name. Otherwise "Clips 2.0" would be split and its
    // duplicate named wrongly.
    EXPECT_EQ(FileManager::getFileExtension(makeFolder("Clips 2.0")), "") << "folders have none";
    EXPECT_EQ(FileManager::getFileExtension(FolderItem()), "");
}

TEST_F(FileManagerTest, DisplayNamesAndExcludedFolders)
{
    EXPECT_EQ(FileManager::cleanupDisplayName("Report.lnk"), "Report");
    EXPECT_EQ(FileManager::cleanupDisplayName("Report.LNK"), "Report");
    // The ending is removed wherever it occurs and in any case, so both ".lnk" and ".Lnk" go and
    // "a.b" remains.
    EXPECT_EQ(FileManager::cleanupDisplayName("a.lnk.b.Lnk"), "a.b");
    EXPECT_EQ(FileManager::cleanupDisplayName("Report.xmsc"), "Report.xmsc");
    EXPECT_TRUE(FileManager::excludeFolder(".svn"));
    EXPECT_TRUE(FileManager::excludeFolder(".SVN"));
    // The dot belongs to the excluded name, so a folder plainly called "svn" is still listed.
    EXPECT_FALSE(FileManager::excludeFolder("svn"));
}

TEST_F(FileManagerTest, ContainsFoldersCountsFoldersAndLinksToFolders)
{
    EXPECT_FALSE(FileManager::containsFolders(makeFolder("empty")));
    makeFile("files/a.xmsc");
    EXPECT_FALSE(FileManager::containsFolders(at("files")));
    makeFolder("nested/inner");
    EXPECT_TRUE(FileManager::containsFolders(at("nested")));
    makeFolder("linked");
    makeLink("linked/toEmpty", at("empty").nativePath());
    // The link counts although the folder it points to is empty: only the kind of the target
    // matters, not what it holds.
    EXPECT_TRUE(FileManager::containsFolders(at("linked")));
    EXPECT_FALSE(FileManager::containsFolders(at("files/a.xmsc")));
}

TEST_F(FileManagerTest, SizeTextsInBothSeparatorStyles)
{
    // The locale is passed in, so the results do not depend on the settings of the machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        qint64 bytes;
        const char *expected;
    };
    // Bytes are divided by 1000 and rounded to one decimal, and a zero before the separator is
    // dropped. So 500 gives ".5 K", 1049 gives "1.0 K" but 1050 gives "1.1 K", and 999999 rounds
    // up to "1,000.0 K", gaining a group separator.
    const Case cases[] = {
        {0, ".0 K"},           {500, ".5 K"},         {12000, "12.0 K"},      {999999, "1,000.0 K"},
        {1234567, "1,234.6 K"}, {1000, "1.0 K"},       {1049, "1.0 K"},         {1050, "1.1 K"},
        {49, ".0 K"},          {1234567890, "1,234,567.9 K"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FileManager::sizeText(c.bytes, english), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(FileManager::sizeText(1234567, QLocale(QLocale::German, QLocale::Germany)), "1.234,6 K");
    // The leading zero is dropped with a decimal comma too.
    EXPECT_EQ(FileManager::sizeText(0, QLocale(QLocale::German, QLocale::Germany)), ",0 K");
}

TEST_F(FileManagerTest, DateTextIsShortDateCommaShortTime)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 15, 2));
    // The expectation is put together from QLocale's own short formats, because their exact
    // wording can vary with the Qt version.
    EXPECT_EQ(FileManager::dateText(when, english),
              english.toString(when.date(), QLocale::ShortFormat) + ", " + english.toString(when.time(), QLocale::ShortFormat));
    // An invalid date gives an empty text, without the comma.
    EXPECT_EQ(FileManager::dateText(QDateTime()), "");
}

TEST_F(FileManagerTest, TrashStampIsZeroPaddedDateDashTime)
{
    // Each part has a fixed width, so stamps sort by time when sorted as text.
    EXPECT_EQ(FileManager::trashStamp(QDateTime(QDate(2024, 3, 7), QTime(9, 15, 2))), "20240307-091502");
    EXPECT_EQ(FileManager::trashStamp(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))), "19991231-235959");
}
