// The Dock badge: the count kept by the singleton and what the dock tile shows for it.
#include "platform/DockTile.h"
#include "ui/UIDock.h"

#include <gtest/gtest.h>

namespace {

// The count and the shared tile outlive a single test, so the fixture puts in its own tile and
// starts each test from zero.
class UIDockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tile goes in before the reset, so the reset draws on this tile and not on the one
        // that was shared before.
        m_previous = platform::DockTile::setShared(&tile);
        UIDock::reset();
    }
    void TearDown() override
    {
        // The reset comes first, while the test's tile is still in place. Then the previous tile
        // returns, so no pointer to the member tile is left once the fixture is destroyed.
        UIDock::reset();
        platform::DockTile::setShared(m_previous);
    }
    platform::DockTile tile;

    // The label and the visibility are checked together, since a hidden badge must also have an
    // empty label.
    void expectBadge(const char *label, bool shown)
    {
        EXPECT_EQ(tile.badgeLabel(), QLatin1String(label));
        EXPECT_EQ(tile.showsApplicationBadge(), shown);
    }

private:
    platform::DockTile *m_previous = nullptr;
};

} // namespace

TEST_F(UIDockTest, IncreaseOnAFreshCountShowsOne)
{
    UIDock::increase();
    expectBadge("1", true);
    EXPECT_EQ(UIDock::count(), 1);
}

TEST_F(UIDockTest, ZeroRemovesTheBadgeAndTheNextIncreaseShowsOne)
{
    UIDock::setWithValue(5);
    UIDock::setWithValue(0);
    expectBadge("", false);
    UIDock::increase();
    expectBadge("1", true);
}

TEST_F(UIDockTest, NegativeCountsAreKeptAndHidden)
{
    UIDock::setWithValue(-3);
    expectBadge("", false);
    EXPECT_EQ(UIDock::count(), -3);
    // Three steps from -3 reach 0, which is still hidden. Only the fourth, to 1, brings the badge
    // back.
    for (int i = 0; i < 3; ++i)
        UIDock::increase();
    EXPECT_EQ(UIDock::count(), 0);
    expectBadge("", false);
    UIDock::increase();
    expectBadge("1", true);
}

TEST_F(UIDockTest, ResetAndDecrease)
{
    UIDock::increase();
    UIDock::increase();
    UIDock::reset();
    expectBadge("", false);
    EXPECT_EQ(UIDock::count(), 0);
    UIDock::increase();
    UIDock::decrease();
    expectBadge("", false);
    // Goes below zero: the count is not held at 0 but becomes -1, and the badge stays hidden.
    UIDock::decrease();
    EXPECT_EQ(UIDock::count(), -1);
    expectBadge("", false);
}

// The label has no grouping sign: 1234 shows as "1234", not "1,234".
TEST_F(UIDockTest, LargeCountsAreDigitsOnly)
{
    UIDock::setWithValue(1234);
    expectBadge("1234", true);
}

TEST_F(UIDockTest, InitializeKeepsTheSingletonAndItsCount)
{
    UIDock::setWithValue(9);
    // Called twice, because neither the first nor a repeated call may replace the singleton and
    // lose its count.
    UIDock::Initialize();
    UIDock::Initialize();
    EXPECT_EQ(UIDock::count(), 9);
    expectBadge("9", true);
}

TEST_F(UIDockTest, WithoutADockTileTheCountIsStillKept)
{
    platform::DockTile::setShared(nullptr);
    UIDock::setWithValue(4);
    EXPECT_EQ(UIDock::count(), 4);
    expectBadge("", false); // the tile was not touched
    // Puts the tile back so that the reset in TearDown runs with a tile, as in the other tests.
    platform::DockTile::setShared(&tile);
}
