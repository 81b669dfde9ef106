// The row model: what each constructor sets, and the details dictionary.
#include "ui/UIListBoxSource.h"

#include <gtest/gtest.h>

// The constructors differ only in the number and types of their arguments, so swapped or missing
// arguments can compile and silently pick another meaning. Each one is therefore checked field by
// field.
TEST(UIListBoxSourceTest, ConstructorsSetTheirFieldsAndOnlyTheTitleOneMakesADictionary)
{
    const UIListBoxSource none;
    EXPECT_EQ(none.title, "");
    EXPECT_EQ(none.type, 0);
    EXPECT_FALSE(none.extendedInfo);

    const UIListBoxSource titled("Clips");
    EXPECT_EQ(titled.title, "Clips");
    EXPECT_EQ(titled.type, 0);
    EXPECT_EQ(titled.counter, 0);
    // The pointer is dereferenced on the next line, so a missing dictionary must end the test
    // here.
    ASSERT_TRUE(titled.extendedInfo);
    EXPECT_TRUE(titled.extendedInfo->isEmpty());

    // A single number after the title is the type, not the counter.
    const UIListBoxSource typed("Clips", 1);
    EXPECT_EQ(typed.type, 1);
    EXPECT_EQ(typed.subTitle, "");
    EXPECT_EQ(typed.counter, 0);
    EXPECT_FALSE(typed.extendedInfo);

    const UIListBoxSource counted("History", 5, 2);
    EXPECT_EQ(counted.counter, 5) << "the count comes before the kind";
    EXPECT_EQ(counted.type, 2);
    EXPECT_FALSE(counted.extendedInfo);

    // With a second string the number is again the type, and the counter stays 0.
    const UIListBoxSource subtitled("History", "today", 2);
    EXPECT_EQ(subtitled.subTitle, "today");
    EXPECT_EQ(subtitled.counter, 0);
    EXPECT_EQ(subtitled.type, 2);

    const UIListBoxSource full("History", "today", 5, 2);
    EXPECT_EQ(full.subTitle, "today");
    EXPECT_EQ(full.counter, 5);
    EXPECT_EQ(full.type, 2);
    // The fields that no constructor takes as an argument must have the same defaults in all six
    // rows.
    for (const UIListBoxSource *row : {&none, &titled, &typed, &counted, &subtitled, &full}) {
        EXPECT_FALSE(row->expand);
        EXPECT_FALSE(row->folder);
        EXPECT_EQ(row->expandAction, 0);
        EXPECT_EQ(row->id, 0);
        EXPECT_EQ(row->level, 0);
        EXPECT_FALSE(row->sortValue.isValid());
        EXPECT_TRUE(row->values.isEmpty());
    }
}

TEST(UIListBoxSourceTest, DetailsAreFoundWithoutRegardToCaseAndAbsentDetailsReadAsInvalid)
{
    UIListBoxSource row("Clips", 1);
    // A row made with a type has no dictionary, and reading a detail from it must give an invalid
    // value instead of failing.
    EXPECT_FALSE(row.info("trueItem").isValid()) << "no dictionary";
    row.extendedInfo = std::make_shared<toolkit::Dictionary>();
    row.extendedInfo->setValue(QStringLiteral("trueItem"), 42);
    // The key was stored as "trueItem", and both other spellings find the same 42.
    EXPECT_EQ(row.info("TrueItem").toInt(), 42);
    EXPECT_EQ(row.info("trueitem").toInt(), 42);
    EXPECT_FALSE(row.info("file").isValid());
}

TEST(UIListBoxSourceTest, RowsAreSharedByReferenceBetweenTheirHolders)
{
    auto parent = std::make_shared<UIListBoxSource>("Parent", 1);
    auto child = std::make_shared<UIListBoxSource>("Child", 1);
    parent->values.append(child);
    // The list copies the shared pointer, not the row, so the level set through selection is also
    // read through the parent.
    const QList<UIListBoxSourcePtr> selection{child};
    selection.first()->level = 2;
    EXPECT_EQ(parent->values.first()->level, 2);
}
