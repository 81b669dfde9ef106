// User notifications: banners through the notification centre, silence where there is none,
// and the developer trace that never shows a banner.
#include "app/QBMessaging.h"
#include "platform/LinuxUserNotificationCenter.h"
#include "platform/UserNotificationCenterDouble.h"

#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

class MessagingTest : public ::testing::Test {
protected:
    void SetUp() override { QBMessaging::resetForTests(); }
    void TearDown() override { QBMessaging::resetForTests(); }
    std::unique_ptr<platform::UserNotificationCenterDouble::Guard> guard =
        platform::UserNotificationCenterDouble::installNew();
    platform::UserNotificationCenterDouble &centre() { return *guard->centre; }
};

} // namespace

TEST_F(MessagingTest, AMessageBecomesABannerWithAnEmptyTitle)
{
    QBMessaging::QBMsgNotification(QStringLiteral("Record Notification"), QStringLiteral("This is a test"), QString(),
                                   QStringLiteral("app"), QString());
    ASSERT_EQ(centre().shown.size(), 1);
    EXPECT_EQ(centre().shown.first().title, QString());
    EXPECT_EQ(centre().shown.first().informativeText, QStringLiteral("This is a test"));
    EXPECT_EQ(centre().shown.first().subtitle, QString());
}

TEST_F(MessagingTest, BannersShowWhileQuillboxIsInFront)
{
    centre().frontmost = true;
    QBMessaging::deliverNotification(QStringLiteral("T"), QStringLiteral("Clip recorded"), QStringLiteral("S"));
    EXPECT_TRUE(centre().shouldPresentHandler()) << "the centre asks Quillbox, which always says yes";
    ASSERT_EQ(centre().shown.size(), 1);
    EXPECT_EQ(centre().shown.first().subtitle, QStringLiteral("S"));
}

TEST_F(MessagingTest, WithoutNotificationsNothingHappens)
{
    centre().isAvailable = false;
    QBMessaging::QBMsgNotification(QStringLiteral("k"), QStringLiteral("m"), QString(), QString(), QString());
    EXPECT_FALSE(QBMessaging::initUserNotificationCenter());
    EXPECT_TRUE(centre().delivered.isEmpty());
}

TEST_F(MessagingTest, TheDeveloperTraceNeverShowsABanner)
{
    QBMessaging::QBDebuglogWithNotification(QStringLiteral("recording requested"));
    EXPECT_TRUE(centre().delivered.isEmpty());
}

TEST(LinuxNotifications, TheNotifyCallCarriesTheTexts)
{
    const QList<QVariant> args = platform::LinuxUserNotificationCenter::notifyArguments(
        {QStringLiteral("Title"), QStringLiteral("Body <b>"), QStringLiteral("Sub")}, QStringLiteral("Quillbox 6"));
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args.at(0).toString(), QStringLiteral("Quillbox 6"));
    EXPECT_EQ(args.at(1).toUInt(), 0u);
    EXPECT_EQ(args.at(3).toString(), QStringLiteral("Title"));
    EXPECT_EQ(args.at(4).toString(), QStringLiteral("Sub\nBody <b>"));
    EXPECT_EQ(args.at(7).toInt(), -1);
    // Delivering without a server (or without a bus) returns at once and reports nothing.
    platform::LinuxUserNotificationCenter centre;
    centre.deliver({QStringLiteral("t"), QStringLiteral("b"), QString()});
}
