// FileSystemSteps: the leftovers of a save that was killed mid-write, and folders of private
// data made their owner's alone, on temporary folders under the usual umask 022.
#include "toolkit/FileSystemSteps.h"

#include "../platform/TestFiles.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using toolkit::FileSystemSteps;

namespace {

class FileSystemStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mask = ::umask(022);
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { ::umask(m_mask); }

    QString path(const QString &name) const { return m_dir.path() + u'/' + name; }
    void write(const QString &name, const QByteArray &bytes = "x") const { qbtest::writeFile(path(name), bytes); }
    static mode_t modeOf(const QString &at)
    {
        struct stat st{};
        EXPECT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0) << at.toStdString();
        return st.st_mode & 0777;
    }

    QTemporaryDir m_dir;
    mode_t m_mask = 022;
};

} // namespace

TEST_F(FileSystemStepsTest, ASaveRemovesTheTemporaryFilesThatKilledSavesLeftInItsFolder)
{
    write(QStringLiteral("Clip.xmfd"), "old");
    write(QStringLiteral("Other.xmss"), "other");
    struct Entry {
        const char *name;
        bool leftover;
    };
    const Entry entries[] = {
        {".Clip.xmfd.aB3xY9", true},    // beside the file it was written for
        {".Other.xmss.Q1w2E3", true},   // another file of the folder saved earlier
        {".env.sample", false},          // a hidden file of the user's: no file "env" beside it
        {".Clip.xmfd.toolong7", false}, // not six letters and digits
        {".Clip.xmfd.ab-cd1", false},
    };
    for (const Entry &e : entries)
        write(QString::fromLatin1(e.name));
    // A save in progress elsewhere holds its temporary file's lock: that file is no leftover.
    write(QStringLiteral(".Other.xmss.Busy01"));
    const int busy = ::open(QFile::encodeName(path(QStringLiteral(".Other.xmss.Busy01"))).constData(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_EQ(FileSystemSteps::replaceContents(path(QStringLiteral("Clip.xmfd")), "new"), 0);
    EXPECT_EQ(qbtest::readFile(path(QStringLiteral("Clip.xmfd"))), QByteArray("new"));
    for (const Entry &e : entries)
        EXPECT_EQ(QFileInfo::exists(path(QString::fromLatin1(e.name))), !e.leftover) << e.name;
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral(".Other.xmss.Busy01")))) << "being written: kept";
    ::close(busy);
    ASSERT_EQ(FileSystemSteps::replaceContents(path(QStringLiteral("Other.xmss")), "newer"), 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".Other.xmss.Busy01")))) << "its writer gone, it is a leftover";
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".Clip.xmfd.")).size(), 2)
        << "the save left no temporary file of its own";
}

TEST_F(FileSystemStepsTest, APrivateFolderIsItsOwnersAloneAndAnOpenOneIsTightened)
{
    // Made anew, parents included.
    const QString made = path(QStringLiteral("state/Logs"));
    ASSERT_EQ(FileSystemSteps::makePrivate(made), 0);
    EXPECT_EQ(modeOf(made), 0700u);

    // As an earlier version left it under umask 022.
    const QString open = path(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(open + QStringLiteral("/inner")));
    qbtest::writeFile(open + QStringLiteral("/History.db"), "clips");
    qbtest::writeFile(open + QStringLiteral("/inner/notes"), "n");
    write(QStringLiteral("outside"));
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("outside"))).constData(),
                        QFile::encodeName(open + QStringLiteral("/link")).constData()), 0);
    ASSERT_EQ(modeOf(open), 0755u);
    ASSERT_EQ(modeOf(open + QStringLiteral("/History.db")), 0644u);

    ASSERT_EQ(FileSystemSteps::makePrivate(open), 0);
    EXPECT_EQ(modeOf(open), 0700u);
    EXPECT_EQ(modeOf(open + QStringLiteral("/inner")), 0700u);
    EXPECT_EQ(modeOf(open + QStringLiteral("/History.db")), 0600u);
    EXPECT_EQ(modeOf(open + QStringLiteral("/inner/notes")), 0600u);
    EXPECT_EQ(modeOf(path(QStringLiteral("outside"))), 0644u) << "a link's target outside is not touched";
}
