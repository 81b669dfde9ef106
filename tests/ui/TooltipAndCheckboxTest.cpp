// The delayed help tag and the check-box helpers.
#include "common/TestSupport.h"
#include "toolkit/CheckBox.h"
#include "toolkit/HelpTag.h"
#include "ui/UITooltipTimer.h"
#include "ui/UIToolbox.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop for ms milliseconds.
void wait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qbtest::spinUntil([&] { return clock.elapsed() >= ms; });
}

} // namespace

TEST(TooltipTimerTest, TheTagShowsOneSecondAfterTheLastShow)
{
    toolkit::HelpTag::Hide();
    UITooltipTimer timer;
    timer.show(QStringLiteral("first"), 10, 20, true);
    wait(600);
    timer.show(QStringLiteral("second"), 30, 40, true);
    wait(600);
    EXPECT_EQ(toolkit::HelpTag::Text(), "") << "the second show restarted the whole second";
    ASSERT_TRUE(qbtest::spinUntil([] { return !toolkit::HelpTag::Text().isEmpty(); }));
    EXPECT_EQ(toolkit::HelpTag::Text(), "second");

    timer.show();
    EXPECT_TRUE(qbtest::spinUntil([] { return toolkit::HelpTag::Text().isEmpty(); })) << "show hides what is on screen";
    ASSERT_TRUE(qbtest::spinUntil([] { return !toolkit::HelpTag::Text().isEmpty(); }));
    EXPECT_EQ(toolkit::HelpTag::Text(), "second") << "the kept text again";
    EXPECT_EQ(timer.x, 30);
    toolkit::HelpTag::Hide();
}

TEST(TooltipTimerTest, HideWithinTheSecondOrAnEmptyTextShowsNothing)
{
    toolkit::HelpTag::Hide();
    UITooltipTimer timer;
    timer.show(QStringLiteral("gone"), 0, 0, false);
    wait(200);
    timer.hide();
    wait(1200);
    EXPECT_EQ(toolkit::HelpTag::Text(), "");

    timer.show(QString(), 0, 0, false);
    wait(1200);
    EXPECT_EQ(toolkit::HelpTag::Text(), "");
    EXPECT_FALSE(timer.isActive()) << "a single run, then off";
}

TEST(ToolboxTest, AMixedBoxReadsUncheckedAndSettingNeverMakesItMixed)
{
    toolkit::CheckBox box;
    UIToolbox::SetCheckbox(box, true);
    EXPECT_TRUE(UIToolbox::BoxChecked(box));
    box.setState(toolkit::CheckBox::State::Indeterminate);
    EXPECT_FALSE(UIToolbox::BoxChecked(box));
    UIToolbox::SetCheckbox(box, false);
    EXPECT_EQ(box.state(), toolkit::CheckBox::State::Unchecked);
}
