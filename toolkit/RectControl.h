// RectControl: what every control of the toolkit is besides its Qt widget: a place in a window or
// container control (its control set), a name and an index, a kind, locks, the toolkit's events,
// drops and a cursor.
//
// Controls are real Qt widgets (focus, accessibility and the desktop style are Qt's); each
// control class derives from its widget and from RectControl, and hands its widget in. A control
// made with a Window as parent goes into the window's content area.
//
// Geometry: Left and Top are in the coordinates of the control's window (or container control),
// also for a control inside a group box or a tab panel, as window layouts give them; Width and
// Height are its size. Coordinates are points.
//
// Locks (no QLayout anywhere): when the widget that holds a control is resized by dW x dH, a
// control locked right and left grows by dW, one locked right only moves by dW, one locked left
// only (the default) or not at all stays; the same vertically with bottom and top. The control
// keeps the rectangle the locks ask for even while it would be smaller than nothing, so growing
// back lands exactly where it started. The locks follow at once when the size is set through the
// toolkit (setBounds, a window's setContentSize), else at the widget's resize event (for a hidden
// widget, when it shows).
//
// Events (protected virtuals, raised on the main thread through the event boundary):
//   Event_Open        once, when its window (or container) opens: controls in creation order, a
//                     container's own controls before the container, then the window; a control
//                     made after its window opened opens on its first show or the next turn
//   Event_Close       when its window closes, in the same order
//   Event_GotFocus / Event_LostFocus   keyboard focus
//   Event_EnableMenuItems              the menu-enabling pass while the control has the focus
//   Event_MouseDown (true takes the press), Event_MouseDrag, Event_MouseUp, Event_MouseMove,
//   Event_MouseEnter, Event_MouseExit, Event_KeyDown (true takes the key), and the contextual menu
//                     raised by the controls that take the mouse and keys themselves (the canvas,
//                     the list box; see there)
//   Event_DragEnter, Event_DragOver, Event_DragExit, Event_DropObject
//                     a drag of an accepted type (see AcceptRawDataDrop) arrives, moves, leaves
//                     or is dropped; DragEnter and DragOver answer true to refuse it. Positions
//                     are in the control's own coordinates.
#pragma once

#include "toolkit/Cursors.h"

#include <QPoint>
#include <QSize>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDropEvent;
class QEvent;
class QWidget;

namespace toolkit {

class ControlSet;
class DragItem;
class MenuItem;
class Window;

// The kinds of control the window layouts and the splitter tell apart.
enum class ControlKind {
    Other,
    PushButton,
    CheckBox,
    RadioButton,
    EditField,     // a text field or a text area
    PopupMenu,
    Label,
    GroupBox,
    PagePanel,
    TabPanel,
    Canvas,
    Rectangle,
    Separator,
    Placard,
    ImageWell,
    Line,
    Listbox,
    EmbeddedWindowControl, // a container control placed in a window
};

// True while the toolkit handles a contextual click (the right button): from the control's
// MouseDown until its contextual menu is done.
[[nodiscard]] bool IsContextualClick();

// Marks a contextual click for its lifetime (the controls' mouse handling makes one).
class ContextualClickScope {
public:
    ContextualClickScope();
    ~ContextualClickScope();
    ContextualClickScope(const ContextualClickScope &) = delete;
    ContextualClickScope &operator=(const ContextualClickScope &) = delete;

private:
    bool m_previous;
};

class RectControl {
public:
    virtual ~RectControl();
    RectControl(const RectControl &) = delete;
    RectControl &operator=(const RectControl &) = delete;

    [[nodiscard]] QWidget *widget() const { return m_self; }
    [[nodiscard]] virtual ControlKind Kind() const = 0;

    // -- geometry, in window coordinates (see above)
    [[nodiscard]] int Left() const;
    [[nodiscard]] int Top() const;
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(int left, int top, int width, int height);
    // The size the toolkit or the locks last asked for: its Width and Height, or a size below
    // zero while the control shows nothing (it grows back from there).
    [[nodiscard]] QSize askedSize() const;

    // Its own Visible and Enabled flags (set through the widget's setVisible and setEnabled).
    [[nodiscard]] bool Visible() const;
    [[nodiscard]] bool Enabled() const;
    [[nodiscard]] QString Name() const;
    void setName(const QString &name);
    // The control's index in a control array; -1 when it is not in one.
    [[nodiscard]] int Index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // The control that contains this one (a group box, a tab panel, ...); nullptr when it lies
    // directly on its window or container control.
    [[nodiscard]] RectControl *Parent() const;
    // The window or container control whose controls this one is among (nullptr before it is
    // placed in one).
    [[nodiscard]] ControlSet *Window() const { return m_set; }
    // The window that finally holds it (through container controls); nullptr when none.
    [[nodiscard]] toolkit::Window *TrueWindow() const;
    // The page of the tab panel the control lies on; -1 when it is on none.
    [[nodiscard]] int TabPanelIndex() const;
    // Whether its window is the active one.
    [[nodiscard]] bool Active() const;

    [[nodiscard]] bool LockLeft() const { return m_lockLeft; }
    [[nodiscard]] bool LockTop() const { return m_lockTop; }
    [[nodiscard]] bool LockRight() const { return m_lockRight; }
    [[nodiscard]] bool LockBottom() const { return m_lockBottom; }
    void setLocks(bool left, bool top, bool right, bool bottom);
    void setLockLeft(bool on) { m_lockLeft = on; }
    void setLockTop(bool on) { m_lockTop = on; }
    void setLockRight(bool on) { m_lockRight = on; }
    void setLockBottom(bool on) { m_lockBottom = on; }

    // Kinds that have them answer; the others answer false.
    [[nodiscard]] virtual bool ScrollBarHorizontal() const { return false; }
    [[nodiscard]] virtual bool ScrollBarVertical() const { return false; }
    [[nodiscard]] virtual bool MultiLine() const { return false; }

    [[nodiscard]] QString HelpTag() const;
    void setHelpTag(const QString &text);
    // The cursor over the control; nullopt: the window's usual arrow.
    void setMouseCursor(std::optional<MouseCursor> cursor);
    [[nodiscard]] std::optional<MouseCursor> mouseCursor() const { return m_cursor; }

    void Refresh();
    void RefreshRect(int x, int y, int width, int height);
    void SetFocus();
    [[nodiscard]] bool HasFocus() const;

    // -- drops: which types the control takes ("furl" for files, or any four-character type)
    void AcceptRawDataDrop(const QString &type);
    void AcceptFileDrop();
    void AcceptTextDrop();
    [[nodiscard]] const QStringList &acceptedDropTypes() const { return m_dropTypes; }

    [[nodiscard]] bool isOpen() const { return m_opened; }

    // -- for the toolkit
    // The widget a control made with parent goes into (a window's content area, else parent).
    [[nodiscard]] static QWidget *hostFor(QWidget *parent);
    // The control a widget is, or nullptr.
    [[nodiscard]] static RectControl *of(QWidget *widget);
    void raiseOpen();
    void raiseClose();
    // Runs the contextual-menu steps after a contextual MouseDown that was not taken: a base menu
    // item for Event_ConstructContextualMenu, and when that answers true, the menu at the global
    // point; the chosen item's Action, and ContextualMenuAction when Action does not take it.
    void runContextualMenu(const QPoint &local, const QPoint &global);
    // Applies the locks of the controls host holds to host's present size (when it changed).
    static void followResizeOf(QWidget *host);
    // Handles a Qt drag event on the control; pos is in the control's coordinates.
    void handleDragEvent(QEvent *event, const QPoint &pos);

protected:
    explicit RectControl(QWidget *self);

    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_GotFocus() {}
    virtual void Event_LostFocus() {}
    virtual void Event_EnableMenuItems() {}
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseDrag(int x, int y) {}
    virtual void Event_MouseUp(int x, int y) {}
    virtual void Event_MouseMove(int x, int y) {}
    virtual void Event_MouseEnter() {}
    virtual void Event_MouseExit() {}
    virtual bool Event_KeyDown(const QString &key);
    virtual bool Event_DragEnter(DragItem &drag, int action);
    virtual bool Event_DragOver(int x, int y, DragItem &drag, int action);
    virtual void Event_DragExit(DragItem &drag, int action);
    virtual void Event_DropObject(DragItem &drag, int action);
    // The contextual menu: base is the empty menu to fill; true shows it. Controls that have a
    // contextual menu raise these (the canvas, the list box).
    virtual bool Event_ConstructContextualMenu(MenuItem &base, int x, int y);
    virtual bool Event_ContextualMenuAction(MenuItem &hitItem);

private:
    friend class ControlSet;
    friend class ControlWatcher;
    friend class LockFollower;
    void attach();            // joins the control set and the lock follower of its host
    void detach();
    void queueOpen();
    void followParentResize(const QSize &delta);
    [[nodiscard]] QPoint originInSet() const; // the host's origin in window coordinates
    [[nodiscard]] bool accepts(const QDropEvent &event) const;

    QWidget *m_self;                   // the control's own widget (this object, as a QWidget)
    // -- configuration
    int m_index = -1;
    bool m_lockLeft = true;
    bool m_lockTop = true;
    bool m_lockRight = false;
    bool m_lockBottom = false;
    QStringList m_dropTypes;           // lower case
    std::optional<MouseCursor> m_cursor;
    // -- state
    ControlSet *m_set = nullptr;       // not owned; the set forgets the control when it goes
    QPointer<QWidget> m_host;          // the widget whose resizes the locks follow
    QRect m_lockRect;                  // the rectangle the locks ask for, in host coordinates
    bool m_opened = false;
    bool m_openQueued = false;         // made after its set opened: opens at the next turn or show
    std::unique_ptr<DragItem> m_drag;  // the drag over the control, taken at DragEnter; else null
    Qt::DropAction m_dragAction = Qt::IgnoreAction; // the action of the last drag-over answer
    QObject *m_watcher = nullptr;      // owned by the widget; removed when the control goes
};

} // namespace toolkit
