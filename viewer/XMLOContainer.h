// XMLOContainer: the clip view of layout-object clips (types 7 and 8): the clip's preview picture,
// scaled down to fit and centred, or the label "No Selection" (no pane or clip) or "No Preview
// available" (a clip without picture). No list, no selection, no editing; a click only takes the
// keyboard focus. See clipContainer.h for the viewer contract (keepSelection is not used).
#pragma once

#include "viewer/clipContainer.h"

class QBViewerPreviewCanvas;

class XMLOContainer : public QBClipTypeViewer {
public:
    explicit XMLOContainer(clipContainer *pane);

    void Render(clipContainer *pane, bool keepSelection) override;
    void Render(clipContainer *pane);

    [[nodiscard]] QBViewerPreviewCanvas *preview() const { return m_preview; }

private:
    void preview_GotFocus();
    bool preview_MouseDown();

    QBViewerPreviewCanvas *m_preview; // child
};
