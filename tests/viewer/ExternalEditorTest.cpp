// Handing a clip's XML to the external editor: the temporary file with LF line ends, the three
// ways of opening it (the desktop's default application, a desktop entry, an executable), and
// the not-found box for a chosen editor that is missing.
#include "PaneTestSupport.h"

#include "platform/WorkspaceDouble.h"
#include "toolkit/MadeFile.h"
#include "viewer/QBExternalEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using panetest::PaneFixture;

class ExternalEditor : public PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        workspace = platform::WorkspaceDouble::installNew();
        // A temporary folder of this test's own: other tests running beside it write temporary
        // files of the same name pattern into the shared one.
        previousTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(home->file(QStringLiteral("tmp"))));
        qputenv("TMPDIR", home->file(QStringLiteral("tmp")).toUtf8());
    }
    void TearDown() override
    {
        if (previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
        workspace.reset();
        QBExternalEditor::removeTemporaryFiles();
        PaneFixture::TearDown();
    }
    static QBExternalEditor::Result open(const QString &text) { return QBExternalEditor::OpenInExternalEditor(text); }
    // A desktop entry of an editor, in the home; answers its path.
    QString writeDesktopEntry()
    {
        const QString entry = home->file(QStringLiteral("org.example.Editor.desktop"));
        QFile file(entry);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n");
        return entry;
    }
    static int temporaryFiles()
    {
        return int(QDir(QDir::tempPath()).entryList({QStringLiteral("Quillbox-*")}, QDir::Files).size());
    }

    static QStringList recordEntries()
    {
        return QDir(toolkit::MadeFile::recordFolder()).entryList(QDir::Files | QDir::Hidden);
    }

    std::unique_ptr<platform::WorkspaceDouble::Guard> workspace;
    QByteArray previousTemp;
};

TEST_F(ExternalEditor, TheStoredDefaultOpensWithTheDefaultApplication)
{
    const QString xml = QStringLiteral("<a>\r\n<b/>\r<c/>\n</a>");
    const auto result = open(xml);
    EXPECT_EQ(result.outcome, QBExternalEditor::Outcome::Opened);
    ASSERT_EQ(workspace->workspace->opened, QStringList{result.file});
    EXPECT_EQ(qbtest::readFile(result.file), QByteArray("<a>\n<b/>\n<c/>\n</a>"));
    EXPECT_TRUE(boxes->box->shown.isEmpty());
    // Two calls, two files; the first stays.
    const auto second = open(xml);
    EXPECT_NE(second.file, result.file);
    EXPECT_TRUE(QFileInfo::exists(result.file));
}

TEST_F(ExternalEditor, AMissingChosenEditorShowsTheNotFoundBoxAndWritesNothing)
{
    for (const QString &path : {home->file(QStringLiteral("no/such/editor")), QString()}) {
        SCOPED_TRACE(path.toStdString());
        Prefs::SetPref(QStringLiteral("externalEditorPath"), path);
        boxes->box->shown.clear();
        const int before = temporaryFiles();
        const auto result = open(QStringLiteral("<a/>"));
        EXPECT_EQ(result.outcome, QBExternalEditor::Outcome::EditorNotFound);
        EXPECT_TRUE(result.file.isEmpty());
        EXPECT_EQ(temporaryFiles(), before);
        ASSERT_EQ(boxes->box->shown.size(), 1);
        const toolkit::MessageBoxRequest &box = boxes->box->shown.first();
        EXPECT_EQ(box.icon, toolkit::MessageBoxIcon::Caution);
        EXPECT_EQ(box.message, QStringLiteral("Please specify a valid path for your external editor in the Preferences."));
        EXPECT_EQ(box.explanation, QStringLiteral("The external editor wasn't found."));
        EXPECT_TRUE(workspace->workspace->opened.isEmpty());
    }
}

TEST_F(ExternalEditor, AnExecutableGetsTheFileAsItsOneArgument)
{
    // A real program: it writes its arguments, one per line, beside itself.
    const QString tool = home->file(QStringLiteral("bin/editor with space"));
    const QString record = home->file(QStringLiteral("bin/arguments"));
    QDir().mkpath(QFileInfo(tool).path());
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.tmp\"\nmv \"%1.tmp\" \"%1\"\n")
                     .arg(record)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Prefs::SetPref(QStringLiteral("externalEditorPath"), tool);
    const auto result = open(QStringLiteral("<a>$(touch x); 'b'</a>"));
    EXPECT_EQ(result.outcome, QBExternalEditor::Outcome::Opened);
    ASSERT_TRUE(qbtest::spinUntil([&] { return QFileInfo::exists(record); }, 2000000));
    EXPECT_EQ(qbtest::readFile(record), (result.file + QStringLiteral("\n")).toUtf8());
    EXPECT_TRUE(workspace->workspace->opened.isEmpty());
}

TEST_F(ExternalEditor, ADesktopEntryOpensTheFileThroughTheDesktop)
{
    const QString entry = writeDesktopEntry();
    Prefs::SetPref(QStringLiteral("externalEditorPath"), entry);
    const auto result = open(QStringLiteral("<a/>"));
    EXPECT_EQ(result.outcome, QBExternalEditor::Outcome::Opened);
    ASSERT_EQ(workspace->workspace->openedWith.size(), 1);
    EXPECT_EQ(workspace->workspace->openedWith.first(), (QStringList{entry, result.file}));
}

TEST_F(ExternalEditor, AnyOtherChosenItemOpensWithTheDefaultApplication)
{
    const QString folder = home->file(QStringLiteral("Some.app"));
    QDir().mkpath(folder);
    Prefs::SetPref(QStringLiteral("externalEditorPath"), folder);
    const auto result = open(QStringLiteral("<a/>"));
    EXPECT_EQ(result.outcome, QBExternalEditor::Outcome::Opened);
    EXPECT_EQ(workspace->workspace->opened, QStringList{result.file});
}

// When nothing takes the file, at once or only after the desktop's opener has looked for an
// application, a box says so and names the temporary file that holds the clip.
TEST_F(ExternalEditor, WhenNoApplicationTakesTheFileABoxNamesIt)
{
    const QString entry = writeDesktopEntry();
    struct Case {
        const char *name;
        QString editor;
        bool refusedAtOnce;
    };
    const Case cases[] = {
        {"the default application, refused at once", QBDefaultPrefs::defaultExternalEditorPath(), true},
        {"the default application, failing later", QBDefaultPrefs::defaultExternalEditorPath(), false},
        {"a desktop entry, failing later", entry, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetPref(QStringLiteral("externalEditorPath"), c.editor);
        workspace->workspace->openAnswer = !c.refusedAtOnce;
        boxes->box->shown.clear();
        const auto result = open(QStringLiteral("<a/>"));
        ASSERT_FALSE(result.file.isEmpty());
        if (c.refusedAtOnce) {
            EXPECT_EQ(result.outcome, QBExternalEditor::Outcome::LaunchFailed);
        } else {
            EXPECT_EQ(result.outcome, QBExternalEditor::Outcome::Opened);
            EXPECT_TRUE(boxes->box->shown.isEmpty()) << "nothing has failed yet";
            ASSERT_FALSE(workspace->workspace->failures.isEmpty());
            ASSERT_TRUE(workspace->workspace->failures.last()) << "the request says what to do when it fails";
            workspace->workspace->failures.last()();
        }
        ASSERT_EQ(boxes->box->shown.size(), 1);
        EXPECT_EQ(boxes->box->shown.first().message, QBExternalEditor::kNotOpenedMessage);
        EXPECT_TRUE(boxes->box->shown.first().explanation.contains(result.file))
            << boxes->box->shown.first().explanation.toStdString();
        EXPECT_TRUE(QFileInfo::exists(result.file)) << "the clip stays in its file";
    }
}

// The copies stay while the program runs (the editor may still read them), each listed in the
// program's record of what it made, so that a run that is killed leaves them to the next start's
// sweep; the quit removes them and their entries.
TEST_F(ExternalEditor, TheCopiesAreInTheRecordUntilTheQuitRemovesThem)
{
    const int entriesBefore = int(recordEntries().size());
    const auto first = open(QStringLiteral("<a/>"));
    const auto second = open(QStringLiteral("<b/>"));
    ASSERT_EQ(temporaryFiles(), 2);
    EXPECT_EQ(recordEntries().size(), entriesBefore + 2);
    EXPECT_EQ(QBExternalEditor::temporaryFiles(), (QStringList{first.file, second.file}));

    EXPECT_EQ(toolkit::MadeFile::sweep(), 0) << "this run's copies are live";
    EXPECT_TRUE(QFileInfo::exists(first.file));

    QBExternalEditor::removeTemporaryFiles();
    EXPECT_EQ(temporaryFiles(), 0);
    EXPECT_EQ(recordEntries().size(), entriesBefore);
}
