// The status-bar menu's tests: the FileMaker model as at start-up with the real automation and a
// simulated FileMaker (the automation's fixture), plus what the menu meets around it: the
// preferences over their defaults, the in-memory pasteboard with the real recorder polling it,
// the real history and snippet stores in the test's home, the FileMaker side of the clipboard,
// recorded banners and debug-log lines, global hot keys that the test releases, a status bar
// that keeps what is placed in it, and the application object that holds the record handler.
#pragma once

#include "filemaker/AutomationTestSupport.h"

#include "app/Prefs.h"
#include "app/QBApplication.h"
#include "app/QBDefaultPrefs.h"
#include "app/QBMessaging.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/FileMakerLink.h"
#include "clipboard/HistoryController.h"
#include "clips/QBHistoryClip.h"
#include "clips/QBSnippetsClip.h"
#include "filemaker/FileMakerModelLink.h"
#include "macos/CarbonAppEvents.h"
#include "macos/CarbonHotKey.h"
#include "platform/GlobalHotKeysDouble.h"
#include "platform/PasteboardDouble.h"
#include "platform/StatusBarDouble.h"
#include "platform/UserNotificationCenterDouble.h"
#include "statusmenu/CFIWindow.h"
#include "statusmenu/QBStatusMenu.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "toolkit/InstalledService.h"

#include <QDateTime>
#include <optional>

namespace smtest {

using platform::PasteboardContents;

inline const QString kFunctionsXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\">"
    "<CustomFunction id=\"1\" functionArity=\"1\" visible=\"True\" parameters=\"x\" name=\"Double\"><Calculation><![CDATA[x * 2]]></Calculation></CustomFunction>"
    "<CustomFunction id=\"2\" functionArity=\"2\" visible=\"True\" parameters=\"a;b\" name=\"Sum\"><Calculation><![CDATA[a + b]]></Calculation></CustomFunction>"
    "<CustomFunction id=\"3\" functionArity=\"0\" visible=\"True\" parameters=\"\" name=\"Pi4\"><Calculation><![CDATA[Pi / 4]]></Calculation></CustomFunction>"
    "</fmxmlsnippet>");
inline const QString kFieldXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"Surname\"></Field></fmxmlsnippet>");
inline const QString kStepXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>hello</Text></Step></fmxmlsnippet>");

// The lines written to the system's debug log (QBMessaging::QBDebuglogWithNotification).
struct DebugLog : qbtest::CapturedMessages {
    DebugLog() : CapturedMessages(QtDebugMsg) {}
};

class StatusMenuTest : public fmtest::AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        // The menu's own tests take an activation as done at once; the installer's run on the
        // desktop's later answer (InstallerTest).
        apps->setWindowManager(false);
        ClipStoreRegistration::install();
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
        QBMessaging::resetForTests();
        banners = platform::UserNotificationCenterDouble::installNew();
        pasteboard = platform::PasteboardDouble::installNew();
        ClipTools::islastChangedByHistory = false;
        ClipTools::lastClipboardChangeCount = 0;
        previousLink = FileMakerLink::install(std::make_shared<FileMakerModelLink>());
        CarbonAppEvents::resetForTests();
        CarbonHotKey::resetKeycodes();
        keys.emplace();
        previousMaker = UIHotKey::setMaker({});
        CarbonHotKey::installStatusMenuMaker();
        application.registerApplication();
    }
    void TearDown() override
    {
        if (CFIWindow *window = CFIWindow::existing())
            delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed windows go
        application.copyToQuillboxDoneHandler = nullptr;
        menu.reset();
        HistoryController::shutdown();
        QBHistory::shutdown();
        QBSnippets::shutdown();
        UIHotKey::setMaker(previousMaker);
        CarbonAppEvents::resetForTests();
        CarbonHotKey::resetKeycodes();
        keys.reset();
        FileMakerLink::install(previousLink);
        Prefs::DiscardStore();
        QBMessaging::resetForTests();
        pasteboard.reset();
        banners.reset();
        AutomationTest::TearDown();
    }

    platform::PasteboardDouble &board() { return *pasteboard->pasteboard; }
    platform::GlobalHotKeysDouble &hotKeys() { return **keys; }

    // The menu as start-up makes it: constructor, then BuildMenu.
    QBStatusMenu &buildMenu()
    {
        menu = std::make_shared<QBStatusMenu>(&services);
        menu->pasteIntoMainWindow = [this] { ++mainWindowPastes; };
        menu->BuildMenu();
        return *menu;
    }
    // The menu opens: its enabling pass.
    void open() { menu->prepareToOpen(); }

    // -- the recorder and the pasteboard
    void startRecorder()
    {
        HistoryController::run();
        ASSERT_NE(HistoryController::pollTimer(), nullptr);
        settle();
    }
    void tick()
    {
        QBClipBoardTimer *timer = HistoryController::pollTimer();
        ASSERT_NE(timer, nullptr);
        timer->fire();
        ASSERT_TRUE(qbtest::waitUntil([timer] { return timer->runningReads() == 0; }, 5000));
    }
    void settle()
    {
        tick();
        tick();
    }
    // FileMaker copies: its XML on the pasteboard under the type.
    void provide(const QString &type, const QString &xml)
    {
        PasteboardContents contents;
        contents.addData(type, xml.toUtf8());
        board().provide(contents);
    }
    // A copy made in FileMaker (so the reader notes FileMaker as the focused application).
    void copyInFileMaker(const QString &type, const QString &xml)
    {
        provide(type, xml);
        settle();
    }
    [[nodiscard]] QString pasteboardText(const QString &type)
    {
        return QString::fromUtf8(pasteboard->pasteboard->data(type));
    }

    // -- the stores
    static qint64 addHistory(const QString &name, const QString &xml, bool favourite = false)
    {
        auto clip = std::make_shared<QBHistoryClip>();
        EXPECT_TRUE(clip->setClipboard(xml, false));
        clip->clipName = name;
        clip->flag = favourite;
        clip->clipInfo = QStringLiteral("text of ") + name;
        return QBHistory::save(clip, false);
    }
    static qint64 addSnippet(const QString &name, const QString &xml, qint64 folder = 0)
    {
        auto clip = std::make_shared<QBSnippetsClip>();
        EXPECT_TRUE(clip->setClipboard(xml, false));
        clip->SnippetsName = name;
        clip->folderid = folder;
        clip->clipInfo = QStringLiteral("text of ") + name;
        return QBSnippets::save(clip, false);
    }

    // -- reading a menu
    static QStringList titles(const platform::NativeMenu &m)
    {
        QStringList out;
        for (int i = 0; i < m.count(); ++i) {
            const platform::NativeMenuItem *item = m.item(i);
            out << (item->isSeparatorItem() ? QStringLiteral("-") : item->Title());
        }
        return out;
    }
    static QList<bool> enabled(const platform::NativeMenu &m)
    {
        QList<bool> out;
        for (int i = 0; i < m.count(); ++i)
            out << m.item(i)->Enabled();
        return out;
    }
    [[nodiscard]] std::shared_ptr<platform::NativeMenu> submenu(int index) const
    {
        return menu->item(index)->submenu();
    }

    AppServices services;
    QBApplication application;
    std::shared_ptr<QBStatusMenu> menu;
    int mainWindowPastes = 0;
    DebugLog debugLog;
    std::unique_ptr<platform::UserNotificationCenterDouble::Guard> banners;
    std::unique_ptr<platform::PasteboardDouble::Guard> pasteboard;
    std::shared_ptr<FileMakerLink> previousLink;
    std::optional<platform::GlobalHotKeysDouble::Guard> keys;
    UIHotKey::Maker previousMaker;
    toolkit::InstalledDouble<platform::StatusBarDouble, platform::StatusBar> statusBar;
};

} // namespace smtest
