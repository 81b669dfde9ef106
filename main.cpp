// Quillbox: the entry point. It makes the Qt application (the toolkit's event boundary), plugs
// the subsystems' real operations into the application's services, turns the end signals into
// an orderly quit, and hands over to the start-up sequence (_Main).
#include "app/App.h"
#include "app/Debugger.h"
#include "browser/ClipListPanes.h"
#include "browser/QBBrowserListControl.h"
#include "clipboard/ClipboardServices.h"
#include "clips/FileTypes.h"
#include "diagnostics/DiagnosticsServices.h"
#include "palettes/vexWindow.h"
#include "filemaker/FileMakerServices.h"
#include "macos/MacosServices.h"
#include "mainwindow/MainWindowServices.h"
#include "palettes/PaletteServices.h"
#include "platform/Cocoa.h"
#include "platform/FontConfigurationLoad.h"
#include "platform/QtPasteboard.h"
#include "steps/QBScriptStepRenderer.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "platform/LinuxApplicationEvents.h"
#include "platform/ProgramIdentity.h"
#include "platform/TerminationSignals.h"
#include "prefswindow/PrefsWindow.h"
#include "statusmenu/StatusMenuServices.h"
#include "toolkit/Application.h"
#include "toolkit/DiskThread.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/Memory.h"
#include "toolkit/MessageBoxService.h"
#include "ui/UIDock.h"
#include "viewer/ClipViewerPane.h"
#include "viewer/QBClipManipulator.h"
#include "viewer/QBSourceViewerControl.h"
#include "viewer/QBStructuredViewers.h"

#include <QStringList>
#include <cstdio>

#ifdef QB_E2E_PROBE
#include "e2eprobe/TestProbe.h"
#endif

namespace {

// At a quit by signal nobody answers a box: each goes to the log instead and is answered by its
// cancel button, or its only one.
class UnattendedBoxes : public toolkit::MessageBoxService {
public:
    toolkit::MessageBoxAnswer show(const toolkit::MessageBoxRequest &request) override
    {
        QString text = request.message;
        if (!request.explanation.isEmpty())
            text += QStringLiteral(" ") + request.explanation;
        Debugger::SUPERLOG(QStringLiteral("Quit without a question: not shown: ") + text);
        return request.cancelButton.isEmpty() ? toolkit::MessageBoxAnswer::Action : toolkit::MessageBoxAnswer::Cancel;
    }
};

} // namespace

int main(int argc, char **argv)
{
    toolkit::keepFreedMemoryForReuse();
    // The font configuration is read beside the application's connection to the display; the
    // first window waits for it below.
    platform::FontConfigurationLoad fontConfiguration;
    toolkit::GuardedApplication qtApp(argc, argv);
    toolkit::giveBackFreedMemoryWhenIdle(&qtApp);
    QApplication::setOrganizationName(QStringLiteral("Orvenna"));
    QApplication::setApplicationName(QStringLiteral("Quillbox 6"));
    QApplication::setApplicationVersion(QStringLiteral("6.0.1"));
    platform::ProgramIdentity::apply();
    // Quillbox keeps running with its windows closed, as it was designed to; it ends by Quit.
    QApplication::setQuitOnLastWindowClosed(false);

    AppServices services;
    services.initFileTypes = [] { FileTypes::_Initialize(); };
    services.markAsUnreadAll = [] { QBHistory::markAsUnreadAll(); };
    // Clips save through the stores and steps render through the renderers; both plug in here
    // because the clip model sits below them.
    ClipStoreRegistration::install();
    QBScriptStepRenderer::install();
    services.dockInitialize = [] { UIDock::Initialize(); };
    services.dockSetWithValue = [](qint64 count) { UIDock::setWithValue(count); };
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    // One Quillbox per session: a second start hands its documents to the running one, which
    // comes forward, and ends here, before it touches the preferences or the databases.
    auto events = std::make_shared<platform::LinuxApplicationEvents>(arguments);
    switch (events->claim()) {
    case platform::LinuxApplicationEvents::Claim::Forwarded:
        return 0;
    case platform::LinuxApplicationEvents::Claim::Unanswered:
        std::fprintf(stderr, "Quillbox 6 is already running but does not answer.\n");
        return 1;
    case platform::LinuxApplicationEvents::Claim::Primary:
    case platform::LinuxApplicationEvents::Claim::NoBus:
        break;
    }
    services.applicationEvents = events;
#ifdef QB_E2E_PROBE
    // The end-to-end tests' build: the probe that tells them where the widgets are.
    e2eprobe::install();
#endif

    // SIGTERM (logout, kill), SIGINT (Ctrl-C in a terminal), SIGHUP: the normal quit, with nobody
    // to answer a question (at logout a SIGKILL follows): no box waits, each goes to the log, and
    // a changed clip is kept in a file of its own.
    platform::TerminationSignals::install([](int) {
        toolkit::Application::runGuarded([] {
            if (toolkit::Application *app = toolkit::Application::instance(); app && !app->quitRequested()) {
                toolkit::MessageBoxService::install(std::make_shared<UnattendedBoxes>());
                app->setUnattendedQuit();
                app->Quit(0);
            }
        });
    });

    // The recorder with its one-second poll, and the real pasteboard controller for clip files.
    ClipboardServices::install(services);
    services.cocoaInitialize = [] { Cocoa::Initialize(); }; // the hourly autorelease timer
    // User defaults, the updater, the scripting requests, folder watching at quit; the scripting
    // replace works through the clip viewer's text manipulator.
    MacosServices::install(services);
    QBClipManipulator::install();
    // The structured views of script-step, field, layout-object and table clips, and the inspector.
    QBStructuredViewers::install();
    // FileMaker tracking, the schema cache and the companion plug-in's channel; the clip
    // recorder's source window is the current FileMaker's context file.
    FileMakerServices::install(services);
    // The main window: the default window, the unread badges, documents handed over, the
    // recorder's toolbar refresh and the clip files' sheets.
    MainWindowServices::install(services);
    // The history and snippet clip lists in the window's middle pane.
    ClipListPanes::install();
    // The source browser in the main window's left pane.
    QBBrowserListControl::install();
    // The clip viewer in the main window's right pane, and its XML source view: the code editor
    // with the clip's colours and symbols.
    ClipViewerPane::install();
    QBSourceViewerControl::install();
    // The status-bar menu (the tray) with its hot keys, submenus and the custom function installer.
    StatusMenuServices::install(services);
    // The Manage Database palette: at start-up when ShowPalletPref is on, and from the menu.
    PaletteServices::install(services);
    // The preferences window: the Preferences command, the toolbar's history button and the
    // clip viewer's View menu.
    PrefsWindow::install(services);
    // The diagnostic windows: the status-bar menu's debug window and the live-object viewer.
    DiagnosticsServices::install(services);
    // The debug window's Show and Hide buttons: the occurrence selector through its accessor.
    services.showOccurrenceSelector = [] { vexWindow::instance().Show(); };
    services.hideOccurrenceSelector = [] { vexWindow::instance().Hide(); };
    services.occurrenceSelectorShown = [] {
        const vexWindow *selector = vexWindow::existing();
        return selector && selector->isVisible();
    };

    fontConfiguration.wait();
    const int exitCode = _Main(std::move(services));
    // The windows are closed: what the user copied from the program stays on the clipboard
    // through the desktop's clipboard manager, without waiting long for one that does not answer.
    platform::QtPasteboard::handOverAtQuit();
    // The settings and the databases' syncs still waiting for the disk are done while what they
    // use is there: left to the process's end, they would run while Qt's statics are destroyed.
    toolkit::DiskThread::finish();
    return exitCode;
}
