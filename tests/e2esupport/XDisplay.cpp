/*
 * Drives one X server over a single Xlib connection: it fakes mouse and key input through XTEST
 * and reads back pixels, window properties and the window tree. Text and key combinations both end
 * in Impl::tap, which finds the key, adds Shift where the symbol needs it and sends the presses in
 * order. Questions about windows mostly go through readProperty, which copies a property out of
 * Xlib's memory into Qt containers. A caller checks isOpen() before it sends input or asks about
 * the screen or windows, because those calls use the connection without testing it for null.
 */
#include "e2esupport/XDisplay.h"

#include <QHash>
#include <QStringList>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qbe2e {

namespace {

// A property of a window as bytes (format 8) or as a list of 32-bit items (format 32).
struct Property {
    Atom type = 0;
    int format = 0;
    QByteArray bytes;
    QList<unsigned long> items;
};

// A missing property gives an empty result with format 0, so callers test bytes or items for
// emptiness instead of handling an error. The length limit counts 32-bit units: 1 << 16 of them is
// 262144 bytes, and anything beyond is cut off.
Property readProperty(Display *display, Window window, Atom name)
{
    Property result;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after,
                           &data)
            != Success
        || !data)
        return result;
    result.type = type;
    result.format = format;
    if (format == 8)
        result.bytes = QByteArray(reinterpret_cast<const char *>(data), int(count));
    else if (format == 32) // Xlib hands 32-bit items as longs
        for (unsigned long i = 0; i < count; ++i)
            result.items.append(reinterpret_cast<unsigned long *>(data)[i]);
    // The containers hold copies by now, so Xlib's buffer can go.
    XFree(data);
    return result;
}

// The modifier names of a key combination and the key each stands for.
KeySym modifierKey(const QString &name)
{
    static const QHash<QString, KeySym> names = {
        {QStringLiteral("ctrl"), XK_Control_L}, {QStringLiteral("control"), XK_Control_L},
        {QStringLiteral("shift"), XK_Shift_L},  {QStringLiteral("alt"), XK_Alt_L},
        {QStringLiteral("super"), XK_Super_L},  {QStringLiteral("meta"), XK_Meta_L},
    };
    // An unknown name gives NoSymbol, which key() turns into a refusal before it has pressed
    // anything.
    return names.value(name.toLower(), NoSymbol);
}

} // namespace

struct XDisplay::Impl {
    Display *display = nullptr;
    bool xtest = false;

    Window root() const { return DefaultRootWindow(display); }
    // False makes the server create a name it does not know yet, so a property nobody has set
    // simply reads as absent.
    Atom atom(const char *name) const { return XInternAtom(display, name, False); }
    void sync() const { XSync(display, False); }

    // The keycode of a keysym and whether Shift is needed to reach it (level 1 of its key).
    bool keyFor(KeySym sym, KeyCode &code, bool &shift) const
    {
        code = XKeysymToKeycode(display, sym);
        if (code == 0)
            return false;
        // For 'A' the keycode is that of the 'a' key: level 0 gives 'a', level 1 gives 'A', so
        // Shift is needed. For 'a' level 0 already matches and Shift stays up.
        shift = XkbKeycodeToKeysym(display, code, 0, 0) != sym && XkbKeycodeToKeysym(display, code, 0, 1) == sym;
        return true;
    }

    // Only queues the event; tap() syncs once after the whole sequence.
    void press(KeyCode code, bool down) const { XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime); }

    // Presses the keysym with Shift if it needs one (and extra modifiers held meanwhile).
    bool tap(KeySym sym, const QList<KeyCode> &held) const
    {
        KeyCode code = 0;
        bool shift = false;
        if (!keyFor(sym, code, shift))
            return false;
        const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
        for (KeyCode m : held)
            press(m, true);
        // When the caller already holds Shift it must not be pressed again here, since the
        // matching release below would let it go before the held keys are released.
        if (shift && !held.contains(shiftCode))
            press(shiftCode, true);
        press(code, true);
        press(code, false);
        if (shift && !held.contains(shiftCode))
            press(shiftCode, false);
        // Released in reverse, as fingers leave a chord: for ctrl+shift+l, Shift goes up before
        // Ctrl.
        for (auto it = held.crbegin(); it != held.crend(); ++it)
            press(*it, false);
        sync();
        return true;
    }
};

XDisplay::XDisplay(const QString &name) : d(std::make_unique<Impl>())
{
    // A failed connection leaves the pointer null and xtest false, so isOpen(), hasXTest() and the
    // destructor still work on such an object.
    d->display = XOpenDisplay(name.toLocal8Bit().constData());
    if (d->display) {
        int event = 0, error = 0, major = 0, minor = 0;
        d->xtest = XTestQueryExtension(d->display, &event, &error, &major, &minor);
    }
}

XDisplay::~XDisplay()
{
    if (d->display)
        XCloseDisplay(d->display);
}

bool XDisplay::isOpen() const
{
    return d->display != nullptr;
}

bool XDisplay::hasXTest() const
{
    return d->xtest;
}

QSize XDisplay::screenSize() const
{
    const int screen = DefaultScreen(d->display);
    return QSize(DisplayWidth(d->display, screen), DisplayHeight(d->display, screen));
}

void XDisplay::moveTo(QPoint at)
{
    // The position is absolute on the default screen, not relative to a window.
    XTestFakeMotionEvent(d->display, DefaultScreen(d->display), at.x(), at.y(), CurrentTime);
    d->sync();
}

// Press and release go out together, with one sync after both.
void XDisplay::click(int button)
{
    XTestFakeButtonEvent(d->display, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(d->display, unsigned(button), False, CurrentTime);
    d->sync();
}

void XDisplay::press(int button)
{
    XTestFakeButtonEvent(d->display, unsigned(button), True, CurrentTime);
    d->sync();
}

void XDisplay::release(int button)
{
    XTestFakeButtonEvent(d->display, unsigned(button), False, CurrentTime);
    d->sync();
}

void XDisplay::clickAt(QPoint at, int button)
{
    moveTo(at);
    click(button);
}

void XDisplay::doubleClickAt(QPoint at)
{
    // The two clicks follow each other with no wait between them, which keeps them close enough in
    // time to count as a double click.
    moveTo(at);
    click();
    click();
}

void XDisplay::drag(QPoint from, QPoint to, int steps)
{
    moveTo(from);
    XTestFakeButtonEvent(d->display, 1, True, CurrentTime);
    d->sync();
    // Zero or negative steps become one, so the pointer still reaches the end point before the
    // button is released.
    steps = qMax(1, steps);
    // Multiplying before dividing keeps rounding errors from adding up, and the last step lands
    // exactly on the end point. From (0,0) to (120,60) in 12 steps the pointer visits (10,5),
    // (20,10) and so on up to (120,60).
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps);
    XTestFakeButtonEvent(d->display, 1, False, CurrentTime);
    d->sync();
}

bool XDisplay::type(const QString &text)
{
    for (const QChar c : text) {
        KeySym sym = NoSymbol;
        if (c == QLatin1Char('\n'))
            sym = XK_Return;
        else if (c == QLatin1Char('\t'))
            sym = XK_Tab;
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            sym = KeySym(c.unicode()); // Latin-1 keysyms are the character codes
        // Stops at the first character that cannot be typed; those before it have already reached
        // the server.
        if (sym == NoSymbol || !d->tap(sym, {}))
            return false;
    }
    return true;
}

bool XDisplay::key(const QString &combination)
{
    QStringList parts = combination.split(QLatin1Char('+'));
    // "ctrl++" names the plus key itself.
    if (combination.endsWith(QLatin1String("++"))) {
        // Splitting "ctrl++" gives "ctrl" and two empty parts. Dropping one and renaming the other
        // leaves "ctrl" and "plus", which X knows as a keysym name.
        parts.removeLast();
        parts.last() = QStringLiteral("plus");
    }
    if (parts.isEmpty() || parts.last().isEmpty())
        return false;
    const QString keyName = parts.takeLast();
    QList<KeyCode> held;
    // The modifiers are resolved before anything is pressed, so an unknown one leaves no key held
    // down.
    for (const QString &part : parts) {
        const KeySym sym = modifierKey(part);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d->display, sym);
        if (code == 0)
            return false;
        held.append(code);
    }
    // Names are tried first, and letters and digits are names of their own. A character such as
    // ',' is not (X calls it "comma"), so the fallback takes its character code as the keysym.
    KeySym sym = XStringToKeysym(keyName.toLatin1().constData());
    if (sym == NoSymbol && keyName.size() == 1 && keyName[0].unicode() >= 0x20 && keyName[0].unicode() < 0x7f)
        sym = KeySym(keyName[0].toLower().unicode());
    if (sym == NoSymbol)
        return false;
    return d->tap(sym, held);
}

bool XDisplay::grabKey(const QString &combination)
{
    QStringList parts = combination.split(QLatin1Char('+'));
    if (parts.isEmpty() || parts.last().isEmpty())
        return false;
    const KeySym sym = XStringToKeysym(parts.takeLast().toLatin1().constData());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d->display, sym);
    if (code == 0)
        return false;
    unsigned int modifiers = 0;
    for (const QString &part : parts) {
        const QString name = part.toLower();
        if (name == QLatin1String("ctrl") || name == QLatin1String("control"))
            modifiers |= ControlMask;
        else if (name == QLatin1String("alt"))
            modifiers |= Mod1Mask;
        else if (name == QLatin1String("shift"))
            modifiers |= ShiftMask;
        else if (name == QLatin1String("super"))
            modifiers |= Mod4Mask;
        else
            return false;
    }
    // A refused grab arrives as an error (BadAccess): caught here, not fatal to the test.
    static bool refused = false;
    // Xlib takes a plain function as its error handler, one for the whole process, so the lambda
    // can capture nothing and reports through a static flag, cleared for each call.
    refused = false;
    XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) {
        refused = true;
        return 0;
    });
    // A grab matches only the exact modifier state, so without the variants with Caps Lock and Num
    // Lock the key would slip past while either is on. One refusal among the four is enough for a
    // false answer.
    for (unsigned int locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(d->display, code, modifiers | locks, d->root(), True, GrabModeAsync, GrabModeAsync);
    // Errors arrive asynchronously: the sync brings in the server's answers while the temporary
    // handler is still in place. Restoring the old handler first would send a refusal to it
    // instead.
    d->sync();
    XSetErrorHandler(previous);
    return !refused;
}

QImage XDisplay::grab(const QRect &wanted) const
{
    // XGetImage fails for an area that reaches outside the screen, so the request is clipped
    // first. The image can therefore be smaller than asked for, and its top left pixel is that of
    // the clipped rectangle.
    const QRect rect = wanted.intersected(QRect(QPoint(0, 0), screenSize()));
    if (rect.isEmpty())
        return QImage();
    XImage *image = XGetImage(d->display, d->root(), rect.x(), rect.y(), unsigned(rect.width()),
                              unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage result(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        // The common layout is read straight from memory, row by row, using bytes_per_line because
        // rows may be padded. The unused top byte is replaced by full opacity: 0x00336699 becomes
        // 0xff336699. Other layouts go through XGetPixel, which is slower but handles pixel size
        // and byte order itself.
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
            const auto *source = reinterpret_cast<const quint32 *>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < rect.width(); ++x)
                line[x] = 0xff000000u | (source[x] & 0x00ffffffu);
        } else {
            for (int x = 0; x < rect.width(); ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                line[x] = qRgb(int((pixel & image->red_mask) >> 16), int((pixel & image->green_mask) >> 8),
                               int(pixel & image->blue_mask));
            }
        }
    }
    XDestroyImage(image);
    return result;
}

QImage XDisplay::grabScreen() const
{
    return grab(QRect(QPoint(0, 0), screenSize()));
}

quint64 XDisplay::activeWindow() const
{
    const Property active = readProperty(d->display, d->root(), d->atom("_NET_ACTIVE_WINDOW"));
    return active.items.isEmpty() ? 0 : active.items.first();
}

bool XDisplay::isViewable(quint64 window) const
{
    XWindowAttributes attributes;
    // A window that is mapped inside an unmapped ancestor has the state IsUnviewable and so counts
    // as not viewable.
    return window != 0 && XGetWindowAttributes(d->display, Window(window), &attributes)
        && attributes.map_state == IsViewable;
}

QRect XDisplay::windowRect(quint64 window) const
{
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    // The attributes give a position relative to the parent, which is often the window manager's
    // frame. Translating the window's own (0,0) to the root gives its place on the screen.
    if (window == 0 || !XGetWindowAttributes(d->display, Window(window), &attributes)
        || !XTranslateCoordinates(d->display, Window(window), d->root(), 0, 0, &x, &y, &child))
        return QRect();
    return QRect(x, y, attributes.width, attributes.height);
}

QList<XClient> XDisplay::clients() const
{
    QList<XClient> result;
    const Property list = readProperty(d->display, d->root(), d->atom("_NET_CLIENT_LIST"));
    for (unsigned long id : list.items) {
        XClient client;
        client.id = id;
        const Property name = readProperty(d->display, Window(id), d->atom("_NET_WM_NAME"));
        client.title = name.bytes.isEmpty()
            ? QString::fromLatin1(readProperty(d->display, Window(id), XA_WM_NAME).bytes)
            : QString::fromUtf8(name.bytes);
        // WM_CLASS is "instance\0class\0".
        const QList<QByteArray> classParts = readProperty(d->display, Window(id), XA_WM_CLASS).bytes.split('\0');
        // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty part, so the class is at
        // index 1. Without the property there is a single part at most and the name stays empty.
        if (classParts.size() > 1)
            client.className = QString::fromLatin1(classParts[1]);
        client.viewable = isViewable(id);
        result.append(client);
    }
    return result;
}

QImage XDisplay::windowIcon(quint64 window, int side) const
{
    // Every size in one property (width, height, then the pixels, one size after the other),
    // far longer than readProperty reads.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d->display, Window(window), d->atom("_NET_WM_ICON"), 0, 1 << 22, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data)
            != Success
        || !data)
        return {};
    const auto *items = reinterpret_cast<const unsigned long *>(data); // Xlib hands 32-bit items as longs
    QImage found;
    for (unsigned long at = 0; format == 32 && at + 2 <= count;) {
        const unsigned long width = items[at], height = items[at + 1];
        // Stops at an empty size or at one whose pixels would run past the data received, so the
        // reads below stay inside the buffer.
        if (width == 0 || height == 0 || at + 2 + width * height > count)
            break;
        if (int(width) == side && int(height) == side) {
            found = QImage(side, side, QImage::Format_ARGB32);
            for (int y = 0; y < side; ++y) {
                // The mask keeps the low 32 bits, the ARGB pixel, whatever the upper half of a
                // 64-bit long holds.
                for (int x = 0; x < side; ++x)
                    found.setPixel(x, y, QRgb(items[at + 2 + unsigned(y * side + x)] & 0xFFFFFFFFu));
            }
            break;
        }
        // Skips the two header items and the pixels: a 16 by 16 icon at 0 takes 2 + 256 items, so
        // the next header is at 258.
        at += 2 + width * height;
    }
    XFree(data);
    return found;
}

bool XDisplay::hasWindowManager() const
{
    const Property check = readProperty(d->display, d->root(), d->atom("_NET_SUPPORTING_WM_CHECK"));
    return !check.items.isEmpty() && check.items.first() != 0;
}

void XDisplay::requestActivation(quint64 window)
{
    // Zeroed first, so the data items not set below go out as 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = d->atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // the source: a pager, which window managers always obey
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks, which is how the window manager gets to see
    // it. It is only a request: activeWindow() changes once the manager has acted on it.
    XSendEvent(d->display, d->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    d->sync();
}

quint64 XDisplay::systemTrayOwner() const
{
    // The tray's selection is named per screen: on screen 0 it is _NET_SYSTEM_TRAY_S0.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(d->display));
    return XGetSelectionOwner(d->display, d->atom(name.constData()));
}

quint64 XDisplay::selectionOwner(const char *selection) const
{
    return XGetSelectionOwner(d->display, d->atom(selection));
}

bool XDisplay::isInside(quint64 window, quint64 ancestor) const
{
    Window current = Window(window);
    // Climbs from the window to its parent until it meets the ancestor or the root. The comparison
    // comes before the root check, so the root itself works as an ancestor too.
    while (current != 0) {
        if (current == Window(ancestor))
            return true;
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d->display, current, &root, &parent, &children, &count))
            return false;
        // Xlib allocates the list of children even though only the parent is wanted here, so it is
        // freed at each level.
        if (children)
            XFree(children);
        if (current == root)
            return false;
        current = parent;
    }
    return false;
}

} // namespace qbe2e
