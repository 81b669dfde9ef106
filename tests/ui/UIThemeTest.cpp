// The appearance queries: the scale factor measured once (and set by tests), the tint that the
// run time cannot answer here, and the medium row size.
#include "ui/UITheme.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

TEST(UIThemeTest, TheScalingFactorIsTheScreensRatioAndAtLeastOne)
{
    UITheme::setScalingFactor(0); // measure again
    const float measured = UITheme::ScalingFactor();
    const float ratio = float(QGuiApplication::primaryScreen()->devicePixelRatio());
    EXPECT_FLOAT_EQ(measured, std::max(ratio, 1.0F));
    EXPECT_FLOAT_EQ(UITheme::ScalingFactor(), measured) << "kept";

    UITheme::setScalingFactor(2.5F);
    EXPECT_FLOAT_EQ(UITheme::ScalingFactor(), 2.5F);
    EXPECT_EQ(UITheme::WholeScalingFactor(), 2) << "pictures take the whole part";
    UITheme::setScalingFactor(1.0F);
}

TEST(UIThemeTest, TheTintIsUnknownHereUnlessATestSetsOne)
{
    const std::optional<int> previous = UITheme::setAppearanceOverride(std::nullopt);
    EXPECT_EQ(UITheme::Appearance(), -1) << "the run time knows no NSColor";
    UITheme::setAppearanceOverride(6);
    EXPECT_EQ(UITheme::Appearance(), 6);
    UITheme::setAppearanceOverride(previous);
}

TEST(UIThemeTest, RowsAreMediumUnlessATestSaysOtherwise)
{
    EXPECT_EQ(UITheme::rowSizeStyle(), 2);
    UITheme::setRowSizeStyleOverride(3);
    EXPECT_EQ(UITheme::rowSizeStyle(), 3);
    UITheme::setRowSizeStyleOverride(std::nullopt);
    EXPECT_EQ(UITheme::rowSizeStyle(), 2);
}
