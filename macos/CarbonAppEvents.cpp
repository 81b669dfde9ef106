/*
 * Gathers events from the platform's hot keys, Qt's application state and the workspace centre
 * into one lazily made object, and passes them on through replaceable handlers. The sources are
 * connected once, in Listen(), so init() has to run before an event can arrive; the calls that add
 * or remove hot keys run it themselves. A release travels by id through the hotkeys map to the hot
 * key's own handler. Handlers are copied to a local before they are called, so one may replace or
 * clear itself while it runs.
 */
#include "macos/CarbonAppEvents.h"

#include "macos/CarbonHotKey.h"
#include "platform/GlobalHotKeys.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

std::unique_ptr<CarbonAppEvents> &instance()
{
    // Empty until init() fills it, and empty again after resetForTests().
    static std::unique_ptr<CarbonAppEvents> events;
    return events;
}

} // namespace

CarbonAppEvents::CarbonAppEvents() = default;

CarbonAppEvents::~CarbonAppEvents() = default;

CarbonAppEvents *CarbonAppEvents::appEvents()
{
    return instance().get();
}

void CarbonAppEvents::init()
{
    if (instance())
        return;
    // The constructor is protected, which rules out std::make_unique here. The instance is stored
    // before Listen() runs, so appEvents() already answers it while the sources are being
    // connected.
    instance().reset(new CarbonAppEvents);
    instance()->Listen();
}

void CarbonAppEvents::Listen()
{
    // The lambda captures no pointer but asks for the instance at each release, so a release that
    // arrives when there is no instance is dropped.
    platform::GlobalHotKeys::instance().setReleasedHandler([](quint32 signature, qint64 id) {
        if (CarbonAppEvents *events = appEvents())
            events->Event_HotKeyReleased(signature, id);
    });
    // Qt's application object must exist by now: without one the cast gives null, activation is
    // not connected, and a later init() returns early and does not try again. States other than
    // active and inactive are ignored.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, &m_context, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                Event_ApplicationActivated();
            else if (state == Qt::ApplicationInactive)
                Event_ApplicationDeactivated();
        });
    }
    m_workspaceObserver.NotificationCenterDelegate = [this](const platform::Notification &notification) {
        workspaceNotification(notification);
    };
    // One observer serves both kinds of report; workspaceNotification() tells them apart by name.
    platform::RunningApplications::notificationCenter().addObserver(&m_workspaceObserver, QString());
}

void CarbonAppEvents::workspaceNotification(const platform::Notification &notification)
{
    if (!notification.userInfo)
        return;
    const QVariant value = notification.userInfo->lookup(platform::RunningApplications::kWorkspaceApplicationKey);
    // An invalid value or one of another type stops here, so the handlers never receive a
    // default-made application.
    if (!value.canConvert<platform::RunningApplication>())
        return;
    const auto app = value.value<platform::RunningApplication>();
    if (notification.name == platform::RunningApplications::kDidActivate)
        Event_ApplicationSwitched(app);
    else if (notification.name == platform::RunningApplications::kDidTerminate)
        Event_ApplicationTerminated(app);
}

void CarbonAppEvents::addHotKey(const std::shared_ptr<CarbonHotKey> &hotKey)
{
    if (!hotKey)
        return;
    init();
    appEvents()->hotkeys[hotKey->HotKeyID()] = hotKey;
}

void CarbonAppEvents::removeHotKey(const std::shared_ptr<CarbonHotKey> &hotKey)
{
    if (!hotKey)
        return;
    init();
    // Ids given out by registerKey() start at 0, so an inert or refused hot key, whose id is -1,
    // matches no entry filed by it.
    removeHotKey(hotKey->HotKeyID());
}

void CarbonAppEvents::removeHotKey(qint64 id)
{
    init();
    auto &keys = appEvents()->hotkeys;
    const auto it = keys.find(id);
    if (it == keys.end())
        return;
    // The map may hold the last reference. This copy keeps the hot key alive past the erase, so
    // RemoveKey() runs on a live object that the registry no longer lists.
    const std::shared_ptr<CarbonHotKey> hotKey = it->second;
    keys.erase(it);
    if (hotKey)
        hotKey->RemoveKey();
}

void CarbonAppEvents::resetForTests()
{
    if (CarbonAppEvents *events = appEvents()) {
        // The combinations must be released while the map still exists, as the destructor does not
        // unregister them.
        for (auto &[id, hotKey] : events->hotkeys) {
            if (hotKey)
                hotKey->RemoveKey();
        }
        platform::GlobalHotKeys::instance().setReleasedHandler({});
    }
    instance().reset();
    lastID = -1;
}

void CarbonAppEvents::Event_ApplicationActivated()
{
    if (!applicationLaunched) {
        applicationLaunched = true;
        return;
    }
    if (const ThisApplicationActivatedDelegate handler = thisApplicationActivatedHandler)
        handler();
}

void CarbonAppEvents::Event_ApplicationDeactivated()
{
    if (const ThisApplicationDeactivatedDelegate handler = thisApplicationDeactivatedHandler)
        handler();
}

void CarbonAppEvents::Event_ApplicationLaunched(const platform::RunningApplication &app)
{
    if (const ApplicationLaunchedDelegate handler = applicationLaunchedHandler)
        handler(app);
}

void CarbonAppEvents::Event_ApplicationSwitched(const platform::RunningApplication &app)
{
    // The second argument is fixed: this event passes false for every switch.
    if (const ApplicationSwitchedDelegate handler = applicationSwitchedHandler)
        handler(app, false);
}

void CarbonAppEvents::Event_ApplicationTerminated(const platform::RunningApplication &app)
{
    if (const ApplicationTerminatedDelegate handler = applicationTerminatedHandler)
        handler(app);
}

void CarbonAppEvents::Event_HotKeyReleased(quint32 signature, qint64 id)
{
    const auto it = hotkeys.find(id);
    if (it == hotkeys.end() || !it->second)
        return;
    // A copy: the handler may remove this hot key.
    const std::shared_ptr<CarbonHotKey> hotKey = it->second;
    if (signature != hotKey->HotKeySignature())
        return;
    // The copy keeps the callable alive if the handler assigns a new one to this hot key.
    // statusMenu is a QPointer, so the handler gets null once the item has been destroyed.
    const CarbonHotKey::HotKeyReleasedDelegate handler = hotKey->hotKeyReleasedHandler;
    if (!handler)
        return;
    handler(hotKey->statusMenu.data());
}

bool CarbonAppEvents::Event_ProcessCommand(qint64 a, qint64 b, qint64 c, qint64 d)
{
    if (const ProcessCommandDelegate handler = processCommandHandler)
        handler(a, b, c, d);
    return false;
}
