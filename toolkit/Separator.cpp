/*
 * Draws a sunken line whose direction is chosen again at every resize; a square size counts as
 * horizontal.
 */
#include "toolkit/Separator.h"

namespace toolkit {

Separator::Separator(QWidget *parent)
    : QFrame(RectControl::hostFor(parent))
    , RectControl(this)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

Separator::~Separator() = default;

void Separator::resizeEvent(QResizeEvent *event)
{
    setFrameShape(width() >= height() ? QFrame::HLine : QFrame::VLine);
    QFrame::resizeEvent(event);
}

} // namespace toolkit
