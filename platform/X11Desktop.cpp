#include "platform/X11Desktop.h"

#include "toolkit/Application.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

constexpr quint16 kLockMask = 0x2;
constexpr quint16 kNumLockMask = 0x10; // Mod2, where every common keyboard map puts Num Lock
constexpr quint16 kIgnoredMasks[] = {0, kLockMask, kNumLockMask, kLockMask | kNumLockMask};

xcb_connection_t *connection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    static QHash<QByteArray, xcb_atom_t> cache;
    const QByteArray key(name);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(key.size()), key.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    if (result != XCB_ATOM_NONE)
        cache.insert(key, result);
    return result;
}

// The 32-bit values of a window property (CARDINAL or WINDOW lists); empty when absent.
QList<quint32> property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<quint32> values;
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

qint64 pidOfWindow(xcb_connection_t *c, xcb_window_t window)
{
    const QList<quint32> pid = property32(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return pid.isEmpty() ? 0 : qint64(pid.first());
}

// Receives Qt's X11 events: key events of the grabbed combinations, and the root window's
// property changes that tell a new active window.
class EventFilter : public QObject, public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                const quint16 modifiers = key->state & ~(kLockMask | kNumLockMask) & 0xff;
                if (!grabs.contains(grabKey(key->detail, modifiers)))
                    return false;
                pressed(key->detail, modifiers, key->time);
                return true; // a grabbed combination is the hot key's alone
            }
            // The release of a grabbed press, whatever modifiers are still down: people (and
            // xdotool) often let go of Control and Alt before the letter.
            if (!armed.contains(key->detail))
                return false;
            released(key->detail, key->time);
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (change->window == root && change->atom == activeWindowAtom) {
                activePid = kActiveNotRead; // read again at the next ask
                if (activeWindowHandler) {
                    const std::function<void()> handler = activeWindowHandler;
                    toolkit::Application::runGuarded(handler);
                }
            }
            return false;
        }
        default:
            return false;
        }
    }

    static quint32 grabKey(int keyCode, quint16 modifiers) { return (quint32(modifiers) << 8) | quint32(keyCode & 0xff); }

    // A held key repeats as press-release pairs with one time stamp each; the release is held
    // back until the event queue has been read, and a press at the same moment cancels it.
    void pressed(int keyCode, quint16 modifiers, xcb_timestamp_t time)
    {
        if (pending.active && pending.keyCode == keyCode && pending.time == time)
            pending.active = false;
        armed.insert(keyCode, modifiers);
    }
    void released(int keyCode, xcb_timestamp_t time)
    {
        const quint16 modifiers = armed.take(keyCode);
        flush();
        pending = {true, keyCode, modifiers, time};
        QTimer::singleShot(0, this, [this] { flush(); });
    }
    void flush()
    {
        if (!pending.active)
            return;
        pending.active = false;
        if (const X11Desktop::KeyReleaseHandler handler = keyHandler) {
            const int keyCode = pending.keyCode;
            const quint16 modifiers = pending.modifiers;
            toolkit::Application::runGuarded([&] { handler(keyCode, modifiers); });
        }
    }

    QHash<quint32, int> grabs; // grabKey(code, modifiers) -> how many registrations hold it
    QHash<int, quint16> armed;  // grabbed keys pressed and not yet released -> their modifiers
    X11Desktop::KeyReleaseHandler keyHandler;
    std::function<void()> activeWindowHandler;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t activeWindowAtom = XCB_ATOM_NONE;
    // While the root's property changes are heard, the pid of the active window as read since
    // the last change (0: no window active, as between two windows while the focus moves, or
    // one that tells no process): each ask would cost two round trips to the server, and the
    // window's activation asks several times. It holds until the next change is heard, so one
    // piece of work sees one answer: keys typed for FileMaker were checked against "none
    // active" and then sent while the window manager had made another window active.
    static constexpr qint64 kActiveNotRead = -1;
    qint64 activePid = kActiveNotRead;
    struct {
        bool active = false;
        int keyCode = 0;
        quint16 modifiers = 0;
        xcb_timestamp_t time = 0;
    } pending;
};

// The filter, installed on the first call that needs it; it lives as a child of the application
// object, so it goes with it.
EventFilter *filter()
{
    static QPointer<EventFilter> instance;
    if (!instance) {
        xcb_connection_t *c = connection();
        if (!c)
            return nullptr;
        instance = new EventFilter;
        instance->setParent(QCoreApplication::instance());
        instance->root = rootWindow(c);
        QCoreApplication::instance()->installNativeEventFilter(instance);
    }
    return instance;
}

} // namespace

bool X11Desktop::available()
{
    return connection() != nullptr;
}

QString X11Desktop::keyName(int keyCode)
{
    xcb_connection_t *c = connection();
    if (!c)
        return {};
    // The keyboard map of every key code, read in one request the first time and kept (the
    // hot keys' name table is built once, too).
    static QHash<int, QString> names;
    static bool read = false;
    if (!read) {
        read = true;
        const xcb_setup_t *setup = xcb_get_setup(c);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), quint8(count)), nullptr);
        if (reply && reply->keysyms_per_keycode > 0) {
            const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
            for (int i = 0; i < count; ++i) {
                const xcb_keysym_t keysym = keysyms[i * reply->keysyms_per_keycode];
                // Latin-1 keysyms are their own code points; nothing else has a one-character name.
                if ((keysym >= 0x21 && keysym <= 0x7e) || (keysym >= 0xa1 && keysym <= 0xff))
                    names.insert(first + i, QString(QChar(char16_t(keysym))));
            }
        }
        std::free(reply);
    }
    return names.value(keyCode);
}

bool X11Desktop::grabKey(int keyCode, quint16 modifiers)
{
    xcb_connection_t *c = connection();
    EventFilter *events = filter();
    if (!c || !events || keyCode < 0 || keyCode > 255)
        return false;
    const quint32 key = EventFilter::grabKey(keyCode, modifiers);
    if (events->grabs.value(key) > 0) {
        ++events->grabs[key];
        return true;
    }
    // The grabs of every lock state go out together and their answers are read after: one wait
    // for the server instead of one for each.
    xcb_void_cookie_t cookies[std::size(kIgnoredMasks)];
    for (std::size_t i = 0; i < std::size(kIgnoredMasks); ++i)
        cookies[i] = xcb_grab_key_checked(c, 1, events->root, modifiers | kIgnoredMasks[i], xcb_keycode_t(keyCode),
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool made[std::size(kIgnoredMasks)];
    bool all = true;
    for (std::size_t i = 0; i < std::size(kIgnoredMasks); ++i) {
        xcb_generic_error_t *error = xcb_request_check(c, cookies[i]);
        made[i] = error == nullptr;
        all = all && made[i];
        std::free(error);
    }
    if (!all) {
        // Another program holds the combination: leave it all to that program.
        for (std::size_t i = 0; i < std::size(kIgnoredMasks); ++i) {
            if (made[i])
                xcb_ungrab_key(c, xcb_keycode_t(keyCode), events->root, modifiers | kIgnoredMasks[i]);
        }
        xcb_flush(c);
        return false;
    }
    events->grabs.insert(key, 1);
    return true;
}

void X11Desktop::ungrabKey(int keyCode, quint16 modifiers)
{
    xcb_connection_t *c = connection();
    EventFilter *events = filter();
    if (!c || !events)
        return;
    const quint32 key = EventFilter::grabKey(keyCode, modifiers);
    const auto it = events->grabs.find(key);
    if (it == events->grabs.end())
        return;
    if (--*it > 0)
        return;
    events->grabs.erase(it);
    for (const quint16 extra : kIgnoredMasks)
        xcb_ungrab_key(c, xcb_keycode_t(keyCode), events->root, modifiers | extra);
    xcb_flush(c);
}

void X11Desktop::setKeyReleaseHandler(KeyReleaseHandler handler)
{
    if (EventFilter *events = filter())
        events->keyHandler = std::move(handler);
}

qint64 X11Desktop::activeWindowPid()
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    EventFilter *events = filter();
    const bool heard = events && events->activeWindowAtom != XCB_ATOM_NONE;
    if (heard && events->activePid != EventFilter::kActiveNotRead)
        return events->activePid;
    const QList<quint32> active = property32(c, rootWindow(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    const qint64 pid = active.isEmpty() || active.first() == XCB_WINDOW_NONE ? 0 : pidOfWindow(c, active.first());
    if (heard)
        events->activePid = pid;
    return pid;
}

bool X11Desktop::activateWindowOf(qint64 pid)
{
    xcb_connection_t *c = connection();
    if (!c || pid <= 0)
        return false;
    const xcb_window_t root = rootWindow(c);
    // The application's top-most window, as activating an application brings its front window:
    // the first one mapped (FileMaker's document window) took the keyboard from Manage Database
    // open in front of it, and a name typed for Manage Database went into the document.
    QList<quint32> clients = property32(c, root, atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    std::reverse(clients.begin(), clients.end()); // the stacking list runs from the bottom up
    if (clients.isEmpty())
        clients = property32(c, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    for (const quint32 window : clients) {
        if (pidOfWindow(c, window) != pid)
            continue;
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(c, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2; // the request comes from a pager-like tool, on the user's behalf
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(c);
        return true;
    }
    return false;
}

void X11Desktop::setActiveWindowHandler(std::function<void()> handler)
{
    xcb_connection_t *c = connection();
    EventFilter *events = filter();
    if (!c || !events)
        return;
    events->activeWindowHandler = std::move(handler);
    if (events->activeWindowAtom != XCB_ATOM_NONE)
        return;
    events->activeWindowAtom = atom(c, "_NET_ACTIVE_WINDOW");
    // Add property changes to what this program hears of the root window, keeping what Qt asked.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, events->root), nullptr);
    const quint32 mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, events->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

} // namespace platform
