#include "toolkit/Application.h"

#include "toolkit/Thread.h"
#include "toolkit/Timer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace toolkit {

namespace {

Application *&registered()
{
    static Application *app = nullptr;
    return app;
}

// The demangled name of the dynamic type of e, for messages about foreign exceptions.
QString typeName(const std::exception &e)
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    QString out = QString::fromLatin1(status == 0 && name ? name : typeid(e).name());
    std::free(name);
    return out;
}

// -- the standard text widgets' own Edit commands

// The Edit items a focused text field answers itself: while it has the keyboard they are its
// own, enabled as it can act and acting on it (the search field's Undo undid the source view's
// text, and Copy without a selection copied the whole clip).
const char *const kStandardEditItems[] = {"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear",
                                          "EditSelectAll"};

bool isStandardEditItem(const QString &name)
{
    for (const char *n : kStandardEditItems) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

struct TextState {
    bool isText = false;
    bool hasSelection = false;
    bool readOnly = true;
    bool canUndo = false;
    bool canRedo = false;
};

TextState textStateOf(QWidget *w)
{
    TextState s;
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        s = {true, le->hasSelectedText(), le->isReadOnly(), le->isUndoAvailable(), le->isRedoAvailable()};
    } else if (auto *te = qobject_cast<QTextEdit *>(w)) {
        s = {true, te->textCursor().hasSelection(), te->isReadOnly(), te->document()->isUndoAvailable(),
             te->document()->isRedoAvailable()};
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(w)) {
        s = {true, pe->textCursor().hasSelection(), pe->isReadOnly(), pe->document()->isUndoAvailable(),
             pe->document()->isRedoAvailable()};
    }
    if (s.readOnly)
        s.canUndo = s.canRedo = false;
    return s;
}

// Whether the text widget can do the standard command now (the item's enabled state).
bool canRunStandardEdit(const TextState &s, const QString &name)
{
    const auto is = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("EditUndo"))
        return s.canUndo;
    if (is("EditRedo"))
        return s.canRedo;
    if (is("EditCopy"))
        return s.hasSelection;
    if (is("EditCut") || is("EditClear"))
        return s.hasSelection && !s.readOnly;
    if (is("EditPaste"))
        return !s.readOnly;
    return is("EditSelectAll");
}

// Runs the standard command on a text widget; false when w is none or the item is not one of
// its own. An item it cannot do now does nothing (true: the choice was the field's).
bool runStandardEdit(QWidget *w, const QString &name)
{
    const TextState s = textStateOf(w);
    if (!s.isText || !isStandardEditItem(name))
        return false;
    if (!canRunStandardEdit(s, name))
        return true;
    const auto is = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    auto *le = qobject_cast<QLineEdit *>(w);
    auto *te = qobject_cast<QTextEdit *>(w);
    auto *pe = qobject_cast<QPlainTextEdit *>(w);
    if (is("EditUndo")) {
        le ? le->undo() : te ? te->undo() : pe->undo();
    } else if (is("EditRedo")) {
        le ? le->redo() : te ? te->redo() : pe->redo();
    } else if (is("EditCopy")) {
        le ? le->copy() : te ? te->copy() : pe->copy();
    } else if (is("EditCut")) {
        le ? le->cut() : te ? te->cut() : pe->cut();
    } else if (is("EditPaste")) {
        le ? le->paste() : te ? te->paste() : pe->paste();
    } else if (is("EditClear")) {
        if (le)
            le->del();
        else
            (te ? te->textCursor() : pe->textCursor()).removeSelectedText();
    } else if (is("EditSelectAll")) {
        le ? le->selectAll() : te ? te->selectAll() : pe->selectAll();
    }
    return true;
}

// The focused text widget's own items follow it: each enabled exactly when it can act now.
void enableStandardEditItems(QWidget *w, MenuItem *bar)
{
    const TextState s = textStateOf(w);
    if (!s.isText || !bar)
        return;
    for (const char *name : kStandardEditItems) {
        if (MenuItem *item = bar->find(QLatin1String(name)))
            item->setEnabled(canRunStandardEdit(s, QLatin1String(name)));
    }
}

void printUnhandled(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QuitRequested &) {
    } catch (const RuntimeException &e) {
        std::fprintf(stderr, "Unhandled %s: %s\n", qPrintable(e.className()), e.what());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Unhandled %s: %s\n", qPrintable(typeName(e)), e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception of unknown type\n");
    }
}

} // namespace

Application::Application()
{
    if (QCoreApplication *core = QCoreApplication::instance())
        core->installEventFilter(this);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && registered() == this && !m_quitRequested)
                raiseActivate();
        });
    }
}

Application::~Application()
{
    if (registered() == this)
        registered() = nullptr;
}

Application *Application::instance()
{
    return registered();
}

void Application::registerApplication()
{
    registered() = this;
}

void Application::setVersionData(const VersionData &data)
{
    m_version = data;
}

QString Application::versionText() const
{
    QString text = QStringLiteral("%1.%2.%3").arg(m_version.majorVersion).arg(m_version.minorVersion).arg(m_version.bugVersion);
    // The stage is kept as in a version resource (final = 3 << 8); small codes are taken as is.
    const int stage = m_version.stageCode >= 256 ? m_version.stageCode >> 8 : m_version.stageCode;
    switch (stage) {
    case 0: text += QStringLiteral("d%1").arg(m_version.nonReleaseVersion); break;
    case 1: text += QStringLiteral("a%1").arg(m_version.nonReleaseVersion); break;
    case 2: text += QStringLiteral("b%1").arg(m_version.nonReleaseVersion); break;
    default: break; // final
    }
    return text;
}

void Application::setMenuBar(MenuItem *bar)
{
    m_menuBar = bar;
}

void Application::addMenuHandler(const QString &itemName, MenuHandler handler)
{
    MenuHandlers::bind(this, itemName, std::move(handler));
}

QList<QWidget *> Application::menuChain(QWidget *focus)
{
    QWidget *start = focus;
    if (!start) {
        if (QWidget *window = QApplication::activeWindow())
            start = window->focusWidget() ? window->focusWidget() : window;
    }
    QList<QWidget *> chain;
    for (QWidget *w = start; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.append(w);
    return chain;
}

void Application::refreshMenuItems(QWidget *focus)
{
    if (!m_menuBar)
        return;
    m_menuBar->prepareItems();
    Event_EnableMenuItems();
    const QList<QWidget *> chain = menuChain(focus);
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        QPointer<QWidget> level = *it;
        if (const EnableMenuItemsHandler enabler = MenuHandlers::enableMenuItems(level))
            enabler();
        if (level && level == chain.first())
            enableStandardEditItems(level, m_menuBar);
    }
}

void Application::refreshMenuItemsLater()
{
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    Timer::callLater(0, [] {
        pending = false;
        if (Application *app = instance())
            app->refreshMenuItems();
    });
}

bool Application::dispatchMenuChoice(const QString &itemName, QWidget *focus)
{
    MenuItem *item = m_menuBar ? m_menuBar->find(itemName) : nullptr;
    if (item)
        return dispatchMenuChoice(item, focus);
    // A name that is not in the bar still reaches the handlers bound to it.
    const QList<QWidget *> chain = menuChain(focus);
    for (QWidget *level : chain) {
        if (const MenuHandler h = MenuHandlers::handler(level, itemName); h && h())
            return true;
        if (level == chain.first() && runStandardEdit(level, itemName))
            return true;
    }
    if (const MenuHandler h = MenuHandlers::handler(this, itemName))
        return h();
    return false;
}

bool Application::dispatchMenuChoice(MenuItem *item, QWidget *focus)
{
    if (!item)
        return false;
    if (item->role() == MenuItem::Role::Quit)
        Quit(0);
    if (item->raiseAction())
        return true;
    const QString name = item->name();
    // Keep the levels alive across handlers: a handler may close its own window.
    QList<QPointer<QWidget>> chain;
    for (QWidget *w : menuChain(focus))
        chain.append(w);
    for (int i = 0; i < chain.size(); ++i) {
        QWidget *level = chain.at(i);
        if (!level)
            continue;
        if (const MenuHandler h = MenuHandlers::handler(level, name); h && h())
            return true;
        if (i == 0 && chain.at(i) && runStandardEdit(chain.at(i), name))
            return true;
    }
    if (const MenuHandler h = MenuHandlers::handler(this, name))
        return h();
    return false;
}

int Application::run(const std::function<void()> &lateStartup)
{
    QTimer::singleShot(0, this, [this, lateStartup] {
        raiseOpen();
        if (!m_quitRequested && lateStartup)
            runGuarded(lateStartup);
    });
    int code = m_exitCode;
    if (!m_quitRequested)
        code = QCoreApplication::exec();
    // The loop may also end from outside (the session ends): the closing sequence still runs.
    if (!m_quitRequested)
        runGuarded([this, code] { Quit(code); });
    return m_exitCode;
}

void Application::raiseOpen()
{
    runGuarded([this] { Event_Open(); });
}

void Application::raiseActivate()
{
    runGuarded([this] { Event_Activate(); });
}

void Application::raiseOpenDocument(const FolderItem &item)
{
    runGuarded([this, &item] { Event_OpenDocument(item); });
}

bool Application::raiseHandleAppleEvent(AppleEvent &event)
{
    bool handled = false;
    runGuarded([&] { handled = Event_HandleAppleEvent(event, event.eventClass, event.eventID); });
    return handled;
}

void Application::Quit(int exitCode)
{
    if (!m_quitRequested) {
        m_quitRequested = true;
        m_exitCode = exitCode;
        // The windows close first, as at any quit: each stores what it keeps (its frame) before
        // the application's closing sequence saves the preferences.
        runGuarded([] {
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                return;
            QList<QPointer<QWidget>> windows;
            for (QWidget *w : QApplication::topLevelWidgets())
                windows.append(w);
            for (const QPointer<QWidget> &w : windows) {
                if (w && w->isVisible() && w->windowType() != Qt::Desktop)
                    w->close(); // a refusal keeps that window, not the others, open
            }
        });
        try {
            Event_Close();
        } catch (const QuitRequested &) {
        } catch (...) {
            handleException(std::current_exception());
        }
        const QuitHook hook = m_quitHook;
        if (hook) {
            hook(exitCode);
        } else if (QCoreApplication *core = QCoreApplication::instance()) {
            QCoreApplication::exit(exitCode);
            // Also queued, for a quit asked for before the loop runs.
            QMetaObject::invokeMethod(core, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
        }
    }
    throw QuitRequested{};
}

Application::QuitHook Application::setQuitHook(QuitHook hook)
{
    QuitHook previous = std::move(m_quitHook);
    m_quitHook = std::move(hook);
    return previous;
}

void Application::deliverUnhandled(const RuntimeException &error) noexcept
{
    try {
        if (!Event_UnhandledException(error)) {
            std::fprintf(stderr, "Unhandled %s: %s\n", qPrintable(error.className()), error.what());
            Quit(1);
        }
    } catch (const QuitRequested &) {
    } catch (...) {
        // The handler itself failed: nothing more can be reported safely; end the application.
        printUnhandled(std::current_exception());
        try {
            Quit(1);
        } catch (const QuitRequested &) {
        }
    }
}

void Application::handleException(std::exception_ptr error) noexcept
{
    if (!error)
        return;
    if (m_inExceptionHandler) {
        // A failure while reporting a failure: end without a second report.
        printUnhandled(error);
        try {
            Quit(0);
        } catch (const QuitRequested &) {
        }
        return;
    }
    m_inExceptionHandler = true;
    try {
        std::rethrow_exception(error);
    } catch (const QuitRequested &) {
    } catch (const RuntimeException &e) {
        deliverUnhandled(e);
    } catch (const std::exception &e) {
        const RuntimeException wrapped(typeName(e) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
        deliverUnhandled(wrapped);
    } catch (...) {
        const RuntimeException wrapped(QStringLiteral("An exception of unknown type"));
        deliverUnhandled(wrapped);
    }
    m_inExceptionHandler = false;
}

void Application::runGuarded(const std::function<void()> &f) noexcept
{
    try {
        f();
    } catch (const QuitRequested &) {
    } catch (...) {
        deliverException(std::current_exception());
    }
}

void Application::deliverException(std::exception_ptr error) noexcept
{
    if (Application *app = instance())
        app->handleException(error);
    else
        printUnhandled(error);
}

void Application::installExceptionHooks()
{
    Timer::setExceptionHandler([](std::exception_ptr e) { deliverException(e); });
    Thread::setUnhandledExceptionHandler([](std::exception_ptr e, Thread *) { deliverException(e); });
}

void Application::removeExceptionHooks()
{
    Timer::setExceptionHandler({});
    Thread::setUnhandledExceptionHandler({});
}

bool Application::Event_HandleAppleEvent(AppleEvent &, const QString &, const QString &)
{
    return false;
}

void Application::Event_OpenDocument(const FolderItem &)
{
}

bool Application::Event_UnhandledException(const RuntimeException &)
{
    return false;
}

bool Application::matchesShortcut(const QKeyCombination &keys) const
{
    if (!m_menuBar)
        return false;
    const QKeyCombination withoutShift(keys.keyboardModifiers() & ~Qt::ShiftModifier, keys.key());
    for (const MenuItem *item : m_menuBar->descendants()) {
        const QKeySequence sequence = item->keySequence();
        if (sequence.isEmpty())
            continue;
        if (sequence[0] == keys || sequence[0] == withoutShift)
            return true;
    }
    return false;
}

void Application::modalWindowHidden(QWidget &modal)
{
    QPointer<QWidget> target = modal.parentWidget() ? modal.parentWidget()->window() : m_lastActiveWindow.data();
    if (!target || target == &modal)
        return;
    // Queued: the hide's own focus changes come first; a window manager may have chosen already.
    QPointer<QWidget> hidden(&modal);
    QTimer::singleShot(0, this, [target, hidden] {
        if (!target || !target->isVisible() || target->isMinimized())
            return;
        const QWidget *active = QApplication::activeWindow();
        if (active && active->isVisible() && active != hidden)
            return;
        target->activateWindow();
    });
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Hide) && registered() == this) {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && window->isWindow() && !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)) {
            if (window->isModal()) {
                if (event->type() == QEvent::Hide && !event->spontaneous())
                    modalWindowHidden(*window);
            } else if (event->type() == QEvent::WindowActivate) {
                m_lastActiveWindow = window;
            }
        }
    }

    // Before Qt looks a key press up among the shortcuts, bring the items' enabled states up to
    // date for the focus that will receive the command.
    if (event->type() == QEvent::ShortcutOverride && registered() == this && !m_quitRequested) {
        const auto *key = static_cast<QKeyEvent *>(event);
        QWidget *focus = qobject_cast<QWidget *>(watched);
        // An unaccepted event climbs to the parents: refresh once, for the first receiver.
        const bool climbing = event == m_lastShortcutEvent && focus && m_lastShortcutReceiver
            && focus->isAncestorOf(m_lastShortcutReceiver);
        if (!climbing) {
            m_lastShortcutEvent = event;
            m_lastShortcutReceiver = focus;
            if (key->modifiers() != Qt::NoModifier && matchesShortcut(key->keyCombination()))
                runGuarded([this, focus] { refreshMenuItems(focus); });
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toolkit

// The meta-object code of Application.h lies with the class, so that a program that uses one class of
// the folder does not link every other class's code and libraries with it.
#include "moc_Application.cpp"
