// Change detection: the shared change test, the poll timer's ticks, its duplicate rule and its
// hand-over of snapshots to the main thread.
#include "ClipboardTestSupport.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/QBClipBoardTimer.h"

#include <gtest/gtest.h>

using namespace cliptest;

namespace {

class PollTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh launch: the remembered kind is false, the remembered count 0.
        ClipTools::islastChangedByHistory = false;
        ClipTools::lastClipboardChangeCount = 0;
        ClipTools::WindowName.clear();
        timer.getClipBoardHandler = [this](const QBClipBoardObjectPtr &s) { received.append(s); };
    }
    void TearDown() override { ClipTools::WindowName.clear(); }

    PasteboardDouble &board() { return *m_guard->pasteboard; }

    // One tick, then the event loop until the reads it started have ended.
    void tick()
    {
        timer.fire();
        ASSERT_TRUE(x11test::spinUntil([this] { return timer.runningReads() == 0; }, 5000));
    }
    // What another program copies.
    void copy(const QString &type, const QByteArray &bytes) { board().provide(contentsOf(type, bytes)); }
    QStringList receivedTypes() const
    {
        QStringList types;
        for (const QBClipBoardObjectPtr &s : received)
            types.append(s->ClipboardFlavour);
        return types;
    }

    std::unique_ptr<PasteboardDouble::Guard> m_guard = PasteboardDouble::installNew();
    QBClipBoardTimer timer{ClipTools::watchedFlavours()};
    QList<QBClipBoardObjectPtr> received;
};

} // namespace

TEST_F(PollTimerTest, ChangeTestSharedByTwoKindsOfCaller)
{
    EXPECT_TRUE(ClipTools::ClipboardChanged(true)) << "the first poll after launch";
    EXPECT_FALSE(ClipTools::ClipboardChanged(true));
    EXPECT_TRUE(ClipTools::ClipboardChanged(false)) << "another kind of caller than the last";
    EXPECT_TRUE(ClipTools::ClipboardChanged(true));
    EXPECT_FALSE(ClipTools::ClipboardChanged(true));
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    EXPECT_TRUE(ClipTools::ClipboardChanged(true));
    EXPECT_FALSE(ClipTools::ClipboardChanged(true));
    EXPECT_EQ(ClipTools::lastClipboardChangeCount, board().changeCount());
}

TEST_F(PollTimerTest, TimerIsEnabledByItsOwnerAndTicksEverySecond)
{
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.period(), 1000);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.mode(), toolkit::Timer::Mode::Multiple);
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(PollTimerTest, ACopyReachesTheReceiverAtTheFollowingTick)
{
    copy(QStringLiteral("XMFD"), kFieldsXml);
    tick();
    EXPECT_TRUE(received.isEmpty()) << "read during this second, handed over at the next tick";
    tick();
    ASSERT_EQ(receivedTypes(), QStringList{"XMFD"});
    EXPECT_EQ(received.first()->ClipboardContent, kFieldsXml);
    EXPECT_EQ(timer.lastHash, received.first()->Hash());
    tick();
    EXPECT_EQ(received.size(), 1) << "handed over once";
}

// Once handed over, a snapshot is the receiver's alone: the timer keeps its hash, not its bytes,
// so a big copy's bytes go as soon as the receiver is done with them, and the same copy again is
// still dropped.
TEST_F(PollTimerTest, AHandedOverCopyIsLetGoButStillKnown)
{
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    tick();
    tick();
    ASSERT_EQ(received.size(), 1);
    const std::weak_ptr<QBClipBoardObject> handed = received.first();
    received.clear();
    EXPECT_TRUE(handed.expired());
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    tick();
    tick();
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(PollTimerTest, IdleTicksOnlyAskForTheChangeCount)
{
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    tick();
    tick();
    board().calls = {};
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(board().calls.changeCount, 5);
    EXPECT_EQ(board().calls.total(), 5);
}

TEST_F(PollTimerTest, RepeatedContentIsDropped)
{
    RecordDoneRecorder recordDone;
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    tick();
    copy(QStringLiteral("XMSS"), kScriptStepsXml); // copied again: the count moves, the hash does not
    tick();
    tick();
    EXPECT_EQ(receivedTypes(), QStringList{"XMSS"});
    // The read of the repeat reports the drop, then the read itself.
    ASSERT_GE(recordDone.reports.size(), 3);
    EXPECT_EQ(recordDone.reports.at(1), std::make_pair(false, QStringLiteral("XMSS")));

    // A theme read under a dynamic type, then under its code: the same theme.
    const QByteArray theme = "<fmxmlsnippet type=\"FMObjectList\"><Theme/></fmxmlsnippet>";
    copy(QStringLiteral("dyn.ah62d4rv4gk8u"), theme);
    tick();
    copy(QStringLiteral("XMTH"), theme);
    tick();
    tick();
    EXPECT_EQ(receivedTypes(), (QStringList{"XMSS", "dyn.ah62d4rv4gk8u"}));
}

TEST_F(PollTimerTest, OnlyTheImmediatelyPrecedingContentCounts)
{
    copy(QStringLiteral("XMFD"), kFieldsXml);
    tick();
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    tick();
    copy(QStringLiteral("XMFD"), kFieldsXml);
    tick();
    tick();
    EXPECT_EQ(receivedTypes(), (QStringList{"XMFD", "XMSS", "XMFD"}));
}

TEST_F(PollTimerTest, OfTwoReadsBeforeOneTickOnlyTheLaterArrives)
{
    // A layout read waits for its preview; meanwhile the pasteboard changes and a second read
    // starts and finishes first.
    copy(QStringLiteral("XMLO"), "<fmxmlsnippet type=\"FMObjectList\"><Layout/></fmxmlsnippet>");
    timer.fire();
    ASSERT_EQ(timer.runningReads(), 1);
    x11test::spinUntil([] { return false; }, 50);
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    timer.fire();
    EXPECT_EQ(timer.runningReads(), 2) << "the older read is not stopped";
    ASSERT_TRUE(x11test::spinUntil([this] { return timer.runningReads() == 0; }, 5000));
    timer.fire();
    EXPECT_EQ(receivedTypes(), QStringList{"XMLO"}) << "the read that finished last wins";

    // And two quick reads that both finish before the tick: the later one.
    copy(QStringLiteral("XMFD"), kFieldsXml);
    timer.fire();
    copy(QStringLiteral("XMFN"), "<fmxmlsnippet type=\"FMObjectList\"><CustomFunction/></fmxmlsnippet>");
    timer.fire();
    ASSERT_TRUE(x11test::spinUntil([this] { return timer.runningReads() == 0; }, 5000));
    timer.fire();
    EXPECT_EQ(receivedTypes(), (QStringList{"XMLO", "XMFN"}));
}

TEST_F(PollTimerTest, WithoutReceiverSnapshotsAreIgnored)
{
    timer.getClipBoardHandler = nullptr;
    copy(QStringLiteral("XMFD"), kFieldsXml);
    tick();
    EXPECT_EQ(timer.lastHash, 0);
}

TEST_F(PollTimerTest, SourceNameKeepsTheLastKnownOne)
{
    FileMakerGuard fileMaker;
    ClipTools::updateClipboardInfo();
    EXPECT_TRUE(ClipTools::WindowName.isEmpty()) << "no FileMaker";
    fileMaker->fileName = QStringLiteral("Contacts");
    ClipTools::updateClipboardInfo();
    EXPECT_EQ(ClipTools::WindowName, QStringLiteral("Contacts"));
    fileMaker->fileName.clear();
    ClipTools::updateClipboardInfo();
    EXPECT_EQ(ClipTools::WindowName, QStringLiteral("Contacts"));
}

TEST_F(PollTimerTest, AvailabilityTestsTheWatchedTypes)
{
    EXPECT_FALSE(ClipTools::isClipAvailable());
    board().provide(PasteboardContents(), QImage(2, 2, QImage::Format_RGB32));
    EXPECT_FALSE(ClipTools::isClipAvailable()) << "a picture alone";
    PasteboardContents text;
    text.setText(QStringLiteral("plain"));
    board().provide(text);
    EXPECT_TRUE(ClipTools::isClipAvailable()) << "plain text is there as utxt";
    board().provide(contentsOf(QStringLiteral("dyn.agk8u"), "<x/>"));
    EXPECT_TRUE(ClipTools::isClipAvailable());
    EXPECT_TRUE(ClipTools::isFlavorAvailable(QStringLiteral("DYN.AGK8U")));
    EXPECT_FALSE(ClipTools::isFlavorAvailable(QStringLiteral("XMSS")));
}

TEST_F(PollTimerTest, AnEnabledTimerWithNothingToDoRestsUntilThePasteboardChanges)
{
    timer.setEnabled(true);
    copy(QStringLiteral("XMFD"), kFieldsXml);
    tick();
    EXPECT_FALSE(timer.resting()) << "a snapshot waits for the next tick";
    tick();
    ASSERT_EQ(receivedTypes(), QStringList{"XMFD"});
    // Every further tick would find nothing until the next copy: no wake-ups of an idle program.
    EXPECT_TRUE(timer.resting());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.isActive());

    // The next copy starts the ticks again, and it reaches the receiver as every copy does.
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    EXPECT_FALSE(timer.resting());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.mode(), toolkit::Timer::Mode::Multiple);
    tick();
    tick();
    EXPECT_EQ(receivedTypes(), (QStringList{"XMFD", "XMSS"}));
    EXPECT_TRUE(timer.resting());

    // Another pasteboard is a change too.
    {
        const auto other = PasteboardDouble::installNew();
        EXPECT_FALSE(timer.resting());
        EXPECT_TRUE(timer.isActive());
    }
    // Disabled while resting: a copy does not start it.
    tick();
    ASSERT_TRUE(timer.resting());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.Enabled());
    copy(QStringLiteral("XMFD"), kFieldsXml);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(timer.Enabled());
}

// Woken from its rest, the timer ticks where a timer that never rested would have: a change waits
// at most one period to be read, not a whole period from the moment it came.
TEST_F(PollTimerTest, AWokenTimerKeepsTheCadenceOfItsLastTick)
{
    struct Case {
        qint64 sinceTick;
        int wait;
    };
    for (const Case &c : {Case{0, 1000}, Case{1, 999}, Case{300, 700}, Case{999, 1}, Case{1000, 0}, Case{2300, 700},
                          Case{-5, 1000}})
        EXPECT_EQ(QBClipBoardTimer::delayToCadence(c.sinceTick, 1000), c.wait) << c.sinceTick;

    qint64 now = 50'000;
    timer.setClock([&now] { return now; });
    timer.setEnabled(true);
    copy(QStringLiteral("XMFD"), kFieldsXml);
    tick();
    now += 1000;
    tick();
    ASSERT_TRUE(timer.resting());

    now += 300; // a copy 300 ms after the last tick: the next tick of the cadence is 700 ms away
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    ASSERT_TRUE(timer.isActive());
    EXPECT_LE(timer.remainingTime(), 700);
    EXPECT_GT(timer.remainingTime(), 500);
    now += 700;
    tick();
    now += 1000;
    tick();
    EXPECT_EQ(receivedTypes(), (QStringList{"XMFD", "XMSS"}));
    ASSERT_TRUE(timer.resting());

    now += 3000; // a copy on the very moment of a tick of the cadence is read at once
    copy(QStringLiteral("XMFD"), kFieldsXml);
    EXPECT_LE(timer.remainingTime(), 50);
    timer.setEnabled(false);
}
