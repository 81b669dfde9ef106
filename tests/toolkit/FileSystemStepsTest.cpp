// FileSystemSteps: a save that keeps the user's files beside its own, the partial file of a save
// that was killed mid-write, and folders of private data made their owner's alone, on temporary
// folders under the usual umask 022.
#include "toolkit/FileSystemSteps.h"
#include "toolkit/FolderItem.h"
#include "toolkit/MadeFile.h"

#include "../platform/TestFiles.h"
#include "common/NoUnnamedFiles.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

TEST_F(FileSystemStepsTest, ASaveKeepsTheUsersHiddenFilesBesideTheFilesOfItsFolder)
{
    // Hidden files of the user's that look like the temporary files of a save: each beside a
    // file of the name before its last dot, the last part six letters and digits or not.
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("notes.txt"), "notes"},
        {QStringLiteral(".notes.txt.backup"), "notes of last week"},
        {QStringLiteral("settings"), "a=1"},
        {QStringLiteral(".settings.old001"), "a=0"},
        {QStringLiteral("report.odt"), "report"},
        {QStringLiteral(".report.odt.Xy12Ab"), "the report as it was"},
        {QStringLiteral("Clip.xmfd"), "old"},
        {QStringLiteral(".Clip.xmfd.aB3xY9"), "a copy the user made"},
    };
    for (const auto &[name, bytes] : files)
        write(name, bytes);

    ASSERT_EQ(FileSystemSteps::replaceContents(path(QStringLiteral("Clip.xmfd")), "new"), 0);
    ASSERT_EQ(FileSystemSteps::replaceContents(path(QStringLiteral("New.xmfd")), "made"), 0);

    QStringList expected{QStringLiteral("New.xmfd")};
    for (const auto &[name, bytes] : files) {
        expected << name;
        EXPECT_EQ(qbtest::readFile(path(name)), name == QLatin1String("Clip.xmfd") ? QByteArray("new") : bytes)
            << name.toStdString();
    }
    expected.sort();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected)
        << "the saves left no file of their own";
    EXPECT_EQ(modeOf(path(QStringLiteral("New.xmfd"))), 0644u) << "a new file as the umask makes it";
    EXPECT_TRUE(QDir(toolkit::MadeFile::recordFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "nothing left in the record";
}

TEST_F(FileSystemStepsTest, ASaveKilledMidWriteLeavesItsPartialFileToTheNextSave)
{
    // A folder whose name is not UTF-8, and a new name there: nothing beside the partial file
    // tells what it was written for.
    const QString folder = toolkit::FolderItem::fromEncodedPath(QFile::encodeName(m_dir.path()) + "/caf\xE9 clips").nativePath();
    ASSERT_EQ(FileSystemSteps::makeFolder(folder), 0);
    const QString saved = folder + QStringLiteral("/Save As.xmfd");
    const QByteArray clip(1024 * 1024, 'x');
    const int probe = ::open(toolkit::FolderItem(folder).encodedPath().constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    const bool unnamedFilesHere = probe >= 0;
    if (probe >= 0)
        ::close(probe);
    // Where the file system makes files without a name, the partial file has none, and nothing
    // is left; where it does not (the save's process kept from making them), it is left, named.
    for (const bool unnamed : {true, false}) {
        if (unnamed && !unnamedFilesHere)
            continue;
        SCOPED_TRACE(unnamed ? "a file system with unnamed files" : "a file system without them");
        // The save's process is killed (SIGKILL) once its write passes 64 KB.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!unnamed && !qbtest::withoutUnnamedFiles())
                ::_exit(3);
            const struct rlimit limit{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
            (void)FileSystemSteps::replaceContents(saved, clip);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
            std::fprintf(stderr, "note: no seccomp filter here; the named road is not tried\n");
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed mid-write, status " << status;
        QStringList names;
        ASSERT_TRUE(toolkit::FolderItem::readEntryNames(folder, names));
        EXPECT_FALSE(toolkit::FolderItem(saved).exists());
        const QStringList entries = QDir(toolkit::MadeFile::recordFolder()).entryList(QDir::Files | QDir::Hidden);
        if (unnamed) {
            EXPECT_TRUE(names.isEmpty()) << "the file written had no name: " << names.join(u' ').toStdString();
            EXPECT_TRUE(entries.isEmpty()) << "nothing recorded before the commit";
            continue;
        }
        ASSERT_EQ(names.size(), 1) << "the partial file";
        EXPECT_TRUE(names.first().startsWith(QStringLiteral(".Save As.xmfd."))) << names.first().toStdString();
        EXPECT_EQ(entries.size(), 1) << "listed in the record";

        // The next save, of another file in another folder, removes it: the record names it.
        write(QStringLiteral("Other.xmfd"), "old");
        ASSERT_EQ(FileSystemSteps::replaceContents(path(QStringLiteral("Other.xmfd")), "new"), 0);
        QStringList after;
        ASSERT_TRUE(toolkit::FolderItem::readEntryNames(folder, after));
        EXPECT_TRUE(after.isEmpty()) << after.join(u' ').toStdString();
        EXPECT_TRUE(QDir(toolkit::MadeFile::recordFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    EXPECT_EQ(FileSystemSteps::removeTree(folder), 0); // a name QTemporaryDir cannot remove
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

TEST_F(FileSystemStepsTest, APrivateFolderTheUserMadeReadOnlyStaysReadOnly)
{
    // The user took the write permission away: only group and other lose theirs.
    const QString data = path(QStringLiteral("read only"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/inner")));
    qbtest::writeFile(data + QStringLiteral("/prefs"), "p");
    ASSERT_EQ(::chmod(QFile::encodeName(data + QStringLiteral("/prefs")).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data + QStringLiteral("/inner")).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);

    ASSERT_EQ(FileSystemSteps::makePrivate(data), 0);
    EXPECT_EQ(modeOf(data), 0500u);
    EXPECT_EQ(modeOf(data + QStringLiteral("/inner")), 0500u);
    EXPECT_EQ(modeOf(data + QStringLiteral("/prefs")), 0400u);
    ::chmod(QFile::encodeName(data + QStringLiteral("/inner")).constData(), 0700);
    ::chmod(QFile::encodeName(data).constData(), 0700); // for the clean-up
}
