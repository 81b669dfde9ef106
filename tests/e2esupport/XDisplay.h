// XDisplay: the end-to-end tests' hands and eyes on an X server of their own.
//
// Input goes in through the XTEST extension (the server takes it as a real keyboard and mouse,
// so the window manager and the program see what a user's input would make them see); the
// screen comes back from the server with XGetImage, never from a widget's own painting. The
// window manager's view of the windows (the active window, the mapped state) is read from the
// root window's properties.
//
// Every request is flushed and synced before a call returns, so the server has taken the input
// (the program's reaction still comes later: tests wait for it with qbe2e::waitFor).
//
// The X11 headers and their macros (None, Bool, Status) stay in XDisplay.cpp alone.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

namespace qbe2e {

// One top-level client window as the window manager lists it (_NET_CLIENT_LIST).
struct XClient {
    quint64 id = 0;
    QString title;     // _NET_WM_NAME, else WM_NAME
    QString className; // WM_CLASS's class part
    bool viewable = false;
};

class XDisplay {
public:
    // Connects to the display (":7"); isOpen() says whether it worked.
    explicit XDisplay(const QString &name);
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool isOpen() const;
    QSize screenSize() const;
    bool hasXTest() const;

    // -- input
    void moveTo(QPoint at);
    // Presses and releases a mouse button (1 left, 2 middle, 3 right) where the pointer is.
    void click(int button = 1);
    void clickAt(QPoint at, int button = 1);
    void doubleClickAt(QPoint at);
    // Presses at from, moves in steps to to, releases there.
    void drag(QPoint from, QPoint to, int steps = 12);
    // Presses or releases a mouse button where the pointer is (a drag driven step by step).
    void press(int button = 1);
    void release(int button = 1);
    // Types text (ASCII, '\n' as Return, '\t' as Tab), with Shift where a character needs it.
    // Answers false when a character has no key on the server's keyboard.
    bool type(const QString &text);
    // A key with modifiers, written as "ctrl+shift+l", "ctrl+alt+u", "Return", "Escape",
    // "ctrl+comma" (keysym names of X, or one character). Answers false when a name is unknown.
    bool key(const QString &combination);
    // Grabs the combination ("ctrl+alt+d") on the root window for this connection, as a desktop
    // that keeps a key for itself does, with every lock state (Caps, Num); answers whether the
    // server gave the grab. It lasts as long as this connection.
    bool grabKey(const QString &combination);

    // -- screen
    // The rectangle of the root window as the server shows it, in RGB32.
    QImage grab(const QRect &rect) const;
    QImage grabScreen() const;

    // -- windows, as the window manager sees them
    quint64 activeWindow() const; // _NET_ACTIVE_WINDOW of the root, 0 when none
    // Whether the window and all its ancestors are mapped.
    bool isViewable(quint64 window) const;
    // The window's inside on the screen (an empty rectangle when there is no such window).
    QRect windowRect(quint64 window) const;
    QList<XClient> clients() const;
    // The window's icon of that size as it hands it to the window manager (_NET_WM_ICON, ARGB32);
    // a null image when it gives none of that size.
    QImage windowIcon(quint64 window, int side) const;
    // Whether a window manager has announced itself (_NET_SUPPORTING_WM_CHECK on the root).
    bool hasWindowManager() const;
    // Asks the window manager to activate the window, as a pager or task bar does.
    void requestActivation(quint64 window);

    // -- the system tray (XEmbed)
    // The window that owns the tray's selection (_NET_SYSTEM_TRAY_S<screen>), 0 while no tray runs.
    quint64 systemTrayOwner() const;
    // The window that owns the named selection (CLIPBOARD, CLIPBOARD_MANAGER), 0 when none does.
    quint64 selectionOwner(const char *selection) const;
    // Whether the window is the ancestor or lies inside it, as the server's window tree says (an
    // icon embedded into a tray lies inside the tray's window).
    bool isInside(quint64 window, quint64 ancestor) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qbe2e
