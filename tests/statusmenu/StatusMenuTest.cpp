// The status-bar menu against the simulated FileMaker: its items, hot keys, status item and
// tooltip; enabling by FileMaker's state and the bus; the commands (copy, record, palette,
// debug window); and the status item's pictures.
#include "StatusMenuTestSupport.h"

#include "toolkit/MessageBoxService.h"

#include "app/MainMenuBar.h"
#include "statusmenu/StatusMenuServices.h"
#include "ui/UITheme.h"

#include <QTimer>

using namespace smtest;

namespace {

constexpr int kCtrlOption = 0x1800;

// The tags of the items, top to bottom (-1 for the separators and submenu items).
QList<qint64> tags(const QBStatusMenu &m)
{
    QList<qint64> out;
    for (int i = 0; i < m.count(); ++i)
        out << (m.item(i)->isSeparatorItem() || m.item(i)->submenu() ? -1 : m.item(i)->tag());
    return out;
}

} // namespace

TEST_F(StatusMenuTest, BuildsItsItemsHotKeysAndStatusItem)
{
    QBStatusMenu &m = buildMenu();
    EXPECT_EQ(titles(m), (QStringList{"Show Quillbox", "Show FileMaker", "-", "Copy to Quillbox",
                                      "Record to Quillbox history", "-", "Show Quillbox Palette",
                                      "Custom Function Installer", "Show Debug Window", "-", "Snippets", "History"}));
    EXPECT_EQ(tags(m), (QList<qint64>{0, 1, -1, 2, 3, -1, 7, 5, 6, -1, -1, -1}));
    EXPECT_EQ(m.snippetsMenu, 10);
    EXPECT_EQ(m.historyMenu, 11);
    // Enabled when built (no FileMaker yet).
    EXPECT_EQ(enabled(m), (QList<bool>{false, false, true, false, false, true, true, false, true, true, true, true}));

    // Control-Option with a letter of its own on every command item, and the same combination
    // registered system-wide: no two items share one ("Show Quillbox" has Q, "Copy" keeps C).
    QStringList letters;
    for (int i : {0, 1, 3, 4, 6, 7, 8}) {
        letters << m.item(i)->keyEquivalent();
        EXPECT_EQ(m.item(i)->keyEquivalentModifierMask(), 0xC0000) << i;
    }
    EXPECT_EQ(letters, (QStringList{"q", "f", "c", "r", "o", "u", "d"}));
    EXPECT_EQ(hotKeys().registrations.size(), 7u);
    QSet<int> codes;
    for (const auto &[id, reg] : hotKeys().registrations) {
        EXPECT_EQ(reg.modifiers, kCtrlOption);
        EXPECT_EQ(reg.signature, 0x51564258u) << "QVBX";
        codes.insert(reg.keyCode);
    }
    EXPECT_EQ(codes.size(), 7);

    // The status item: placed, this menu, the tooltip with two blanks before the parenthesis,
    // images of 16 by 16 points.
    ASSERT_EQ(statusBar->items.size(), 1);
    platform::StatusItem *item = statusBar->items.first();
    EXPECT_EQ(item->menu().get(), static_cast<platform::NativeMenu *>(&m));
    EXPECT_EQ(QBStatusMenu::tooltipFor(QStringLiteral("6.0.1")), QStringLiteral("Orvenna Quillbox 6  ( 6.0.1 )"));
    EXPECT_EQ(item->toolTip(), QBStatusMenu::tooltipFor(application.shortVersion()));
    EXPECT_TRUE(item->highlightMode());
    EXPECT_EQ(item->actionMask(), 6);
    EXPECT_EQ(item->image().deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_EQ(item->alternateImage().deviceIndependentSize(), QSizeF(16, 16));
}

// A global hot key is grabbed for the whole desktop, Quillbox's own windows included: a menu item
// with the same keys would never be reached by them.
TEST_F(StatusMenuTest, NoMenuBarItemHasTheKeysOfAGlobalHotKey)
{
    QBStatusMenu &m = buildMenu();
    QHash<QKeyCombination, QString> global;
    for (int i = 0; i < m.count(); ++i) {
        if (const QKeySequence keys = m.item(i)->shortcut(); !keys.isEmpty())
            global.insert(keys[0], m.item(i)->Title());
    }
    ASSERT_EQ(global.size(), 7);
    ASSERT_TRUE(global.contains(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F)));
    for (const toolkit::MenuItem *item : MainMenuBar().descendants()) {
        const QKeySequence keys = item->keySequence();
        if (!keys.isEmpty())
            EXPECT_FALSE(global.contains(keys[0])) << item->name().toStdString() << " has the keys of "
                                                   << global.value(keys[0]).toStdString();
    }
    EXPECT_EQ(MainMenuBar().find(QStringLiteral("EditFindClip"))->keySequence(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
}

TEST_F(StatusMenuTest, WithoutAStatusBarTheMenuLivesOnAsAModel)
{
    statusBar->available = false;
    QBStatusMenu &m = buildMenu();
    EXPECT_TRUE(statusBar->items.isEmpty());
    ASSERT_TRUE(m.statusMenu);
    EXPECT_FALSE(m.statusMenu->isPlaced());
    EXPECT_EQ(m.count(), 12);
    EXPECT_EQ(hotKeys().registrations.size(), 7u);
}

TEST_F(StatusMenuTest, AHotKeyAnotherProgramHoldsIsLoggedAndNamedToTheUserOnce)
{
    // The desktop holds Ctrl+Alt+D (xfwm4's "show desktop"): the other six register.
    const auto boxes = toolkit::MessageBoxServiceDouble::installNew();
    const int d = hotKeys().keyNames.key(QStringLiteral("d"));
    hotKeys().taken.insert(d);
    QBStatusMenu &m = buildMenu();
    EXPECT_EQ(hotKeys().registrations.size(), 6u);
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << "said after the start, not inside it";
    ASSERT_TRUE(qbtest::waitUntil([&] { return !boxes->box->shown.isEmpty(); }, 5000));
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown.first().message,
              QStringLiteral("Another program holds the hot key Ctrl+Alt+D (Show Debug Window)."));
    EXPECT_TRUE(boxes->box->shown.first().explanation.contains(QLatin1String("system tray")));
    // The menu item stays and works from the menu.
    EXPECT_EQ(m.item(8)->Title(), QStringLiteral("Show Debug Window"));

    // Built again (the same menu): the key is logged again but the user is not told twice.
    m.BuildMenu();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes->box->shown.size(), 1);
}

TEST_F(StatusMenuTest, ASetOfHeldHotKeysIsToldOnceAcrossStartsAndTheMenuNamesTheKeysHeld)
{
    // Xfce holds Ctrl+Alt+D (xfwm4) at every start.
    const auto boxes = toolkit::MessageBoxServiceDouble::installNew();
    const int d = hotKeys().keyNames.key(QStringLiteral("d"));
    const int f = hotKeys().keyNames.key(QStringLiteral("f"));
    hotKeys().taken.insert(d);
    QBStatusMenu *m = &buildMenu();
    ASSERT_TRUE(qbtest::waitUntil([&] { return boxes->box->shown.size() == 1; }, 5000));
    EXPECT_EQ(Prefs::GetPref(QBStatusMenu::kToldHotKeysPref).toStringList(), QStringList{QStringLiteral("Ctrl+Alt+D")});
    // The menu says which key is held where it shows the keys; the others show their keys.
    EXPECT_EQ(m->item(8)->Title(), QStringLiteral("Show Debug Window"));
    EXPECT_EQ(m->item(8)->keyNote(), QStringLiteral("Ctrl+Alt+D is held by another program"));
    EXPECT_TRUE(m->item(1)->keyNote().isEmpty());

    // The next start (the preferences saved at quit, read again): the same key held, nothing
    // said but the log and the menu.
    const auto nextStart = [&] {
        menu.reset();
        Prefs::SavePrefs();
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
        m = &buildMenu();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    nextStart();
    EXPECT_EQ(boxes->box->shown.size(), 1) << "told again";
    EXPECT_EQ(m->item(8)->keyNote(), QStringLiteral("Ctrl+Alt+D is held by another program"));

    // A key held that the user was not told of (xfsettingsd's Ctrl+Alt+F besides): told, with
    // every key held now; then remembered too.
    hotKeys().taken.insert(f);
    nextStart();
    ASSERT_TRUE(qbtest::waitUntil([&] { return boxes->box->shown.size() == 2; }, 5000));
    EXPECT_EQ(boxes->box->shown.last().message,
              QStringLiteral("Another program holds these hot keys: Ctrl+Alt+F (Show FileMaker), Ctrl+Alt+D (Show Debug Window)."));
    EXPECT_EQ(Prefs::GetPref(QBStatusMenu::kToldHotKeysPref).toStringList(),
              (QStringList{QStringLiteral("Ctrl+Alt+D"), QStringLiteral("Ctrl+Alt+F")}));
    nextStart();
    hotKeys().taken.remove(f); // one of them free again: a set told already
    nextStart();
    EXPECT_EQ(boxes->box->shown.size(), 2);
    EXPECT_TRUE(m->item(1)->keyNote().isEmpty());
}

TEST_F(StatusMenuTest, EnablingFollowsFileMakersState)
{
    struct Row {
        const char *state;
        std::function<void()> setUp;
        // Show Quillbox, Show FileMaker, Copy, Record, Palette, Debug
        QList<bool> expected;
    };
    const Row rows[] = {
        {"no FileMaker", [] {}, {true, false, false, false, false, true}},
        {"FileMaker behind", [this] { start(16); }, {false, true, false, false, false, true}},
        {"FileMaker in front", [this] { apps->bringToFront(kPid); }, {true, false, true, true, false, true}},
        {"FileMaker in front with Manage Database",
         [this] { fileMaker->open(fmtest::SimulatedFileMaker::Kind::ManageDatabase); },
         {true, false, true, true, true, true}},
        {"Manage Database open behind another FileMaker window",
         [this] { fileMaker->open(fmtest::SimulatedFileMaker::Kind::ManageScripts); },
         {true, false, true, true, true, true}},
    };
    QBStatusMenu &m = buildMenu();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.state);
        row.setUp();
        open();
        const QList<bool> actual = {m.GetMenuEnabledState(0), m.GetMenuEnabledState(1), m.GetMenuEnabledState(2),
                                    m.GetMenuEnabledState(3), m.GetMenuEnabledState(7), m.GetMenuEnabledState(6)};
        EXPECT_EQ(actual, row.expected);
    }
}

TEST_F(StatusMenuTest, InstallerItemFollowsTheClipAndManageCustomFunctions)
{
    start(16);
    apps->bringToFront(kPid);
    QBStatusMenu &m = buildMenu();
    startRecorder();
    fileMaker->open(fmtest::SimulatedFileMaker::Kind::ManageCustomFunctions);
    EXPECT_FALSE(m.GetMenuEnabledState(5)) << "no clip yet";

    copyInFileMaker(QStringLiteral("XMFN"), kFunctionsXml);
    EXPECT_TRUE(m.GetMenuEnabledState(5)) << "a custom-function clip with Manage Custom Functions in front";
    copyInFileMaker(QStringLiteral("XMFD"), kFieldXml);
    EXPECT_FALSE(m.GetMenuEnabledState(5)) << "another kind of clip";
    copyInFileMaker(QStringLiteral("XMFN"), kFunctionsXml + QStringLiteral(" "));
    EXPECT_TRUE(m.GetMenuEnabledState(5));
    QBNotification::postNotification(QBNotification::kFileMakerWindowOpened, QString(), QStringLiteral("IDD_DEFINE_DATABASE"));
    EXPECT_TRUE(m.GetMenuEnabledState(5)) << "another window function changes nothing";
    QBNotification::postNotification(QBNotification::kFileMakerWindowClosed, QString(), QStringLiteral("idd_define_functions"));
    EXPECT_FALSE(m.GetMenuEnabledState(5)) << "Manage Custom Functions closed (any case)";
    QBNotification::postNotification(QBNotification::kFileMakerWindowOpened, QString(), QStringLiteral("IDD_DEFINE_FUNCTIONS"));
    EXPECT_TRUE(m.GetMenuEnabledState(5));
    QBNotification::postNotification(QBNotification::kMovedAwayFromFileMakerAction);
    EXPECT_FALSE(m.GetMenuEnabledState(5)) << "switched away from FileMaker";
    open();
    EXPECT_FALSE(m.GetMenuEnabledState(5)) << "opening leaves the installer item alone";
}

TEST_F(StatusMenuTest, PaletteItemTogglesThePreferenceAndShowsOrClosesThePalette)
{
    QStringList calls;
    services.showPalette = [&calls] { calls << "show"; };
    services.closePalette = [&calls] { calls << "close"; };
    services.showDebugWindow = [&calls] { calls << "debug"; };
    QBStatusMenu &m = buildMenu();
    open();
    EXPECT_EQ(m.item(6)->state(), 0) << "ShowPalletPref absent reads as false";

    m.item(6)->raiseAction();
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("ShowPalletPref")).toBool());
    open();
    EXPECT_EQ(m.item(6)->state(), 1);
    // The hot key (Ctrl+Alt+O) runs the same command.
    ASSERT_TRUE(hotKeys().release(31, kCtrlOption));
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("ShowPalletPref")).toBool());
    open();
    EXPECT_EQ(m.item(6)->state(), 0);
    m.item(8)->raiseAction();
    EXPECT_EQ(calls, (QStringList{"show", "close", "debug"}));
}

TEST_F(StatusMenuTest, ShowCommandsBringTheProgramOrFileMakerToTheFront)
{
    QBStatusMenu &m = buildMenu();
    m.item(1)->raiseAction();
    EXPECT_TRUE(apps->activations.isEmpty()) << "Show FileMaker without a FileMaker does nothing";
    start(16);
    m.item(1)->raiseAction();
    EXPECT_TRUE(fileMakerInFront());
    m.item(0)->raiseAction();
    EXPECT_EQ(apps->frontmost, apps->currentPid());
    // Ctrl+Alt+F from any application, whether or not the item is enabled.
    ASSERT_TRUE(hotKeys().release(3, kCtrlOption));
    EXPECT_TRUE(fileMakerInFront());
}

TEST_F(StatusMenuTest, ShowQuillboxBringsBackAHiddenOrMinimisedMainWindow)
{
    QBStatusMenu &m = buildMenu();
    QWidget *main = application.services().mainWindow();
    ASSERT_NE(main, nullptr);
    // Hidden (File > Close, Window > Main Window): the menu bar went with it.
    main->hide();
    m.item(0)->raiseAction();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized());
    // Minimised, then Ctrl+Alt+Q from any application.
    main->showMinimized();
    ASSERT_TRUE(main->isMinimized());
    ASSERT_TRUE(hotKeys().release(12, kCtrlOption));
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized());
    main->hide();
    ASSERT_TRUE(hotKeys().release(12, kCtrlOption));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(apps->frontmost, apps->currentPid());
}

TEST_F(StatusMenuTest, CopyPressesFileMakersCopyThenOpensTheClipWithoutFreezing)
{
    start(16);
    apps->bringToFront(kPid);
    startRecorder();
    copyInFileMaker(QStringLiteral("XMFD"), kFieldXml); // the reader notes FileMaker
    fileMaker->onCommand = [this](const QString &command) {
        if (command == QStringLiteral("Copy"))
            provide(QStringLiteral("XMSS"), kStepXml);
    };
    QBStatusMenu &m = buildMenu();
    open();
    ASSERT_TRUE(m.GetMenuEnabledState(2));
    m.item(3)->raiseAction();
    EXPECT_TRUE(fileMaker->log.contains(QStringLiteral("menu Copy")));
    EXPECT_TRUE(m.isCopyWaiting());
    // The wait leaves the event loop running: other timers fire meanwhile.
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(qbtest::waitUntil([&ran] { return ran; }, 2000));
    EXPECT_TRUE(m.isCopyWaiting());
    // The recorder's own poll runs during the wait, so the copy just pressed is the last clip.
    ASSERT_TRUE(qbtest::waitUntil([this] { return mainWindowPastes == 1; }, 8000));
    EXPECT_EQ(apps->frontmost, apps->currentPid()) << "Quillbox came to the front";
    ASSERT_TRUE(HistoryController::clip());
    EXPECT_EQ(HistoryController::clip()->clipFlavor(), QStringLiteral("XMSS"));
}

TEST_F(StatusMenuTest, CopyAndRecordPressNothingWhileFileMakerIsBehind)
{
    start(16);
    apps->bringToFront(kPid);
    startRecorder();
    copyInFileMaker(QStringLiteral("XMFD"), kFieldXml);
    apps->bringToFront(apps->currentPid()); // another application in front, FileMaker noted last
    Prefs::SetPref(QStringLiteral("GrowlRecordFailNotification"), true);
    QBStatusMenu &m = buildMenu();
    // Ctrl+Alt+C and Ctrl+Alt+R run while their items are disabled.
    ASSERT_TRUE(hotKeys().release(8, kCtrlOption));
    EXPECT_FALSE(m.isCopyWaiting());
    ASSERT_TRUE(hotKeys().release(15, kCtrlOption));
    EXPECT_FALSE(fileMaker->log.contains(QStringLiteral("menu Copy")));
    EXPECT_TRUE(DebugLog::lines().contains(QStringLiteral("Recording failed")));
    EXPECT_FALSE(m.recordingAlready);
    ASSERT_EQ(banners->centre->delivered.size(), 1);
    EXPECT_EQ(banners->centre->delivered.at(0).informativeText, QStringLiteral("Clip could not be recorded"));
}

TEST_F(StatusMenuTest, RecordWithHistoryOffSavesThatOneClip)
{
    start(16);
    apps->bringToFront(kPid);
    Prefs::SetPref(QStringLiteral("recordClipHistory"), false);
    Prefs::SetPref(QStringLiteral("GrowlRecordSuccessNotification"), true);
    startRecorder();
    copyInFileMaker(QStringLiteral("XMFD"), kFieldXml);
    ASSERT_TRUE(QBHistory::getClips(nullptr).isEmpty()) << "recording is off";
    fileMaker->onCommand = [this](const QString &command) {
        if (command == QStringLiteral("Copy"))
            provide(QStringLiteral("XMSS"), kStepXml);
    };
    QBStatusMenu &m = buildMenu();
    m.item(4)->raiseAction();
    EXPECT_TRUE(m.recordingAlready);
    EXPECT_TRUE(application.copyToQuillboxDoneHandler);
    m.item(4)->raiseAction();
    EXPECT_TRUE(DebugLog::lines().contains(QStringLiteral("Easy does it,dude :)")));
    EXPECT_EQ(fileMaker->log.count(QStringLiteral("menu Copy")), 1) << "the second record presses nothing";

    settle(); // the reader reports the new copy, the recorder keeps it as its last clip
    EXPECT_FALSE(m.recordingAlready);
    EXPECT_FALSE(application.copyToQuillboxDoneHandler);
    const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(nullptr);
    ASSERT_EQ(rows.size(), 1) << "the one recorded clip is in the history";
    EXPECT_EQ(rows.at(0)->info(QStringLiteral("class")).toString(), QStringLiteral("XMSS"));
    ASSERT_EQ(banners->centre->delivered.size(), 1);
    EXPECT_EQ(banners->centre->delivered.at(0).informativeText, QStringLiteral("Clip recorded"));

    // The same object copied again (FileMaker copies, the content is unchanged): the reader
    // reports failure, nothing is saved.
    Prefs::SetPref(QStringLiteral("GrowlRecordFailNotification"), true);
    m.item(4)->raiseAction();
    settle();
    EXPECT_FALSE(m.recordingAlready);
    EXPECT_EQ(QBHistory::getClips(nullptr).size(), 1);
    ASSERT_EQ(banners->centre->delivered.size(), 2);
    EXPECT_EQ(banners->centre->delivered.at(1).informativeText, QStringLiteral("Clip could not be recorded"));
}

TEST_F(StatusMenuTest, RecordWithHistoryOnOnlyPressesCopy)
{
    start(16);
    apps->bringToFront(kPid);
    Prefs::SetPref(QStringLiteral("recordClipHistory"), true);
    startRecorder();
    copyInFileMaker(QStringLiteral("XMFD"), kFieldXml);
    fileMaker->onCommand = [this](const QString &command) {
        if (command == QStringLiteral("Copy"))
            provide(QStringLiteral("XMSS"), kStepXml);
    };
    QBStatusMenu &m = buildMenu();
    ASSERT_TRUE(hotKeys().release(15, kCtrlOption));
    EXPECT_TRUE(DebugLog::lines().contains(QStringLiteral("You are already recording to history")));
    EXPECT_FALSE(m.recordingAlready);
    EXPECT_FALSE(application.copyToQuillboxDoneHandler);
    settle();
    const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(nullptr);
    ASSERT_EQ(rows.size(), 2) << "the recorder records the copy itself";
    EXPECT_EQ(rows.at(0)->info(QStringLiteral("class")).toString(), QStringLiteral("XMSS"));
}

TEST_F(StatusMenuTest, AOneShotRecordingGivesUpAndReportsFailure)
{
    start(16);
    apps->bringToFront(kPid);
    Prefs::SetPref(QStringLiteral("recordClipHistory"), false);
    Prefs::SetPref(QStringLiteral("GrowlRecordFailNotification"), true);
    startRecorder();
    copyInFileMaker(QStringLiteral("XMFD"), kFieldXml);
    HistoryController::pause(); // no read reports the outcome
    QBStatusMenu &m = buildMenu();
    m.item(4)->raiseAction();
    ASSERT_TRUE(m.recordingAlready);
    ASSERT_TRUE(qbtest::waitUntil([&m] { return !m.recordingAlready; }, QBStatusMenu::kRecordGiveUpMs + 5000));
    EXPECT_FALSE(application.copyToQuillboxDoneHandler);
    ASSERT_EQ(banners->centre->delivered.size(), 1);
    EXPECT_EQ(banners->centre->delivered.at(0).informativeText, QStringLiteral("Clip could not be recorded"));
    // A following record runs normally.
    m.item(4)->raiseAction();
    EXPECT_EQ(fileMaker->log.count(QStringLiteral("menu Copy")), 2);
}

TEST_F(StatusMenuTest, StatusIconPictures)
{
    struct Case {
        const char *name;
        float scale;
        int side;
    };
    const Case cases[] = {{"scale 1", 1.0f, 16}, {"scale 2", 2.0f, 32}};
    const auto darkRows = [](const QImage &image) {
        QList<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    rows << y;
                    break;
                }
            }
        }
        return rows;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UITheme::setScalingFactor(c.scale);
        const QImage picture = QBStatusMenu::GetStatusbarIcon(0x262626, 0xFFFFFF, true);
        const QImage mask = QBStatusMenu::GetStatusbarIcon(0x000000, 0x000000, true);
        const QImage alternateMask = QBStatusMenu::GetStatusbarIcon(0x000000, 0x000000, false);
        EXPECT_EQ(picture.size(), QSize(c.side, c.side));
        EXPECT_EQ(mask.size(), QSize(c.side, c.side));
        // The shadowed mask reaches one pixel lower than the symbol alone.
        const QList<int> shadowed = darkRows(mask);
        const QList<int> plain = darkRows(alternateMask);
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_EQ(shadowed.first(), plain.first());
        EXPECT_EQ(shadowed.last(), qMin(plain.last() + 1, c.side - 1));
        // The alternate picture is white on white where no shadow is drawn.
        const QImage alternate = QBStatusMenu::GetStatusbarIcon(0xFFFFFF, 0xFFFFFF, false);
        EXPECT_EQ(alternate.pixel(0, 0) | 0xFF000000, 0xFFFFFFFFu);
        // Picture and mask make an image that is clear outside the symbol.
        const QImage image = QBStatusMenu::withMask(picture, mask);
        EXPECT_EQ(qAlpha(image.pixel(0, c.side - 1)), 0);
    }
    UITheme::setScalingFactor(1.0f);
}

TEST_F(StatusMenuTest, StartUpMakesTheMenuWithTheApplicationsServices)
{
    StatusMenuServices::install(application.services());
    QStringList calls;
    application.services().showPalette = [&calls] { calls << "palette"; };
    application.initStatusMenu();
    auto *m = dynamic_cast<QBStatusMenu *>(application.statusMenu.get());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->count(), 12);
    EXPECT_EQ(statusBar->items.size(), 1);
    m->item(6)->raiseAction();
    EXPECT_EQ(calls, QStringList{"palette"});
    application.statusMenu.reset();
    EXPECT_TRUE(statusBar->items.isEmpty()) << "the status item leaves with the menu";
}
