// Starting, replacing and finishing the analysis of a clip, and the XPath analyzers.
#include "ClipCoreTestSupport.h"
#include "clips/QBAnalyzer.h"
#include "clips/QBCustomFunctionObject.h"
#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBScriptStepsObject.h"
#include "clips/XMFDAnalyzer.h"
#include "toolkit/Thread.h"
#include "toolkit/RuntimeException.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using cliptest::analyse;
using cliptest::snippet;
using cliptest::spinFor;
using cliptest::spinUntil;
using cliptest::str;

namespace {

// Builds a field clip whose Field elements lie directly under the root, where the field query
// looks. Ids and name endings count from 1: fields(2, "new") gives new1 and new2, so a test can
// tell from a name which document an object came from.
QString fields(int count, const QString &prefix = QStringLiteral("f"))
{
    QString children;
    for (int i = 1; i <= count; ++i)
        children += QStringLiteral("<Field id=\"%1\" dataType=\"Text\" fieldType=\"Normal\" name=\"%2%1\"><Comment></Comment></Field>").arg(QString::number(i), prefix);
    return snippet(children);
}

// A failed install is reported but the clip is still returned, so the caller's own checks run on.
// The shared owner matters: without one the objects get no reference back to their clip.
std::shared_ptr<QBClip> clipOf(const QString &text)
{
    auto clip = std::make_shared<QBClip>();
    EXPECT_TRUE(clip->setClipboard(text, false));
    return clip;
}

// The summary expected of a finished analysis: line endings stand between the objects' texts and
// not after the last, so three objects give two of them.
QString joinedInfo(const QBClipObjectList &objects)
{
    QStringList lines;
    for (const QBClipObjectPtr &object : objects)
        lines.append(object->clipInfo);
    return lines.join(QBClip::kLineEnding);
}

// Counts how often the analysis reached the clip's postAnalyse.
class CountingClip : public QBClip {
public:
    int postAnalyseCalls = 0;
    // Counts first and then runs the base step, so the clip still gets its links and summary as
    // usual.
    void postAnalyse() override
    {
        ++postAnalyseCalls;
        QBClip::postAnalyse();
    }
};

// An analysis that spans many turns of the event loop: it sleeps a millisecond per field.
class SlowAnalyzer : public QBAnalyzer {
protected:
    void analyse() override
    {
        // The query is the ordinary one for fields; only the sleep is added. With 30 fields the
        // run takes at least 30 ms, which leaves a test time to replace or drop the clip while
        // some objects exist and others do not.
        analyseNodes(QStringLiteral("/fmxmlsnippet/Field"), [](const toolkit::XmlNode &node) -> QBClipObjectPtr {
            toolkit::Thread::sleepCurrent(1);
            return std::make_shared<QBFieldDefinitionObject>(node);
        });
    }
};

class SlowClip : public CountingClip {
protected:
    // Swaps in the slow analyzer for field clips only; other types keep the analyzer of the base
    // class. Tests using this clip must therefore install fields to get a run they can interrupt.
    std::unique_ptr<QBAnalyzer> newAnalyzer(clipTypes type) const override
    {
        return type == clipTypes::XMFD ? std::make_unique<SlowAnalyzer>() : QBClip::newAnalyzer(type);
    }
};

// Fails after the objects are built, and with a standard exception rather than the toolkit's own,
// so the analysis has to cope with both kinds.
class FailingPostAnalyseClip : public QBClip {
public:
    void postAnalyse() override { throw std::runtime_error("cannot link"); }
};

// An XPath analysis whose fourth object cannot be built.
class BreakingAnalyzer : public QBAnalyzer {
protected:
    void analyse() override
    {
        // Counts the calls of the builder, not the fields in the document. The throw comes on the
        // fourth call, when three objects have already been handed over.
        int made = 0;
        analyseNodes(QStringLiteral("/fmxmlsnippet/Field"), [&made](const toolkit::XmlNode &node) -> QBClipObjectPtr {
            if (++made == 4)
                throw toolkit::RuntimeException(QStringLiteral("bad field"));
            return std::make_shared<QBFieldDefinitionObject>(node);
        });
    }
};

} // namespace

TEST(AnalyzerTest, FieldsInDocumentOrderWithTheirSummary)
{
    const auto clip = clipOf(fields(3));
    ASSERT_TRUE(analyse(*clip));
    ASSERT_EQ(clip->clipObjects.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The cast checks that the analyzer built field objects, and the name checks their order:
        // index 0 must be f1, index 2 must be f3.
        auto *field = dynamic_cast<QBFieldDefinitionObject *>(clip->clipObjects.at(i).get());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(str(field->name()), str(QStringLiteral("f%1").arg(i + 1)));
        EXPECT_EQ(field->clip.lock(), clip) << "postAnalyse links every object back";
    }
    EXPECT_EQ(str(clip->clipInfo), str(joinedInfo(clip->clipObjects)));
    EXPECT_EQ(clip->clipInfo.count(QBClip::kLineEnding), 2);
}

TEST(AnalyzerTest, SummaryOfOneObjectHasNoLineEnding)
{
    const auto clip = clipOf(snippet(QStringLiteral("<CustomFunction id=\"1\" functionArity=\"1\" visible=\"True\" parameters=\"x\" "
                                                    "name=\"Twice\"><Calculation>x*2</Calculation></CustomFunction>")));
    ASSERT_TRUE(analyse(*clip));
    ASSERT_EQ(clip->clipObjects.size(), 1);
    EXPECT_FALSE(clip->clipInfo.isEmpty());
    EXPECT_FALSE(clip->clipInfo.contains(QBClip::kLineEnding));
    EXPECT_EQ(clip->clipInfo, clip->clipObjects.first()->clipInfo);
}

TEST(AnalyzerTest, QueriesTakeDirectChildrenOrAnyDepth)
{
    // Field: only directly under the root element.
    const auto fieldClip = clipOf(snippet(QStringLiteral("<Field name=\"top\"></Field><Group><Field name=\"deep\"></Field></Group>")));
    ASSERT_TRUE(analyse(*fieldClip));
    EXPECT_EQ(fieldClip->clipObjects.size(), 1);

    // CustomFunction: at any depth.
    const auto functionClip = clipOf(snippet(QStringLiteral(
        "<CustomFunction name=\"a\"><Calculation>1</Calculation></CustomFunction>"
        "<Folder><CustomFunction name=\"b\"><Calculation>2</Calculation></CustomFunction></Folder>")));
    ASSERT_TRUE(analyse(*functionClip));
    ASSERT_EQ(functionClip->clipObjects.size(), 2);
    // The nested function comes second, so this checks both that it was found inside Folder and
    // that document order holds across depths. A wrong object type would throw here instead of
    // giving a null pointer.
    EXPECT_EQ(str(dynamic_cast<QBCustomFunctionObject &>(*functionClip->clipObjects.at(1)).name()), "b");

    // A root in capitals is a field clip, but the query matches the name exactly: no objects.
    const auto capitals = clipOf(QStringLiteral("<FMXMLSNIPPET><Field name=\"x\"></Field></FMXMLSNIPPET>"));
    // Set beforehand so that the change is visible: an analysis that succeeds without finding
    // anything replaces the summary with an empty one, whereas a failing analysis leaves it alone.
    capitals->clipInfo = QStringLiteral("old");
    ASSERT_TRUE(analyse(*capitals));
    EXPECT_TRUE(capitals->clipObjects.isEmpty());
    EXPECT_EQ(capitals->clipInfo, QString());
}

TEST(AnalyzerTest, TypesWithoutAnalyzerAreFinishedAtOnce)
{
    const auto layout = clipOf(snippet(QStringLiteral("<Layout><Object></Object></Layout>")));
    // Forced to false so that the true below can only come from updateClipObjects. The event loop
    // gets no turn in between, so nothing may be left for later.
    layout->isFinished = false;
    layout->updateClipObjects();
    EXPECT_TRUE(layout->isFinished);
    EXPECT_EQ(layout->objectAnalyzer(), nullptr);
}

TEST(AnalyzerTest, UpdateClipAnalysesOnlyChangesMadeInPlace)
{
    const auto clip = clipOf(fields(2));
    EXPECT_TRUE(clip->updateClip(false));
    EXPECT_EQ(clip->objectAnalyzer(), nullptr) << "the document was just installed whole";
    EXPECT_TRUE(clip->isFinished);

    // Stands for an edit of the document in place. Now updateClip has to start an analysis, and it
    // returns before that has ended, which is why the test waits below.
    clip->setDirty();
    EXPECT_TRUE(clip->updateClip(false));
    ASSERT_NE(clip->objectAnalyzer(), nullptr);
    EXPECT_FALSE(clip->isFinished);
    ASSERT_TRUE(spinUntil([&] { return clip->isFinished; }));
    EXPECT_EQ(clip->clipObjects.size(), 2);
}

// A save's analysis: done before finishAnalysis returns whenever the summary may not be that of
// the document held; left alone when it is (or when it came with the document, as a stored row's).
TEST(AnalyzerTest, FinishingAnalysesOnlyADocumentWhoseAnalysisIsOutOfDate)
{
    const auto clip = std::make_shared<CountingClip>();
    ASSERT_TRUE(clip->setClipboard(fields(2), false));
    // A text that no analysis of these fields would produce, so an unwanted run would show in the
    // summary as well as in the count.
    clip->clipInfo = QStringLiteral("as stored");
    clip->finishAnalysis();
    EXPECT_EQ(clip->postAnalyseCalls, 0) << "installed unchanged: its summary stands";
    EXPECT_EQ(clip->clipInfo, "as stored");

    clip->updateClipObjects(); // started; its thread has not had a turn
    ASSERT_FALSE(clip->isFinished);
    clip->finishAnalysis();
    EXPECT_TRUE(clip->isFinished);
    EXPECT_EQ(clip->postAnalyseCalls, 1);
    EXPECT_EQ(clip->clipObjects.size(), 2);
    // Gives the replaced analysis the turns it would need to run. If it had only been overtaken
    // and not stopped, it would raise the count to 2 here.
    spinFor(20);
    EXPECT_EQ(clip->postAnalyseCalls, 1) << "the analysis it replaced never ran";

    // The second argument is what differs from the install above: with false the summary was taken
    // to stand, with true it counts as out of date until finishAnalysis has run.
    ASSERT_TRUE(clip->setClipboard(fields(3), true)); // changed content, no analysis asked
    clip->finishAnalysis();
    EXPECT_EQ(clip->postAnalyseCalls, 2);
    EXPECT_EQ(clip->clipObjects.size(), 3);
    clip->finishAnalysis();
    EXPECT_EQ(clip->postAnalyseCalls, 2) << "up to date";
}

TEST(AnalyzerTest, AnalyzerWithoutClipChangesNothing)
{
    XMFDAnalyzer analyzer;
    EXPECT_EQ(analyzer.priority(), 300);
    // No clip was set, so the run has nothing to read or to mark as finished. It must still come
    // to its end, and isRunning is the only sign of that.
    analyzer.Run();
    ASSERT_TRUE(spinUntil([&] { return !analyzer.isRunning(); }));
}

TEST(AnalyzerTest, FailingAnalysisStillFinishes)
{
    const auto clip = clipOf(fields(10));
    clip->clipInfo = QStringLiteral("previous summary");
    // The analyzer is driven directly here and not through updateClipObjects, so the test clears
    // the flag itself; otherwise the wait below could end before the analysis had run.
    clip->isFinished = false;
    BreakingAnalyzer analyzer;
    analyzer.setClip(clip.get());
    analyzer.Run();
    ASSERT_TRUE(spinUntil([&] { return clip->isFinished; }));
    EXPECT_EQ(clip->clipObjects.size(), 3) << "the objects built before the error stay";
    EXPECT_EQ(str(clip->clipInfo), "previous summary");
    // The linking is done even after an error, so the three objects that were kept are as usable
    // as those of a complete analysis.
    for (const QBClipObjectPtr &object : clip->clipObjects)
        EXPECT_EQ(object->clip.lock(), clip);
    // The clip is marked finished before the analyzer itself need have ended. The analyzer is a
    // local variable, so it is given time to stop before it goes out of scope.
    spinUntil([&] { return !analyzer.isRunning(); });
}

TEST(AnalyzerTest, FailingPostAnalyseStillFinishes)
{
    const auto clip = std::make_shared<FailingPostAnalyseClip>();
    ASSERT_TRUE(clip->setClipboard(fields(2), false));
    // The exception from postAnalyse must not leave the clip waiting for ever: it still becomes
    // finished, with both objects in its list.
    ASSERT_TRUE(analyse(*clip));
    EXPECT_EQ(clip->clipObjects.size(), 2);
}

TEST(AnalyzerTest, ANewAnalysisStopsTheRunningOne)
{
    const auto clip = std::make_shared<SlowClip>();
    ASSERT_TRUE(clip->setClipboard(fields(30, QStringLiteral("old")), false));
    clip->updateClipObjects();
    // Waiting for three of the 30 objects makes sure that the first analysis is truly part way
    // through, and not merely scheduled, when the second document arrives.
    ASSERT_TRUE(spinUntil([&] { return clip->clipObjects.size() >= 3; }));
    ASSERT_FALSE(clip->isFinished);

    ASSERT_TRUE(clip->setClipboard(fields(20, QStringLiteral("new")), false));
    clip->updateClipObjects();
    EXPECT_FALSE(clip->isFinished);
    ASSERT_TRUE(spinUntil([&] { return clip->isFinished; }));
    spinFor(20);
    EXPECT_EQ(clip->postAnalyseCalls, 1) << "the stopped analysis never reached postAnalyse";
    // Exactly 20: objects already built from the old document must be gone, not counted with the
    // new ones. The name of the last one confirms which document it came from.
    ASSERT_EQ(clip->clipObjects.size(), 20);
    EXPECT_EQ(str(dynamic_cast<QBFieldDefinitionObject &>(*clip->clipObjects.last()).name()), "new20");
}

TEST(AnalyzerTest, RestartingManyTimesEndsWithTheLastAnalysis)
{
    const auto clip = std::make_shared<SlowClip>();
    int lastCount = 0;
    for (int round = 1; round <= 25; ++round) {
        // Each round installs another document and restarts, most of them while the previous
        // analysis is part way through.
        lastCount = 5 + round;
        ASSERT_TRUE(clip->setClipboard(fields(lastCount, QStringLiteral("r%1_").arg(round)), false));
        clip->updateClipObjects();
        // The wait runs through 1, 2, 3, 4, 0. On 0 the next round follows with the least time for
        // the analysis to get going; on the others it may have built some objects. Both kinds of
        // restart are covered.
        spinFor(round % 5);
    }
    ASSERT_TRUE(spinUntil([&] { return clip->isFinished; }));
    const int completed = clip->postAnalyseCalls;
    spinFor(30); // stopped analyzers, were any still going, would show up now
    EXPECT_EQ(clip->postAnalyseCalls, completed);
    // Some analyses may complete before they are replaced, so no exact count is expected. Reaching
    // 25 would mean that no restart had stopped anything.
    EXPECT_LT(completed, 25);
    ASSERT_EQ(clip->clipObjects.size(), lastCount);
    // Comparing the root nodes catches an object left from an earlier round, which the number of
    // objects alone might not show.
    const toolkit::XmlNode root = clip->clipBoard().documentElement();
    for (const QBClipObjectPtr &object : clip->clipObjects)
        EXPECT_EQ(object->node.ownerDocument().documentElement(), root) << "every object stands on the last document";
    EXPECT_EQ(clip->clipInfo, joinedInfo(clip->clipObjects));
}

TEST(AnalyzerTest, ClipDroppedDuringItsAnalysisLivesUntilTheEnd)
{
    auto slow = std::make_shared<SlowClip>();
    ASSERT_TRUE(slow->setClipboard(fields(20), false));
    std::shared_ptr<QBClip> clip = slow;
    // Gives up the second owner, so that clip is the only reference the test holds and resetting
    // it below really lets go.
    slow.reset();
    const std::weak_ptr<QBClip> watch = clip;
    clip->updateClipObjects();
    // The analysis must have begun before the clip is dropped: one that has not started does not
    // keep its clip alive, as the next test shows.
    ASSERT_TRUE(spinUntil([&] { return !clip->clipObjects.isEmpty(); }));
    clip.reset();
    EXPECT_FALSE(watch.expired()) << "the running analysis holds the clip";
    ASSERT_TRUE(spinUntil([&] { return watch.expired(); })) << "and lets go of it when it has ended";
}

TEST(AnalyzerTest, ClipDestroyedBeforeItsAnalysisStartsIsNotKeptAlive)
{
    auto clip = clipOf(fields(5));
    const std::weak_ptr<QBClip> watch = clip;
    clip->updateClipObjects();
    clip.reset();
    // No turn of the event loop has passed since the start, so the analysis is only scheduled. It
    // must hold no owning reference yet, and the clip dies at once.
    EXPECT_TRUE(watch.expired());
    // Lets a scheduled analysis have its turn after the clip is gone, so that one still reaching
    // for it would show up here.
    spinFor(5);
}

TEST(AnalyzerTest, ClipNotHeldBySharedPointerStopsItsAnalysisWhenDestroyed)
{
    {
        // On the stack there is no shared owner for the analysis to hold on to, so the clip's
        // destruction at the end of this block has to stop the run.
        SlowClip clip;
        ASSERT_TRUE(clip.setClipboard(fields(30), false));
        clip.updateClipObjects();
        ASSERT_TRUE(spinUntil([&] { return !clip.clipObjects.isEmpty(); }));
        // Makes sure the clip is destroyed in the middle of its analysis; a finished one would
        // prove nothing here.
        EXPECT_FALSE(clip.isFinished);
    }
    spinFor(5);
    // The same, analysed to its end: objects get no back-reference without a shared owner.
    QBClip clip;
    ASSERT_TRUE(clip.setClipboard(fields(2), false));
    ASSERT_TRUE(analyse(clip));
    ASSERT_EQ(clip.clipObjects.size(), 2);
    EXPECT_TRUE(clip.clipObjects.first()->clip.expired());
}
