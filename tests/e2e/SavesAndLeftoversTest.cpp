// What the running program leaves in the user's folders: a save keeps the user's own hidden files
// beside the clip it writes, and the temporary files and folders of a run that was killed (a Save
// As stopped in the middle of its write, a clip handed to the external editor, a clip dragged out
// of the history, the plug-in's installer on its way to Downloads) are gone after the next start,
// while the user's files beside them stay as they were.
#include "e2esupport/E2ESession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace qbe2e;

namespace {

QByteArray fieldsXml(int count)
{
    QByteArray xml = "<fmxmlsnippet type=\"FMObjectList\">";
    for (int i = 1; i <= count; ++i)
        xml += QStringLiteral("<Field id=\"%1\" dataType=\"Text\" fieldType=\"Normal\" name=\"Field%1\">"
                              "<Comment>a field of the invoices</Comment></Field>")
                   .arg(i)
                   .toUtf8();
    return xml + "</fmxmlsnippet>";
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A GVariant string: quotes and backslashes escaped.
QString gvariantString(const QString &text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + out + u'\'';
}

class SavesAndLeftovers : public E2ETest {
protected:
    // The folders of the temporary folder whose names start so, but the one given.
    QStringList temporaryFolders(const QString &lead, const QString &but)
    {
        QStringList names = QDir(session().temporaryFolder()).entryList({lead + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
        names.removeAll(but);
        return names;
    }
    // Kills the program (SIGKILL) and starts it again: what the run left (a file, or a folder
    // with its file) is there after the kill and listed in the record, and gone after the start,
    // with the record empty; the other program's file stays as it was. Then quits.
    void killAndStartAgain(const QString &left, const QString &leftFile, const QString &othersFile)
    {
        ASSERT_TRUE(session().killProgram());
        EXPECT_TRUE(QFileInfo::exists(leftFile)) << "a killed program removes nothing";
        EXPECT_EQ(recordEntries().size(), 1) << "listed in the program's record";

        ASSERT_TRUE(session().start());
        EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(left); }, 20s, QStringLiteral("%1 removed by the start").arg(left)));
        EXPECT_EQ(fileBytes(othersFile), QByteArray("<other/>")) << "another program's file stays";
        // The sweep removes an entry after what it lists.
        EXPECT_TRUE(waitFor([&] { return recordEntries().isEmpty(); }, 10s, QStringLiteral("the record emptied")));
        ASSERT_TRUE(session().waitForWidget(QStringLiteral("MainWindow"), 20s).found);
        ASSERT_TRUE(session().quit());
        EXPECT_TRUE(session().checkExit());
    }
    // A folder of another program's in the temporary folder, of a name like the program's, with
    // a file of a name like the program's.
    void writeOthersFolder(const QString &name, const QString &file)
    {
        const QString folder = session().temporaryFolder() + u'/' + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile other(folder + u'/' + file);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("<other/>");
    }
    // The user's files of a project folder: each hidden one beside a file of the name before its
    // last dot, as the temporary files of a save are named.
    const QList<std::pair<QString, QByteArray>> m_userFiles = {
        {QStringLiteral("notes.txt"), "notes"},
        {QStringLiteral(".notes.txt.backup"), "the notes of last week"},
        {QStringLiteral("settings"), "a=1\n"},
        {QStringLiteral(".settings.old001"), "a=0\n"},
        {QStringLiteral("report.odt"), "report"},
        {QStringLiteral(".report.odt.Xy12Ab"), "the report as it was"},
    };

    QString project() { return session().file(QStringLiteral("Documents/Project")); }
    void writeUserFiles()
    {
        ASSERT_TRUE(QDir().mkpath(project()));
        for (const auto &[name, bytes] : m_userFiles) {
            QFile file(project() + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    }
    // Every file of the user's is there with its bytes.
    ::testing::AssertionResult userFilesKept()
    {
        for (const auto &[name, bytes] : m_userFiles) {
            if (fileBytes(project() + u'/' + name) != bytes)
                return ::testing::AssertionFailure() << name.toStdString() << " is gone or changed";
        }
        return ::testing::AssertionSuccess();
    }
    // The project folder's files, hidden ones included, sorted, one a line.
    std::string projectFiles()
    {
        return QDir(project()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u'\n').toStdString();
    }
    // The user's files and the files saved.
    std::string expectedFiles(const QStringList &saved)
    {
        QStringList names = saved;
        for (const auto &[name, bytes] : m_userFiles)
            names << name;
        names.sort();
        return names.join(u'\n').toStdString();
    }
    QStringList recordEntries()
    {
        return QDir(session().file(QStringLiteral(".local/state/Orvenna/Temporary files"))).entryList(QDir::Files | QDir::Hidden);
    }
    // One request of the program's scripting interface over the bus, as a script sends it;
    // answers what gdbus printed.
    QString script(const QString &code, const QString &parameters)
    {
        QString error;
        const QByteArray out = session().runTool(
            QStringLiteral("gdbus"),
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.orvenna.Quillbox6"),
             QStringLiteral("--object-path"), QStringLiteral("/Scripting"), QStringLiteral("--method"),
             QStringLiteral("org.orvenna.Quillbox6.Scripting.HandleAppleEvent"), QStringLiteral("QVBX"), code, parameters},
            {}, &error, 60s);
        return QString::fromUtf8(out).trimmed() + error;
    }
    QString fileArgument(const QString &path) { return QStringLiteral("{'----': <%1>}").arg(gvariantString(path)); }
};

// File › Save As into the project folder, then a script's save over a clip file there: the
// user's hidden files stay as they were, and the saves leave nothing of their own.
TEST_F(SavesAndLeftovers, ASaveKeepsTheUsersHiddenFilesInItsFolder)
{
    writeUserFiles();
    const QString clip = session().writeClipFile(QStringLiteral("Documents/fields.xmfd"), fieldsXml(3), QStringLiteral("XMFD"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";

    const QString saved = project() + QStringLiteral("/Fields.xmfd");
    x().key(QStringLiteral("ctrl+shift+s"));
    ASSERT_TRUE(session().answerFileDialog(saved));
    ASSERT_TRUE(waitFor([&] { return fileBytes(saved).contains("Field3"); }, 10s, QStringLiteral("the saved clip")));
    session().saveScreen(QStringLiteral("after-save-as"));
    EXPECT_TRUE(userFilesKept());
    EXPECT_EQ(projectFiles(), expectedFiles({QStringLiteral("Fields.xmfd")}));

    // A script saves another clip over that file.
    ASSERT_EQ(script(QStringLiteral("seco"), QStringLiteral("{'----': <%1>}").arg(gvariantString(QString::fromUtf8(fieldsXml(5))))),
              QStringLiteral("(true, {'----': <true>})"));
    ASSERT_EQ(script(QStringLiteral("save"), fileArgument(saved)), QStringLiteral("(true, {'----': <true>})"));
    EXPECT_TRUE(fileBytes(saved).contains("Field5"));
    EXPECT_TRUE(userFilesKept());
    EXPECT_EQ(projectFiles(), expectedFiles({QStringLiteral("Fields.xmfd")}));
    EXPECT_TRUE(recordEntries().isEmpty());

    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
}

// A Save As to a new name, ended in the middle of its write. Where the file system makes files
// without a name (O_TMPFILE), the file being written has none and the record no entry before the
// commit: nothing of it is there after the end. Where it does not (NFS, a FAT stick: the program
// run where unnamed files are refused), its partial file is there after the end, listed in the
// record, and gone once the program has started again. The user's files stay either way.
TEST_F(SavesAndLeftovers, ASaveAsEndedMidWriteLeavesNothingAfterTheNextStart)
{
    writeUserFiles();
    // About 6 MB of fields; the program may write 2 MB into any one file.
    const QByteArray big = fieldsXml(50000);
    const QString clip = session().writeClipFile(QStringLiteral("Documents/big.xmfd"), big, QStringLiteral("XMFD"));
    ASSERT_GT(QFileInfo(clip).size(), 5'000'000);
    const int probe = ::open(QFile::encodeName(project()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    const bool unnamedFilesHere = probe >= 0;
    if (probe >= 0)
        ::close(probe);
    else
        std::fprintf(stderr, "note: no unnamed files on this file system: the named road alone\n");
    const struct {
        const char *name;
        bool unnamed;
    } roads[] = {{"a file system with unnamed files", true}, {"a file system without them", false}};
    for (const auto &road : roads) {
        if (road.unnamed && !unnamedFilesHere)
            continue;
        SCOPED_TRACE(road.name);
        session().limitNextStartsFileSize(2 * 1024 * 1024);
        if (!road.unnamed)
            session().denyNextStartUnnamedFiles();
        ASSERT_TRUE(session().start());
        ASSERT_EQ(script(QStringLiteral("open"), fileArgument(clip)), QStringLiteral("(true, {'----': <true>})"));
        const QString saved = project() + QStringLiteral("/Invoices fields.xmfd");
        (void)script(QStringLiteral("save"), fileArgument(saved)); // no answer: the program ends in the write
        ASSERT_TRUE(session().waitForExit(30s));
        ASSERT_EQ(session().programSignal(), SIGXFSZ) << "ended in the middle of the write";

        const QStringList left = QDir(project()).entryList({QStringLiteral(".Invoices fields.xmfd.*")}, QDir::Files | QDir::Hidden);
        EXPECT_FALSE(QFileInfo::exists(saved));
        if (road.unnamed) {
            EXPECT_TRUE(left.isEmpty()) << "the file written had no name: " << left.join(u' ').toStdString();
            EXPECT_TRUE(recordEntries().isEmpty()) << "nothing recorded before the commit";
            EXPECT_TRUE(userFilesKept());
            EXPECT_EQ(projectFiles(), expectedFiles({}));
        } else {
            ASSERT_EQ(left.size(), 1) << "the partial file of the Save As";
            EXPECT_EQ(QFileInfo(project() + u'/' + left.first()).size(), 2 * 1024 * 1024);
            EXPECT_EQ(recordEntries().size(), 1) << "listed in the program's record";
        }

        ASSERT_TRUE(session().start());
        if (!left.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(project() + u'/' + left.first()); }, 20s,
                                QStringLiteral("the partial file removed by the start")));
        }
        EXPECT_TRUE(userFilesKept());
        EXPECT_EQ(projectFiles(), expectedFiles({}));
        // The sweep removes an entry after what it lists.
        EXPECT_TRUE(waitFor([&] { return recordEntries().isEmpty(); }, 10s, QStringLiteral("the record emptied")));
        ASSERT_TRUE(session().waitForWidget(QStringLiteral("MainWindow"), 20s).found);
        ASSERT_TRUE(session().quit());
        EXPECT_TRUE(session().checkExit());
    }
}

// Open In External Editor writes the clip to a file in the temporary folder for the editor, which
// stays while the program runs. Killed (SIGKILL), the program leaves it; the next start removes it.
TEST_F(SavesAndLeftovers, AClipHandedToTheExternalEditorIsGoneAfterAKillAndTheNextStart)
{
    // The editor: a program that takes the file and ends.
    ASSERT_TRUE(session().presetPreference(QStringLiteral("externalEditorPath"), QStringLiteral("/bin/true"), 0));
    const QString clip = session().writeClipFile(QStringLiteral("Documents/fields.xmfd"), fieldsXml(3), QStringLiteral("XMFD"));
    // A file of another program in the temporary folder, of a name like the copies'.
    const QString other = session().temporaryFolder() + QStringLiteral("/Quillbox-notmine.xml");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<other/>");
    }
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";

    const auto copies = [&] {
        QStringList names = QDir(session().temporaryFolder()).entryList({QStringLiteral("Quillbox-*.xml")}, QDir::Files);
        names.removeAll(QStringLiteral("Quillbox-notmine.xml"));
        return names;
    };
    x().key(QStringLiteral("ctrl+shift+e"));
    ASSERT_TRUE(waitFor([&] { return copies().size() == 1; }, 10s, QStringLiteral("the clip's copy for the editor")));
    const QString copy = session().temporaryFolder() + u'/' + copies().first();
    EXPECT_TRUE(fileBytes(copy).contains("Field3"));

    killAndStartAgain(copy, copy, other);
}

// A history row dragged out of the main window carries its clip as a file in a folder of the
// program's own in the temporary folder ("quillbox-drag-XXXXXX"), which stays while the program
// runs (a drop target may read it later). Killed (SIGKILL), the program leaves it; the next start
// removes the folder with the file the drag put there, and not another program's folder of that
// shape.
TEST_F(SavesAndLeftovers, ADraggedClipsFolderIsGoneAfterAKillAndTheNextStart)
{
    const QString others = QStringLiteral("quillbox-drag-n0tM1n");
    writeOthersFolder(others, QStringLiteral("New Clip.XMSS"));
    const WidgetInfo main = startShown();
    recordCopy("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
               "<Text>dragged out</Text></Step></fmxmlsnippet>",
               1);
    // HISTORY, the source browser's second row, shows the clip.
    const WidgetInfo history = session().cell(QStringLiteral("QBBrowserListBox"), 1, 0);
    ASSERT_TRUE(history.found) << history.error.toStdString();
    x().clickAt(history.rect.center());
    WidgetInfo row;
    ASSERT_TRUE(waitFor(
        [&] {
            row = session().cell(QStringLiteral("QBHistoryClipListBox"), 0, 0);
            return row.found && row.visible;
        },
        10s, QStringLiteral("the history's row")));

    // Dragged out onto the desktop, where nothing takes it.
    const QSize screen = x().screenSize();
    QPoint away(main.rect.right() + 100, main.rect.center().y());
    if (away.x() >= screen.width())
        away = QPoint(main.rect.left() - 100, main.rect.center().y());
    if (away.x() < 0)
        away = QPoint(main.rect.center().x(), std::min(main.rect.bottom() + 60, screen.height() - 1));
    // The list starts the drag at a motion of the held button past the drag distance, after the
    // one that it took for the start of a drag: the pointer goes a step at a time until the
    // drag's file is there.
    QPoint at = row.rect.center();
    x().moveTo(at);
    x().press();
    QString folder;
    const bool dragged = waitFor(
        [&] {
            const QStringList made = temporaryFolders(QStringLiteral("quillbox-drag-"), others);
            folder = made.size() == 1 ? session().temporaryFolder() + u'/' + made.first() : QString();
            if (!folder.isEmpty() && fileBytes(folder + QStringLiteral("/New Clip.XMSS")).contains("dragged out"))
                return true;
            const QPoint step = away - at;
            at += step.manhattanLength() > 12 ? step * 12 / step.manhattanLength() : step;
            x().moveTo(at);
            return false;
        },
        10s, QStringLiteral("the drag's clip file in a folder of its own"));
    x().moveTo(away);
    session().saveScreen(QStringLiteral("dragging"));
    x().release();
    ASSERT_TRUE(dragged);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0) << "its owner's alone";

    killAndStartAgain(folder, folder + QStringLiteral("/New Clip.XMSS"),
                      session().temporaryFolder() + u'/' + others + QStringLiteral("/New Clip.XMSS"));
}

// FileMaker's plug-in is older than the program wants: Install puts a copy of the installer in a
// folder of the program's own in the temporary folder ("quillbox-XXXXXX") for the copy into
// Downloads, which asks whether to replace the installer there. Killed (SIGKILL) while that
// question waits, the program leaves the folder; the next start removes it with its copy, and
// the installer in Downloads and another program's folder of that shape stay.
TEST_F(SavesAndLeftovers, TheInstallersCopyIsGoneAfterAKillAndTheNextStart)
{
    const QString others = QStringLiteral("quillbox-n0tM1n");
    const QString installer = QStringLiteral("Orvenna Quillbox Helper installer.fmp12");
    writeOthersFolder(others, installer);
    const QString downloaded = session().file(QStringLiteral("Downloads/") + installer);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(downloaded).absolutePath()));
    {
        QFile file(downloaded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the one downloaded last year");
    }
    startShown();
    ASSERT_NE(session().startFileMaker(), 0u);
    ASSERT_TRUE(session().tellFileMaker("plugin 3000000"));
    ASSERT_TRUE(waitFor([&] { return session().fileMakerLines().contains(QStringLiteral("plugin 3000000")); }, 10s,
                        QStringLiteral("the stand-in FileMaker's older plug-in")));
    // Its document window reported: the program asks to update the plug-in.
    WidgetInfo box;
    ASSERT_TRUE(waitFor(
        [&] {
            if (!session().fileMakerLines().contains(QStringLiteral("reported document")))
                (void)session().tellFileMaker("show document");
            box = session().widget(QStringLiteral("QMessageBox"));
            return box.found && box.visible
                && session().widgetText(QStringLiteral("QMessageBox/qt_msgbox_label")).contains(QLatin1String("outdated"));
        },
        30s, QStringLiteral("the question to update the plug-in")));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("QMessageBox/Install")));
    // The copy asks whether to replace the installer in Downloads; the program's copy waits.
    QString folder;
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList made = temporaryFolders(QStringLiteral("quillbox-"), others);
            folder = made.size() == 1 ? session().temporaryFolder() + u'/' + made.first() : QString();
            return !folder.isEmpty() && QFileInfo::exists(folder + u'/' + installer)
                && session().widgetText(QStringLiteral("QMessageBox/qt_msgbox_label")).contains(QLatin1String("already exists"));
        },
        20s, QStringLiteral("the installer's copy and the question to replace the one in Downloads")));
    session().saveScreen(QStringLiteral("replace-question"));

    killAndStartAgain(folder, folder + u'/' + installer, session().temporaryFolder() + u'/' + others + u'/' + installer);
    EXPECT_EQ(fileBytes(downloaded), QByteArray("the one downloaded last year"));
}

} // namespace
