/*
 * Swaps the inspector's content to suit the type of a clip. setClip stores the clip and calls
 * loadPanel, which discards the old sub-panel, gets a new one from newSubPanel and ends in
 * refresh. Where newSubPanel answers null, the placeholder canvas returns instead.
 */
#include "viewer/InfoPanel.h"

#include "clips/QBClip.h"
#include "ui/UIPreviewCanvas.h"

namespace {

UIPreviewCanvas *titleCanvas(toolkit::ContainerControl *owner, const QString &title)
{
    auto *canvas = new UIPreviewCanvas(owner);
    canvas->setName(QStringLiteral("preview"));
    canvas->setBounds(0, 0, 300, 300);
    canvas->setLocks(true, true, true, true);
    canvas->label = title;
    canvas->showLabel = true;
    return canvas;
}

} // namespace

InfoSubPanel::InfoSubPanel(QWidget *parent, const QString &title)
    : ContainerControl(parent)
{
    setBounds(0, 0, 300, 300);
    m_preview = titleCanvas(this, title);
}

InfoPanel::InfoPanel(QWidget *parent)
    : QBInspectorPane(parent)
{
    setBounds(0, 0, 300, 300);
    m_preview = titleCanvas(this, QStringLiteral("No info available"));
}

InfoPanel::~InfoPanel() = default;

InfoSubPanel *InfoPanel::newSubPanel(int clipType, QWidget *parent)
{
    switch (clipType) {
    case 1: return new ScriptStepInfoPanel(parent);
    case 2: return new ScriptInfoPanel(parent);
    case 3: return new TableInfoPanel(parent);
    case 4: return new ThemeInfoPanel(parent);
    case 5: return new FieldInfoPanel(parent);
    case 6: return new CustomFunctionInfoPanel(parent);
    case 7:
    case 8: return new LayoutObjectInfoPanel(parent);
    case 9: return new ValueListInfoPanel(parent);
    default: return nullptr;
    }
}

void InfoPanel::setClip(const std::shared_ptr<QBClip> &clip)
{
    if (!clip)
        return;
    mClip = clip;
    loadPanel();
}

void InfoPanel::loadPanel()
{
    // The local shared_ptr keeps the clip alive while the panel is built; if the clip is already
    // gone, the display stays as it was.
    const std::shared_ptr<QBClip> clip = Clip();
    if (!clip)
        return;
    m_preview->setVisible(false);
    if (m_infoView) {
        m_infoView->setVisible(false);
        // Deleting also nulls the QPointer, so a type without a sub-panel, such as 10, leaves no
        // dangling pointer.
        delete m_infoView.data();
    }
    InfoSubPanel *panel = newSubPanel(int(clip->clipType()), this);
    if (!panel) {
        m_preview->setVisible(true);
        return;
    }
    panel->cParent = this;
    panel->setBounds(0, 0, width(), height());
    panel->setLocks(true, true, true, true);
    // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
    panel->setVisible(true);
    m_infoView = panel;
    refresh();
}

void InfoPanel::refresh()
{
    // With the clip gone or the placeholder showing, there is nothing to refresh.
    if (!Clip() || !m_infoView)
        return;
    m_infoView->refresh();
    m_infoView->update();
}
