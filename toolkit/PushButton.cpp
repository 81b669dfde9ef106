#include "toolkit/PushButton.h"

#include "toolkit/Application.h"

namespace toolkit {

PushButton::PushButton(QWidget *parent, const QString &caption)
    : QPushButton(caption, RectControl::hostFor(parent))
    , RectControl(this)
{
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] { Application::runGuarded([this] { Event_Action(); }); });
}

PushButton::~PushButton() = default;

void PushButton::setCancel(bool on)
{
    m_cancel = on;
    setShortcut(on ? QKeySequence(Qt::Key_Escape) : QKeySequence());
}

} // namespace toolkit
