// The delayed help tag and the check-box helpers.
#include "common/TestSupport.h"
#include "toolkit/CheckBox.h"
#include "toolkit/HelpTag.h"
#include "ui/UITooltipTimer.h"
#include "ui/UIToolbox.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The countdown inside the timer.
QTimer *countdownOf(UITooltipTimer &timer)
{
    // Looks among the timer's child objects and gives null if there is no QTimer, which is why the
    // caller asserts before using it.
    return timer.findChild<QTimer *>();
}

} // namespace

TEST(TooltipTimerTest, TheTagShowsOneSecondAfterTheLastShow)
{
    // The help tag is static and may still show text from an earlier test, which would end the
    // waits below too early.
    toolkit::HelpTag::Hide();
    UITooltipTimer timer;
    QTimer *countdown = countdownOf(timer);
    ASSERT_NE(countdown, nullptr);
    timer.show(QStringLiteral("first"), 10, 20, true);
    EXPECT_EQ(countdown->interval(), UITooltipTimer::kDelayMs);
    // Some of the second goes by (however long the machine takes for it), then a second show.
    ASSERT_TRUE(qbtest::spinUntil([&] { return countdown->remainingTime() < UITooltipTimer::kDelayMs - 100; }));
    // The new text and position replace the first ones, so "first" must not appear.
    timer.show(QStringLiteral("second"), 30, 40, true);
    // More than 100 ms had gone by before this show, so a countdown that merely ran on would have
    // less than kDelayMs - 100 left.
    EXPECT_GT(countdown->remainingTime(), UITooltipTimer::kDelayMs - 100) << "the second show restarted the whole second";
    ASSERT_TRUE(qbtest::spinUntil([] { return !toolkit::HelpTag::Text().isEmpty(); }));
    EXPECT_EQ(toolkit::HelpTag::Text(), "second");

    // Without arguments the last text and position are used again, after another full delay.
    timer.show();
    EXPECT_TRUE(qbtest::spinUntil([] { return toolkit::HelpTag::Text().isEmpty(); })) << "show hides what is on screen";
    ASSERT_TRUE(qbtest::spinUntil([] { return !toolkit::HelpTag::Text().isEmpty(); }));
    EXPECT_EQ(toolkit::HelpTag::Text(), "second") << "the kept text again";
    EXPECT_EQ(timer.x, 30);
    // Leaves no tag behind for the tests that follow.
    toolkit::HelpTag::Hide();
}

TEST(TooltipTimerTest, HideWithinTheSecondOrAnEmptyTextShowsNothing)
{
    toolkit::HelpTag::Hide();
    UITooltipTimer timer;
    timer.show(QStringLiteral("gone"), 0, 0, false);
    EXPECT_TRUE(timer.isActive());
    timer.hide();
    EXPECT_FALSE(timer.isActive()) << "nothing is left to show the tag";
    EXPECT_TRUE(qbtest::spinUntil([] { return toolkit::HelpTag::Text().isEmpty(); }));

    // An empty text still starts the countdown. Its end is seen by the timer going inactive, since
    // no tag appears to wait for.
    timer.show(QString(), 0, 0, false);
    ASSERT_TRUE(timer.isActive());
    ASSERT_TRUE(qbtest::spinUntil([&] { return !timer.isActive(); })) << "a single run, then off";
    EXPECT_EQ(toolkit::HelpTag::Text(), "");
}

TEST(ToolboxTest, AMixedBoxReadsUncheckedAndSettingNeverMakesItMixed)
{
    toolkit::CheckBox box;
    UIToolbox::SetCheckbox(box, true);
    EXPECT_TRUE(UIToolbox::BoxChecked(box));
    // The third state is set directly on the box, because SetCheckbox takes only true or false.
    box.setState(toolkit::CheckBox::State::Indeterminate);
    EXPECT_FALSE(UIToolbox::BoxChecked(box));
    UIToolbox::SetCheckbox(box, false);
    // Setting false on a mixed box must really change it to Unchecked, although BoxChecked already
    // read false before.
    EXPECT_EQ(box.state(), toolkit::CheckBox::State::Unchecked);
}
