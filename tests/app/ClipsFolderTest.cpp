// Where the clips folder is, and what a folder that has gone away does to the stored choice.
#include "PrefsTestSupport.h"

#include "app/qbClipsFolder.h"

using namespace prefstest;

namespace {

// Runs the application through start() and quit() inside one temporary home and compares two
// things: the folder that is answered, and the choice kept under clipsPath. They are checked apart
// because a missing folder changes the answer but must leave the choice alone. Stored rows are
// read after quit(), and a further start() shows what the next run makes of them.
class ClipsFolderTest : public PrefsTest {
protected:
    QString defaultFolder() const { return home.file("Documents/Quillbox Clips"); }
    // Answers an empty string when there is no such row, which a comparison with a chosen path
    // would show as a failure.
    QString storedClipsPathRow()
    {
        for (const Row &r : rows())
            if (r.key == "clipsPath")
                return r.value.toString();
        return {};
    }
};

} // namespace

TEST_F(ClipsFolderTest, AFreshInstallationAnswersTheDefaultFolderAndCreatesNothing)
{
    start();
    EXPECT_EQ(qb::GetQuillboxFolder(), defaultFolder());
    EXPECT_EQ(qb::GetQuillboxFolderItem(), toolkit::FolderItem(defaultFolder()));
    // Checked after both questions were asked, so it shows that asking for the folder does not
    // create it.
    EXPECT_FALSE(QFileInfo::exists(defaultFolder()));
}

TEST_F(ClipsFolderTest, AChosenFolderIsStoredAndAnsweredWhileItIsThere)
{
    const QString chosen = home.file("Volumes/Work/Clips");
    ASSERT_TRUE(QDir().mkpath(chosen));
    start();
    Prefs::SetQuillboxFolder(toolkit::FolderItem(chosen));
    quit();
    EXPECT_EQ(storedClipsPathRow(), chosen);

    start();
    EXPECT_EQ(qb::GetQuillboxFolder(), chosen);
    EXPECT_EQ(qb::GetQuillboxFolderItem().nativePath(), chosen);
}

TEST_F(ClipsFolderTest, AFolderThatIsAwayFallsBackForThisRunWithoutForgettingTheChoice)
{
    const QString chosen = home.file("Volumes/Work/Clips");
    ASSERT_TRUE(QDir().mkpath(chosen));
    start();
    Prefs::SetQuillboxFolder(toolkit::FolderItem(chosen));
    quit();
    ASSERT_TRUE(QDir(home.file("Volumes/Work")).removeRecursively()); // the volume is not mounted

    start();
    EXPECT_EQ(qb::GetQuillboxFolder(), defaultFolder());
    EXPECT_EQ(qb::GetQuillboxFolderItem().nativePath(), defaultFolder());
    // The fallback is not written back: the preference still names the missing folder while the
    // answer is the default one.
    EXPECT_EQ(Prefs::GetPref("clipsPath"), QVariant(chosen));
    quit();
    EXPECT_EQ(storedClipsPathRow(), chosen);

    ASSERT_TRUE(QDir().mkpath(chosen)); // mounted again
    start();
    EXPECT_EQ(qb::GetQuillboxFolder(), chosen);
}

TEST_F(ClipsFolderTest, StoredTextsThatAreNoFolderPath)
{
    const QString file = home.file("Documents/not-a-folder.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        const char *name;
        QString stored;
        QString answer;
    };
    // The path must be absolute and must exist, but it need not be a directory, as the last case
    // shows.
    const Case cases[] = {
        {"empty text", "", defaultFolder()},
        {"relative text", "Quillbox Clips", defaultFolder()},
        {"a file: it exists, so it is answered", file, file},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Changed within one run, so the folder has to be worked out from the current preference
        // at each call.
        Prefs::SetPref("clipsPath", c.stored);
        EXPECT_EQ(qb::GetQuillboxFolder(), c.answer);
        EXPECT_EQ(qb::GetQuillboxFolderItem().nativePath(), c.answer);
    }
}

TEST_F(ClipsFolderTest, WithoutAStoreThereIsNoFolder)
{
    // start() is not called here. The item form answers a null item, while the text form and the
    // setter throw.
    EXPECT_TRUE(qb::GetQuillboxFolderItem().isNull());
    EXPECT_THROW((void)qb::GetQuillboxFolder(), toolkit::NilObjectException);
    EXPECT_THROW(Prefs::SetQuillboxFolder(toolkit::FolderItem()), toolkit::NilObjectException);
}
