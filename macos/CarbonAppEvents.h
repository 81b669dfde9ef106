// CarbonAppEvents: the single receiver of the application events and the hot-key releases of
// this process, and the registry of live hot keys by id.
//
// init() makes the one instance and starts listening: hot-key releases from the platform
// (platform::GlobalHotKeys), this program's activation and deactivation (Qt's application
// state), and the workspace's reports of other applications coming forward and ending
// (platform::RunningApplications on the workspace centre). Every event arrives on the main
// thread; each forwards to its delegate when one is set (the first activation of the program
// only sets applicationLaunched). The platform never reports a launch or a process command on
// Linux, so those two events have no source.
//
// A release (Event_HotKeyReleased with the signature and id the hot key was registered with)
// calls the hot key's handler with its statusMenu, unless the registry has no hot key of that
// id, its signature differs, or it has no handler. Only releases count.
#pragma once

#include "app/NotificationObserver.h"
#include "platform/RunningApplications.h"

#include <functional>
#include <map>
#include <memory>

class CarbonHotKey;

class CarbonAppEvents {
public:
    using ThisApplicationActivatedDelegate = std::function<void()>;
    using ThisApplicationDeactivatedDelegate = std::function<void()>;
    using ApplicationLaunchedDelegate = std::function<void(const platform::RunningApplication &)>;
    using ApplicationSwitchedDelegate = std::function<void(const platform::RunningApplication &, bool)>;
    using ApplicationTerminatedDelegate = std::function<void(const platform::RunningApplication &)>;
    using ProcessCommandDelegate = std::function<void(qint64, qint64, qint64, qint64)>;

    virtual ~CarbonAppEvents();

    // Makes the instance and listens; later calls do nothing.
    static void init();
    // The instance; null before init.
    [[nodiscard]] static CarbonAppEvents *appEvents();
    // The id of the hot key registered last; -1 before the first.
    static inline qint64 lastID = -1;

    // Files the hot key under its id (replacing the entry there); null is ignored.
    static void addHotKey(const std::shared_ptr<CarbonHotKey> &hotKey);
    // Unregisters the hot key and drops its entry; null or an unknown id changes nothing.
    static void removeHotKey(const std::shared_ptr<CarbonHotKey> &hotKey);
    static void removeHotKey(qint64 id);

    // Ends the instance, unregisters its hot keys and starts the ids from 0 again (tests).
    static void resetForTests();

    std::map<qint64, std::shared_ptr<CarbonHotKey>> hotkeys; // the live hot keys by id
    bool applicationLaunched = false; // true from the program's first activation on

    ThisApplicationActivatedDelegate thisApplicationActivatedHandler;
    ThisApplicationDeactivatedDelegate thisApplicationDeactivatedHandler;
    ApplicationLaunchedDelegate applicationLaunchedHandler;
    ApplicationSwitchedDelegate applicationSwitchedHandler;
    ApplicationTerminatedDelegate applicationTerminatedHandler;
    ProcessCommandDelegate processCommandHandler;

    // -- the events, as the sources raise them (public so each source can reach them)
    virtual void Event_ApplicationActivated();
    virtual void Event_ApplicationDeactivated();
    virtual void Event_ApplicationLaunched(const platform::RunningApplication &app);
    virtual void Event_ApplicationSwitched(const platform::RunningApplication &app);
    virtual void Event_ApplicationTerminated(const platform::RunningApplication &app);
    virtual void Event_HotKeyReleased(quint32 signature, qint64 id);
    // Always false: the command is left to the system.
    virtual bool Event_ProcessCommand(qint64 a, qint64 b, qint64 c, qint64 d);

protected:
    CarbonAppEvents();

private:
    void Listen();
    void workspaceNotification(const platform::Notification &notification);

    NotificationObserver m_workspaceObserver;
    QObject m_context; // ties the Qt connections to this object's life
};
