/*
 * Fills a control's area with a child UISearchField: the constructor creates the field and binds
 * the public delegate references to the field's own members, and resizeEvent stretches the field
 * over the whole widget.
 */
#include "ui/NSSearchFieldControl.h"

#include <QResizeEvent>

NSSearchFieldControl::NSSearchFieldControl(QWidget *parent)
    : QWidget(toolkit::RectControl::hostFor(parent))
    , toolkit::RectControl(this)
    , m_view(new UISearchField(this))
    , actionHandle(m_view->actionHandle)
    , keyDownHandle(m_view->m_keyDownHandle)
    , textDidBeginEditingHandle(m_view->textDidBeginEditingHandle)
    , textDidChangeHandle(m_view->textDidChangeHandle)
    , textDidEndEditingHandle(m_view->textDidEndEditingHandle)
    , textShouldBeginEditingHandle(m_view->textShouldBeginEditingHandle)
    , textShouldEndEditingHandle(m_view->textShouldEndEditingHandle)
{
    // Focus given to the wrapper goes to the field inside.
    setFocusProxy(m_view);
}

NSSearchFieldControl::~NSSearchFieldControl() = default;

void NSSearchFieldControl::resizeEvent(QResizeEvent *event)
{
    m_view->setGeometry(0, 0, event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}
