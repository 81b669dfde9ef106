#include "mainwindow/MainWindowServices.h"

#include "app/QBApplication.h"
#include "app/errorLog.h"
#include "clipboard/MainToolbarLink.h"
#include "clips/QBFileHandler.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NSToolbar.h"
#include "stores/QBHistory.h"
#include "toolkit/Application.h"

namespace {

class WindowToolbarLink : public MainToolbarLink {
public:
    void updateGetMenu() override
    {
        if (NSToolbar *toolbar = MainWindow::instance().MainToolbar)
            toolbar->updateGetMenu();
    }
};

} // namespace

std::shared_ptr<AppServices::StatusMenu> QBApplicationDelegate::Event_applicationDockMenu()
{
    auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance());
    return app ? app->statusMenu : nullptr;
}

namespace MainWindowServices {

void install(AppServices &services)
{
    services.mainWindow = []() -> QWidget * { return &MainWindow::instance(); };
    services.restoreMainWindowPosition = [] { MainWindow::instance().RestoreWindowPosition(); };
    services.setMainWindowVisibleOnActivate = [](bool visible) { MainWindow::instance().visibleOnActivate = visible; };
    services.updateHistoryBadges = [](bool reload) { MainWindow::instance().updateHistoryBadges(reload); };
    services.newApplicationDelegate = [] { return std::make_shared<QBApplicationDelegate>(); };
    services.countUnread = [] { return QBHistory::countUnread(nullptr); };
    // A document from the file manager (or the command line): a clip file opens in the window,
    // an older one is converted there; any other file goes to the desktop.
    services.openDocument = [](const toolkit::FolderItem &item) {
        errorLog::Log(errorLog::kLevelMessage, QStringLiteral("Document handed to Quillbox: ") + item.nativePath());
        MainWindow &window = MainWindow::instance();
        // Over a clip shown already, the keyboard goes to the view that shows the new one: it had
        // stayed where the view shown before left it when it hid (the next control of the
        // window), and the next keys went there.
        const bool overAClip = window.clipViewer() && window.clipViewer()->currentClip();
        const auto takeKeyboard = [&window, overAClip](const std::shared_ptr<QBClip> &clip) {
            if (QBClipViewerPane *viewer = window.clipViewer(); viewer && overAClip)
                viewer->giveKeyboardToViewOf(clip);
        };
        QBFileHandler::openClip(
            item,
            [&window, takeKeyboard](const std::shared_ptr<QBClip> &clip) {
                window.OpenClip(clip);
                takeKeyboard(clip);
            },
            [&window, takeKeyboard](const std::shared_ptr<QBClip> &clip) {
                window.convertClip(clip);
                takeKeyboard(clip);
            },
            &window);
    };
    MainToolbarLink::install(std::make_shared<WindowToolbarLink>());
    QBFileHandler::setMainWindowProvider([]() -> QWidget * { return &MainWindow::instance(); });
}

} // namespace MainWindowServices
