// Ranges, segments, placeholders and the highlighted character ranges with their merging and
// carving by colour.
#include "EditorTestSupport.h"
#include "editor/CharSelection.h"
#include "editor/CharSelectionManager.h"
#include "editor/DataRange.h"
#include "editor/TextLine.h"
#include "editor/TextPlaceholder.h"

#include <gtest/gtest.h>

namespace {

// Counts the LengthChanged events of a range.
struct CountingRange : DataRange {
    using DataRange::DataRange;
    // Stays 0 through construction, so the count covers only later changes.
    int changes = 0;
    void Event_LengthChanged() override { ++changes; }
};

} // namespace

// Ranges are half-open: offset 3 with length 4 covers 3 to 6. Overlap needs a shared position, or
// an empty range strictly inside another; touching also accepts a common border.
TEST(DataRange, TestsContainmentOverlapAndTouch)
{
    struct Case {
        const char *name;
        DataRange a;
        DataRange b;
        bool overlaps;
        bool touches;
    };
    const QList<Case> cases = {
        {"an empty range inside another overlaps it", {5, 0}, {3, 5}, true, true},
        {"two empty ranges at one place touch only", {5, 0}, {5, 0}, false, true},
        {"adjacent ranges touch only", {0, 5}, {5, 3}, false, true},
        {"apart", {0, 2}, {5, 3}, false, false},
        {"sharing one position", {0, 6}, {5, 3}, true, true},
    };
    // Overlap is checked in both directions because it must not depend on which range is asked.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.OverlapsRange(c.b), c.overlaps);
        EXPECT_EQ(c.b.OverlapsRange(c.a), c.overlaps);
        EXPECT_EQ(c.a.OverlapsOrTouchesRange(c.b), c.touches);
    }
    // An empty range contains no position, not even its own offset 5.
    const DataRange empty(5, 0);
    for (TextPos p : {4, 5, 6})
        EXPECT_FALSE(empty.InRange(p));
    EXPECT_EQ(DataRange(3, 4).DebugDescription(), "[3,7[");

    // Setting the length it already has and moving the offset both stay silent; only the step from
    // 2 to 3 raises the event.
    CountingRange r(1, 2);
    r.setLength(2);
    r.setOffset(9);
    EXPECT_EQ(r.changes, 0);
    r.setLength(3);
    EXPECT_EQ(r.changes, 1);
}

TEST(TextSegment, StylesSplitsAndClones)
{
    // A background of 0 means none is set, so pure black can't be requested this way; 0x000001 is
    // the nearest value that counts as a colour.
    EXPECT_FALSE(TextSegment(0, 1, TextSegment::Text, 0x112233, 0x000000, false, false, false).HasBackgroundColor);
    EXPECT_TRUE(TextSegment(0, 1, TextSegment::Text, 0x112233, 0x000001, false, false, false).HasBackgroundColor);

    TextSegment s(10, 8, TextSegment::Text, 0xABCDEF, 0x010203, true, false, true);
    s.Width = 42;
    // The segment keeps the first 3 of its 8 positions, 10 to 12, and the returned one takes the
    // other 5 from 13 on, with the same style. The width of 42 belonged to the undivided text, so
    // both halves go back to -1.
    const std::shared_ptr<TextSegment> rest = s.SplitAtLength(3);
    EXPECT_EQ(s.Offset(), 10);
    EXPECT_EQ(s.Length(), 3);
    EXPECT_EQ(rest->Offset(), 13);
    EXPECT_EQ(rest->Length(), 5);
    EXPECT_EQ(s.Width, -1);
    EXPECT_EQ(rest->Width, -1);
    EXPECT_EQ(rest->TextColor, 0xABCDEFu);
    EXPECT_TRUE(rest->Bold && rest->Underline && rest->HasBackgroundColor);

    // A placeholder: its first position lies outside, its box colour defaults, clones keep it.
    TextPlaceholder p(10, 5, 12, 1, 0x0000FF, 0, false, true, false);
    EXPECT_EQ(p.Type, TextSegment::Placeholder);
    EXPECT_EQ(p.placeholderBackgroundColor, 0xE9EFFAu);
    EXPECT_FALSE(p.HasBackgroundColor);
    // Asking through the base type shows that the placeholder's own rule applies there too. With
    // offset 10 and length 5 it contains 11 to 14, while a plain range would include 10 as well.
    const DataRange &asRange = p;
    EXPECT_FALSE(asRange.InRange(10));
    EXPECT_TRUE(asRange.InRange(11));
    EXPECT_TRUE(asRange.InRange(14));
    EXPECT_FALSE(asRange.InRange(15));
    // The cast gives null if Clone() returns a mere TextSegment, which would lose textRange; the
    // assertion stops the test before the pointer is used.
    const auto clone = std::dynamic_pointer_cast<TextPlaceholder>(p.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->textRange.Offset(), 12);
    EXPECT_TRUE(clone->Italic);

    // A line's clone is a plain segment.
    TextLine line(0, 3, 0, 4, 0, -1);
    const std::shared_ptr<TextSegment> lineClone = line.Clone();
    // typeid looks at the object behind the pointer, since the class has virtual methods, so a
    // TextLine hidden behind the base pointer would fail here.
    EXPECT_EQ(typeid(*lineClone), typeid(TextSegment));
    EXPECT_EQ(lineClone->Length(), 3);
}

// Adding a range makes room for it: ranges of other colours are trimmed, split or removed where it
// lies, while overlapping ranges of its own colour merge with it. Mere touching doesn't merge, so
// [0,5[ and [5,8[ stay two.
TEST(CharSelectionManager, MergesOneColourAndCarvesOthers)
{
    constexpr QRgb blue = 0x0000FF;
    constexpr QRgb red = 0xFF0000;
    // Takes an exclusive end and turns it into a length: 5 and 8 give offset 5, length 3.
    const auto sel = [](TextPos start, TextPos end, QRgb colour, LineIndex first = 0, LineIndex last = 0) {
        return std::make_shared<CharSelection>(start, end - start, first, last, colour);
    };
    struct Range {
        TextPos start;
        TextPos end;
        QRgb colour;
        // Comparing the two lists below needs equality of their elements.
        bool operator==(const Range &) const = default;
    };
    struct Case {
        const char *name;
        QList<CharSelectionPtr> existing;
        CharSelectionPtr added;
        QList<Range> after;
    };
    // The expected lists are in the manager's order, not by offset: the added range comes last, as
    // in [0,5[, [8,10[, [5,8[ for the split. Every case builds its own selections, because adding
    // changes the existing objects in place.
    const QList<Case> cases = {
        {"inside another colour splits it", {sel(0, 10, blue)}, sel(5, 8, red), {{0, 5, blue}, {8, 10, blue}, {5, 8, red}}},
        {"over the end of another colour", {sel(0, 10, blue)}, sel(5, 15, red), {{0, 5, blue}, {5, 15, red}}},
        {"covering another colour removes it", {sel(0, 10, blue)}, sel(0, 15, red), {{0, 15, red}}},
        {"over the start of another colour", {sel(5, 10, blue)}, sel(0, 8, red), {{8, 10, blue}, {0, 8, red}}},
        {"touching ranges of one colour stay two", {sel(0, 5, red)}, sel(5, 8, red), {{0, 5, red}, {5, 8, red}}},
        {"one colour over two merges all three", {sel(0, 4, red), sel(6, 9, red)}, sel(3, 7, red), {{0, 9, red}}},
        {"the same range of another colour", {sel(2, 4, blue)}, sel(2, 4, red), {{2, 4, red}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CharSelectionManager manager;
        for (const CharSelectionPtr &s : c.existing)
            manager.AddSelection(s);
        // The caller gets back the very object it passed in, also when that one merges with
        // others.
        EXPECT_EQ(manager.AddSelection(c.added), c.added);
        QList<Range> after;
        for (const CharSelectionPtr &s : manager.Selections())
            after.append({s->Offset(), s->EndOffset(), s->SelectionColor});
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(manager.SelectionCount(), c.after.size());
    }
}

TEST(CharSelectionManager, LineBoundsEmptyRangesAndClear)
{
    CharSelectionManager manager;
    // A range of length 0 is turned down with null and not stored.
    EXPECT_EQ(manager.AddSelection(std::make_shared<CharSelection>(3, 0, 0, 0, 1)), nullptr);
    EXPECT_EQ(manager.SelectionCount(), 0);

    auto blue = std::make_shared<CharSelection>(5, 5, 1, 2, 0x0000FF);
    manager.AddSelection(blue);
    auto red = std::make_shared<CharSelection>(0, 8, 0, 1, 0xFF0000);
    red->Rounded = true;
    manager.AddSelection(red);
    EXPECT_EQ(blue->Offset(), 8);
    EXPECT_EQ(blue->StartLine, 1); // taken from the red range's EndLine
    EXPECT_TRUE(red->Rounded);
    EXPECT_TRUE(red->LosesFocus);

    EXPECT_EQ(manager.SelectionsForLine(1), (QList<CharSelectionPtr>{blue, red}));
    EXPECT_EQ(manager.SelectionsForLine(0), (QList<CharSelectionPtr>{red}));
    EXPECT_TRUE(red->IsLineIndexInRange(0) && red->IsLineIndexInRange(1));
    manager.Clear();
    EXPECT_EQ(manager.SelectionCount(), 0);
    // Clearing must empty the lookup by line as well as the list itself.
    EXPECT_TRUE(manager.SelectionsForLine(1).isEmpty());
}
