// The scripting interface in this process: dispatch by class and code, the current clip of the
// scripts and its commands, find and replace with the replace options, and the failures that a
// script gets as its reply (never as a box on the screen).
#include "../clipboard/RecorderFixture.h"
#include "../platform/WaitUntil.h"
#include "app/qbClipsFolder.h"
#include "clipboard/GetSetController.h"
#include "clips/QBFileClip.h"
#include "macos/AppleScriptHandler2.h"
#include "viewer/QBClipManipulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Requests are put together as Apple events and handed straight to AppleScriptHandler2, which
// fills in the reply and the error text that the tests read back. The handler keeps a current
// clip, an auto-paste flag and search options from one request to the next, so the order of the
// requests within a test matters, and the fixture resets this state around each test. A typical
// test sets a clip with "seco", runs a command and looks at the clip again through "gtcl", "xmlc"
// or "getm". Writing to the clipboard finishes later in the event loop, so those tests wait for
// it. This first sample has "Amount" with a capital in a name and "amount" in a comment, which the
// tests of letter case rely on.
const QString kFields = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Number\" fieldType=\"Normal\" name=\"Amount\">"
    "<Comment>The amount</Comment></Field><Field id=\"2\" dataType=\"Text\" fieldType=\"Normal\" name=\"Note\"/>"
    "</fmxmlsnippet>");
// "Print" occurs once, as the script's name, so a rename or a replacement is easy to see in the
// clip's text.
const QString kScript = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"1\" "
    "name=\"Print\"></Script></fmxmlsnippet>");

// What a script would get back. A refusal usually has handled true, the reply false and the reason
// in error; handled false means that the request itself failed or was not known. An invalid reply
// stands for no reply at all.
struct Answer {
    bool handled = false;
    QVariant reply;
    QString error;
};

class ScriptingTest : public cliptest::RecorderFixture {
protected:
    // The base fixture is set up first and taken down last. The factory makes real
    // QBClipManipulator objects for the replace requests, and the one installed before is kept to
    // be put back.
    void SetUp() override
    {
        RecorderFixture::SetUp();
        AppleScriptHandler2::resetForTests();
        previousManipulator = QBClipManipulatorInterface::installFactory([] { return std::make_shared<QBClipManipulator>(); });
    }
    void TearDown() override
    {
        AppleScriptHandler2::resetForTests();
        QBClipManipulatorInterface::installFactory(previousManipulator);
        RecorderFixture::TearDown();
    }

    // Sends one request and copies the outcome out of the event, which lives only for this call.
    // Class and code are passed twice, within the event and as arguments, as HandleAppleEvent
    // takes them.
    static Answer send(const QString &eventClass, const QString &code, const toolkit::Dictionary &parameters = {})
    {
        toolkit::AppleEvent event{eventClass, code, parameters, {}, {}};
        Answer answer;
        answer.handled = AppleScriptHandler2::HandleAppleEvent(event, eventClass, code);
        answer.reply = event.reply;
        answer.error = event.errorMessage;
        return answer;
    }
    static Answer send(const QString &code, const toolkit::Dictionary &parameters = {})
    {
        return send(QStringLiteral("QVBX"), code, parameters);
    }
    // "----" is the Apple event key of the direct parameter, the value a command is given without
    // a label.
    static toolkit::Dictionary direct(const QVariant &value) { return toolkit::Dictionary{{QStringLiteral("----"), value}}; }
    // A missing reply also turns into an empty string here, so tests that must tell the two apart
    // compare the reply itself.
    static QString text(const QString &code) { return send(code).reply.toString(); }

    QBClipManipulatorInterface::Factory previousManipulator;
};

} // namespace

TEST_F(ScriptingTest, RequestsGoByClassAndCodeInAnyLetterCase)
{
    ASSERT_TRUE(send(QStringLiteral("QVBX"), QStringLiteral("seco"), direct(kFields)).handled);
    // Class and code are both written in the other case than in the request before, and still
    // reach the clip that it set.
    const Answer mixed = send(QStringLiteral("qvbx"), QStringLiteral("XMLC"));
    EXPECT_TRUE(mixed.handled);
    EXPECT_EQ(mixed.reply.toString(), QStringLiteral("XMFD"));

    // A fresh start, so that the request of a foreign class is the first one and
    // settingsInitialized can only come from it.
    AppleScriptHandler2::resetForTests();
    EXPECT_FALSE(send(QStringLiteral("abcd"), QStringLiteral("gatp")).handled) << "a foreign class";
    EXPECT_TRUE(AppleScriptHandler2::settingsInitialized) << "the first request of any class reads the preferences";
    EXPECT_NE(AppleScriptHandler2::asHandlerInstance(), nullptr);
    EXPECT_TRUE(AppleScriptHandler2::searchIgnoreCase) << "the preference's default";
    EXPECT_FALSE(send(QStringLiteral("core"), QStringLiteral("getd")).handled);
    EXPECT_FALSE(send(QStringLiteral("zzzz")).handled) << "a code the table does not list";
}

TEST_F(ScriptingTest, AutoPasteBelongsToTheScripts)
{
    EXPECT_EQ(send(QStringLiteral("gatp")).reply, QVariant(false)) << "the preference's default";
    EXPECT_TRUE(send(QStringLiteral("satp"), direct(true)).handled);
    EXPECT_EQ(send(QStringLiteral("gatp")).reply, QVariant(true));
    // "satp" changes a flag held for the scripts alone; writing it through to the preference would
    // change the user's own setting.
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("autopaste")).toBool()) << "the preference stays as it was";

    // A missing parameter fails the request, and the error names the key that was expected.
    const Answer missing = send(QStringLiteral("satp"));
    EXPECT_FALSE(missing.handled);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("----"))) << missing.error.toStdString();
    EXPECT_FALSE(send(QStringLiteral("satp"), direct(QStringLiteral("maybe"))).handled) << "not a Boolean";
}

TEST_F(ScriptingTest, WithoutACurrentClipEveryCommandAnswersAsItsEmptyCase)
{
    // The kind of the empty reply matters: commands that give text answer with an empty string,
    // yes-or-no commands with false, and "getp" and "getc" with no value.
    struct Case {
        const char *code;
        QVariant reply;
        bool handled;
    };
    const Case cases[] = {
        {"xmlc", QString(), true},        {"gtcl", QString(), true}, {"getm", QString(), true},
        {"gchn", false, true},            {"xmlv", false, true},     {"getp", QVariant(), true},
        {"save", false, true},            {"secc", false, true},     {"getc", QVariant(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const Answer answer = send(QString::fromLatin1(c.code));
        EXPECT_EQ(answer.handled, c.handled);
        EXPECT_EQ(answer.reply, c.reply);
    }
    // A complete request that also carries the option "rpre". Without a clip it ends before the
    // options are taken over, so the regular expression flag checked below stays off.
    const Answer replace = send(QStringLiteral("repl"), toolkit::Dictionary{{QStringLiteral("----"), QStringLiteral("a")},
                                                                            {QStringLiteral("rpby"), QStringLiteral("b")},
                                                                            {QStringLiteral("rpre"), true}});
    EXPECT_TRUE(replace.handled);
    EXPECT_FALSE(replace.reply.isValid()) << "no reply";
    EXPECT_FALSE(AppleScriptHandler2::searchRegEXSearch) << "its options are not applied";
    EXPECT_TRUE(board().items().isEmpty()) << "secc wrote nothing";
}

TEST_F(ScriptingTest, SetClipContentsReplacesTheClipOnlyWithClipXml)
{
    const Answer set = send(QStringLiteral("seco"), direct(kFields));
    EXPECT_TRUE(set.handled);
    EXPECT_EQ(set.reply, QVariant(true));
    EXPECT_EQ(text(QStringLiteral("xmlc")), QStringLiteral("XMFD"));
    EXPECT_EQ(text(QStringLiteral("getm")), QStringLiteral("new"));
    EXPECT_EQ(send(QStringLiteral("gchn")).reply, QVariant(true));
    EXPECT_EQ(send(QStringLiteral("xmlv")).reply, QVariant(true));
    // The clip's text is kept to compare with after the refusals: an equal text shows that the
    // clip was neither replaced nor emptied.
    const QString fields = text(QStringLiteral("gtcl"));
    EXPECT_TRUE(fields.contains(QStringLiteral("name=\"Amount\"")));
    EXPECT_TRUE(fields.contains(u'\n')) << "indented";

    // Plain text, an empty text and a tag that is never closed: each is a request understood but
    // refused, so handled is true and the reply false.
    for (const QString &bad : {QStringLiteral("abc"), QString(), QStringLiteral("<broken")}) {
        SCOPED_TRACE(bad.toStdString());
        const Answer refused = send(QStringLiteral("seco"), direct(bad));
        EXPECT_TRUE(refused.handled);
        EXPECT_EQ(refused.reply, QVariant(false));
        EXPECT_EQ(text(QStringLiteral("gtcl")), fields) << "the previous clip stays";
    }
    // Unlike the empty text above, a parameter that is not there at all makes the request itself
    // fail.
    const Answer missing = send(QStringLiteral("seco"));
    EXPECT_FALSE(missing.handled);
    EXPECT_EQ(text(QStringLiteral("gtcl")), fields) << "a request without its text leaves the clip alone";

    // After "newc" there is a current clip without content. "xmlv" tells it from having no clip,
    // where it answers false.
    EXPECT_TRUE(send(QStringLiteral("newc")).handled);
    EXPECT_EQ(send(QStringLiteral("xmlv")).reply, QVariant(true)) << "an empty clip is a clip";
    EXPECT_EQ(text(QStringLiteral("xmlc")), QString()) << "of no type";
}

TEST_F(ScriptingTest, OpenAndSaveClipFiles)
{
    const QString folder = home->file(QStringLiteral("Scripts"));
    QDir().mkpath(folder);
    // A clip file written by Quillbox itself.
    auto source = std::make_shared<QBFileClip>();
    // A clip is saved in three steps: the content is set, then the target file, then saveClip
    // writes it.
    ASSERT_TRUE(source->setClipboard(kScript, true));
    source->theFile = toolkit::FolderItem(folder + QStringLiteral("/Print.xmsc"));
    ASSERT_TRUE(source->saveClip(true));
    QFile corrupt(folder + QStringLiteral("/Broken.xmsc"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // The XML breaks off after an opening tag, so the file exists and can be read but does not
    // parse.
    corrupt.write("<FMClipboard><Version>");
    corrupt.close();

    // The script gets a clip before the failing opens, so that there is something they could
    // wrongly replace.
    ASSERT_TRUE(send(QStringLiteral("seco"), direct(kFields)).handled);
    const QString fields = text(QStringLiteral("gtcl"));
    EXPECT_EQ(send(QStringLiteral("open"), direct(folder + QStringLiteral("/Missing.xmsc"))).reply, QVariant(false));
    EXPECT_EQ(send(QStringLiteral("open")).reply, QVariant(false)) << "no file given";
    EXPECT_EQ(send(QStringLiteral("open"), direct(folder + QStringLiteral("/Broken.xmsc"))).reply, QVariant(false));
    EXPECT_EQ(text(QStringLiteral("gtcl")), fields) << "a failed open keeps the script's clip";
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << "a script never gets a box";

    // The file is given as a file URL here, while the failed attempts above used plain paths;
    // "open" takes both.
    const Answer opened = send(QStringLiteral("open"), direct(QUrl::fromLocalFile(folder + QStringLiteral("/Print.xmsc")).toString()));
    EXPECT_EQ(opened.reply, QVariant(true));
    EXPECT_EQ(text(QStringLiteral("getm")), QStringLiteral("file"));
    EXPECT_EQ(send(QStringLiteral("getp")).reply.toUrl().toLocalFile(), folder + QStringLiteral("/Print.xmsc"));
    // A clip just opened equals its file and has no changes. The clip made by "seco" counts as
    // changed from the start.
    EXPECT_EQ(send(QStringLiteral("gchn")).reply, QVariant(false));

    // A clip is saved under its type's extension, at the next free name when that is taken.
    ASSERT_TRUE(send(QStringLiteral("repl"), toolkit::Dictionary{{QStringLiteral("----"), QStringLiteral("Print")},
                                                                 {QStringLiteral("rpby"), QStringLiteral("Report")}})
                    .reply.toBool());
    // The answer names the file written when it is not the one given.
    const auto savedAs = [&](const QString &target) {
        // A save under another name answers with the URL of the file written. If it answered with
        // a plain true, the path taken from it would be empty and the comparisons below would
        // fail.
        return send(QStringLiteral("save"), direct(folder + target)).reply.toUrl().toLocalFile();
    };
    // The clip is a script, so .xml gives way to .xmsc.
    EXPECT_EQ(savedAs(QStringLiteral("/Copy.xml")), folder + QStringLiteral("/Copy.xmsc"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Copy.xmsc")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Copy.xml")));
    // The same request again: Copy.xmsc now exists, so the number 2 is added and the first file is
    // left alone.
    EXPECT_EQ(savedAs(QStringLiteral("/Copy.xml")), folder + QStringLiteral("/Copy 2.xmsc"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Copy 2.xmsc"))) << QDir(folder).entryList().join(u',').toStdString();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Folder.xmsc")));
    EXPECT_EQ(savedAs(QStringLiteral("/Folder.xmsc")), folder + QStringLiteral("/Folder 2.xmsc"))
        << "a folder of the name given stays; the clip goes beside it";
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Folder.xmsc")).isDir());
    // Copy 2.xmsc exists already and has the right extension, and is still written under exactly
    // that name: a file named exactly by the script gets no new number.
    EXPECT_EQ(send(QStringLiteral("save"), direct(folder + QStringLiteral("/Copy 2.xmsc"))).reply, QVariant(true))
        << "written where it was asked: true, as before";
    // These saves wrote copies elsewhere. The clip still belongs to Print.xmsc, which does not
    // have the replaced text, so it remains changed.
    EXPECT_EQ(send(QStringLiteral("gchn")).reply, QVariant(true)) << "the clip itself is still unsaved";
    EXPECT_EQ(text(QStringLiteral("getm")), QStringLiteral("file"));
    EXPECT_EQ(send(QStringLiteral("save")).reply, QVariant(false)) << "no file given";
    EXPECT_EQ(send(QStringLiteral("getf")).reply.toUrl().toLocalFile(), qb::GetQuillboxFolderItem().nativePath());
}

// A clip file whose name is not UTF-8 is opened by its URL (the bytes percent-encoded, as "getp"
// answers it) or by its path as the clip list holds it, and never its look-alike one byte away.
TEST_F(ScriptingTest, OpenReachesAFileWhoseNameIsNotUtf8ByItsBytes)
{
    const toolkit::FolderItem folder(home->file(QStringLiteral("Scripts")));
    folder.createAsFolder();
    // Writes a clip under a name given as raw bytes. EXPECT is used because ASSERT cannot stand in
    // a function that returns a value.
    const auto write = [&](const QByteArray &name, const QString &xml) {
        auto clip = std::make_shared<QBFileClip>();
        EXPECT_TRUE(clip->setClipboard(xml, true));
        // The path is joined as bytes, since going through a QString would not keep a byte that is
        // not valid UTF-8.
        clip->theFile = toolkit::FolderItem::fromEncodedPath(folder.encodedPath() + '/' + name);
        EXPECT_TRUE(clip->saveClip(true));
        return clip->theFile;
    };
    const toolkit::FolderItem script = write("caf\xE9.xmsc", kScript);
    // The look-alike differs only in the byte E8 for E9, and holds fields instead of a script. Had
    // the wrong file been opened, the clip would show "Amount" and not "Print".
    const toolkit::FolderItem fields = write("caf\xE8.xmfd", kFields);
    ASSERT_EQ(script.encodedPath(), folder.encodedPath() + "/caf\xE9.xmsc");

    const QByteArray encodedUrl = script.url().toEncoded();
    // The byte has to appear as %E9 in the URL; a replacement character here would mean that the
    // name was lost before "open" saw it.
    ASSERT_TRUE(encodedUrl.endsWith("/caf%E9.xmsc")) << encodedUrl.constData();
    for (const QVariant &given : {QVariant(QString::fromLatin1(encodedUrl)), QVariant(script.url()), QVariant(script.nativePath())}) {
        SCOPED_TRACE(given.toString().toStdString());
        // The clip is set back to the fields before each form of the name, so that "Print"
        // afterwards can only come from this open.
        ASSERT_EQ(send(QStringLiteral("seco"), direct(kFields)).reply, QVariant(true));
        const Answer opened = send(QStringLiteral("open"), direct(given));
        EXPECT_EQ(opened.reply, QVariant(true)) << opened.error.toStdString();
        EXPECT_TRUE(text(QStringLiteral("gtcl")).contains(QLatin1String("Print")));
        // The answer of "getp" goes back through fromUrl and must give the same file, so a script
        // can pass it on to "open".
        EXPECT_EQ(toolkit::FolderItem::fromUrl(send(QStringLiteral("getp")).reply.toUrl()), script);
    }
    ASSERT_EQ(send(QStringLiteral("open"), direct(fields.url())).reply, QVariant(true));
    EXPECT_TRUE(text(QStringLiteral("gtcl")).contains(QLatin1String("Amount")));
    EXPECT_TRUE(boxes->box->shown.isEmpty());
    folder.removeRecursively(); // the temporary home's clean-up reaches only UTF-8 names
}

TEST_F(ScriptingTest, EveryRefusalGivesItsReason)
{
    const QString folder = home->file(QStringLiteral("Scripts"));
    QDir().mkpath(folder);
    QFile corrupt(folder + QStringLiteral("/Broken.xmsc"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("<FMClipboard><Version>");
    corrupt.close();
    const QString pipe = folder + QStringLiteral("/Pipe.xmsc");
    // Opening a named pipe for reading normally waits until someone writes to it. "open" therefore
    // has to refuse it by its kind and not by trying to read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString readOnly = folder + QStringLiteral("/Locked");
    QDir().mkpath(readOnly);
    // The folder can be entered and listed, but no file can be made in it. The test needs an
    // ordinary user for this, as root is not held back by permission bits.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString lockedFile = folder + QStringLiteral("/Locked.xmfd");
    QFile locked(lockedFile);
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    ASSERT_TRUE(QFile::setPermissions(lockedFile, QFileDevice::ReadOwner));

    // The reason is a part of the error text and not the whole, so the wording around it can
    // change.
    struct Case {
        const char *name;
        const char *code;
        QVariant parameter;
        const char *reason;
    };
    const Case cases[] = {
        {"seco of plain text", "seco", QStringLiteral("abc"), "not XML"},
        {"seco of broken XML", "seco", QStringLiteral("<broken"), "line 1"},
        {"seco of XML with an entity", "seco",
         QStringLiteral("<!DOCTYPE a [<!ENTITY e \"x\">]><fmxmlsnippet type=\"FMObjectList\">&e;</fmxmlsnippet>"), "line"},
        {"seco of XML that is not FileMaker's", "seco", QStringLiteral("<html><body/></html>"), "not FileMaker"},
        {"open of a missing file", "open", folder + QStringLiteral("/Missing.xmsc"), "does not exist"},
        {"open of a broken file", "open", folder + QStringLiteral("/Broken.xmsc"), "not a valid Quillbox file"},
        {"open of a named pipe", "open", pipe, "named pipe"},
        {"open of /dev/zero", "open", QStringLiteral("/dev/zero"), "device"},
        {"open of a folder", "open", folder, "folder"},
    };
    ASSERT_TRUE(send(QStringLiteral("seco"), direct(kFields)).reply.toBool());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Answer refused = send(QString::fromLatin1(c.code), direct(c.parameter));
        // Each refusal has the same form: handled, the reply false, and the cause in the error.
        EXPECT_TRUE(refused.handled);
        EXPECT_EQ(refused.reply, QVariant(false));
        EXPECT_TRUE(refused.error.contains(QLatin1String(c.reason))) << refused.error.toStdString();
        EXPECT_EQ(text(QStringLiteral("xmlc")), QStringLiteral("XMFD")) << "the script's clip stays";
        // The next request is answered at once: nothing was left waiting.
        EXPECT_EQ(send(QStringLiteral("gatp")).reply, QVariant(false));
    }
    // "setc" gives no reply even when it succeeds, so the error text is the only sign of its
    // refusal.
    const Answer set = send(QStringLiteral("setc"), direct(QStringLiteral("<html/>")));
    EXPECT_TRUE(set.handled);
    EXPECT_TRUE(set.error.contains(QStringLiteral("not FileMaker"))) << set.error.toStdString();

    // Two ways for a write to fail with the same reason: a new file in a folder without write
    // permission, and an existing file that is read-only.
    for (const QString &target : {readOnly + QStringLiteral("/Fields.xmfd"), lockedFile}) {
        SCOPED_TRACE(target.toStdString());
        const Answer saved = send(QStringLiteral("save"), direct(target));
        EXPECT_EQ(saved.reply, QVariant(false));
        EXPECT_TRUE(saved.error.contains(QStringLiteral("cannot be written"))) << saved.error.toStdString();
    }
    // A missing parent folder is reported as such and is not created on the way.
    const Answer nowhere = send(QStringLiteral("save"), direct(folder + QStringLiteral("/Gone/Fields.xmfd")));
    EXPECT_EQ(nowhere.reply, QVariant(false));
    EXPECT_TRUE(nowhere.error.contains(QStringLiteral("does not exist"))) << nowhere.error.toStdString();
    EXPECT_TRUE(send(QStringLiteral("save")).error.contains(QStringLiteral("No file"))) ;
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << "a script never gets a box";
    // The write permission is given back at the end, since a folder without it cannot be emptied
    // when the temporary home is cleared.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(lockedFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ScriptingTest, SetClipboardAndSetCurrentClipWriteThroughTheirOwnController)
{
    EXPECT_TRUE(send(QStringLiteral("setc"), direct(QStringLiteral("not xml"))).handled);
    EXPECT_FALSE(send(QStringLiteral("setc"), direct(QStringLiteral("not xml"))).reply.isValid());
    // A write would only show up once the event loop has run, so it gets time before the clipboard
    // is checked for being empty.
    qbtest::runEventLoop(50);
    EXPECT_TRUE(board().items().isEmpty()) << "refused text writes nothing";

    const Answer set = send(QStringLiteral("setc"), direct(kFields));
    EXPECT_TRUE(set.handled);
    EXPECT_FALSE(set.reply.isValid()) << "setc gives no reply";
    // "setc" returns before the clipboard is filled, so the type is waited for.
    ASSERT_TRUE(qbtest::waitUntil([&] { return board().types().contains(QStringLiteral("XMFD")); }, 5000));
    EXPECT_TRUE(board().types().contains(QStringLiteral("RVQB"))) << "Quillbox's own mark";
    EXPECT_TRUE(fileMaker->autoPasted.isEmpty()) << "auto-paste off";
    EXPECT_EQ(text(QStringLiteral("xmlc")), QStringLiteral("XMFD"));

    // secc with auto-paste: the controller is dropped at once and still finishes its write.
    ASSERT_TRUE(send(QStringLiteral("satp"), direct(true)).handled);
    ASSERT_TRUE(send(QStringLiteral("seco"), direct(kScript)).handled);
    // Auto-paste is on and the clip is now a script, so both the clipboard and the paste have to
    // show XMSC and not the XMFD left from before.
    const Answer current = send(QStringLiteral("secc"));
    EXPECT_EQ(current.reply, QVariant(true));
    // The handler has already let go of its controller at this point, although the clipboard has
    // not been confirmed as written yet.
    EXPECT_EQ(AppleScriptHandler2::asHandlerInstance()->theGetSetController, nullptr);
    ASSERT_TRUE(qbtest::waitUntil([&] { return board().types().contains(QStringLiteral("XMSC")); }, 5000));
    ASSERT_TRUE(qbtest::waitUntil([&] { return fileMaker->autoPasted == QStringList{QStringLiteral("XMSC")}; }, 5000));
}

TEST_F(ScriptingTest, SetCurrentClipKeepsADroppedControllerOnlyWhileItWrites)
{
    // Without a current clip nothing is written: each dropped controller goes at once.
    std::vector<std::weak_ptr<GetSetController>> dropped;
    // A hundred rounds, so that controllers piling up would show. "getc" makes one, the weak
    // pointer watches it without keeping it alive, and "secc" drops it with nothing to write.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(send(QStringLiteral("getc")).handled); // makes the controller
        dropped.push_back(AppleScriptHandler2::asHandlerInstance()->theGetSetController);
        ASSERT_EQ(send(QStringLiteral("secc")).reply, QVariant(false));
    }
    EXPECT_EQ(AppleScriptHandler2::asHandlerInstance()->retiredControllers(), 0u);
    // The count above covers only the handler's own list; the expired pointers show that no one
    // else holds the controllers either.
    EXPECT_TRUE(std::all_of(dropped.cbegin(), dropped.cend(), [](const auto &c) { return c.expired(); }));

    // With one, the dropped controller is kept until its write has reported, then let go.
    ASSERT_TRUE(send(QStringLiteral("seco"), direct(kFields)).handled);
    // There is something to write this time, so the controller moves to the retired ones instead
    // of ending at once, which would cut off its write.
    ASSERT_EQ(send(QStringLiteral("secc")).reply, QVariant(true));
    EXPECT_EQ(AppleScriptHandler2::asHandlerInstance()->retiredControllers(), 1u) << "its write is under way";
    ASSERT_TRUE(qbtest::waitUntil([&] { return board().types().contains(QStringLiteral("XMFD")); }, 5000));
    // The controller is let go while the event loop runs, after its write has reported, so this
    // has to be waited for as well.
    ASSERT_TRUE(qbtest::waitUntil([&] { return AppleScriptHandler2::asHandlerInstance()->retiredControllers() == 0; }, 5000));
}

TEST_F(ScriptingTest, GetClipboardTakesTheRecordedClip)
{
    startRecorder();
    // An empty history gives no reply at all, not an empty text.
    EXPECT_FALSE(send(QStringLiteral("getc")).reply.isValid()) << "nothing recorded yet";
    copy(QStringLiteral("XMFD"), kFields.toUtf8());
    // These two checks make sure that the copy was recorded and is unread, without which the last
    // check would say nothing about "getc".
    ASSERT_EQ(historyRows().size(), 1);
    ASSERT_TRUE(historyRows().first().unread);

    const Answer got = send(QStringLiteral("getc"));
    EXPECT_TRUE(got.handled);
    EXPECT_TRUE(got.reply.toString().contains(QStringLiteral("name=\"Amount\"")));
    EXPECT_EQ(text(QStringLiteral("getm")), QStringLiteral("history"));
    EXPECT_FALSE(historyRows().first().unread) << "the clip is now read";
}

TEST_F(ScriptingTest, ReplaceAllWithTheScriptsReplaceOptions)
{
    const toolkit::Dictionary amountToTotal{{QStringLiteral("----"), QStringLiteral("amount")},
                                            {QStringLiteral("rpby"), QStringLiteral("total")}};
    auto replace = [&](const toolkit::Dictionary &parameters) { return send(QStringLiteral("repl"), parameters); };

    ASSERT_TRUE(send(QStringLiteral("seco"), direct(kFields)).handled);
    // Case is ignored, so both the field's name "Amount" and "amount" in its comment are replaced,
    // and no "mount" is left in any case.
    Answer answer = replace(amountToTotal);
    EXPECT_EQ(answer.reply, QVariant(true)) << "ignore case is the preference's default";
    EXPECT_FALSE(text(QStringLiteral("gtcl")).contains(QStringLiteral("mount"), Qt::CaseInsensitive));

    ASSERT_TRUE(send(QStringLiteral("seco"), direct(kFields)).handled);
    // "rpcs" with false makes the search heed case. Only the lower-case word in the comment
    // matches then: it becomes "The total", and the name stays "Amount".
    ASSERT_TRUE(send(QStringLiteral("rpcs"), direct(false)).handled);
    EXPECT_EQ(replace(amountToTotal).reply, QVariant(true));
    EXPECT_TRUE(text(QStringLiteral("gtcl")).contains(QStringLiteral("\"Amount\"")));
    EXPECT_TRUE(text(QStringLiteral("gtcl")).contains(QStringLiteral("The total")));

    // An option given with the request stays for the next one.
    ASSERT_TRUE(send(QStringLiteral("rprs")).handled);
    // "rprs" has put the options back to the preferences, undoing the "rpcs" sent above.
    EXPECT_TRUE(AppleScriptHandler2::searchIgnoreCase);
    ASSERT_TRUE(send(QStringLiteral("seco"), direct(kFields)).handled);
    toolkit::Dictionary withOption = amountToTotal;
    // The same option is given as a parameter of "repl" this time, and the handler keeps it after
    // the request.
    withOption.setValue(QStringLiteral("rpcs"), false);
    EXPECT_EQ(replace(withOption).reply, QVariant(true));
    EXPECT_FALSE(AppleScriptHandler2::searchIgnoreCase);

    // Literal text, then a regular expression.
    ASSERT_TRUE(send(QStringLiteral("seco"), direct(kFields)).handled);
    // Search text and replacement may also come as lists; here each has one entry, and the two
    // belong together.
    const toolkit::Dictionary dotted{{QStringLiteral("----"), QVariantList{QStringLiteral("N.te")}},
                                     {QStringLiteral("rpby"), QVariantList{QStringLiteral("Memo")}}};
    EXPECT_EQ(replace(dotted).reply, QVariant(false)) << "a dot is a dot";
    ASSERT_TRUE(send(QStringLiteral("rpre"), direct(true)).handled);
    // As a pattern, N.te matches "Note", so the second field is now called "Memo". As literal text
    // it occurred nowhere.
    EXPECT_EQ(replace(dotted).reply, QVariant(true));
    EXPECT_TRUE(text(QStringLiteral("gtcl")).contains(QStringLiteral("\"Memo\"")));
    ASSERT_TRUE(send(QStringLiteral("rprs")).handled);
    EXPECT_FALSE(AppleScriptHandler2::searchRegEXSearch) << "back to the preference";

    // A result that is no clip XML, and a text that does not occur: false, clip as it was.
    const QString before = text(QStringLiteral("gtcl"));
    // Taking out every "</" would leave tags that never close, so the result is thrown away and
    // the clip keeps its text.
    EXPECT_EQ(replace({{QStringLiteral("----"), QStringLiteral("</")}, {QStringLiteral("rpby"), QString()}}).reply,
              QVariant(false));
    EXPECT_EQ(replace({{QStringLiteral("----"), QStringLiteral("nowhere")}, {QStringLiteral("rpby"), QStringLiteral("x")}}).reply,
              QVariant(false));
    EXPECT_EQ(text(QStringLiteral("gtcl")), before);

    // Missing texts and a pattern that does not compile fail, with the reason.
    EXPECT_FALSE(replace({{QStringLiteral("----"), QStringLiteral("a")}}).handled);
    // The search text is missing here and the replacement in the line before; either one alone is
    // not enough.
    EXPECT_FALSE(replace({{QStringLiteral("rpby"), QStringLiteral("a")}}).handled);
    // The bracket is never closed, so the pattern does not compile while "rpre" is on, and the
    // error quotes it.
    const Answer bad = replace({{QStringLiteral("----"), QStringLiteral("a(")}, {QStringLiteral("rpby"), QStringLiteral("b")},
                                {QStringLiteral("rpre"), true}});
    EXPECT_FALSE(bad.handled);
    EXPECT_TRUE(bad.error.contains(QStringLiteral("a("))) << bad.error.toStdString();
}

TEST_F(ScriptingTest, ReplaceActsOnTheClipOpenedLast)
{
    const QString folder = home->file(QStringLiteral("Scripts"));
    QDir().mkpath(folder);
    for (const QString &name : {QStringLiteral("One"), QStringLiteral("Two")}) {
        auto file = std::make_shared<QBFileClip>();
        // The sample script is renamed before it is saved, which gives two files that differ only
        // in the name.
        ASSERT_TRUE(file->setClipboard(QString(kScript).replace(QStringLiteral("Print"), name), true));
        file->theFile = toolkit::FolderItem(folder + u'/' + name + QStringLiteral(".xmsc"));
        ASSERT_TRUE(file->saveClip(true));
    }
    // Puts "New " in front of the name, whichever it is, so the same request fits both files and
    // the result tells which clip it changed.
    const toolkit::Dictionary rename{{QStringLiteral("----"), QStringLiteral("name=\"")},
                                     {QStringLiteral("rpby"), QStringLiteral("name=\"New ")}};
    ASSERT_EQ(send(QStringLiteral("open"), direct(folder + QStringLiteral("/One.xmsc"))).reply, QVariant(true));
    ASSERT_EQ(send(QStringLiteral("repl"), rename).reply, QVariant(true));
    ASSERT_EQ(send(QStringLiteral("open"), direct(folder + QStringLiteral("/Two.xmsc"))).reply, QVariant(true));
    // The same replacement runs again after another file was opened. It has to work on the new
    // clip and not on the one from the first round, so the result must be "New Two".
    ASSERT_EQ(send(QStringLiteral("repl"), rename).reply, QVariant(true));
    EXPECT_TRUE(text(QStringLiteral("gtcl")).contains(QStringLiteral("New Two")));
}
