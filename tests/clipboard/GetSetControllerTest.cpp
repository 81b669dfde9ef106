// The get/set controller on the in-memory pasteboard: what a clip leaves on the pasteboard, the
// hand-over of results to the main thread, auto-paste, and handing out the recorder's last clip.
#include "RecorderFixture.h"
#include "clipboard/ClipboardServices.h"
#include "clipboard/GetSetController.h"
#include "app/AppServices.h"
#include "clips/ClipTools.h"

using namespace cliptest;

namespace {

// Drives a GetSetController against the in-memory pasteboard and checks what is published and who
// is told. A set() call that has something to write starts a write thread; the thread publishes to
// board(), and handleTimer then passes the outcome to setHandler, which collects it in setReports.
// A test therefore has to call finishWrite() after set() before it looks at the board or the
// reports. The tests that call startRecorder() also run the history recorder on the same board, to
// show which writes it records and which clip get() hands out.
class GetSetControllerTest : public RecorderFixture {
protected:
    GetSetControllerTest()
    {
        // A test that installs its own setHandler replaces this one, and setReports stops growing
        // from then on.
        controller.setHandler = [this](bool ok, const QString &flavour) { setReports.append({ok, flavour}); };
    }

    // The XML is read as UTF-8. The info becomes the clip's plain-text form on the pasteboard;
    // left empty, the write carries no plain text. A refused XML fails the test through EXPECT but
    // still returns the clip, so the test goes on.
    static std::shared_ptr<QBGetClip> clipOf(const QByteArray &xml, const QString &info = {})
    {
        auto clip = std::make_shared<QBGetClip>();
        EXPECT_TRUE(clip->setClipboard(QString::fromUtf8(xml), false));
        clip->clipInfo = info;
        return clip;
    }
    // Lets the write thread end, then the controller's timer hand its result over.
    void finishWrite()
    {
        // There is no thread when set() had nothing to write. An ASSERT that fails here leaves
        // this helper but not the calling test, which then runs on with an unfinished write.
        if (const QBClipBoardPtr &thread = controller.writeThread()) {
            ASSERT_TRUE(runToEnd(*thread));
        }
        // The thread's end is not enough: the report reaches setHandler on a timer tick after it.
        // The null check is there because the timer is made with the first write and does not
        // exist before it.
        ASSERT_TRUE(x11test::spinUntil([this] {
            return controller.handleTimer && controller.handleTimer->nextAction == ControllerTimer::kNone;
        }));
    }

    GetSetController controller;
    // One pair for each result handed over, in order: whether the write succeeded, and the flavour
    // it reported.
    QList<std::pair<bool, QString>> setReports;
};

// A whole Script element makes an XMSC clip, where the bare steps in kScriptStepsXml make XMSS.
const QByteArray kScriptXml = "<fmxmlsnippet type=\"FMObjectList\"><Script includeInMenu=\"True\" runFullAccess=\"False\" "
                              "id=\"1\" name=\"Start\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"/></Script></fmxmlsnippet>";

} // namespace

TEST_F(GetSetControllerTest, AClipGoesOnWithItsTypeTextAndMarker)
{
    std::shared_ptr<QBClip> setted;
    controller.clipSettedHandler = [&setted](const std::shared_ptr<QBClip> &c) { setted = c; };
    const auto clip = clipOf(kScriptXml, QStringLiteral("Start"));
    controller.set(clip);
    // Checked before finishWrite(), so the handler must have run inside set() itself.
    EXPECT_EQ(setted, clip) << "told before the write";
    finishWrite();

    EXPECT_EQ(board().types(), (QStringList{"XMSC", "RVQB"}));
    EXPECT_EQ(board().plainText(), QStringLiteral("Start"));
    // The expected marker is worked out independently: the hash of an object holding just the
    // flavour and the content, written as decimal digits.
    QBClipBoardObject first;
    first.ClipboardFlavour = QStringLiteral("XMSC");
    first.ClipboardContent = clip->clipBoardForSetClipboard();
    EXPECT_EQ(board().data(QStringLiteral("XMSC")), first.ClipboardContent);
    EXPECT_EQ(board().data(QStringLiteral("RVQB")), QByteArray::number(first.Hash()));
    EXPECT_EQ(setReports, (QList<std::pair<bool, QString>>{{true, QStringLiteral("XMSC")}}));

    // Without a plain-text form: the type and the marker only; equal clips, equal markers.
    controller.set(clipOf(kScriptXml));
    finishWrite();
    EXPECT_EQ(board().types(), (QStringList{"XMSC", "RVQB"}));
    // The new write replaces the whole pasteboard, so "Start" from the first clip must not linger.
    EXPECT_FALSE(board().plainText().has_value());
    // The same marker as for the clip with the text "Start": the plain text does not enter the
    // hash.
    EXPECT_EQ(board().data(QStringLiteral("RVQB")), QByteArray::number(first.Hash()));
}

TEST_F(GetSetControllerTest, CustomMenusGoOnAsUtf16Text)
{
    const QByteArray menus = "<FMObjectTransfer><CustomMenuCatalog><CustomMenu id=\"1\" name=\"Edit\"/>"
                             "</CustomMenuCatalog></FMObjectTransfer>";
    const auto clip = clipOf(menus);
    ASSERT_EQ(clip->clipFlavor(), QStringLiteral("XMME"));
    controller.set(clip);
    finishWrite();
    // The clip's own flavour is XMME, yet the pasteboard must show utxt in its place, with the
    // marker beside it.
    EXPECT_EQ(board().types(), (QStringList{"utxt", "RVQB"}));
    // The bytes are UTF-16, so they are decoded before the search; the element name would not be
    // found in them as they are.
    const QString text = ClipTools::TextFromClipboardBytes(board().data(QStringLiteral("utxt")));
    EXPECT_TRUE(text.contains(QStringLiteral("CustomMenuCatalog")));
    EXPECT_EQ(board().data(QStringLiteral("utxt")), clip->clipBoardForSetClipboard());
}

TEST_F(GetSetControllerTest, NothingToWriteWritesNothingAndTellsNobody)
{
    int setted = 0;
    controller.clipSettedHandler = [&setted](const std::shared_ptr<QBClip> &) { ++setted; };
    // The typed null selects the clip overload. The calls after it cover an empty list, an empty
    // type, an empty content and a null document.
    controller.set(std::shared_ptr<QBClip>());
    controller.set(QBClipBoardObjectList(), QStringLiteral("XMSS"));
    controller.set(QString(), QStringLiteral("content"));
    controller.set(QStringLiteral("XMSS"), QString());
    controller.set(QStringLiteral("XMSS"), static_cast<const toolkit::XmlDocument *>(nullptr));
    // The condition is never true, so this waits out the full 50 ms and gives a wrongly started
    // write time to show up.
    x11test::spinUntil([] { return false; }, 50);
    EXPECT_EQ(board().calls.publish, 0);
    EXPECT_EQ(setted, 0);
    EXPECT_EQ(controller.writeThread(), nullptr);
    EXPECT_TRUE(setReports.isEmpty());
}

TEST_F(GetSetControllerTest, OneItemIsWrittenUnmarkedAndRecordedLikeAnyCopy)
{
    startRecorder();
    controller.set(QStringLiteral("XMSS"), QString::fromUtf8(kScriptStepsXml));
    finishWrite();
    // No RVQB marker here, unlike a written clip. That is why the recorder takes this content for
    // a foreign copy and adds a row.
    EXPECT_EQ(board().types(), QStringList{"XMSS"});
    // The report of a single item carries an empty flavour, although the type was given to set().
    EXPECT_EQ(setReports, (QList<std::pair<bool, QString>>{{true, QString()}}));
    settle();
    ASSERT_EQ(historyRows().size(), 1);
    EXPECT_EQ(historyRows().at(0).cls, QStringLiteral("XMSS"));

    const toolkit::XmlDocument document(QString::fromUtf8(kFieldsXml));
    controller.set(QStringLiteral("XMFD"), &document);
    finishWrite();
    EXPECT_EQ(board().data(QStringLiteral("XMFD")), ClipTools::XmlText(document).toUtf8());
}

TEST_F(GetSetControllerTest, AClipPutBackIsNotRecordedAgainButBecomesTheLastClip)
{
    startRecorder();
    controller.clipSettedHandler = [](const std::shared_ptr<QBClip> &c) { HistoryController::setLastHistoryClip(c); };
    controller.set(clipOf(kFieldsXml, QStringLiteral("Name")));
    finishWrite();
    settle();
    // The recorder skips content that carries the marker, so the write leaves no row. The last
    // clip changes solely through the handler installed above.
    EXPECT_TRUE(historyRows().isEmpty());
    EXPECT_EQ(HistoryController::clip()->clipClass(), QStringLiteral("XMFD"));
    EXPECT_EQ(announced, QStringList{"XMFD"}) << "announced once, by the controller's handler";
}

TEST_F(GetSetControllerTest, AWriteThatHasNotStartedIsKilledByTheNext)
{
    controller.set(clipOf(kScriptXml));
    // Nothing has let the first thread run yet, so this call ends it before it publishes: one
    // publish and one report remain, both for XMFD.
    controller.set(clipOf(kFieldsXml));
    finishWrite();
    EXPECT_EQ(setReports, (QList<std::pair<bool, QString>>{{true, QStringLiteral("XMFD")}}));
    EXPECT_EQ(board().calls.publish, 1);
    EXPECT_EQ(board().types(), (QStringList{"XMFD", "RVQB"}));
}

TEST_F(GetSetControllerTest, OnePendingSlotKeepsTheNewerResultAndLogsTheOther)
{
    controller.set(clipOf(kScriptXml));
    finishWrite(); // the hand-over timer exists now
    setReports.clear();
    LogRecorder log;
    // Hold the hand-over: an armed timer stays armed, so both results wait for one tick.
    controller.handleTimer->setPeriod(60000);
    // Single mode with the long period keeps the timer from firing by itself during the test; the
    // ticks come from fire() below.
    controller.handleTimer->setMode(toolkit::Timer::Mode::Single);
    controller.set(clipOf(kScriptXml, QStringLiteral("Start")));
    // Run to its end before the next set(), otherwise that call would kill the write and no second
    // result would compete for the slot.
    ASSERT_TRUE(runToEnd(*controller.writeThread()));
    controller.set(clipOf(kFieldsXml));
    ASSERT_TRUE(runToEnd(*controller.writeThread()));
    // One publish from the first write that made the timer, and two from the writes held back
    // here.
    EXPECT_EQ(board().calls.publish, 3) << "both were written";

    controller.handleTimer->fire();
    // The second tick would bring out the older result if it had been queued behind the newer one.
    controller.handleTimer->fire();
    EXPECT_EQ(setReports, (QList<std::pair<bool, QString>>{{true, QStringLiteral("XMFD")}}));
    // The log says "written" because the XMSC write did succeed; what was lost is its report.
    EXPECT_TRUE(log.contains(QStringLiteral("A clipboard write result (type \"XMSC\", written) was replaced")));
}

TEST_F(GetSetControllerTest, TheHandOverTimerSleepsWhileNothingIsPending)
{
    controller.set(clipOf(kScriptXml));
    finishWrite();
    ASSERT_TRUE(controller.handleTimer);
    EXPECT_FALSE(controller.handleTimer->isActive());
    // Fired by hand, since the timer has stopped itself after the hand-over.
    controller.handleTimer->fire();
    EXPECT_EQ(setReports.size(), 1) << "a tick with nothing pending does nothing";
}

TEST_F(GetSetControllerTest, AutoPasteFollowsOnlyASuccessfulWrite)
{
    controller.autopaste = true;
    controller.set(clipOf(kScriptXml));
    finishWrite();
    EXPECT_EQ(fileMaker->autoPasted, QStringList{"XMSC"});
    EXPECT_EQ(setReports.last(), std::make_pair(true, QStringLiteral("XMSC")));

    // Makes publishing fail, so the write ends with a false report that still names the flavour.
    board().failPublish = true;
    LogRecorder log;
    controller.set(clipOf(kFieldsXml));
    finishWrite();
    EXPECT_EQ(fileMaker->autoPasted, QStringList{"XMSC"}) << "no paste after a failed write";
    EXPECT_EQ(setReports.last(), std::make_pair(false, QStringLiteral("XMFD")));

    // No FileMaker to paste into: the clip is on the clipboard, the write is reported, and then
    // the controller's owner hears that nothing was pasted (once, after the report).
    QStringList heard;
    // Both handlers append to one list, so the comparison below checks their order as well as
    // their number.
    controller.setHandler = [&heard](bool, const QString &) { heard.append(QStringLiteral("set")); };
    controller.nothingPastedHandler = [&heard] { heard.append(QStringLiteral("nothing pasted")); };
    board().failPublish = false;
    fileMaker->hasAutomator = false;
    controller.set(clipOf(kFieldsXml));
    finishWrite();
    EXPECT_EQ(heard, (QStringList{"set", "nothing pasted"}));
    // The missing paste target does not undo the write.
    EXPECT_FALSE(board().data(QStringLiteral("XMFD")).isEmpty());
    // Pasted: nothing to tell.
    heard.clear();
    fileMaker->hasAutomator = true;
    controller.set(clipOf(kFieldsXml));
    finishWrite();
    EXPECT_EQ(heard, (QStringList{"set"}));
}

TEST_F(GetSetControllerTest, AWriteResumesTheRecorder)
{
    startRecorder();
    HistoryController::pause();
    // Makes sure pause() really stopped polling, so that the check after the write proves
    // something.
    ASSERT_FALSE(HistoryController::pollTimer()->Enabled());
    controller.set(clipOf(kScriptXml));
    finishWrite();
    EXPECT_TRUE(HistoryController::pollTimer()->Enabled());
}

TEST_F(GetSetControllerTest, GetHandsOutTheLastRecordedClipAndMarksItRead)
{
    std::shared_ptr<QBClip> got;
    QList<bool> badges;
    controller.getHandler = [&got](const std::shared_ptr<QBClip> &c) { got = c; };
    controller.updateHistoryBadgesHandler = [&badges](bool b) { badges.append(b); };
    controller.get();
    EXPECT_EQ(got, nullptr) << "nothing taken yet";

    startRecorder();
    copy(QStringLiteral("XMFD"), kFieldsXml);
    ASSERT_EQ(historyRows().size(), 1);
    ASSERT_TRUE(historyRows().at(0).unread);

    // Without a receiver nothing happens, and nothing is marked read.
    controller.getHandler = nullptr;
    controller.get();
    EXPECT_TRUE(historyRows().at(0).unread);

    controller.getHandler = [&got](const std::shared_ptr<QBClip> &c) { got = c; };
    controller.get();
    // A recorded clip comes back as a QBHistoryClip with its row id, which is what lets get() mark
    // the row read.
    const auto history = std::dynamic_pointer_cast<QBHistoryClip>(got);
    ASSERT_TRUE(history);
    EXPECT_EQ(history->id, historyRows().at(0).id);
    EXPECT_FALSE(historyRows().at(0).unread);
    // One entry after three calls of get(): neither the call before the first copy nor the one
    // without a receiver asked for a badge update.
    EXPECT_EQ(badges, QList<bool>{false});

    HistoryController::toggleHistory(); // recording off
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    controller.get();
    // With recording off the copy has no row and is kept as a QBGetClip, so get() has nothing to
    // mark.
    EXPECT_TRUE(std::dynamic_pointer_cast<QBGetClip>(got));
    EXPECT_EQ(got->clipClass(), QStringLiteral("XMSS"));
    EXPECT_EQ(badges, QList<bool>{false}) << "nothing to mark";
}

// A last recorded clip whose row no longer reads is handed out as it is (the window says why)
// and stays unread: nobody saw it.
TEST_F(GetSetControllerTest, AGotClipThatCannotBeReadStaysUnread)
{
    std::shared_ptr<QBClip> got;
    controller.getHandler = [&got](const std::shared_ptr<QBClip> &c) { got = c; };
    startRecorder();
    copy(QStringLiteral("XMFD"), kFieldsXml);
    ASSERT_EQ(historyRows().size(), 1);
    {
        // A connection of the test's own, closed at the end of this block before get() reads the
        // row.
        toolkit::Database db;
        ASSERT_TRUE(db.open(historyPath()));
        // Both elements are left open, so the stored XML cannot be parsed. The statement has no
        // WHERE clause, which is fine with a single row.
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE cliphistory SET data = ?"), {QByteArray("<fmxmlsnippet><Field>")}));
    }
    controller.get();
    ASSERT_TRUE(got);
    // Proves that get() loads the row again: the clip as it was copied could be read.
    EXPECT_TRUE(got->isUnreadable());
    EXPECT_TRUE(historyRows().at(0).unread);
}

TEST_F(GetSetControllerTest, AClipGotAndPutBackStaysReadAndKeepsMarksChangedMeanwhile)
{
    std::shared_ptr<QBClip> got;
    controller.getHandler = [&got](const std::shared_ptr<QBClip> &c) { got = c; };
    // As the main window wires it: every clip put on the pasteboard becomes the last clip.
    controller.clipSettedHandler = [](const std::shared_ptr<QBClip> &c) { HistoryController::setLastHistoryClip(c); };
    startRecorder();
    copy(QStringLiteral("XMFD"), kFieldsXml);
    ASSERT_EQ(historyRows().size(), 1);
    const qint64 id = historyRows().at(0).id;

    controller.get();
    const auto history = std::dynamic_pointer_cast<QBHistoryClip>(got);
    ASSERT_TRUE(history);
    EXPECT_FALSE(history->unread) << "the clip handed out says it was read";
    ASSERT_FALSE(historyRows().at(0).unread);
    // Flagged in the list while the clip is shown.
    ASSERT_TRUE(QBHistory::markAsFavorite(QBHistory::getClipAsHistoryClip(id).get(), true));

    // This clip was handed out before the row was flagged, so its own marks are out of date.
    // Writing them back to the row would clear the favourite flag.
    controller.set(got);
    finishWrite();
    ASSERT_EQ(historyRows().size(), 1);
    EXPECT_FALSE(historyRows().at(0).unread) << "Set marked the clip unread again";
    EXPECT_TRUE(QBHistory::getClipAsHistoryClip(id)->flag) << "Set took the favourite flag away";
    const auto last = std::dynamic_pointer_cast<QBHistoryClip>(HistoryController::clip());
    ASSERT_TRUE(last);
    // The clip must stay a QBHistoryClip with its id; as a plain copy it would lose the link to
    // its row.
    EXPECT_EQ(last->id, id) << "the recorder keeps the clip with its row";
}

TEST_F(GetSetControllerTest, ClipAsOneItem)
{
    EXPECT_EQ(controller.getAsClipBoardItem(nullptr), nullptr);
    // A clip that was never given content yields no item, the same as a null clip.
    EXPECT_EQ(controller.getAsClipBoardItem(std::make_shared<QBGetClip>()), nullptr) << "no XML";
    const QByteArray theme = "<fmxmlsnippet type=\"FMObjectList\"><Theme name=\"Plain\" id=\"1\"/></fmxmlsnippet>";
    const auto clip = clipOf(theme);
    const QBClipBoardObjectPtr item = controller.getAsClipBoardItem(clip);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ClipboardFlavour, QStringLiteral("XMTH"));
    EXPECT_EQ(item->contentText(), clip->clipBoardAsClipBoardString());
}

TEST_F(GetSetControllerTest, ControllersFromTheClipFilesAreReal)
{
    AppServices services;
    ClipboardServices::install(services);
    // create() goes through the factory that install() registered, so the cast shows which class
    // that factory makes.
    const std::shared_ptr<GetSetControllerInterface> made = GetSetControllerInterface::create();
    EXPECT_TRUE(std::dynamic_pointer_cast<GetSetController>(made));
    // The factory is shared by the whole process; emptying it keeps this test's registration from
    // reaching later ones.
    GetSetControllerInterface::installFactory({});
}
