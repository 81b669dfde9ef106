#include "app/App.h"

#include "app/MainMenuBar.h"
#include "app/ProgramIcon.h"
#include "toolkit/Application.h"

#include <QGuiApplication>
#include <memory>

namespace {

std::unique_ptr<class App> &appHolder()
{
    static std::unique_ptr<class App> app;
    return app;
}

} // namespace

App::App(AppServices services)
    : QBApplication(std::move(services))
{
    brandName = QStringLiteral("Orvenna");
    OSMinMajorVersion = 10;
    OSMinMinorVersion = 8;
}

class App &App()
{
    toolkit::Application *registered = toolkit::Application::instance();
    if (!registered)
        throw toolkit::NilObjectException(QStringLiteral("The application object does not exist yet."));
    auto *app = dynamic_cast<class App *>(registered);
    if (!app)
        throw toolkit::RuntimeException(QStringLiteral("Type mismatch: the application object is not an App."));
    return *app;
}

void _InitFileTypes(const AppServices &services)
{
    services.initFileTypes();
}

void _NewAppInstance(AppServices services)
{
    auto app = std::make_unique<class App>(std::move(services));
    toolkit::VersionData version;
    version.majorVersion = 6;
    version.minorVersion = 0;
    version.bugVersion = 1;
    version.stageCode = 768;
    version.nonReleaseVersion = 0;
    version.maker = QStringLiteral("Orvenna");
    version.shortVersion = QStringLiteral("6.0.1");
    app->setVersionData(version);
    app->setMenuBar(&MainMenuBar());
    // Before the first window: every window of the program takes it from the application.
    QGuiApplication::setWindowIcon(ProgramIcon());
    app->registerApplication();
    appHolder() = std::move(app);
}

void _ApplicationAddMenuHandlers()
{
    // In alphabetical order of the names, each bound to the handler that bears its name.
    const std::pair<const char *, bool (QBApplication::*)()> bindings[] = {
        {"FilePreferences", &QBApplication::_FilePreferences_Action},
        {"HelpHTML", &QBApplication::_HelpHTML_Action},
        {"WindowAboutMenuItem", &QBApplication::_WindowAboutMenuItem_Action},
        {"WindowCheckForUpdates", &QBApplication::_WindowCheckForUpdates_Action},
        {"WindowProvideQuillboxFeedback", &QBApplication::_WindowProvideQuillboxFeedback_Action},
        {"WindowShowMain", &QBApplication::_WindowShowMain_Action},
    };
    for (const auto &[name, handler] : bindings) {
        class App &app = App();
        app.addMenuHandler(QLatin1String(name), [&app, handler = handler] { return (app.*handler)(); });
    }
}

void _EarlyStartup(AppServices services)
{
    // High-resolution drawing is always on with Qt 6; the toolkit has no external classes or
    // plug-in entry points to prepare.
    _InitFileTypes(services);
    _NewAppInstance(std::move(services));
    _ApplicationAddMenuHandlers();
}

void _MakeDefaultView()
{
    // The accessor creates the window when the recorder's start has not done so already.
    if (const auto &mainWindow = App().services().mainWindow)
        mainWindow();
}

void _LateStartup()
{
    _MakeDefaultView();
}

void StartApplicationEvents()
{
    class App &app = App();
    const std::shared_ptr<platform::ApplicationEvents> events = app.services().applicationEvents;
    if (!events)
        return;
    events->start(
        [](const QString &path) {
            if (toolkit::Application *a = toolkit::Application::instance(); a && !a->quitRequested())
                a->raiseOpenDocument(toolkit::FolderItem(path));
        },
        [](toolkit::AppleEvent &event) {
            toolkit::Application *a = toolkit::Application::instance();
            return a && !a->quitRequested() && a->raiseHandleAppleEvent(event);
        },
        // A second start of the program: it shows the main window of this one.
        [] {
            toolkit::Application::runGuarded([] {
                auto *a = dynamic_cast<QBApplication *>(toolkit::Application::instance());
                if (a && !a->quitRequested())
                    a->ShowMainWindow();
            });
        });
}

void DiscardAppInstance()
{
    appHolder().reset();
}

int _Main(AppServices services)
{
    toolkit::Application::installExceptionHooks();
    int exitCode = 0;
    try {
        _EarlyStartup(std::move(services));
        exitCode = App().run([] {
            _LateStartup();
            StartApplicationEvents();
        });
    } catch (const toolkit::QuitRequested &) {
        exitCode = toolkit::Application::instance() ? toolkit::Application::instance()->exitCode() : 0;
    } catch (...) {
        // A failure before the run loop: the application's own handler when it exists.
        toolkit::Application::deliverException(std::current_exception());
        exitCode = toolkit::Application::instance() && toolkit::Application::instance()->quitRequested()
            ? toolkit::Application::instance()->exitCode()
            : 1;
    }
    DiscardAppInstance();
    toolkit::Application::removeExceptionHooks();
    return exitCode;
}
