// MadeFile: the record of the temporary files the program makes, and the sweep that removes what
// runs that ended abruptly left, and nothing else: not a user's file that stands where a temporary
// file stood, not a file of a live process, this one's or another's.
#include "toolkit/MadeFile.h"

#include "../platform/TestFiles.h"
#include "common/TestSupport.h"
#include "toolkit/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using toolkit::MadeFile;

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
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int childError = 0;
        MadeFile theirs = MadeFile::create(bytes(m_dir.path()), "Quillbox-", ".xml", &childError);
        const char made = theirs.isValid() ? 'y' : 'n';
        (void)::write(ready[1], &made, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char made = 0;
    ASSERT_EQ(::read(ready[0], &made, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(made, 'y');
    const QStringList theirs = QDir(m_dir.path()).entryList({QStringLiteral("Quillbox-*.xml")}, QDir::Files);
    ASSERT_EQ(theirs.size(), 1);
    ASSERT_EQ(entries().size(), 2);

    EXPECT_EQ(MadeFile::sweep(), 0);
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(own.path())));
    EXPECT_TRUE(QFileInfo::exists(path(theirs.first())));
    EXPECT_EQ(entries().size(), 2);

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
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
