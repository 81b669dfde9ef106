// The small system services: the application's user defaults, the updater, the distributed
// notifications module and the process questions.
#include "../platform/TestFiles.h"
#include "../platform/WaitUntil.h"
#include "app/QBMessaging.h"
#include "common/TestSupport.h"
#include "macos/NotificationCenterModule.h"
#include "macos/Process.h"
#include "macos/Sparkle.h"
#include "macos/UserDefaults.h"
#include "platform/DistributedNotificationCenterDouble.h"
#include "platform/RunningApplicationsDouble.h"
#include "platform/SoftwareUpdaterDouble.h"
#include "platform/UserDefaultsStore.h"
#include "platform/UserNotificationCenterDouble.h"
#include "toolkit/DiskThread.h"
#include "toolkit/Thread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <mutex>

using platform::RunningApplication;

namespace {

// Puts text straight into the domain's file through QSettings, past UserDefaults, so that a read
// is tested against exactly the text given and not against what the write side would have made of
// it. The settings object is destroyed on return, which flushes it, so the caller can read at
// once.
void storeRaw(const QString &key, const QString &printed)
{
    const QString file = platform::UserDefaultsStore::domainFile(UserDefaults::domain());
    QDir().mkpath(QFileInfo(file).path());
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, printed);
}

} // namespace

TEST(UserDefaults, ReadAndWriteAsTheDefaultsToolDoes)
{
    qbtest::TempHome home;
    struct Read {
        const char *name;
        const char *stored; // what reading prints
        const char *type;
        QVariant expected;  // invalid: the read answers false
    };
    // The stored text is the same kind of thing in each row; the type name alone decides what it
    // becomes. "1" read as Boolean is true, while "yes" is false; "42.9" read as Integer loses its
    // fraction and gives 42; "2.5e1" read as Double gives 25. The last row stores a good "1" and
    // still fails, because "Bool" is not a known type name.
    const Read reads[] = {
        {"a stored true", "1", "Boolean", true},
        {"a stored false", "0", "Boolean", false},
        {"the type name in any case", "1", "boolean", true},
        {"anything but 1 is false", "yes", "Boolean", false},
        {"text", "hello", "String", QStringLiteral("hello")},
        {"line breaks are removed", "one\ntwo\r\nthree", "String", QStringLiteral("onetwothree")},
        {"a number as 32 bits", "42.9", "Integer", qint32(42)},
        {"a number", "2.5e1", "Double", 25.0},
        {"not a number reads 0", "abc", "Double", 0.0},
        {"an unknown type name", "1", "Bool", QVariant()},
    };
    // Shared by both tables so that no key is used twice: the ten reads take key0 to key9, the six
    // writes w10 to w15.
    int n = 0;
    for (const Read &r : reads) {
        SCOPED_TRACE(r.name);
        const QString key = QStringLiteral("key%1").arg(n++);
        storeRaw(key, QString::fromUtf8(r.stored));
        // Starts as a text that no row expects, so that a failed read which cleared or replaced
        // the caller's value would show.
        QVariant value = QStringLiteral("untouched");
        const bool read = UserDefaults::GetUserDefault(key, QString::fromLatin1(r.type), value);
        EXPECT_EQ(read, r.expected.isValid());
        EXPECT_EQ(value, r.expected.isValid() ? r.expected : QVariant(QStringLiteral("untouched")));
    }
    // The same rule for a key that is absent altogether: the answer is false and the caller's
    // variable keeps its 7.
    QVariant untouched = 7;
    EXPECT_FALSE(UserDefaults::GetUserDefault(QStringLiteral("never written"), QStringLiteral("Boolean"), untouched));
    EXPECT_EQ(untouched, QVariant(7));

    struct Write {
        const char *name;
        const char *flag;
        QVariant value;
        const char *type;
        QVariant readBack; // invalid: nothing was written
    };
    // The flag decides how the value is stored, the type how it is read back. With -boolean the
    // text "0" comes back as false, although it is a text that is not empty. With -integer, 12
    // comes back as 12, but 1 cannot be read as an Integer at all.
    const Write writes[] = {
        {"a Boolean", "-boolean", true, "Boolean", true},
        {"the text 0 is false", "-boolean", QStringLiteral("0"), "Boolean", false},
        {"a string", "-string", QStringLiteral("Orvenna"), "String", QStringLiteral("Orvenna")},
        {"the integer 1 becomes true, which no integer is", "-integer", 1, "Integer", QVariant()},
        {"an integer", "-integer", 12, "Integer", qint32(12)},
        {"an unknown flag", "-colour", QStringLiteral("red"), "String", QVariant()},
    };
    QStringList keys; // of each write
    for (const Write &w : writes) {
        SCOPED_TRACE(w.name);
        const QString key = QStringLiteral("w%1").arg(n++);
        keys.append(key);
        // Nothing is returned here, so an unknown flag is noticed only by the read that follows
        // finding no value.
        UserDefaults::SetUserDefault(key, QString::fromLatin1(w.flag), w.value);
        QVariant value;
        EXPECT_EQ(UserDefaults::GetUserDefault(key, QString::fromLatin1(w.type), value), w.readBack.isValid());
        if (w.readBack.isValid()) {
            EXPECT_EQ(value, w.readBack);
        }
    }
    // Each write was read back at once; the disk thread puts it into the file.
    ASSERT_TRUE(toolkit::DiskThread::waitUntilIdle(30000));
    // The path is spelled out here and not taken from domainFile(), since the other checks use
    // that function on both sides and would agree with it even if it pointed elsewhere.
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral(".config/Orvenna/")) + UserDefaults::domain() + QStringLiteral(".conf")))
        << "the domain lives in the configuration home";
    // Keys were appended in the order of the table, so keys.at(i) belongs to writes[i].
    for (int i = 0; i < int(std::size(writes)); ++i) {
        // Rows without an expected value promise nothing about the file, so they are left out.
        if (!writes[i].readBack.isValid())
            continue;
        SCOPED_TRACE(writes[i].name);
        // Opened on the file directly, because a read through UserDefaults could also be answered
        // from a write still held in memory.
        const QSettings file(platform::UserDefaultsStore::domainFile(UserDefaults::domain()), QSettings::IniFormat);
        EXPECT_TRUE(file.contains(keys.at(i))) << "in the file itself";
    }
}

namespace {

// The lines written to the system's debug log while it lives.
struct DebugLines : qbtest::CapturedMessages {
    DebugLines() : CapturedMessages(QtDebugMsg) {}
};

} // namespace

// Writing a domain's file takes its lock file and syncs both: a write waits for none of it. It
// is read back at once, and reaches its file on the disk thread, however long that is busy.
TEST(UserDefaults, AWriteIsReadBackAtOnceAndReachesItsFileOnTheDiskThread)
{
    qbtest::TempHome home;
    const QString file = platform::UserDefaultsStore::domainFile(UserDefaults::domain());
    std::mutex held;
    // Must be locked before the job is posted. Taken afterwards, the disk thread might already
    // have run through the job, and nothing would hold it when the default is written.
    std::unique_lock<std::mutex> busy(held);
    toolkit::DiskThread::post([&held] { const std::lock_guard<std::mutex> wait(held); }); // a long sync, say
    UserDefaults::SetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("-boolean"), false);
    QVariant value;
    // Runs while the disk thread is still stuck on the mutex, so this answer cannot have come from
    // the file.
    ASSERT_TRUE(UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), value));
    EXPECT_EQ(value, QVariant(false));
    // With the thread held and a fresh home, a file here could only have been made by
    // SetUserDefault itself, on the calling thread.
    EXPECT_FALSE(QFile::exists(file)) << "the write waited for the disk";
    // Lets the posted job finish; the queued write follows it, and the wait below covers both.
    busy.unlock();
    ASSERT_TRUE(toolkit::DiskThread::waitUntilIdle(30000));
    // A false is kept as the text "0", the same form the read table stores for its false.
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("SUCheckAtStartup")).toString(), QStringLiteral("0"));
    ASSERT_TRUE(UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), value));
    EXPECT_EQ(value, QVariant(false)) << "read from the file";
}

// A write taken just before the process ends, the disk thread started earlier (in a process of
// its own, where no default was written yet): the thread writes it as the process ends, and the
// process ends cleanly (the writes taken were gone by then, and the thread used freed memory).
TEST(UserDefaultsDeathTest, AWriteTakenAsTheProcessEndsLeavesACleanEnd)
{
    // In this style the child process starts the test program afresh and runs just this test, so
    // no disk thread or default from an earlier test exists in it. A plain fork would copy the
    // state of the parent but not its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qbtest::TempHome home;
    // std::exit runs exit handlers and the destructors of statics in the reverse order of their
    // registration. The promise is made first and so outlives the handler that fulfils it;
    // whatever SetUserDefault creates is newer than the handler and is gone before the disk thread
    // is released. A crash in that thread ends the child by a signal instead of with code 0.
    EXPECT_EXIT(
        {
            // The thread runs before any default is written, and is busy until the process ends:
            // the write comes after the statics made since have gone.
            static std::promise<void> ending;
            toolkit::DiskThread::post([ended = ending.get_future().share()] { ended.wait(); });
            std::atexit([] { ending.set_value(); });
            UserDefaults::SetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("-boolean"), false);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(UserDefaults, ASettingNeverWrittenIsNoFailureAnUnreadableDomainIs)
{
    qbtest::TempHome home;
    QVariant value = 7;
    {
        // Kept in a block of its own so that this capture has ended before the second one, which
        // expects exactly one line, begins.
        const DebugLines log;
        EXPECT_FALSE(UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), value));
        UserDefaults::SetUserDefault(QStringLiteral("other"), QStringLiteral("-string"), QStringLiteral("x"));
        // By now the domain holds "other", so this read covers a missing key, where the one before
        // covered a missing domain.
        EXPECT_FALSE(UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), value));
        EXPECT_EQ(DebugLines::lines(), QStringList()) << "a fresh home, then a domain without the setting";
    }
    EXPECT_EQ(value, QVariant(7));
    const QString file = platform::UserDefaultsStore::domainFile(UserDefaults::domain());
    // Without this wait the queued write could still be under way while the file is being replaced
    // by a folder, or could answer the read from memory.
    ASSERT_TRUE(toolkit::DiskThread::waitUntilIdle(30000)) << "the write in its file";
    // The file has to go first: a folder cannot be made under a name that a file holds.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the domain's file belongs
    const DebugLines log;
    EXPECT_FALSE(UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), value));
    // Compares the whole list, so a second line for the same failure would fail the test as well.
    // The line names the domain and then the key.
    EXPECT_EQ(DebugLines::lines(), QStringList{QStringLiteral("Could not get entry: ") + UserDefaults::domain()
                                               + QStringLiteral(" SUCheckAtStartup")});
}

TEST(Sparkle, StartsOnceAndMakesSureOfTheStartupCheck)
{
    qbtest::TempHome home;
    const auto updater = platform::SoftwareUpdaterDouble::installNew();
    const auto banners = platform::UserNotificationCenterDouble::installNew();
    QBMessaging::resetForTests();

    // Without an updater: one notice per call, nothing else.
    updater->present = false;
    Sparkle::Check();
    Sparkle::CheckInBackGround();
    EXPECT_FALSE(Sparkle::GetLastCheckDate().isValid());
    EXPECT_EQ(Sparkle::su(), nullptr);
    // Four calls were made but three notices came: Check, CheckInBackGround and GetLastCheckDate
    // each give one, while su() just answers null.
    ASSERT_EQ(banners->centre->delivered.size(), 3);
    EXPECT_EQ(banners->centre->delivered.first().informativeText,
              QStringLiteral("The Sparkle Framework could not be found inside the application bundle!"));
    EXPECT_EQ(updater->userChecks + updater->backgroundChecks, 0);

    QVariant check;
    // The setting was written although no updater was found, so the startup check does not depend
    // on one being present.
    ASSERT_TRUE(UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), check));
    EXPECT_EQ(check, QVariant(true)) << "a first start checks in the background";
    // Turned off to stand for the user's choice; Initialize may fill in a missing setting but must
    // not put this one back to true.
    UserDefaults::SetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("-boolean"), false);

    // With one: made once; the user's choice stays.
    updater->present = true;
    Sparkle::Initialize();
    Sparkle::Initialize();
    // The second Initialize adds nothing, since the updater made by the first is kept. Failed
    // tries are not remembered in that way: each of the three earlier calls looked again.
    EXPECT_EQ(updater->loads, 4) << "three tries without, one with";
    ASSERT_TRUE(UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), check));
    EXPECT_EQ(check, QVariant(false));
    Sparkle::CheckInBackGround();
    Sparkle::Check();
    EXPECT_EQ(updater->backgroundChecks, 1);
    EXPECT_EQ(updater->userChecks, 1);
    // The same question gave an invalid date while there was no updater.
    EXPECT_TRUE(Sparkle::GetLastCheckDate().isValid());

    // Only the handler set last hears the feed.
    QStringList heard;
    Sparkle::SetHandlers([&](const platform::Appcast &) { heard.append(QStringLiteral("first")); });
    Sparkle::SetHandlers([&](const platform::Appcast &) { heard.append(QStringLiteral("second")); });
    // A found update and a finished feed are two separate reports, yet the handler is expected to
    // run once for the pair.
    updater->findValidUpdate({QStringLiteral("Quillbox 6.1"), QStringLiteral("6.1"), QStringLiteral("sig")});
    updater->finishLoading({});
    EXPECT_EQ(heard, QStringList{QStringLiteral("second")});
    EXPECT_EQ(banners->centre->delivered.size(), 3) << "a found update shows nothing by itself";
    Sparkle::resetForTests();
    QBMessaging::resetForTests();
}

TEST(PackageSystemUpdater, ACheckFindsNothingAndRemembersWhenItRan)
{
    qbtest::TempHome home;
    // No double is installed in this test, so the updater left by an earlier one has to be dropped
    // for the package system's own to be used.
    Sparkle::resetForTests();
    Sparkle::SetHandlers(nullptr);
    bool fed = false;
    // Set only by a feed without items, so waiting for it checks both that the feed came and that
    // it was empty.
    Sparkle::SetHandlers([&](const platform::Appcast &appcast) { fed = appcast.items.isEmpty(); });
    // One second of slack, so that a time kept in whole seconds still passes: a check at
    // 12:00:00.7 stored as 12:00:00 is not before 11:59:59.7.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    Sparkle::CheckInBackGround();
    EXPECT_FALSE(fed) << "the feed is reported from the event loop";
    // The time is written off the event loop's thread, which waits for the disk.
    qbtest::spinUntil([&] { return fed; }, 10000);
    EXPECT_TRUE(fed);
    EXPECT_GE(Sparkle::GetLastCheckDate(), before) << "the feed comes after the time is written";
    Sparkle::resetForTests();
}

TEST(NotificationCenterModule, OneObserverPerNameWhateverItsCase)
{
    const auto centre = platform::DistributedNotificationCenterDouble::installNew();
    NotificationCenterModule::resetForTests();
    QStringList heard;
    EXPECT_TRUE(NotificationCenterModule::ListenForNotification(QStringLiteral("QuillboxHelper"), [&](const platform::Notification &n) {
        heard.append(QStringLiteral("first:") + n.userInfo->value(QStringLiteral("x")).toString());
    }));
    // A second handler for a taken name is turned away and does not replace the first, unlike
    // Sparkle::SetHandlers, where the last one wins.
    EXPECT_FALSE(NotificationCenterModule::ListenForNotification(QStringLiteral("QuillboxHelper"),
                                                                 [&](const platform::Notification &) { heard.append("second"); }));
    EXPECT_FALSE(NotificationCenterModule::ListenForNotification(QStringLiteral("quillboxhelper"),
                                                                 [&](const platform::Notification &) { heard.append("third"); }));
    EXPECT_FALSE(NotificationCenterModule::ListenForNotification(QString(), [](const platform::Notification &) {}));
    EXPECT_FALSE(NotificationCenterModule::DeliverDistributedNotification(QString(), QString(), {}, true));
    EXPECT_TRUE(centre->posted.isEmpty()) << "an empty name touches no centre";

    // The dictionary has to survive the trip through the centre: the first handler reads x from
    // it, which gives "first:1".
    EXPECT_TRUE(NotificationCenterModule::DeliverDistributedNotification(
        QStringLiteral("QuillboxHelper"), QStringLiteral("Quillbox"), toolkit::Dictionary{{QStringLiteral("x"), 1}}, true));
    qbtest::spinUntil([&] { return !heard.isEmpty(); }, 1000);
    EXPECT_EQ(heard, QStringList{QStringLiteral("first:1")});

    // A failed registration keeps the name taken.
    centre->refuse = true;
    EXPECT_FALSE(NotificationCenterModule::ListenForNotification(QStringLiteral("Other"), [](const platform::Notification &) {}));
    centre->refuse = false;
    // The centre would accept this one, so the refusal comes from the module, which still counts
    // the name as taken after the failure.
    EXPECT_FALSE(NotificationCenterModule::ListenForNotification(QStringLiteral("Other"), [](const platform::Notification &) {}));
    NotificationCenterModule::resetForTests();
}

TEST(Process, QuestionsAboutTheRunningApplications)
{
    const auto guard = platform::RunningApplicationsDouble::installNew();
    platform::RunningApplicationsDouble &model = *guard;
    Process::resetForTests();
    const qint64 self = QCoreApplication::applicationPid();
    // Builds one entry of the process list. The path contains the pid, so each process has its
    // own, such as /opt/2/bin/app. Leaving out NSPrincipalClass gives a process that
    // IsACocoaProcess must answer false for.
    auto app = [](qint64 pid, const char *name, const char *bundle, bool windowed = true) {
        RunningApplication a;
        a.pid = pid;
        a.name = QString::fromLatin1(name);
        a.executablePath = QStringLiteral("/opt/%1/bin/app").arg(pid);
        a.bundle.identifier = QString::fromLatin1(bundle);
        if (windowed)
            a.bundle.info.insert(QStringLiteral("NSPrincipalClass"), QStringLiteral("NSApplication"));
        return a;
    };
    // Process ids below this program's, so the FileMakers come first in the walk.
    model.launch(app(1, "FileMaker Pro", "com.filemaker.client.pro12"));
    // Placed between the two FileMakers, so a walk that stopped at the first process that does not
    // match would miss pid 3.
    model.launch(app(2, "Helper", "org.example.helper", false));
    model.launch(app(3, "FileMaker Pro", "com.filemaker.client.pro12"));
    // The expected order rests on this program having the highest pid of the four.
    ASSERT_LT(3, self);

    EXPECT_TRUE(Process::IsACocoaProcess(1)) << "works as the first call";
    EXPECT_FALSE(Process::IsACocoaProcess(2));
    EXPECT_FALSE(Process::IsACocoaProcess(999));
    EXPECT_EQ(Process::GetProcessIDsOfBundleID(QStringLiteral("COM.FILEMAKER.CLIENT.PRO12")), (QList<qint64>{1, 3}));
    EXPECT_TRUE(Process::GetProcessIDsOfBundleID(QStringLiteral("com.filemaker.client.advanced")).isEmpty());
    // Several ids from one walk: in the order of the ids, each id's in the walk's order.
    EXPECT_EQ(Process::GetProcessIDsOfBundleIDs({QStringLiteral("org.example.helper"), QStringLiteral("com.filemaker.client.advanced"),
                                                 QStringLiteral("COM.FILEMAKER.CLIENT.PRO12")}),
              (QList<qint64>{2, 1, 3}));
    // Ids of which no bundle is installed run nowhere: answered without listing the processes.
    const int listings = model.listings;
    EXPECT_TRUE(Process::GetProcessIDsOfBundleIDs({QStringLiteral("com.filemaker.client.advanced"),
                                                   QStringLiteral("com.filemaker.client.pro19")})
                    .isEmpty());
    EXPECT_EQ(model.listings, listings);
    EXPECT_EQ(Process::GetProcessIDOfBundleID(QStringLiteral("com.filemaker.client.pro12")), 1)
        << "the first application of the list is tested too";
    EXPECT_EQ(Process::xGetProcessID(QStringLiteral("com.filemaker.client.pro12")), 1);
    // This overload takes the name, in any case, where xGetProcessID takes a bundle id. No match
    // is answered with 0, not with an error.
    EXPECT_EQ(Process::GetProcessID(QStringLiteral("filemaker pro")), 1);
    EXPECT_EQ(Process::GetProcessID(QStringLiteral("nobody")), 0);
    EXPECT_EQ(Process::GetProcessName(2), QStringLiteral("Helper"));
    EXPECT_EQ(Process::GetProcessBundleID(3), QStringLiteral("com.filemaker.client.pro12"));
    EXPECT_EQ(Process::GetProcessBundleID(999), QString());
    EXPECT_EQ(Process::GetProcessPath(2).nativePath(), QStringLiteral("/opt/2/bin/app"));
    EXPECT_TRUE(Process::GetProcessPath(999).isNull());
    // The answer may be empty and must be tested before it is dereferenced. The serial then leads
    // back to the same pid and bundle id.
    const auto serial = Process::GetProcessSerial(QStringLiteral("org.example.helper"));
    ASSERT_TRUE(serial);
    EXPECT_EQ(Process::GetProcessID(*serial), 2);
    EXPECT_EQ(Process::GetProcessBundleID(*serial), QStringLiteral("org.example.helper"));
    EXPECT_TRUE(Process::IsBundleRunning(QStringLiteral("org.example.HELPER")));
    EXPECT_TRUE(Process::IsProcessRunning(1));
    EXPECT_FALSE(Process::IsProcessRunning(999));

    // Launching the three applications did not bring any of them forward, so this program is still
    // in front.
    EXPECT_EQ(Process::GetFrontProcessID(), self);
    EXPECT_EQ(Process::GetCurrentProcessID(), self);
    EXPECT_FALSE(Process::ActivateProcess(999));
    EXPECT_EQ(model.frontmostPid(), self) << "nothing came forward";
    // Two processes carry this id; the first in the walk, pid 1, is the one brought forward.
    EXPECT_TRUE(Process::ActivateProcess(QStringLiteral("com.filemaker.client.pro12")));
    EXPECT_EQ(Process::GetFrontProcessID(), 1);
    EXPECT_EQ(Process::GetFronProcessBundleID(), QStringLiteral("com.filemaker.client.pro12"));
    EXPECT_TRUE(Process::ActivateSelf());
    EXPECT_EQ(model.frontmostPid(), self);

    // SetFrontProcessWithOptions acts where the second cursor was last moved.
    Process::resetForTests();
    Process::SetFrontProcessWithOptions(0);
    EXPECT_EQ(model.frontmostPid(), self) << "no process under the cursor: nothing happens";
    model.bringToFront(3);
    // Called for its side effect: it leaves the second cursor on pid 3, which is in front at this
    // moment.
    Process::GetFrontProcess();
    // Puts this program back in front without moving the cursor; otherwise pid 3 would be in front
    // already and the next call would prove nothing.
    model.bringToFront(self);
    Process::SetFrontProcessWithOptions(0);
    EXPECT_EQ(model.frontmostPid(), 3);

    model.refuseActivation = true;
    EXPECT_FALSE(Process::ActivateProcess(qint64(1))) << "a window manager that says no";

    // A window manager answers the request later: asking succeeds, the front follows.
    model.refuseActivation = false;
    model.setWindowManager(true);
    const qint64 front = model.frontmostPid();
    // Pid 3 is in front here, as the refused request changed nothing. Were it pid 1 already, a
    // late answer could not be told from an immediate one.
    ASSERT_NE(front, 1);
    EXPECT_TRUE(Process::ActivateProcess(qint64(1))) << "the request was made";
    EXPECT_EQ(model.frontmostPid(), front) << "not answered yet";
    EXPECT_TRUE(qbtest::waitUntil([&model] { return model.frontmostPid() == 1; }, 5000));
    model.setWindowManager(false);
    Process::resetForTests();
}

TEST(Process, InstalledCopiesOfAnApplicationThatExist)
{
    qbtest::TempHome home;
    const auto guard = platform::RunningApplicationsDouble::installNew();
    const QString present = home.file(QStringLiteral("applications/com.filemaker.client.pro12.desktop"));
    qbtest::writeFile(present, "[Desktop Entry]\n");
    guard->installBundle({QStringLiteral("com.filemaker.client.pro12"), present, {}});
    // A second copy registered under the same id whose file was never created, so of the two just
    // the first may be listed.
    guard->installBundle({QStringLiteral("com.filemaker.client.pro12"), home.file(QStringLiteral("gone.desktop")), {}});
    const QList<toolkit::FolderItem> paths = Process::GetBundleApplicationPaths(QStringLiteral("com.filemaker.client.pro12"));
    ASSERT_EQ(paths.size(), 1) << "a path that no longer exists is left out";
    EXPECT_EQ(paths.first().nativePath(), present);
    // The quote in the id must be taken as plain text and lead to an empty list.
    EXPECT_TRUE(Process::GetBundleApplicationPaths(QStringLiteral("it's.none")).isEmpty());
    EXPECT_TRUE(Process::GetBundle(QStringLiteral("com.filemaker.client.pro12")));
    EXPECT_FALSE(Process::GetBundle(QStringLiteral("com.example.none")));
}

TEST(Process, WalksThatYieldNeverDisturbEachOther)
{
    const auto guard = platform::RunningApplicationsDouble::installNew();
    platform::RunningApplicationsDouble &model = *guard;
    Process::resetForTests();
    for (qint64 pid = 1; pid <= 8; ++pid) {
        RunningApplication app;
        app.pid = pid;
        app.name = QStringLiteral("App %1").arg(pid);
        // Odd pids are the FileMakers, so the listing must give 1, 3, 5 and 7 whatever the other
        // threads do in between.
        app.bundle.identifier = pid % 2 ? QStringLiteral("com.filemaker.client.pro12") : QStringLiteral("org.example.other");
        model.launch(app);
    }
    const qint64 self = QCoreApplication::applicationPid();

    // An activation walking on a thread (as auto-paste does), the front-process test on the main
    // thread and a walk of the other cursor on a second thread, all between its steps.
    bool activated = false;
    QList<qint64> fileMakers;
    toolkit::Thread activation;
    // Pid 7 is far down the list, which gives the other threads several steps in which a shared
    // position could be moved away.
    activation.setBody([&] { activated = Process::ActivateProcess(qint64(7)); });
    toolkit::Thread listing;
    listing.setBody([&] { fileMakers = Process::GetProcessIDsOfBundleID(QStringLiteral("com.filemaker.client.pro12")); });
    toolkit::Thread asking;
    QList<qint64> fronts;
    asking.setBody([&] {
        // Repeated so that some rounds fall between the steps of the two walks; each yield gives
        // them a turn.
        for (int i = 0; i < 20; ++i) {
            fronts.append(Process::GetFrontProcessID());
            (void)Process::GetProcessName(2);
            toolkit::Thread::yield();
        }
    });
    activation.Run();
    listing.Run();
    asking.Run();
    // The bodies write to local variables by reference, so the results are read only once all
    // three threads have ended.
    ASSERT_TRUE(qbtest::waitUntil([&] { return !activation.isRunning() && !listing.isRunning() && !asking.isRunning(); }, 5000));
    EXPECT_TRUE(activated) << "the walk kept its own position";
    EXPECT_EQ(model.frontmostPid(), 7);
    EXPECT_EQ(fileMakers, (QList<qint64>{1, 3, 5, 7}));
    // Activation puts pid 7 in front, so an answer of this program's own pid was taken before that
    // walk was done.
    EXPECT_TRUE(fronts.contains(self)) << "the front-process test ran between the walk's steps";

    // Where a walk ends, the second cursor stays: SetFrontProcessWithOptions acts there.
    model.bringToFront(self);
    // This is the step that places the cursor as well as a check: the walk stops at its match, pid
    // 5, and does not run on to 8.
    ASSERT_TRUE(Process::IsProcessRunning(5));
    Process::SetFrontProcessWithOptions(0);
    EXPECT_EQ(model.frontmostPid(), 5);
    Process::resetForTests();
}
