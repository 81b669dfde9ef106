// The main road on the real X11 clipboard: the application starts with the pasteboard layer
// plugged in, its one-second poll notices what another program (xclip, standing in for
// FileMaker) copies, and the history file gets the rows; a clip put back goes onto the X11
// clipboard for other programs and is not recorded again. Real FileMaker XML from the corpus.
//
// These run on the xcb platform only (registered as xcb.X11Recording.* by CTest); see
// ../platform/XclipProcess.h.
#include "RecorderFixture.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/errorLog.h"
#include "clipboard/ClipboardServices.h"
#include "clipboard/GetSetController.h"
#include "platform/QtPasteboard.h"

using namespace cliptest;

namespace {

QByteArray corpusFile(const char *relative)
{
    return qbtest::readFile(qbtest::corpusDir() + QStringLiteral("/files/DanShockley__FmClipTools/") + QString::fromUtf8(relative));
}

class X11Recording : public RecorderFixture {
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        pasteboard.reset(); // the desktop's clipboard from here on
        HistoryController::clipSavedHandler = nullptr; // the application installs its own
    }

    void TearDown() override
    {
        if (started) {
            toolkit::Application::runGuarded([] { App().Quit(0); });
            DiscardAppInstance();
            DiscardMainMenuBar();
            errorLog::ForgetLogFile();
        }
        RecorderFixture::TearDown();
    }

    // The application's start-up with the pasteboard layer plugged in, as the program starts.
    void startApplication()
    {
        Prefs::DiscardStore(); // the application loads its own
        AppServices services;
        services.mainWindow = [this] { return &mainWindow; };
        ClipboardServices::install(services);
        _EarlyStartup(std::move(services));
        App().setQuitHook([](int) {});
        App().raiseOpen();
        started = true;
        ASSERT_NE(HistoryController::pollTimer(), nullptr);
        ASSERT_TRUE(HistoryController::pollTimer()->Enabled());
    }

    // Waits until the poll has taken in the clipboard as it is now and its reads have ended, so a
    // copy that is dropped has been seen and dropped.
    bool pollCaughtUp()
    {
        const qint64 now = platform::Pasteboard::general().changeCount();
        return x11test::spinUntil([now] {
            QBClipBoardTimer *timer = HistoryController::pollTimer();
            return ClipTools::lastClipboardChangeCount >= now && timer && timer->runningReads() == 0;
        });
    }

    static bool rowsBecome(int count)
    {
        return x11test::spinUntil([count] { return historyRows().size() == count; });
    }

    QWidget mainWindow;
    bool started = false;
};

} // namespace

TEST_F(X11Recording, EveryFileMakerCopyIsRecordedOnceWithItsClassAndUser)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QB_REQUIRE_CORPUS();
    const QByteArray fields = corpusFile("Snippets__Fields__fields - default.xml");
    const QByteArray steps = corpusFile("Snippets__Steps__steps - parameterHeader.xml");
    const QByteArray function = corpusFile("Snippets__Functions__function - JSONIsValid.xml");
    ASSERT_FALSE(fields.isEmpty());
    startApplication();

    {
        x11test::XclipOwner copy(QStringLiteral("XMFD"), fields);
        ASSERT_TRUE(copy.started());
        ASSERT_TRUE(rowsBecome(1)) << "recorded within three seconds";
    }
    const QList<HistoryRow> first = historyRows();
    EXPECT_EQ(first.at(0).cls, QStringLiteral("XMFD"));
    EXPECT_EQ(first.at(0).author, loginName());
    EXPECT_TRUE(first.at(0).unread);
    EXPECT_TRUE(first.at(0).data.contains(QStringLiteral("Primary key")));

    {
        x11test::XclipOwner again(QStringLiteral("XMFD"), fields); // the same bytes copied again
        ASSERT_TRUE(again.started());
        ASSERT_TRUE(pollCaughtUp());
        EXPECT_EQ(historyRows().size(), 1) << "the repeat is dropped";
    }
    {
        x11test::XclipOwner copy(QStringLiteral("XMSS"), steps);
        ASSERT_TRUE(copy.started());
        ASSERT_TRUE(rowsBecome(2));
        EXPECT_EQ(historyRows().at(1).cls, QStringLiteral("XMSS"));
    }
    {
        x11test::XclipOwner copy(QStringLiteral("XMFN"), function);
        ASSERT_TRUE(copy.started());
        ASSERT_TRUE(rowsBecome(3));
        EXPECT_EQ(historyRows().at(2).cls, QStringLiteral("XMFN"));
    }
    EXPECT_EQ(announced, (QStringList{"XMFD", "XMSS", "XMFN"}));
}

TEST_F(X11Recording, AClipPutBackIsOnTheClipboardForOtherProgramsAndNotRecorded)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QB_REQUIRE_CORPUS();
    startApplication();
    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(QString::fromUtf8(corpusFile("Snippets__Steps__steps - parameterHeader.xml")), false));
    clip->updateClipObjects();
    ASSERT_TRUE(x11test::spinUntil([&clip] { return clip->isFinished; }));
    ASSERT_FALSE(clip->clipInfo.isEmpty()) << "the analysis gives the steps as text";

    GetSetController controller;
    QList<std::pair<bool, QString>> results;
    controller.setHandler = [&results](bool ok, const QString &flavour) { results.append({ok, flavour}); };
    controller.set(clip);
    ASSERT_TRUE(x11test::spinUntil([&results] { return !results.isEmpty(); }));
    EXPECT_EQ(results.first(), std::make_pair(true, QStringLiteral("XMSS")));

    const QStringList targets = x11test::xclipTargets();
    for (const char *target : {"XMSS", "RVQB", "UTF8_STRING", "text/plain"})
        EXPECT_TRUE(targets.contains(QLatin1String(target))) << target << " in " << targets.join(u' ').toStdString();
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("XMSS")), clip->clipBoardForSetClipboard());
    EXPECT_EQ(QString::fromUtf8(x11test::xclipRead(QStringLiteral("UTF8_STRING"))), clip->clipInfo);

    ASSERT_TRUE(pollCaughtUp());
    HistoryController::pollTimer()->fire(); // a further tick hands over whatever was read
    EXPECT_TRUE(historyRows().isEmpty()) << "Quillbox's own copy is not recorded";
    EXPECT_TRUE(announced.isEmpty());
}
