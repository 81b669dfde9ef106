// MadeFile and MadeFolder: the record of the temporary files and folders the program makes, and
// the sweep that removes what runs that ended abruptly left, and nothing else: not a user's file
// that stands where a temporary file stood or that was put into a folder of the program's, not a
// file of a live process, this one's or another's.
#include "toolkit/MadeFile.h"

#include "../platform/TestFiles.h"
#include "common/KilledChild.h"
#include "common/NoUnnamedFiles.h"
#include "common/TestSupport.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <optional>
#include <vector>

using toolkit::FileSystemSteps;
using toolkit::MadeFile;
using toolkit::MadeFolder;
using toolkit::MadeNode;

namespace {

class MadeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(entries().isEmpty()) << "the record is empty between tests";
    }
    void TearDown() override
    {
        // Entries a test wrote by hand and left are not the next test's.
        for (const QString &name : entries())
            QFile::remove(QDir(MadeFile::recordFolder()).filePath(name));
    }

    QString path(const QString &name) const { return m_dir.path() + u'/' + name; }
    static QByteArray bytes(const QString &path) { return QFile::encodeName(path); }
    static QStringList entries()
    {
        return QDir(MadeFile::recordFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // An entry as a run that ended left it: the header, the path and, when given, the node line.
    static void writeEntry(const QString &name, const QByteArray &content)
    {
        ASSERT_TRUE(QDir().mkpath(MadeFile::recordFolder()));
        qbtest::writeFile(QDir(MadeFile::recordFolder()).filePath(name), content);
    }
    // The line an entry holds of a file's or folder's node, as the program writes it (a link's
    // own, for a link).
    static QByteArray nodeLine(const QString &file)
    {
        const QFileInfo info(file);
        const int flags = info.isSymLink() ? O_PATH | O_NOFOLLOW : info.isDir() ? O_RDONLY | O_DIRECTORY : O_RDONLY;
        const int fd = ::open(bytes(file).constData(), flags | O_CLOEXEC);
        EXPECT_GE(fd, 0) << file.toStdString();
        const std::optional<MadeNode> node = MadeNode::of(fd);
        ::close(fd);
        EXPECT_TRUE(node.has_value()) << file.toStdString();
        return node ? node->line() + '\n' : QByteArray();
    }
    static QByteArray entryFor(const QString &file) { return "quillbox temporary file\n" + bytes(file).toPercentEncoding() + '\n'; }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(MadeFileTest, TheSweepRemovesOnlyTheFilesItsRecordListsOfRunsThatEnded)
{
    // The user's own files, which no entry names.
    qbtest::writeFile(path(QStringLiteral("notes.txt")), "notes");
    qbtest::writeFile(path(QStringLiteral(".notes.txt.backup")), "backup");

    struct Case {
        const char *name;
        const char *file;      // the path the entry names, in the test's folder
        QByteArray contents;   // of the file there (none: "-", a folder: "/", a link: "@")
        bool nodeRecorded;     // the entry's node line names the file there
        bool otherNode;        // ...names another node (the user made a new file there since)
        bool cut;              // the entry ends inside its path line
        bool removed;
    };
    const Case cases[] = {
        {"a save's partial file", ".Clip.xmfd.quillbox-a1B2c3", "partial", true, false, false, true},
        {"the user's file where the partial file was", ".Clip.xmfd.quillbox-d4E5f6", "mine", false, true, false, false},
        {"made, the node not yet recorded", ".New.xmfd.quillbox-g7H8i9", "", false, false, false, true},
        {"no node, and written into", ".New.xmfd.quillbox-j1K2l3", "written", false, false, false, false},
        {"no node, a name without the mark", "New.xmfd.tmp", "", false, false, false, false},
        {"renamed into place before the end", ".Gone.xmfd.quillbox-m4N5o6", "-", false, false, false, false},
        {"a folder there now", ".Dir.xmfd.quillbox-p7Q8r9", "/", false, false, false, false},
        {"a link there now", ".Link.xmfd.quillbox-s1T2u3", "@", true, false, false, false},
        {"an entry cut short", ".Cut.xmfd.quillbox-v4W5x6", "partial", true, false, true, false},
    };
    int number = 0;
    for (const Case &c : cases) {
        const QString file = path(QString::fromLatin1(c.file));
        if (c.contents == "/")
            ASSERT_TRUE(QDir().mkpath(file));
        else if (c.contents == "@")
            ASSERT_EQ(::symlink(bytes(path(QStringLiteral("notes.txt"))).constData(), bytes(file).constData()), 0);
        else if (c.contents != "-")
            qbtest::writeFile(file, c.contents);
        QByteArray entry = entryFor(file);
        if (c.nodeRecorded)
            entry += nodeLine(file);
        if (c.otherNode)
            entry += nodeLine(path(QStringLiteral("notes.txt")));
        if (c.cut)
            entry.chop(entry.size() - entry.indexOf('\n') - 5);
        writeEntry(QStringLiteral("entry-case%1").arg(++number), entry);
    }
    writeEntry(QStringLiteral("entry-empty"), {}); // a run that ended before it wrote its entry

    int removed = 0;
    for (const Case &c : cases)
        removed += c.removed ? 1 : 0;
    EXPECT_EQ(MadeFile::sweep(), removed);
    for (const Case &c : cases) {
        const QString file = path(QString::fromLatin1(c.file));
        const bool there = QFileInfo::exists(file) || QFileInfo(file).isSymLink();
        EXPECT_EQ(there, !c.removed && c.contents != "-") << c.name;
    }
    EXPECT_EQ(qbtest::readFile(path(QStringLiteral("notes.txt"))), QByteArray("notes"));
    EXPECT_EQ(qbtest::readFile(path(QStringLiteral(".notes.txt.backup"))), QByteArray("backup"));
    EXPECT_TRUE(entries().isEmpty()) << "every entry of an ended run is gone: " << entries().join(u' ').toStdString();
}

TEST_F(MadeFileTest, TheFilesOfLiveProcessesAreLeftAloneUntilTheyEnd)
{
    // This process's own file.
    int error = 0;
    MadeFile own = MadeFile::create(bytes(m_dir.path()), ".Own.xmfd.quillbox-", {}, &error);
    ASSERT_TRUE(own.isValid()) << error;
    ASSERT_EQ(entries().size(), 1);

    // Another process's, made and held until the test kills it (SIGKILL).
    qbtest::KilledChild child([&] {
        int childError = 0;
        auto *theirs = new MadeFile(MadeFile::create(bytes(m_dir.path()), "Quillbox-", ".xml", &childError));
        return QByteArray(theirs->isValid() ? "made" : "failed");
    });
    ASSERT_EQ(child.answer(), "made");
    const QStringList theirs = QDir(m_dir.path()).entryList({QStringLiteral("Quillbox-*.xml")}, QDir::Files);
    ASSERT_EQ(theirs.size(), 1);
    ASSERT_EQ(entries().size(), 2);

    EXPECT_EQ(MadeFile::sweep(), 0);
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(own.path())));
    EXPECT_TRUE(QFileInfo::exists(path(theirs.first())));
    EXPECT_EQ(entries().size(), 2);

    ASSERT_TRUE(child.kill());
    EXPECT_EQ(MadeFile::sweep(), 1);
    EXPECT_FALSE(QFileInfo::exists(path(theirs.first()))) << "its process ended";
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(own.path())));
    EXPECT_EQ(entries().size(), 1);

    own.remove();
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(own.path())));
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(MadeFileTest, RemoveTakesOnlyTheFileItMadeAndARenamedFileIsNoLongerTemporary)
{
    int error = 0;
    MadeFile made = MadeFile::create(bytes(m_dir.path()), ".A.xmfd.quillbox-", {}, &error);
    ASSERT_TRUE(made.isValid()) << error;
    const QString madePath = QFile::decodeName(made.path());
    EXPECT_EQ(QFileInfo(madePath).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << "mode 0600";
    EXPECT_TRUE(QFileInfo(madePath).fileName().startsWith(QStringLiteral(".A.xmfd.quillbox-")));
    ASSERT_EQ(made.closeFile(), 0);
    // Something else took the name: it is not the file made (kept elsewhere meanwhile, so that
    // the new file cannot be given its node number again).
    ASSERT_TRUE(QFile::rename(madePath, path(QStringLiteral("moved"))));
    qbtest::writeFile(madePath, "someone else's");
    made.remove();
    EXPECT_EQ(qbtest::readFile(madePath), QByteArray("someone else's"));
    EXPECT_TRUE(entries().isEmpty());

    MadeFile saved = MadeFile::create(bytes(m_dir.path()), ".B.xmfd.quillbox-", {}, &error);
    ASSERT_TRUE(saved.isValid());
    ASSERT_EQ(saved.write("whole"), 0);
    ASSERT_EQ(saved.renameOnto(bytes(path(QStringLiteral("B.xmfd")))), 0);
    EXPECT_TRUE(entries().isEmpty());
    { MadeFile gone = std::move(saved); } // its destructor has nothing to remove
    EXPECT_EQ(qbtest::readFile(path(QStringLiteral("B.xmfd"))), QByteArray("whole"));
}

TEST_F(MadeFileTest, AFileIsStillMadeWhenTheRecordCannotBeWritten)
{
    // The state home lies below a plain file: no folder can be made there, not even by root.
    const QByteArray previous = qgetenv("XDG_STATE_HOME");
    qbtest::writeFile(path(QStringLiteral("state")), "a file");
    qputenv("XDG_STATE_HOME", (path(QStringLiteral("state")) + QStringLiteral("/home")).toUtf8());
    {
        int error = 0;
        MadeFile made = MadeFile::create(bytes(m_dir.path()), ".C.xmfd.quillbox-", {}, &error);
        EXPECT_TRUE(made.isValid()) << error;
        EXPECT_EQ(MadeFile::sweep(), 0);
        made.remove();
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral(".C.xmfd.*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
    qputenv("XDG_STATE_HOME", previous);
}

// Folders a run made and filled, then ended by SIGKILL: the sweep takes each file the run put
// there (also one it was putting there when it ended) and then the folder, while a file the user
// put there keeps it, a file of the user's that took a recorded name stays, and a folder of the
// same shape that the record does not list is not looked at.
TEST_F(MadeFileTest, AKilledRunsFoldersGoWithTheFilesItPutThereAndNothingElse)
{
    const QString users = path(QStringLiteral("quillbox-drag-u1V2w3"));
    ASSERT_TRUE(QDir().mkpath(users));
    qbtest::writeFile(users + QStringLiteral("/New Clip.XMFD"), "the user's");

    qbtest::KilledChild run([&] {
        // Never destroyed: they live until the kill.
        auto *folders = new std::vector<MadeFolder>;
        for (int i = 0; i < 3; ++i) {
            int error = 0;
            folders->push_back(MadeFolder::create(bytes(m_dir.path()), "quillbox-drag-", &error));
            if (!folders->back().isValid())
                return QByteArray();
        }
        const auto put = [](MadeFolder &folder, const QByteArray &name, bool nodeRecorded) {
            folder.recordFile(name);
            qbtest::writeFile(QFile::decodeName(folder.path() + '/' + name), "a clip");
            if (nodeRecorded)
                folder.recordFile(name);
        };
        put(folders->at(0), "New Clip.XMFD", true);
        put(folders->at(0), "New Clip 1.XMSS", false); // ended while it was put there
        put(folders->at(1), "New Clip.XMFD", true);
        put(folders->at(2), "New Clip.XMTB", true);
        QByteArray paths;
        for (const MadeFolder &folder : *folders)
            paths += folder.path() + '\n';
        return paths;
    });
    const QList<QByteArray> folders = run.answer().trimmed().split('\n');
    ASSERT_EQ(folders.size(), 3) << "the run made its folders";
    const auto folder = [&](int i) { return QFile::decodeName(folders.at(i)); };

    EXPECT_EQ(MadeFile::sweep(), 0) << "a live run's folders stay";
    EXPECT_EQ(QDir(folder(0)).entryList(QDir::Files).size(), 2);

    ASSERT_TRUE(run.kill());
    // After the end, the user puts a file of their own into one folder, and replaces the
    // program's file in another with one of theirs.
    qbtest::writeFile(folder(1) + QStringLiteral("/mine.txt"), "mine");
    const QString replaced = folder(2) + QStringLiteral("/New Clip.XMTB");
    ASSERT_TRUE(QFile::rename(replaced, path(QStringLiteral("kept elsewhere"))));
    qbtest::writeFile(replaced, "the user's own");

    EXPECT_EQ(MadeFile::sweep(), 4) << "three files of the program's and one folder";
    EXPECT_FALSE(QFileInfo::exists(folder(0))) << "its files gone, then the folder";
    EXPECT_EQ(QDir(folder(1)).entryList(QDir::Files).join(u' ').toStdString(), "mine.txt");
    EXPECT_EQ(qbtest::readFile(replaced), QByteArray("the user's own"));
    EXPECT_EQ(qbtest::readFile(users + QStringLiteral("/New Clip.XMFD")), QByteArray("the user's"));
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u' ').toStdString();
}

// Entries of folders as runs that ended left them, read by the sweep: a folder made anew at the
// recorded path is not the one made, a link is never followed, and a folder whose node was never
// recorded goes only when it is empty.
TEST_F(MadeFileTest, AFolderEntryTakesOnlyTheFolderItRecorded)
{
    const auto folderEntry = [&](const QString &folder, const QByteArray &node, const QByteArray &files) {
        return "quillbox temporary folder\n" + bytes(folder).toPercentEncoding() + '\n' + node + files;
    };
    // Made, then moved away (kept, so that its node number is not given again) and made anew by
    // someone else, with a file of the recorded name.
    const QString anew = path(QStringLiteral("quillbox-a1B2c3"));
    ASSERT_TRUE(QDir().mkpath(anew));
    const QByteArray oldNode = nodeLine(anew);
    ASSERT_TRUE(QDir().rename(anew, path(QStringLiteral("moved away"))));
    ASSERT_TRUE(QDir().mkpath(anew));
    qbtest::writeFile(anew + QStringLiteral("/installer.fmp12"), "theirs");
    writeEntry(QStringLiteral("entry-anew"), folderEntry(anew, oldNode, "file installer.fmp12\n"));
    // A link where the folder was, to a folder of the user's with a file of the recorded name.
    const QString target = path(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(target));
    qbtest::writeFile(target + QStringLiteral("/installer.fmp12"), "the user's");
    const QString link = path(QStringLiteral("quillbox-d4E5f6"));
    ASSERT_EQ(::symlink(bytes(target).constData(), bytes(link).constData()), 0);
    writeEntry(QStringLiteral("entry-link"), folderEntry(link, nodeLine(target), "file installer.fmp12\n"));
    // Made, its node not recorded: empty, and with a file in it.
    const QString empty = path(QStringLiteral("quillbox-g7H8i9"));
    const QString filled = path(QStringLiteral("quillbox-j1K2l3"));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(QDir().mkpath(filled));
    qbtest::writeFile(filled + QStringLiteral("/installer.fmp12"), "some file");
    writeEntry(QStringLiteral("entry-empty"), folderEntry(empty, {}, {}));
    writeEntry(QStringLiteral("entry-filled"), folderEntry(filled, {}, "file installer.fmp12\n"));

    EXPECT_EQ(MadeFile::sweep(), 1) << "the empty folder alone";
    EXPECT_EQ(qbtest::readFile(anew + QStringLiteral("/installer.fmp12")), QByteArray("theirs"));
    EXPECT_EQ(qbtest::readFile(target + QStringLiteral("/installer.fmp12")), QByteArray("the user's"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(empty));
    EXPECT_EQ(qbtest::readFile(filled + QStringLiteral("/installer.fmp12")), QByteArray("some file"));
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u' ').toStdString();
}

// A live folder's remove(): the files put there and then the folder, or, when something else is
// in it, the files put there alone; the entry goes either way.
TEST_F(MadeFileTest, RemoveTakesTheFilesPutThereAndTheFolderOnlyWhenEmpty)
{
    for (const bool userFile : {false, true}) {
        SCOPED_TRACE(userFile ? "a file of the user's in it" : "only the program's files");
        int error = 0;
        MadeFolder made = MadeFolder::create(bytes(m_dir.path()), "quillbox-drag-", &error);
        ASSERT_TRUE(made.isValid()) << error;
        const QString folder = QFile::decodeName(made.path());
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0)
            << "mode 0700";
        EXPECT_EQ(entries().size(), 1);
        for (const char *name : {"New Clip.XMFD", "New Clip 1.XMFD"}) {
            made.recordFile(name);
            qbtest::writeFile(QFile::decodeName(made.path() + '/' + name), "a clip");
            made.recordFile(name);
        }
        if (userFile)
            qbtest::writeFile(folder + QStringLiteral("/mine.txt"), "mine");
        { MadeFolder moved = std::move(made); } // removed with its last owner
        EXPECT_EQ(QFileInfo::exists(folder), userFile);
        if (userFile) {
            EXPECT_EQ(QDir(folder).entryList(QDir::Files).join(u' ').toStdString(), "mine.txt");
        }
        EXPECT_TRUE(entries().isEmpty());
    }
}

// The record is the user's alone: a folder left open to others is made private again when it is
// next used, and an entry that others could write, or that is not the user's, is not read,
// however truly it names a file of the user's (anyone who could write it could make it name any
// file): the sweep leaves the file and the entry. The same entry, the user's alone, is read.
TEST_F(MadeFileTest, OnlyTheUsersOwnEntriesInTheUsersOwnRecordAreRead)
{
    const QString record = MadeFile::recordFolder();
    const QString file = path(QStringLiteral("report.odt"));
    const QString entry = QDir(record).filePath(QStringLiteral("entry-other"));
    struct Case {
        const char *name;
        mode_t mode;
        bool othersUser; // owned by another user (nobody)
        bool read;
    };
    const Case cases[] = {
        {"an entry others could write", 0666, false, false},
        {"an entry the group could write", 0620, false, false},
        {"an entry of another user's", 0600, true, false},
        {"the user's own entry", 0600, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(record));
        ASSERT_EQ(::chmod(bytes(record).constData(), 0777), 0) << "left open to all";
        qbtest::writeFile(file, "the user's report");
        writeEntry(QStringLiteral("entry-other"), entryFor(file) + nodeLine(file));
        ASSERT_EQ(::chmod(bytes(entry).constData(), c.mode), 0);
        if (c.othersUser && ::chown(bytes(entry).constData(), 65534, 65534) != 0) {
            std::fprintf(stderr, "note: no entry of another user's here (the test is not root)\n");
            continue;
        }
        EXPECT_EQ(MadeFile::sweep(), c.read ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(file), !c.read) << "the user's file";
        EXPECT_EQ(QFileInfo::exists(entry), !c.read) << "an entry not read stays as it is";
        struct stat st{};
        ASSERT_EQ(::stat(bytes(record).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the record made the user's alone again";
        QFile::remove(entry);
    }
}

// A record folder that is a link (to a folder of another's, holding an entry that names a file
// of the user's by its true node) is never followed: the sweep reads nothing there, and a file
// made meanwhile is made without an entry there.
TEST_F(MadeFileTest, ARecordFolderThatIsALinkIsNeverFollowed)
{
    const QString record = MadeFile::recordFolder();
    const QString theirs = path(QStringLiteral("theirs"));
    const QString file = path(QStringLiteral("report.odt"));
    ASSERT_TRUE(QDir().mkpath(theirs));
    qbtest::writeFile(file, "the user's report");
    qbtest::writeFile(theirs + QStringLiteral("/entry-abcdef"), entryFor(file) + nodeLine(file));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(record).path()));
    QDir().rmdir(record);
    ASSERT_EQ(::symlink(bytes(theirs).constData(), bytes(record).constData()), 0);

    EXPECT_EQ(MadeFile::sweep(), 0);
    EXPECT_EQ(qbtest::readFile(file), QByteArray("the user's report"));
    int error = 0;
    MadeFile made = MadeFile::create(bytes(m_dir.path()), ".New.xmfd.quillbox-", {}, &error);
    EXPECT_TRUE(made.isValid()) << error;
    EXPECT_EQ(QDir(theirs).entryList(QDir::Files).join(u' ').toStdString(), "entry-abcdef") << "nothing written there";
    made.remove();
    ASSERT_EQ(::unlink(bytes(record).constData()), 0);
}

// A save killed mid-write left its temporary file; the user removed it, and a file of theirs was
// then made at that path, which the file system gave the removed file's node number (ext4 does so
// at once). The record tells the new file from the old one by its birth and its generation: the
// next sweep leaves the user's file.
TEST_F(MadeFileTest, AFileGivenTheNodeNumberOfARemovedTemporaryIsNotTakenForIt)
{
    qbtest::KilledChild run([&] {
        int error = 0;
        auto *made = new MadeFile(MadeFile::create(bytes(m_dir.path()), ".Clip.xmfd.quillbox-", {}, &error));
        return made->isValid() && made->write("partial") == 0 ? made->path() : QByteArray();
    });
    const QByteArray left = run.answer();
    ASSERT_FALSE(left.isEmpty());
    ASSERT_TRUE(run.kill());
    struct stat old{};
    ASSERT_EQ(::lstat(left.constData(), &old), 0);
    ASSERT_EQ(::unlink(left.constData()), 0) << "the user removes what the save left";
    // The user's file at that path, made again (the ones before kept aside, so their numbers stay
    // taken) until it has the old number.
    struct stat now{};
    for (int i = 0; i < 20; ++i) {
        qbtest::writeFile(QFile::decodeName(left), "the user's");
        ASSERT_EQ(::lstat(left.constData(), &now), 0);
        if (now.st_ino == old.st_ino)
            break;
        ASSERT_EQ(::rename(left.constData(), bytes(path(QStringLiteral("aside %1").arg(i))).constData()), 0);
    }
    if (now.st_ino != old.st_ino)
        GTEST_SKIP() << "this file system did not give the removed file's node number again";
    EXPECT_EQ(MadeFile::sweep(), 0);
    EXPECT_EQ(qbtest::readFile(QFile::decodeName(left)), QByteArray("the user's"));
    EXPECT_TRUE(entries().isEmpty()) << "the entry goes, the file stays";
}

// What an entry holds of a node, read back; a node is the one recorded only when the numbers and
// the birth and the generation the record has are the same (the older form, numbers alone, is
// not read).
TEST_F(MadeFileTest, ANodeIsTheOneRecordedByItsNumbersBirthAndGeneration)
{
    MadeNode recorded;
    recorded.device = 2049;
    recorded.node = 131075;
    recorded.hasBirth = true;
    recorded.birthSeconds = 1703770000;
    recorded.birthNanoseconds = 123456789;
    recorded.hasGeneration = true;
    recorded.generation = 3929291311u;
    EXPECT_EQ(recorded.line(), QByteArray("2049 131075 1703770000.123456789 3929291311"));
    const std::optional<MadeNode> read = MadeNode::fromLine(recorded.line());
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isSameAs(recorded) && recorded.isSameAs(*read));
    struct Case {
        const char *name;
        std::function<void(MadeNode &)> change;
        bool same;
    };
    const Case cases[] = {
        {"the same", [](MadeNode &) {}, true},
        {"another node number", [](MadeNode &n) { ++n.node; }, false},
        {"another device", [](MadeNode &n) { ++n.device; }, false},
        {"born later", [](MadeNode &n) { ++n.birthNanoseconds; }, false},
        {"another generation", [](MadeNode &n) { ++n.generation; }, false},
        {"no birth known now", [](MadeNode &n) { n.hasBirth = false; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MadeNode now = recorded;
        c.change(now);
        EXPECT_EQ(recorded.isSameAs(now), c.same);
    }
    MadeNode numbersAlone = recorded;
    numbersAlone.hasBirth = numbersAlone.hasGeneration = false;
    EXPECT_EQ(numbersAlone.line(), QByteArray("2049 131075 - -"));
    EXPECT_TRUE(numbersAlone.isSameAs(recorded)) << "a file system with neither: the numbers alone";
    for (const char *line : {"2049 131075", "2049 131075 x -", "2049 131075 - - 4", ""})
        EXPECT_FALSE(MadeNode::fromLine(line).has_value()) << line;
}

// Made without a name where the file system can: nothing of it is in the folder or the record
// until it is renamed into place, and dropped before, it leaves nothing. On a file system without
// unnamed files (NFS, FAT) it is made as create() makes it: named and recorded, so a kill leaves
// it to the next sweep.
TEST_F(MadeFileTest, AnUnnamedFileHasNoNameNorEntryUntilItIsPutInPlace)
{
    const int probe = ::open(bytes(m_dir.path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "no unnamed files on this file system";
    ::close(probe);
    const auto names = [&] { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' ').toStdString(); };
    int error = 0;
    MadeFile made = MadeFile::createUnnamed(bytes(m_dir.path()), ".Clip.xmfd.quillbox-", {}, &error);
    ASSERT_TRUE(made.isValid()) << error;
    EXPECT_TRUE(made.isUnnamed());
    EXPECT_TRUE(made.path().isEmpty());
    ASSERT_EQ(made.write("whole"), 0);
    EXPECT_EQ(made.closeFile(), 0);
    EXPECT_EQ(names(), "");
    EXPECT_TRUE(entries().isEmpty());
    ASSERT_EQ(made.renameOnto(bytes(path(QStringLiteral("Clip.xmfd")))), 0);
    EXPECT_EQ(qbtest::readFile(path(QStringLiteral("Clip.xmfd"))), QByteArray("whole"));
    EXPECT_EQ(names(), "Clip.xmfd");
    EXPECT_TRUE(entries().isEmpty());
    {
        MadeFile dropped = MadeFile::createUnnamed(bytes(m_dir.path()), ".Clip.xmfd.quillbox-", {}, &error);
        ASSERT_EQ(dropped.write("half"), 0);
    }
    EXPECT_EQ(names(), "Clip.xmfd");
    EXPECT_TRUE(entries().isEmpty());

    qbtest::KilledChild run([&] {
        if (!qbtest::withoutUnnamedFiles())
            return QByteArray("unfiltered");
        int childError = 0;
        auto *named = new MadeFile(MadeFile::createUnnamed(bytes(m_dir.path()), ".Clip.xmfd.quillbox-", {}, &childError));
        return named->isUnnamed() ? QByteArray("unnamed") : named->path();
    });
    if (run.answer() == "unfiltered")
        GTEST_SKIP() << "no seccomp filter here";
    const QString left = QFile::decodeName(run.answer());
    EXPECT_TRUE(QFileInfo(left).fileName().startsWith(QStringLiteral(".Clip.xmfd.quillbox-"))) << left.toStdString();
    EXPECT_TRUE(QFileInfo::exists(left));
    EXPECT_EQ(entries().size(), 1);
    ASSERT_TRUE(run.kill());
    EXPECT_EQ(MadeFile::sweep(), 1);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(entries().isEmpty());
}

// The record swept in parts: a save sweeps one part of a fixed number of entries, a part goes on
// from where the part before stopped, and a sweep between events takes the rest a part at a turn
// of the event loop (a long record never holds a save or a start).
TEST_F(MadeFileTest, TheRecordIsSweptInPartsOfABoundedSize)
{
    constexpr int kLeft = 200;
    ASSERT_EQ(MadeFile::sweep(), 0); // no pass of an earlier sweep under way
    for (int i = 0; i < kLeft; ++i) {
        const QString file = path(QStringLiteral(".F%1.xmfd.quillbox-a1B2c3").arg(i));
        qbtest::writeFile(file, "partial");
        writeEntry(QStringLiteral("entry-p%1").arg(i), entryFor(file) + nodeLine(file));
    }
    const auto left = [&] { return int(QDir(m_dir.path()).entryList({QStringLiteral(".F*")}, QDir::Files | QDir::Hidden).size()); };
    ASSERT_EQ(FileSystemSteps::replaceContents(path(QStringLiteral("saved.xmfd")), "saved"), 0);
    EXPECT_EQ(left(), kLeft - MadeFile::kEntriesAtASave) << "a save sweeps one part";
    bool ended = true;
    EXPECT_EQ(MadeFile::sweepPart(10, &ended), 10);
    EXPECT_FALSE(ended);
    EXPECT_EQ(left(), kLeft - MadeFile::kEntriesAtASave - 10) << "going on where the save's part stopped";

    MadeFile::sweepBetweenEvents();
    EXPECT_EQ(left(), kLeft - MadeFile::kEntriesAtASave - 10) << "nothing before the event loop turns";
    ASSERT_TRUE(qbtest::spinUntil([&] { return left() == 0; }));
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(qbtest::readFile(path(QStringLiteral("saved.xmfd"))), QByteArray("saved"));
}
