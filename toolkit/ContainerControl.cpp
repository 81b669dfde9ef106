/*
 * Ties a container's two roles together: as a control it is placed and shown, and as a set it
 * opens its inner controls before openOwner raises its own Open.
 */
#include "toolkit/ContainerControl.h"

namespace toolkit {

ContainerControl::ContainerControl(QWidget *parent)
    : QWidget(RectControl::hostFor(parent))
    , RectControl(this)
    , ControlSet(this)
{
}

ContainerControl::~ContainerControl() = default;

void ContainerControl::EmbedWithin(QWidget *target, int left, int top, int width, int height)
{
    QWidget *host = RectControl::hostFor(target);
    if (!host)
        return;
    if (parentWidget() != host)
        setParent(host); // joins the target's set (the control follows its parent change)
    // Comes after the move, since the rectangle is in the target's coordinates; setParent also
    // hides a widget, hence the show() below.
    setBounds(left, top, width, height);
    show();
    if (ControlSet *set = Window(); set && set->isOpen())
        openSet();
}

void ContainerControl::setBackColor(std::optional<QColor> colour)
{
    m_backColor = colour;
    setAutoFillBackground(colour.has_value());
    if (colour) {
        QPalette p = palette();
        p.setColor(QPalette::Window, *colour);
        setPalette(p);
    }
}

void ContainerControl::openOwner()
{
    raiseOpen();
}

void ContainerControl::closeOwner()
{
    raiseClose();
}

} // namespace toolkit
