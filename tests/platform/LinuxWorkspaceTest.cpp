// The desktop workspace with its desktop calls replaced: what would be sent, and what is refused
// before anything is sent.
#include "common/TestSupport.h"
#include "platform/LinuxWorkspace.h"
#include "platform/WaitUntil.h"
#include "toolkit/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

using platform::LinuxWorkspace;

namespace {

// Runs the workspace against replaceable hooks that note each request and give the answers a test
// has chosen. A hook's return value says whether the request could be started, and the failure
// callback handed to it reports a refusal that comes later; a test plays that late refusal by
// calling the stored callback itself. Path and address checks come before the hooks, so a list
// that did not grow shows a request stopped early. Two tests build the workspace without hooks and
// use the real icon provider or a real opener process.
struct Recorder {
    QList<QUrl> opened;
    QStringList shown;
    std::function<void()> failLater; // the failure callback of the last ShowItems
    bool fileManagerThere = true;
    bool openerThere = true;
    QList<std::function<void()>> openFailures; // the failure callback of each opening
    int iconLookups = 0;
    QList<QStringList> launched;

    // The hooks capture this, so the recorder must outlive the workspace built from them. In the
    // fixture it is a member, while each workspace is a local of its test.
    LinuxWorkspace::Hooks hooks()
    {
        LinuxWorkspace::Hooks h;
        h.openUrl = [this](const QUrl &url, std::function<void()> failed) {
            // Noted before openerThere is looked at, so opened lists attempts, including those
            // that were refused.
            opened.append(url);
            openFailures.append(std::move(failed));
            return openerThere;
        };
        h.showItems = [this](const QString &uri, std::function<void()> failed) {
            // A refusal here leaves no trace: shown does not grow, and failLater keeps the
            // callback of an earlier request.
            if (!fileManagerThere)
                return false;
            shown.append(uri);
            failLater = std::move(failed);
            return true;
        };
        h.launch = [this](const QString &entry, const QString &path, std::function<void()>) {
            launched.append({entry, path});
            return true;
        };
        // The image has exactly the size asked for and is not null, so a test can tell an icon
        // from none; the counter shows how often the cache was missed.
        h.icon = [this](const QString &, int side) {
            ++iconLookups;
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            return image;
        };
        return h;
    }
};

class LinuxWorkspaceTest : public ::testing::Test {
protected:
    // Without an execute bit by default, because the workspace refuses to open executable files;
    // tests that want such a refusal pass ExeOwner.
    QString make(const QString &name, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        const QString path = home.file(name);
        QFile file(path);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Set explicitly, so the mode does not depend on the umask of the process running the
        // tests.
        file.setPermissions(permissions);
        return path;
    }
    qbtest::TempHome home;
    Recorder recorder;
};

} // namespace

TEST_F(LinuxWorkspaceTest, RevealAsksTheFileManagerForTheItemsUri)
{
    LinuxWorkspace workspace(recorder.hooks());
    const QString path = make("My Clip.xmsc");
    EXPECT_TRUE(workspace.selectItem(path));
    // Fully encoded, because the default string form of a URL may show the space as it is instead
    // of as %20.
    EXPECT_EQ(recorder.shown, QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(recorder.shown.first().contains("My%20Clip.xmsc"));
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_TRUE(workspace.activateFileManager());

    // The file manager answers with an error later: the parent folder opens instead.
    recorder.failLater();
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(home.path())});
}

// A file whose name is not UTF-8 goes to the desktop as a URL with its bytes percent-encoded.
TEST_F(LinuxWorkspaceTest, ANameThatIsNotUtf8ReachesTheDesktopByItsBytes)
{
    LinuxWorkspace workspace(recorder.hooks());
    // The byte E9 opens a three-byte sequence in UTF-8, and the dot after it cannot continue one,
    // so the name is not valid UTF-8.
    const QByteArray bytes = QFile::encodeName(home.path()) + "/caf\xE9.xmsc";
    ASSERT_TRUE(qbtest::writeBytesFile(bytes, "clip"));
    // The string form has to come from FolderItem, which can turn it back into the same bytes.
    const QString path = toolkit::FolderItem::fromEncodedPath(bytes).nativePath();

    EXPECT_TRUE(workspace.selectItem(path));
    ASSERT_EQ(recorder.shown.size(), 1);
    // One byte gives one escape. Had the name been read as Latin-1 and written again as UTF-8, it
    // would end in caf%C3%A9.xmsc.
    EXPECT_TRUE(recorder.shown.first().endsWith("/caf%E9.xmsc")) << recorder.shown.first().toStdString();
    recorder.failLater();
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(home.path())});

    EXPECT_TRUE(workspace.openWithDefaultApplication(path));
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_TRUE(recorder.opened.last().toEncoded().endsWith("/caf%E9.xmsc"));

    const QString entry = make("app.desktop");
    EXPECT_TRUE(workspace.openWithApplication(entry, path));
    ASSERT_EQ(recorder.launched.size(), 1);
    // For such a name the launcher gets a URL instead of a plain path, so it is turned back
    // through fromUrl before the bytes are compared.
    EXPECT_EQ(toolkit::FolderItem::fromUrl(QUrl(recorder.launched.first().at(1))).encodedPath(), bytes);

    EXPECT_FALSE(workspace.iconForFile(path, 16).isNull()) << "the file is there";
    ::unlink(bytes.constData());
}

TEST_F(LinuxWorkspaceTest, WithoutAFileManagerServiceRevealOpensTheParentFolder)
{
    // The hook now answers false at once, so the parent folder is opened within selectItem itself
    // and not from a later callback.
    recorder.fileManagerThere = false;
    LinuxWorkspace workspace(recorder.hooks());
    const QString path = make("a.xmsc");
    EXPECT_TRUE(workspace.selectItem(path));
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(home.path())});
    EXPECT_FALSE(workspace.selectItem(QString()));
}

TEST_F(LinuxWorkspaceTest, OnlyPlainRegularFilesAreOpened)
{
    LinuxWorkspace workspace(recorder.hooks());
    const QString clip = make("a.xmsc");
    EXPECT_TRUE(workspace.openWithDefaultApplication(clip));
    QDir(home.path()).mkdir("folder");
    // The kind of file is judged by the link's target, but the URL that is sent names the link
    // itself.
    QFile::link(clip, home.file("link.xmsc"));
    EXPECT_TRUE(workspace.openWithDefaultApplication(home.file("link.xmsc"))) << "a link to a regular file";

    EXPECT_FALSE(workspace.openWithDefaultApplication(home.file("folder")));
    EXPECT_FALSE(workspace.openWithDefaultApplication(home.file("missing.xmsc")));
    // The path exists but is a device, so being there is not enough.
    EXPECT_FALSE(workspace.openWithDefaultApplication("/dev/null"));
    EXPECT_FALSE(workspace.openWithDefaultApplication(make("run.sh", QFile::ReadOwner | QFile::ExeOwner)));
    // Refused by its suffix although it has no execute bit, since a desktop entry can describe a
    // program to start.
    EXPECT_FALSE(workspace.openWithDefaultApplication(make("launcher.desktop")));
    EXPECT_FALSE(workspace.openWithDefaultApplication(QString()));
    // Two entries for eight requests: the six refused ones never reached the opener.
    EXPECT_EQ(recorder.opened, (QList<QUrl>{QUrl::fromLocalFile(clip), QUrl::fromLocalFile(home.file("link.xmsc"))}));
}

TEST_F(LinuxWorkspaceTest, ADesktopEntryOpensARegularFileThroughTheLauncher)
{
    LinuxWorkspace workspace(recorder.hooks());
    // An empty file will do as an entry here, because it is accepted by its suffix and by being a
    // regular file.
    const QString entry = make("org.example.Editor.desktop");
    const QString file = make("clip.xml");
    // A folder with the right suffix, to show that the suffix alone does not make an entry.
    QDir(home.path()).mkdir("folder.desktop");
    EXPECT_TRUE(workspace.openWithApplication(entry, file));
    EXPECT_FALSE(workspace.openWithApplication(make("editor.sh", QFile::ReadOwner | QFile::ExeOwner), file));
    EXPECT_FALSE(workspace.openWithApplication(home.file("missing.desktop"), file));
    EXPECT_FALSE(workspace.openWithApplication(home.file("folder.desktop"), file));
    EXPECT_FALSE(workspace.openWithApplication(entry, home.file("missing.xml")));
    // The entry is good here; the item to open is a folder, which is refused as well.
    EXPECT_FALSE(workspace.openWithApplication(entry, home.path()));
    EXPECT_EQ(recorder.launched, (QList<QStringList>{{entry, file}}));
}

TEST_F(LinuxWorkspaceTest, IconsAreLookedUpOncePerKindAndSuffix)
{
    LinuxWorkspace workspace(recorder.hooks());
    const QImage first = workspace.iconForFile(make("a.xmsc"), 16);
    EXPECT_EQ(first.size(), QSize(16, 16));
    (void)workspace.iconForFile(make("b.XMSC"), 16);
    // The suffix is compared without case, so b.XMSC finds the icon already fetched for a.xmsc.
    EXPECT_EQ(recorder.iconLookups, 1);
    (void)workspace.iconForFile(make("c.xmfd"), 16);
    (void)workspace.iconForFile(make("d.xmsc"), 32);
    QDir(home.path()).mkdir("folder.xmsc");
    (void)workspace.iconForFile(home.file("folder.xmsc"), 16);
    // Four lookups: xmsc at 16, xmfd at 16, xmsc at 32, and the folder at 16. The size is part of
    // the key, and a folder is a kind of its own even when its name ends in .xmsc.
    EXPECT_EQ(recorder.iconLookups, 4);
    // An icon for this suffix and size is already cached, yet a missing file still gets none.
    EXPECT_TRUE(workspace.iconForFile(home.file("missing.xmsc"), 16).isNull());
}

TEST_F(LinuxWorkspaceTest, TheDesktopIconProviderGivesAnIconOfTheAskedSize)
{
    LinuxWorkspace workspace; // the real provider, which shows nothing
    const QImage icon = workspace.iconForFile(make("a.xmsc"), 32);
    // A null image here depends on the machine and says nothing about the workspace, so the test
    // is skipped instead of failed.
    if (icon.isNull())
        GTEST_SKIP() << "no icon theme or style icons on this system";
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(icon.hasAlphaChannel());
}

// When no file manager answers, now or after the call, and the parent folder does not open
// either, the request's failure runs once, whichever way it came to nothing.
TEST_F(LinuxWorkspaceTest, RevealThatNothingTakesRunsItsFailureOnce)
{
    LinuxWorkspace workspace(recorder.hooks());
    const QString path = make("a.xmsc");
    int failures = 0;
    const auto count = [&failures] { ++failures; };

    // The file manager refuses later; the opener starts on the folder and then finds nothing.
    ASSERT_TRUE(workspace.selectItem(path, count));
    // The file manager's refusal makes the workspace open the parent folder, which stores the
    // first entry in openFailures.
    recorder.failLater();
    ASSERT_EQ(recorder.openFailures.size(), 1);
    EXPECT_EQ(failures, 0) << "nothing failed yet: the opener is still at work";
    // The opener's own failure has to travel on to the callback given to selectItem: from 0 to 1.
    recorder.openFailures.last()();
    EXPECT_EQ(failures, 1);

    // The file manager refuses later, and no opener can be started at all.
    recorder.openerThere = false;
    ASSERT_TRUE(workspace.selectItem(path, count));
    // The opener hook now answers false, and by this time selectItem has long returned true, so
    // the callback is the only way left to tell the caller: from 1 to 2.
    recorder.failLater();
    EXPECT_EQ(failures, 2);

    // No file manager service and no opener: refused at once (the caller says so itself).
    recorder.fileManagerThere = false;
    // A request reports its failure either by returning false or through the callback, not both;
    // the count therefore stays at 2.
    EXPECT_FALSE(workspace.selectItem(path, count));
    EXPECT_EQ(failures, 2);
}

TEST_F(LinuxWorkspaceTest, OnlyWebAddressesGoToTheBrowser)
{
    LinuxWorkspace workspace(recorder.hooks());
    EXPECT_TRUE(workspace.openUrl(QUrl("https://www.example.com/help")));
    EXPECT_TRUE(workspace.openUrl(QUrl("mailto:someone@example.com")));
    // A local file does not get round the checks of openWithDefaultApplication by being passed as
    // a URL.
    EXPECT_FALSE(workspace.openUrl(QUrl::fromLocalFile(make("run.sh", QFile::ReadOwner | QFile::ExeOwner))));
    EXPECT_FALSE(workspace.openUrl(QUrl()));
    EXPECT_EQ(recorder.opened, (QList<QUrl>{QUrl("https://www.example.com/help"), QUrl("mailto:someone@example.com")}));
}

// The desktop's own opener, found on PATH, runs as a program of its own and is watched: its
// exit status decides whether the request failed.
TEST_F(LinuxWorkspaceTest, TheDesktopOpenersExitStatusDecidesWhetherTheOpeningFailed)
{
    QDir(home.path()).mkdir("bin");
    const QString opener = home.file("bin/xdg-open");
    const QString argumentFile = home.file("argument");
    // The script writes its process id before it creates the argument file, so once the argument
    // file exists the id can be read. It needs nothing from PATH: the shell is named in full, and
    // echo and printf are built into it.
    const auto writeOpener = [&](int exitCode) {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.pid'\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(argumentFile)
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray oldPath = qgetenv("PATH");
    // With this folder as the whole of PATH, an xdg-open installed on the machine cannot be found
    // in place of the script.
    qputenv("PATH", QFile::encodeName(home.file("bin")));
    // PATH belongs to the whole process. The guard puts it back even when an ASSERT leaves the
    // test early, so later tests are not affected.
    const auto restore = qScopeGuard([&oldPath] { qputenv("PATH", oldPath); });
    LinuxWorkspace workspace;

    struct Case {
        int exitCode;
        bool fails;
    };
    for (const Case &c : {Case{3, true}, Case{4, true}, Case{0, false}}) {
        SCOPED_TRACE(c.exitCode);
        writeOpener(c.exitCode);
        // Files left by the previous round would end the wait below before the new process has
        // written anything.
        QFile::remove(argumentFile);
        QFile::remove(argumentFile + ".pid");
        bool failed = false;
        // The call returns true even when the script will exit with 3 or 4, because it only tells
        // that the opener was started. The flag is captured by reference, so the round must not
        // end before the process has.
        ASSERT_TRUE(workspace.openUrl(QUrl("https://www.example.com/a b"), [&failed] { failed = true; }));
        EXPECT_TRUE(qbtest::waitUntil([&] { return QFile::exists(argumentFile); }, 10000));
        QFile argument(argumentFile);
        // The opener is gone from the process table once the program has collected its end,
        // which is when the program decides.
        QFile pidFile(argumentFile + ".pid");
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const QString proc = QStringLiteral("/proc/") + QString::fromLatin1(pidFile.readAll().trimmed());
        EXPECT_TRUE(qbtest::waitUntil([&] { return !QFile::exists(proc); }, 10000));
        EXPECT_EQ(failed, c.fails);
        // The address is the same in each round, so one check is enough. It comes after the
        // process has ended, since the argument file exists from the moment the shell opens it,
        // before its text is written.
        if (c.exitCode == 3) {
            ASSERT_TRUE(argument.open(QIODevice::ReadOnly));
            EXPECT_EQ(argument.readAll(), "https://www.example.com/a%20b") << "one argument, as a URL";
        }
    }

    // No opener on PATH at all: refused at once.
    qputenv("PATH", QFile::encodeName(home.file("nothing")));
    bool failed = false;
    // Same rule as for selectItem: a request refused at once returns false and leaves the callback
    // alone.
    EXPECT_FALSE(workspace.openUrl(QUrl("https://www.example.com/"), [&failed] { failed = true; }));
    EXPECT_FALSE(failed);
}

