// Documents handed to Quillbox at launch, and the end signals that quit it in order.
#include "PrivateBus.h"
#include "common/TestSupport.h"
#include "platform/LinuxApplicationEvents.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(LinuxApplicationEvents, LaunchArgumentsThatNameFilesAreDocuments)
{
    qbtest::TempHome home;
    const QString clip = home.file(QStringLiteral("Documents/a clip.xmss"));
    const QString other = home.file(QStringLiteral("Documents/b.xmfd"));
    touch(clip);
    touch(other);
    const QStringList args = {QStringLiteral("--verbose"), clip, home.file(QStringLiteral("Documents")),
                              home.file(QStringLiteral("missing.xmss")), QUrl::fromLocalFile(other).toString()};
    EXPECT_EQ(platform::LinuxApplicationEvents::documentPaths(args), (QStringList{clip, other}));

    platform::LinuxApplicationEvents events(args);
    QStringList opened;
    events.start([&opened](const QString &path) { opened.append(path); }, {}, {});
    EXPECT_TRUE(opened.isEmpty()) << "delivered from the event loop, not during start";
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, (QStringList{clip, other}));
}

TEST(LinuxApplicationEvents, ASecondStartIsAnsweredBeforeItsDocumentIsHandled)
{
    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    qbtest::TempHome home;
    const QString document = home.file(QStringLiteral("Documents/fields.xmfd"));
    touch(document);

    platform::LinuxApplicationEvents running({}, bus.connection());
    ASSERT_EQ(running.claim(), platform::LinuxApplicationEvents::Claim::Primary);
    // The second start, in a thread of its own as in a process of its own.
    std::atomic<bool> secondEnded = false;
    std::atomic<int> secondClaim = -1;
    const QString address = bus.address();
    std::unique_ptr<QThread> second(QThread::create([&] {
        {
            const QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("second-start"));
            platform::LinuxApplicationEvents events({document}, connection);
            secondClaim = int(events.claim(10000));
        }
        // Its answer is all a second start waits for; the connection is dropped by the main
        // thread once this one has ended, never while the first start's handler is running.
        secondEnded = true;
    }));

    // Handling the document asks the user something, and the box stays until the second start
    // has ended (or given up waiting).
    QStringList opened;
    bool endedBeforeTheBoxClosed = false;
    running.start(
        [&](const QString &path) {
            opened.append(path);
            qbtest::spinUntil([&] { return secondEnded.load(); }, 20000);
            endedBeforeTheBoxClosed = secondEnded;
        },
        {}, {});
    QCoreApplication::processEvents();
    second->start();
    const bool bothDone = qbtest::spinUntil([&] { return secondEnded.load() && !opened.isEmpty(); }, 30000);
    second->wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("second-start"));
    ASSERT_TRUE(bothDone);
    EXPECT_EQ(secondClaim.load(), int(platform::LinuxApplicationEvents::Claim::Forwarded))
        << "the second start was not answered while the document was handled";
    EXPECT_EQ(opened, QStringList{document});
    EXPECT_TRUE(endedBeforeTheBoxClosed);
}

TEST(TerminationSignals, SigtermBecomesACallOnTheMainThread)
{
    QList<int> received;
    ASSERT_TRUE(platform::TerminationSignals::install([&received](int s) { received.append(s); }));
    ::raise(SIGTERM);
    const QDeadlineTimer deadline(5000);
    while (received.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(received, QList<int>{SIGTERM});
    platform::TerminationSignals::install({}); // later signals reach no test code
}
