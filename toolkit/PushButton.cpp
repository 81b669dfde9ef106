/*
 * Routes the button's clicked signal through Application::runGuarded to Event_Action, which runs
 * the stored action unless a subclass overrides it.
 */
#include "toolkit/PushButton.h"

#include "toolkit/Application.h"

namespace toolkit {

PushButton::PushButton(QWidget *parent, const QString &caption)
    : QPushButton(caption, RectControl::hostFor(parent))
    , RectControl(this)
{
    // Without this a button in a dialog can become the Return button by merely having focus.
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] { Application::runGuarded([this] { Event_Action(); }); });
}

PushButton::PushButton(QWidget *parent, const QString &caption, std::function<void()> action)
    : PushButton(parent, caption)
{
    m_action = std::move(action);
}

PushButton::~PushButton() = default;

void PushButton::Event_Action()
{
    if (m_action)
        m_action();
}

void PushButton::setCancel(bool on)
{
    m_cancel = on;
    // An empty key sequence removes the Escape shortcut again.
    setShortcut(on ? QKeySequence(Qt::Key_Escape) : QKeySequence());
}

} // namespace toolkit
