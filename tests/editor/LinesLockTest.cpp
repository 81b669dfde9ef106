// The changed-line ranges (merging, carving, draining), the re-entrant critical section between
// the main stack and cooperative threads, and the scoped lines lock over the line table.
#include "EditorTestSupport.h"
#include "common/TestSupport.h"
#include "editor/LinesLock.h"
#include "editor/ModifiedLineRangeManager.h"
#include "toolkit/CriticalSection.h"
#include "toolkit/Thread.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using toolkit::CriticalSection;
using toolkit::Thread;

namespace {

using Ranges = QList<QPair<LineIndex, LineIndex>>; // (first, count)

// Plain pairs let a whole list be compared at once, the order of the ranges included.
Ranges rangesOf(const ModifiedLineRangeManager &m)
{
    Ranges out;
    for (const DataRange &r : m.ranges())
        out.append({r.Offset(), r.Length()});
    return out;
}

// The smallest owner a LinesLock can be given. The buffer has to be declared before the table:
// members are constructed in that order, and the table is made from the buffer.
struct FieldOfLines : LinesOwner {
    GapBuffer buffer;
    LineManager lines{buffer, 4};
    LineManager &private_lines() override { return lines; }
};

} // namespace

TEST(ModifiedLineRangeManager, MergesTouchingRangesAndCarvesLinesOut)
{
    struct Case {
        const char *name;
        Ranges added;
        Ranges after;
    };
    const QList<Case> cases = {
        {"touching ranges merge", {{3, 2}, {5, 2}}, {{3, 4}}},
        {"a gap of one line keeps two", {{3, 2}, {6, 1}}, {{3, 2}, {6, 1}}},
        {"a range over several merges them all", {{1, 1}, {4, 2}, {9, 1}, {20, 1}, {2, 8}}, {{1, 9}, {20, 1}}},
        {"a range inside another changes nothing", {{3, 5}, {4, 2}}, {{3, 5}}},
        {"a count of 0 adds nothing", {{3, 0}}, {}},
        {"ranges stay in order", {{9, 1}, {1, 1}, {5, 1}}, {{1, 1}, {5, 1}, {9, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModifiedLineRangeManager m;
        for (const auto &r : c.added)
            m.AddRange(r.first, r.second);
        EXPECT_EQ(rangesOf(m), c.after);
        EXPECT_EQ(m.RangeCount(), c.after.size());
    }

    struct Removal {
        const char *name;
        LineIndex line;
        bool found;
        Ranges after;
    };
    const QList<Removal> removals = {
        {"the middle line splits the range", 4, true, {{3, 1}, {5, 1}}},
        {"the first line shortens it", 3, true, {{4, 2}}},
        {"the last line shortens it", 5, true, {{3, 2}}},
        {"a line outside every range", 7, false, {{3, 3}}},
    };
    for (const Removal &r : removals) {
        SCOPED_TRACE(r.name);
        ModifiedLineRangeManager m;
        m.AddRange(3, 3);
        EXPECT_EQ(m.RemoveLine(r.line), r.found);
        EXPECT_EQ(rangesOf(m), r.after);
    }
    // Taking the only line out of a range removes the range; no range with a count of 0 stays
    // behind.
    ModifiedLineRangeManager single;
    single.AddRange(8, 1);
    EXPECT_TRUE(single.RemoveLine(8));
    EXPECT_EQ(single.RangeCount(), 0);
}

TEST(ModifiedLineRangeManager, DrainsLinesInAscendingOrder)
{
    ModifiedLineRangeManager m;
    m.AddRange(7, 1);
    m.AddRange(2, 2);
    QList<LineIndex> drained;
    // The start value is of no account, as the loop reads the variable only after a call that
    // returned true.
    LineIndex line = -5;
    while (m.RemoveNextLine(line))
        drained.append(line);
    EXPECT_EQ(drained, (QList<LineIndex>{2, 3, 7}));
    EXPECT_EQ(line, 7); // left as it was by the final false
    m.AddRange(1, 3);
    m.Clear();
    EXPECT_EQ(m.RangeCount(), 0);
}

TEST(CriticalSection, IsReentrantForItsOwnerAndMakesAThreadWait)
{
    CriticalSection section;
    ASSERT_TRUE(section.Enter());
    ASSERT_TRUE(section.Enter()); // the main stack again
    EXPECT_EQ(section.depth(), 2);
    // Every entry needs a Leave of its own: after this one the depth is 1 and the section is still
    // held.
    section.Leave();
    EXPECT_TRUE(section.isHeld());

    // A thread that wants the section waits (yielding) until the main stack gives it back.
    QStringList events;
    Thread thread;
    thread.setBody([&] {
        events << "wants";
        CriticalSection::Locker lock(section);
        events << "holds";
        EXPECT_TRUE(section.isHeldByCurrent());
    });
    thread.Run();
    EXPECT_TRUE(qbtest::spinUntil([&] { return events.contains("wants"); }));
    // These rounds of the event loop give the waiting thread chances to run. If it got past the
    // lock, "holds" would show up in the events.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList{"wants"});
    ASSERT_TRUE(section.TryEnter()); // the main stack holds it: entering again needs no wait
    section.Leave();
    // The Leave before this one pairs with TryEnter; this one gives back the last entry made at
    // the top. The section is then free at once, and the waiter enters only when it next runs.
    section.Leave();
    EXPECT_FALSE(section.isHeld());
    // The thread's body refers to the section and the events on this stack, so it must have ended
    // before the test returns.
    EXPECT_TRUE(qbtest::spinUntil([&] { return !thread.isRunning(); }));
    EXPECT_EQ(events, (QStringList{"wants", "holds"}));
    EXPECT_FALSE(section.isHeld());
}

TEST(CriticalSection, AKilledWaiterHoldsNothing)
{
    CriticalSection section;
    ASSERT_TRUE(section.Enter());
    bool reached = false;
    Thread thread;
    thread.setBody([&] {
        CriticalSection::Locker lock(section);
        reached = true;
    });
    thread.Run();
    // The thread gets time to start and reach the lock, so that the kill meets it while it waits.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    thread.Kill();
    EXPECT_TRUE(qbtest::spinUntil([&] { return !thread.isRunning(); }));
    EXPECT_FALSE(reached);
    EXPECT_EQ(section.depth(), 1); // still only the main stack's entry
    section.Leave();
}

TEST(LinesLock, NestsOnOneThreadAndSurvivesADiscardedSection)
{
    FieldOfLines field;
    {
        LinesLock outer(&field);
        ASSERT_TRUE(outer.isHeld());
        ASSERT_TRUE(field.lines.linesLock);
        {
            // A lock made from the table enters the same section as one made from its owner, hence
            // the depth of 2.
            LinesLock inner(field.lines);
            EXPECT_TRUE(inner.isHeld());
            EXPECT_EQ(field.lines.linesLock->depth(), 2);
        }
        EXPECT_TRUE(field.lines.linesLock->isHeld());
        // The field discards the section while the lock lives (it stopped its highlighter).
        const std::weak_ptr<CriticalSection> discarded = field.lines.linesLock;
        // Only the table's share of the section is dropped. The weak pointer does not keep it
        // alive, so finding it unexpired below shows that the outer lock does.
        field.lines.linesLock.reset();
        LinesLock fresh(&field); // a new section, free for anyone
        EXPECT_NE(field.lines.linesLock, discarded.lock());
        EXPECT_FALSE(discarded.expired()); // kept alive by the lock that entered it
    }
    // Both locks have ended by now. Each left the section it had entered, so the one the table
    // holds now, entered by the later lock, is free.
    EXPECT_FALSE(field.lines.linesLock->isHeld());
    LinesLock none(static_cast<LinesOwner *>(nullptr));
    EXPECT_FALSE(none.isHeld());
}
