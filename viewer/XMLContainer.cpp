/*
 * Wraps a source view in a container that fits the clip pane. The constructor makes, places and
 * binds the view; after that Render and Reset only pass the call on, and Render needs no clip
 * because the view is already bound to the pane.
 */
#include "viewer/XMLContainer.h"

#include "toolkit/RectControl.h"
#include "viewer/clipContainer.h"

XMLContainer::XMLContainer(clipContainer *pane)
    : ContainerControl(pane)
    , parentContainer(pane)
{
    setVisible(false);
    setName(QStringLiteral("XML_Viewer"));
    setBounds(0, 0, kDesignWidth, kDesignHeight);
    setLocks(true, true, true, true);
    m_view = clipContainerViews::newSourceView(this);
    QWidget *control = m_view->control();
    if (toolkit::RectControl *rect = toolkit::RectControl::of(control)) {
        // One point further left and one point wider leaves the right edge at 730, the container's
        // own width.
        rect->setBounds(-1, 0, kDesignWidth + 1, kDesignHeight);
        rect->setLocks(true, true, true, true);
    } else if (control) {
        // A control that is no RectControl gets the same rectangle, but no locks.
        control->setGeometry(-1, 0, kDesignWidth + 1, kDesignHeight);
    }
    if (control)
        control->setVisible(true);
    // Bound before any text is loaded, so the first keystroke already marks the pane.
    m_view->bindPane(pane);
}

XMLContainer::~XMLContainer() = default;

void XMLContainer::Render()
{
    m_view->setContent();
}

void XMLContainer::Reset()
{
    m_view->Reset();
}
