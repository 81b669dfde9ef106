// Canvas: a control that draws itself (Paint) and takes the mouse, the keyboard, the focus,
// contextual menus and drops, as the toolkit's custom-drawn controls do.
//
// Mouse: MouseDown(x, y) answering true takes the press: the moves until the release come as
// MouseDrag and the release as MouseUp; answering false leaves the press to the window (no
// MouseDrag, no MouseUp). Without a press, moves come as MouseMove; MouseEnter and MouseExit
// tell the pointer's coming and going. A double click raises MouseDown and then DoubleClick.
// A contextual click (the right button, or the menu key) raises MouseDown with IsContextualClick
// true; when MouseDown does not take it, ConstructContextualMenu(base, x, y) may fill the base
// menu item and answer true to show it; the chosen item's EnableMenu and Action follow (and
// ContextualMenuAction when Action does not take the choice). MouseWheel(x, y, dx, dy) gets the
// wheel in lines (positive: down and right) and answers true when it used it.
// Keyboard: KeyDown(key) with the toolkit's key string (see Keyboard) answers true when it used
// the key; keys come only while the canvas has the focus (AcceptFocus).
//
// Paint(g, areas) draws the canvas in points; areas are the rectangles to repaint. A transparent
// canvas lets clicks and drags through to what lies below it; it still paints.
//
// Positions are the canvas's own coordinates, in points.
//
// PressCount() counts the presses of any mouse button that reached any widget of the application
// since the first canvas was made; a canvas that counts clicks compares it across its own presses
// to see whether a press elsewhere came between them.
#pragma once

#include "toolkit/RectControl.h"

#include <QList>
#include <QRect>
#include <QWidget>

namespace toolkit {

class Graphics;

// Presses delivered to the application's widgets; a press that climbs from a child to its parents
// while none takes it is one press.
[[nodiscard]] quint64 PressCount();

class Canvas : public QWidget, public RectControl {
public:
    explicit Canvas(QWidget *parent = nullptr);
    ~Canvas() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::Canvas; }

    [[nodiscard]] bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);
    [[nodiscard]] bool AcceptFocus() const { return focusPolicy() != Qt::NoFocus; }
    void setAcceptFocus(bool on);

protected:
    virtual void Event_Paint(Graphics &g, const QList<QRect> &areas);
    virtual void Event_DoubleClick(int x, int y) {}
    virtual bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void press(QMouseEvent *event);

    bool m_transparent = false;
    bool m_pressTaken = false;         // MouseDown answered true: MouseDrag and MouseUp follow
    QPoint m_wheelRest;                // wheel angle not yet a whole line (eighths of a degree)
};

} // namespace toolkit
