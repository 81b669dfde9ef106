// Documents handed to Quillbox at launch, and the end signals that quit it in order.
#include "common/TestSupport.h"
#include "platform/LinuxApplicationEvents.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QUrl>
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
