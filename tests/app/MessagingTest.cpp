// User notifications: banners through the notification centre, silence where there is none,
// and the developer trace that never shows a banner.
#include "app/QBMessaging.h"
#include "platform/LinuxUserNotificationCenter.h"
#include "platform/UserNotificationCenterDouble.h"

#include "common/TestSupport.h"

#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// The desktop's notification service as another program on the session bus offers it: it keeps
// every Notify call it gets.
class NotificationServiceStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The four arguments of a Notify call that the tests compare; the other four are dropped.
    struct Call {
        QString application;
        QString summary;
        QString body;
        int expireTimeout = 0;
    };
    QList<Call> calls;

public slots:
    // Q_SCRIPTABLE is needed because the object is registered with ExportScriptableSlots, which
    // leaves out unmarked slots. The parameter types make up the D-Bus signature, so changing one
    // would keep the call from arriving.
    Q_SCRIPTABLE uint Notify(const QString &application, uint, const QString &, const QString &summary,
                             const QString &body, const QStringList &, const QVariantMap &, int expireTimeout)
    {
        calls.append({application, summary, body, expireTimeout});
        // The size is taken after appending, so the first notification gets the id 1 and 0 is not
        // handed out.
        return uint(calls.size());
    }
};

class MessagingTest : public ::testing::Test {
protected:
    // QBMessaging keeps state between tests, so it is reset on both sides. The guard is a member
    // and exists before SetUp() and until after TearDown(), so both resets run with the double
    // installed.
    void SetUp() override { QBMessaging::resetForTests(); }
    void TearDown() override { QBMessaging::resetForTests(); }
    std::unique_ptr<platform::UserNotificationCenterDouble::Guard> guard =
        platform::UserNotificationCenterDouble::installNew();
    // Refers into the guard, so it must not be kept beyond the test.
    platform::UserNotificationCenterDouble &centre() { return *guard->centre; }
};

} // namespace

TEST_F(MessagingTest, AMessageBecomesABannerWithAnEmptyTitle)
{
    // The first argument, "Record Notification", must not turn up in the banner; only the second
    // becomes its text.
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
    // The order is title, text, subtitle: the third argument, "S", is the one found as the
    // subtitle below.
    QBMessaging::deliverNotification(QStringLiteral("T"), QStringLiteral("Clip recorded"), QStringLiteral("S"));
    EXPECT_TRUE(centre().shouldPresentHandler()) << "the centre asks Quillbox, which always says yes";
    ASSERT_EQ(centre().shown.size(), 1);
    EXPECT_EQ(centre().shown.first().subtitle, QStringLiteral("S"));
}

TEST_F(MessagingTest, WithoutNotificationsNothingHappens)
{
    // Set before the first call into QBMessaging, so that it meets the missing service from the
    // start.
    centre().isAvailable = false;
    QBMessaging::QBMsgNotification(QStringLiteral("k"), QStringLiteral("m"), QString(), QString(), QString());
    EXPECT_FALSE(QBMessaging::initUserNotificationCenter());
    EXPECT_TRUE(centre().delivered.isEmpty());
}

TEST_F(MessagingTest, TheDeveloperTraceNeverShowsABanner)
{
    // The double is left as it is in the first test, where a message does give a banner, so the
    // empty list is due to the trace function.
    QBMessaging::QBDebuglogWithNotification(QStringLiteral("recording requested"));
    EXPECT_TRUE(centre().delivered.isEmpty());
}

TEST(LinuxNotifications, TheNotifyCallCarriesTheTexts)
{
    // Builds the argument list without a bus, so this test runs anywhere. The eight values
    // correspond to the eight parameters of Notify.
    const QList<QVariant> args = platform::LinuxUserNotificationCenter::notifyArguments(
        {QStringLiteral("Title"), QStringLiteral("Body <b>"), QStringLiteral("Sub")}, QStringLiteral("Quillbox 6"));
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args.at(0).toString(), QStringLiteral("Quillbox 6"));
    // Zero asks for a new notification instead of replacing an earlier one.
    EXPECT_EQ(args.at(1).toUInt(), 0u);
    EXPECT_EQ(args.at(3).toString(), QStringLiteral("Title"));
    // There is no separate subtitle argument, so "Sub" goes in front of the body with a line break
    // between them. The "<b>" passes through unchanged.
    EXPECT_EQ(args.at(4).toString(), QStringLiteral("Sub\nBody <b>"));
    // -1 leaves the display time to the notification service.
    EXPECT_EQ(args.at(7).toInt(), -1);
}

// A banner delivered reaches the desktop's notification service on the session bus, with its
// texts.
TEST(LinuxNotifications, ABannerReachesTheDesktopsNotificationService)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (the tests run under dbus-run-session)";
    // The service on a connection of its own, as another program's would be.
    const QString name = QStringLiteral("notification-service-stand-in");
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    NotificationServiceStandIn standIn;
    // The object is registered before the name, so that a caller who finds the name also finds
    // something to answer it.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &standIn,
                                       QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")))
        << "the bus already has a notification service";

    // Created only after the service has its name on the bus, since it is expected to be available
    // at once.
    platform::LinuxUserNotificationCenter centre;
    ASSERT_TRUE(centre.available());
    centre.deliver({QStringLiteral("Clip recorded"), QStringLiteral("Set Field"), QStringLiteral("Script steps")});
    EXPECT_TRUE(qbtest::spinUntil([&] { return !standIn.calls.isEmpty(); })) << "no Notify call arrived";
    service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(name);
    ASSERT_EQ(standIn.calls.size(), 1);
    EXPECT_EQ(standIn.calls.first().application, QStringLiteral("Quillbox 6"));
    EXPECT_EQ(standIn.calls.first().summary, QStringLiteral("Clip recorded"));
    EXPECT_EQ(standIn.calls.first().body, QStringLiteral("Script steps\nSet Field"));
    EXPECT_EQ(standIn.calls.first().expireTimeout, -1);
}

#include "MessagingTest.moc"
