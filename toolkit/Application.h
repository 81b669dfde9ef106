// Application: the toolkit's application object: the one object that receives the application's
// events, keeps its version data and its menu bar, binds menu items to its handlers, runs the
// enabling pass and the dispatch of menu choices, quits, and is the last resort for exceptions.
//
// It is a QObject beside the QApplication (GuardedApplication in the program, a plain
// QApplication in tests), so a test can make, open and quit one application object after another
// in one process.
//
// Events (protected virtuals; all on the main thread, from the event loop):
//   Event_Open              once, from inside the run loop, before the late start-up step
//   Event_Close             once, when the application quits (before the process ends)
//   Event_Activate          the application became the active one
//   Event_EnableMenuItems   the enabling pass runs (before a menu opens, before a shortcut)
//   Event_HandleAppleEvent  a scripting request; true when handled
//   Event_OpenDocument      a file handed to the application by the desktop
//   Event_UnhandledException an exception that no code caught; true when handled
//
// Menus: a chosen item first raises its own Action (MenuItem); when that does not take it, the
// choice goes from the focused control outward through the widgets that enclose it to its window,
// then to the application; at each level a handler bound to the item's name (see MenuHandlers)
// is called, and the first that answers true ends it. A focused standard text field (a line
// edit, a text edit) owns EditUndo, EditRedo, EditCut, EditCopy, EditPaste, EditClear and
// EditSelectAll when nothing at its own level takes the choice: it acts on them, the choice goes
// no further out, and the enabling pass sets each to whether the field can do it now. The quit
// item (role Quit) has no handler: it quits.
// The enabling pass sets each item to its auto-enable flag and raises its EnableMenu, then runs
// the application's Event_EnableMenuItems, then the enabling handlers of the levels from the
// window inward to the focused control (the innermost has the last word). It runs before a menu
// opens and before a key press that matches a shortcut is dispatched, so a disabled item never
// swallows a key that a handler would have taken, and a stale item never takes one it should not.
//
// Quitting: Quit(code) closes the open windows (one that refuses stays open; the quit goes on),
// runs Event_Close once, hands the exit code to the quit hook (by default: leave the event loop
// with that code) and then throws QuitRequested, so no code after a quit request runs. QuitRequested is caught at every event boundary (runGuarded, the timers', the
// threads' and GuardedApplication::notify) and is not an error.
//
// Modal windows: when a modal window (a message box, a dialog) hides, the window that was active
// before it is made active again unless another one already is. A window manager does that
// itself; without one the keyboard focus went nowhere, and the menu shortcuts, which work only
// in the active window, did nothing until a click.
//
// Exceptions never cross the event loop: every callback the toolkit runs goes through
// runGuarded, which hands any other exception to the registered application's
// handleException -> Event_UnhandledException.
#pragma once

#include "toolkit/AppleEvent.h"
#include "toolkit/FolderItem.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/MenuItem.h"
#include "toolkit/RuntimeException.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <exception>
#include <functional>

namespace toolkit {

// Thrown by Application::Quit to leave the running code; caught at the event boundaries. It is
// deliberately not a std::exception, so code that catches std::exception lets it pass.
struct QuitRequested {};

// The application's version data as the toolkit keeps it.
struct VersionData {
    int majorVersion = 0;
    int minorVersion = 0;
    int bugVersion = 0;
    int stageCode = 768;      // 0 development, 256 alpha, 512 beta, 768 final
    int nonReleaseVersion = 0;
    QString maker;            // the text naming the maker
    QString shortVersion;     // "6.0.1"
    QString thirdText;
};

class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // The registered application object, or nullptr before registerApplication().
    [[nodiscard]] static Application *instance();
    // Makes this object the application object (instance() answers it until it is destroyed).
    void registerApplication();

    // -- version data
    void setVersionData(const VersionData &data);
    [[nodiscard]] const VersionData &versionData() const { return m_version; }
    // "6.0.1" for a final release; "6.0.1d3", "6.0.1a3", "6.0.1b3" for the other stages.
    [[nodiscard]] QString versionText() const;
    [[nodiscard]] QString shortVersion() const { return m_version.shortVersion; }

    // -- menus
    // The application's menu bar (not owned; it outlives the application object).
    void setMenuBar(MenuItem *bar);
    [[nodiscard]] MenuItem *menuBar() const { return m_menuBar; }
    // Binds an application-level handler (the last level of every choice).
    void addMenuHandler(const QString &itemName, MenuHandler handler);
    // The enabling pass for the chain of focus (nullptr: the focus of the active window).
    void refreshMenuItems(QWidget *focus = nullptr);
    // One enabling pass at the next turn of the event loop for all the requests of this turn
    // (nothing without an application object then).
    static void refreshMenuItemsLater();
    // Dispatches a choice of the item of that name along the chain of focus (nullptr: the focus
    // of the active window). True when a handler took it (or the quit item quit).
    bool dispatchMenuChoice(const QString &itemName, QWidget *focus = nullptr);
    bool dispatchMenuChoice(MenuItem *item, QWidget *focus = nullptr);
    // The levels of a choice, innermost first: the focused widget, its enclosing widgets, its
    // window. Empty when nothing has the focus and no window is active.
    [[nodiscard]] static QList<QWidget *> menuChain(QWidget *focus = nullptr);

    // -- the run loop
    // Raises Open from the event loop, then runs lateStartup, then runs the loop until the
    // application quits; returns the exit code.
    int run(const std::function<void()> &lateStartup);
    // The events as the toolkit raises them, each through the event boundary. Tests call these
    // in place of the run loop.
    void raiseOpen();
    void raiseActivate();
    void raiseOpenDocument(const FolderItem &item);
    bool raiseHandleAppleEvent(AppleEvent &event);

    // -- quitting
    // Runs the closing sequence once, hands code to the quit hook, and throws QuitRequested.
    [[noreturn]] void Quit(int exitCode = 0);
    using QuitHook = std::function<void(int exitCode)>;
    // Replaces what "end the process" means (tests record instead); empty restores the default,
    // which leaves the event loop with the exit code. Returns the previous hook.
    QuitHook setQuitHook(QuitHook hook);
    [[nodiscard]] bool quitRequested() const { return m_quitRequested; }
    // A quit that nobody watches (a signal at logout or from kill): nothing may wait for an
    // answer, so whatever would ask keeps the user's work another way. Set before Quit().
    void setUnattendedQuit() { m_unattendedQuit = true; }
    [[nodiscard]] bool unattendedQuit() const { return m_unattendedQuit; }
    [[nodiscard]] int exitCode() const { return m_exitCode; }

    // -- exceptions
    // The unhandled-exception path: Event_UnhandledException with the exception (a
    // RuntimeException as thrown, or one that wraps any other exception). Never throws.
    void handleException(std::exception_ptr error) noexcept;
    // Runs f at an event boundary: QuitRequested ends it quietly, any other exception goes to the
    // registered application's handleException (to stderr when there is none).
    static void runGuarded(const std::function<void()> &f) noexcept;
    // Hands an exception to the registered application (stderr when there is none).
    static void deliverException(std::exception_ptr error) noexcept;
    // Routes the exceptions of timers and cooperative threads to deliverException.
    static void installExceptionHooks();
    static void removeExceptionHooks();

protected:
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_Activate() {}
    virtual void Event_EnableMenuItems() {}
    virtual bool Event_HandleAppleEvent(AppleEvent &event, const QString &eventClass, const QString &eventID);
    virtual void Event_OpenDocument(const FolderItem &item);
    virtual bool Event_UnhandledException(const RuntimeException &error);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deliverUnhandled(const RuntimeException &error) noexcept;
    [[nodiscard]] bool matchesShortcut(const QKeyCombination &keys) const;
    // A modal window hid: the window it returns to becomes active again (see the class comment).
    void modalWindowHidden(QWidget &modal);

    // -- configuration
    VersionData m_version;
    QPointer<MenuItem> m_menuBar; // not owned
    QuitHook m_quitHook;
    // -- state
    bool m_quitRequested = false;
    bool m_unattendedQuit = false;
    bool m_inExceptionHandler = false; // an exception while handling one quits at once
    const QEvent *m_lastShortcutEvent = nullptr; // identity only, never dereferenced
    QPointer<QWidget> m_lastShortcutReceiver;    // its first receiver
    QPointer<QWidget> m_lastActiveWindow;        // the last non-modal window that was active
    int m_exitCode = 0;
};

} // namespace toolkit
