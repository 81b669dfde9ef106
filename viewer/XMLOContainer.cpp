/*
 * Shows a clip's stored preview picture on one canvas that fills the viewer. Each Render either
 * puts up a label or hands the canvas a new picture, and clicks and focus changes on the canvas
 * come back through its handlers.
 */
#include "viewer/XMLOContainer.h"

#include "clips/QBClip.h"
#include "viewer/QBViewerControls.h"

XMLOContainer::XMLOContainer(clipContainer *pane)
    : QBClipTypeViewer(pane)
{
    setBounds(0, 0, 424, 275);
    m_preview = new QBViewerPreviewCanvas(this);
    m_preview->setName(QStringLiteral("preview"));
    m_preview->setBounds(0, 0, 424, 275);
    m_preview->setLocks(true, true, true, true);
    m_preview->setAcceptFocus(false);
    m_preview->gotFocusHandler = [this](QBViewerPreviewCanvas &) { preview_GotFocus(); };
    m_preview->mouseDownHandler = [this](QBViewerPreviewCanvas &, int, int) { return preview_MouseDown(); };
}

// There is no selection to keep, so the flag is dropped and the work is done in the overload
// below.
void XMLOContainer::Render(clipContainer *pane, bool)
{
    Render(pane);
}

void XMLOContainer::Render(clipContainer *pane)
{
    cParent = pane;
    // A missing pane and a pane without a clip are treated alike.
    const std::shared_ptr<QBClip> clip = pane ? pane->clip() : nullptr;
    if (!clip) {
        m_preview->showLabelNow(QStringLiteral("No Selection"));
    } else if (clip->clipPreview.isNull()) {
        m_preview->showLabelNow(QStringLiteral("No Preview available"));
    } else {
        m_preview->preview = std::make_shared<toolkit::Picture>(clip->clipPreview);
        // A label from an earlier Render would otherwise still be switched on when the picture is
        // drawn.
        m_preview->showLabel = false;
        m_preview->repaint();
    }
}

void XMLOContainer::preview_GotFocus()
{
    QBViewerControls::reportFocus(*this, m_preview);
}

bool XMLOContainer::preview_MouseDown()
{
    // The canvas takes no focus by itself; a click asks for it all the same.
    m_preview->setFocus(Qt::MouseFocusReason);
    return false;
}
