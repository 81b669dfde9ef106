// MadeFile and MadeFolder: the record of the temporary files and folders the program makes, and
// the sweep that removes what runs that ended abruptly left, and nothing else: not a user's file
// that stands where a temporary file stood or that was put into a folder of the program's, not a
// file of a live process, this one's or another's.
#include "toolkit/MadeFile.h"

#include "../platform/TestFiles.h"
#include "common/KilledChild.h"
#include "common/TestSupport.h"
#include "toolkit/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using toolkit::MadeFile;
using toolkit::MadeFolder;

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
    static QByteArray nodeLine(const QString &file)
    {
        struct stat st{};
        EXPECT_EQ(::lstat(bytes(file).constData(), &st), 0);
        return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + '\n';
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
