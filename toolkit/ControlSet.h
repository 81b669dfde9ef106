// ControlSet: the controls of a window or of a container control, in creation order.
//
// A control joins the set of the nearest window or container control that encloses its widget
// when it is made (and again when it is moved to another one). Opening a set raises Open on its
// controls in creation order (a container control among them opens its own controls first, then
// itself) and finally on the set's owner; closing raises Close in the same order. A control that
// goes is forgotten by its set; a set that goes first leaves its controls without a set.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace toolkit {

class RectControl;

class ControlSet {
public:
    virtual ~ControlSet();
    ControlSet(const ControlSet &) = delete;
    ControlSet &operator=(const ControlSet &) = delete;

    [[nodiscard]] int ControlCount() const { return int(m_controls.size()); }
    // Control i in creation order; nullptr out of range.
    [[nodiscard]] RectControl *Control(int index) const { return m_controls.value(index); }
    // The first control of that name (letter case ignored); nullptr when none.
    [[nodiscard]] RectControl *Control(const QString &name) const;

    // The extent of the set's area (a window's content, a container's own size), in points.
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    // The widget in whose coordinates the controls' Left and Top are given.
    [[nodiscard]] QWidget *contentWidget() const { return m_content; }
    [[nodiscard]] bool isOpen() const { return m_open; }

    // Opens the controls, then the owner (once); closes them likewise.
    void openSet();
    void closeSet();

protected:
    explicit ControlSet(QWidget *content = nullptr);
    void setContentWidget(QWidget *content) { m_content = content; }
    // The owner's own Open and Close (a window's events, a container control's).
    virtual void openOwner() = 0;
    virtual void closeOwner() = 0;

private:
    friend class RectControl;
    void add(RectControl *control);
    void remove(RectControl *control);

    QWidget *m_content;                // the owner's content area (not owned)
    QList<RectControl *> m_controls;   // not owned; each control removes itself when it goes
    bool m_open = false;
    bool m_closed = false;
};

} // namespace toolkit
