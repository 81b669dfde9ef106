// One Quillbox per session: the program itself, started twice on a bus of the test's own. The
// second start ("quillbox a.xmfd") hands its file to the running one and ends; the running one
// keeps going and notes the document.
#include "../platform/PrivateBus.h"
#include "../platform/TestFiles.h"
#include "../platform/WaitUntil.h"
#include "common/TestSupport.h"
#include "platform/LinuxApplicationEvents.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the Quillbox binary as two real processes that share one private bus and one temporary
// home, then judges them by their exits and by the log in that home. The log is read afresh on
// each call, so a test can poll it while the program is still writing. A log that cannot be opened
// yet reads as empty text, which simply lets the polling go on.
QString logText(const qbtest::TempHome &home)
{
    QFile log(home.file(QStringLiteral(".local/state/Orvenna/Logs/Quillbox 6")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

TEST(SingleInstance, ASecondStartHandsItsFileToTheRunningQuillboxAndEnds)
{
    bustest::PrivateBus bus;
    QB_REQUIRE_PRIVATE_BUS(bus);
    qbtest::TempHome home;
    const QString document = home.file(QStringLiteral("Documents/a.xmfd"));
    qbtest::writeFile(document, "<FMClipboard/>");
    QProcessEnvironment env = bus.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess running;
    running.setProcessEnvironment(env);
    running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    running.start(QStringLiteral(QB_QUILLBOX_BINARY), {});
    ASSERT_TRUE(running.waitForStarted(5000));
    QDBusConnectionInterface *names = bus.connection().interface();
    // The second start has to wait for this: with no owner of the name on the bus yet, it could
    // become the first one itself.
    ASSERT_TRUE(qbtest::waitUntil([&] { return names->isServiceRegistered(platform::LinuxApplicationEvents::kServiceName).value(); },
                                  20000))
        << "the first Quillbox takes its name on the bus";

    QProcess second;
    second.setProcessEnvironment(env);
    // The argument below is relative and means this document only from this directory, while the
    // log must name the full path.
    second.setWorkingDirectory(QFileInfo(document).path());
    second.start(QStringLiteral(QB_QUILLBOX_BINARY), {QStringLiteral("a.xmfd")});
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second start ends";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    const QString noted = QStringLiteral("Document handed to Quillbox: ") + document;
    EXPECT_TRUE(qbtest::waitUntil([&] { return logText(home).contains(noted); }, 20000)) << logText(home).toStdString();
    // A second start that opened fully would log this line again, making the count 2.
    EXPECT_EQ(logText(home).count(QStringLiteral("Opening Quillbox 6")), 1) << "one Quillbox opened: " << logText(home).toStdString();
    EXPECT_EQ(running.state(), QProcess::Running) << "the first one keeps running";

    running.terminate(); // the orderly quit
    // The closing line is looked up only after the process has ended, so it needs no polling.
    ASSERT_TRUE(running.waitForFinished(20000));
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_TRUE(logText(home).contains(QStringLiteral("Closing Quillbox 6")));
}
