/*
 * Keeps a list of controls and walks it once to open and once to close. Both walks go over a
 * snapshot of guarded widget pointers, hand a nested set its own walk, and finish with the owner.
 * The set does not own its controls, and they point back at it, so the destructor clears those
 * pointers.
 */
#include "toolkit/ControlSet.h"

#include "toolkit/RectControl.h"

#include <QPointer>
#include <QWidget>

namespace toolkit {

ControlSet::ControlSet(QWidget *content)
    : m_content(content)
{
}

ControlSet::~ControlSet()
{
    for (RectControl *control : std::as_const(m_controls))
        control->m_set = nullptr;
}

RectControl *ControlSet::Control(const QString &name) const
{
    for (RectControl *control : m_controls) {
        if (control->Name().compare(name, Qt::CaseInsensitive) == 0)
            return control;
    }
    return nullptr;
}

void ControlSet::add(RectControl *control)
{
    if (!m_controls.contains(control))
        m_controls.append(control);
}

void ControlSet::remove(RectControl *control)
{
    m_controls.removeAll(control);
}

void ControlSet::openSet()
{
    if (m_open)
        return;
    // Set before the walk, so an Open handler that calls openSet again returns at once.
    m_open = true;
    // A control's Open may make or remove controls: walk a snapshot, skipping the ones gone.
    QList<QPointer<QWidget>> widgets;
    for (RectControl *control : std::as_const(m_controls))
        widgets.append(control->widget());
    for (const QPointer<QWidget> &w : widgets) {
        RectControl *control = w ? RectControl::of(w) : nullptr;
        if (!control || control->isOpen())
            continue;
        if (auto *set = dynamic_cast<ControlSet *>(control))
            set->openSet();
        else
            control->raiseOpen();
    }
    openOwner();
}

void ControlSet::closeSet()
{
    // A set that was never opened raises no Close. m_open stays true after closing, so a closed
    // set does not open again.
    if (!m_open || m_closed)
        return;
    m_closed = true;
    QList<QPointer<QWidget>> widgets;
    for (RectControl *control : std::as_const(m_controls))
        widgets.append(control->widget());
    for (const QPointer<QWidget> &w : widgets) {
        RectControl *control = w ? RectControl::of(w) : nullptr;
        if (!control)
            continue;
        if (auto *set = dynamic_cast<ControlSet *>(control))
            set->closeSet();
        else
            control->raiseClose();
    }
    closeOwner();
}

} // namespace toolkit
