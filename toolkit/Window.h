// Window: a top-level window of the toolkit over QMainWindow, with its controls as a ControlSet.
//
// The window's content area (below a menu bar and toolbars, when it has them) holds the controls;
// Width and Height, the size limits and the controls' Left and Top are those of the content area,
// in points. Controls are placed by coordinates and follow resizes through their locks.
//
// Life: the window opens once, before it first shows or at the first turn of the event loop after
// it was made, whichever comes first (a window made hidden opens too): its controls open in
// creation order (see ControlSet), then the window's Open. Closing asks CancelClose first (true
// keeps the window open; appQuitting says whether the application is quitting); then the
// controls close, then the window's Close, and the window is deleted (WA_DeleteOnClose; clear it
// to keep the object). An Open handler may hide the window: it then does not show.
//
// Events (protected virtuals, through the event boundary):
//   Event_Open, Event_Close, Event_CancelClose(appQuitting) -> true to stay open
//   Event_Activate, Event_Deactivate   the window became the active one, or stopped being it
//   Event_Moved                        the window moved while it was shown
//   Event_Resizing                     at every step of a resize while it was shown
//   Event_Resized                      once the size has settled (150 ms without a change)
//   Event_EnableMenuItems              the menu-enabling pass while the window is in front
//
// Place: when the window manager has framed a window just shown, the frame (title bar included)
// is moved, and shrunk where it is larger, into the available area of its screen: the frame
// around a window is known only then, and a title bar off the screen cannot be grabbed. The
// frame is noted for the place of windows not yet shown (toolkit::FrameMargins).
//
// Menu keys: a window with no menu bar of its own answers, from its first showing on, the keys
// of the application's menu items that act wherever the keyboard is (Quit, Preferences, Main
// Window, ...; MenuBarView::addApplicationShortcuts), as every window of a Mac application
// does under its one menu bar. A modal window does not: it is answered first.
//
// Frames (the toolkit's numbers): Document, MovableModal and ModalDialog (application-modal
// dialogs), Floating (a tool window above the others of the program), PlainBox (no frame),
// Sheet (modal to its parent), Metal (a document window whose frame the design calls textured),
// GlobalFloating (above every window), ModelessDialog.
#pragma once

#include "toolkit/ControlSet.h"

#include <QAction>
#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <optional>

class QEventLoop;

namespace toolkit {

class MenuItem;
class RectControl;

class Window : public QMainWindow, public ControlSet {
public:
    enum class Frame {
        Document = 0,
        MovableModal = 1,
        ModalDialog = 2,
        Floating = 3,
        PlainBox = 4,
        ShadowedBox = 5,
        Rounded = 6,
        GlobalFloating = 7,
        Sheet = 8,
        Metal = 9,
        ModelessDialog = 11,
    };

    // A window whose content area is width x height points.
    explicit Window(int width = 600, int height = 400, Frame frame = Frame::Document, QWidget *parent = nullptr);
    ~Window() override;

    [[nodiscard]] Frame frame() const { return m_frame; }
    [[nodiscard]] QString Title() const { return windowTitle(); }
    void setTitle(const QString &title) { setWindowTitle(title); }

    // -- place and size: Left and Top of the window on the screen; Width and Height of its content
    [[nodiscard]] int Left() const { return geometry().x(); }
    [[nodiscard]] int Top() const { return geometry().y(); }
    // Moves the window so that Left (or Top) reads the value given, frame or no frame.
    void setLeft(int left) { setGeometry(QRect(QPoint(left, Top()), geometry().size())); }
    void setTop(int top) { setGeometry(QRect(QPoint(Left(), top), geometry().size())); }
    [[nodiscard]] int Width() const override;
    [[nodiscard]] int Height() const override;
    void setWidth(int width) { setContentSize(width, Height()); }
    void setHeight(int height) { setContentSize(Width(), height); }
    void setContentSize(int width, int height);

    [[nodiscard]] int MinWidth() const { return m_minSize.width(); }
    [[nodiscard]] int MinHeight() const { return m_minSize.height(); }
    [[nodiscard]] int MaxWidth() const { return m_maxSize.width(); }
    [[nodiscard]] int MaxHeight() const { return m_maxSize.height(); }
    void setMinSize(int width, int height);
    void setMaxSize(int width, int height);
    [[nodiscard]] bool Resizeable() const { return m_resizeable; }
    void setResizeable(bool on);

    [[nodiscard]] std::optional<QColor> BackColor() const { return m_backColor; }
    void setBackColor(std::optional<QColor> colour);

    // The window's menu bar: shows bar (not owned) on this window.
    using QMainWindow::setMenuBar;
    void setMenuBar(MenuItem *bar);

    // -- showing and closing
    [[nodiscard]] bool Visible() const { return isVisible(); }
    void Show() { show(); }
    void Hide() { hide(); }
    // Shows the window and returns when it has closed or hidden.
    void ShowModal();
    // Closes the window (CancelClose may keep it open); true when it closed.
    bool Close() { return close(); }

    // The control with the keyboard focus (nullptr: none, or not a toolkit control).
    [[nodiscard]] RectControl *Focus() const;
    // Opens the window now when it has not opened yet (the toolkit calls it; tests may).
    void ensureOpen();

protected:
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual bool Event_CancelClose(bool appQuitting);
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual void Event_Moved() {}
    virtual void Event_Resizing() {}
    virtual void Event_Resized() {}
    virtual void Event_EnableMenuItems() {}

    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openOwner() override;
    void closeOwner() override;
    void applySizeLimits();
    [[nodiscard]] QSize chrome(); // the window's size less its content area
    [[nodiscard]] QSize contentSize() const;
    void keepFrameOnScreen();

    // -- configuration
    Frame m_frame;
    QSize m_minSize{0, 0};
    QSize m_maxSize{32000, 32000};
    bool m_resizeable = true;
    std::optional<QColor> m_backColor;
    // -- state
    QWidget *m_content;                // owned (central widget)
    QTimer m_resizedTimer;             // settles Resized
    bool m_opening = false;
    bool m_showing = false;            // inside the show that puts the window on screen
    bool m_hiddenWhileOpening = false; // an Open handler hid the window
    bool m_closed = false;
    bool m_placingFrame = false;       // shown; its frame is checked at the first exposure
    bool m_menuKeysGiven = false;      // the application's menu keys were looked at (first show)
    QList<QAction *> m_menuKeys;       // children; the application's menu keys, without a menu bar
    QEventLoop *m_modalLoop = nullptr; // not owned; set while ShowModal waits
};

// The keys that close a window the way every window of the desktop closes: File > Close's
// Ctrl+W and, with CloseKeys::FileCloseAndEscape, Escape too (a window with nothing to cancel
// that the user only looks at: the About window, a diagnostic window). Escape alone for a window
// that answers Ctrl+W through the menu bar's shortcuts already. Shortcuts of the window itself,
// each calling its close() (so its CancelClose and Close run as at its title bar's button).
enum class CloseKeys { FileClose, Escape, FileCloseAndEscape };
void addCloseKeys(QWidget *window, CloseKeys keys);

} // namespace toolkit
