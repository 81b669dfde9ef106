/*
 * Lists themes and draws the selected one's picture on a canvas. Render and the list's change
 * handler both lead to refreshDetail, which reads the clip afresh, finds the theme at selectedID
 * and sets the canvas's picture, label and label flag before one repaint. The same canvas serves
 * for picture and text, so refreshDetail switches between them by the flag and not by hiding a
 * control.
 */
#include "viewer/XMTHContainer.h"

#include "clips/QBClip.h"
#include "clips/QBThemeObject.h"
#include "strings/LocStrings.h"
#include "toolkit/Picture.h"
#include "ui/UISplitter.h"
#include "viewer/QBObjectListbox.h"
#include "viewer/QBViewerControls.h"

XMTHContainer::XMTHContainer(clipContainer *pane)
    : QBClipTypeViewer(pane)
{
    setBounds(0, 0, 484, 275);

    m_list = new QBObjectListbox(this);
    m_list->setName(QStringLiteral("themeListbox"));
    m_list->setBounds(0, 0, 160, 275);
    QBViewerControls::setUpObjectList(*m_list, 1, QString(), QStringLiteral("themeListBox"), false, false);
    m_list->setLocks(true, true, false, true);
    m_list->setEnableDrag(true);
    m_list->setHeading(0, locQBClipStrings::kXMTH);
    m_list->setColumnResizable(0, false);
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_list->gotFocusHandler = [this](QBObjectListbox &list) { QBViewerControls::reportFocus(*this, &list); };
    m_list->changeHandler = [this](const UIListBoxSourceArray &rows) { handleSelection(rows); };

    m_preview = new QBViewerPreviewCanvas(this);
    m_preview->setName(QStringLiteral("preview"));
    m_preview->setBounds(159, 0, 325, 275);
    m_preview->setLocks(true, true, true, true);
    m_preview->gotFocusHandler = [this](QBViewerPreviewCanvas &canvas) { QBViewerControls::reportFocus(*this, &canvas); };

    m_splitter = new UISplitter(this);
    QBViewerControls::setUpSplitter(*m_splitter, 159, 275, QStringLiteral("XMSCViewer_Splitter1Position"));
}

void XMTHContainer::Event_Open()
{
    // The script, table and custom-function views restore their splitters; this one does too, so
    // that the divider stays where the user left it.
    m_splitter->RestoreSplitterPosition();
}

void XMTHContainer::Render(clipContainer *pane, bool keepSelection)
{
    cParent = pane;
    m_list->cParent = pane;
    QBViewerControls::renderObjectRows("XMTHContainer", *m_list, pane, keepSelection, selectedID,
                                       QBViewerControls::titleOf<QBThemeObject>("a theme"), [this] { refreshDetail(); });
}

void XMTHContainer::handleSelection(const UIListBoxSourceArray &rows)
{
    if (QBViewerControls::selectOne(rows, *m_preview, selectedID))
        refreshDetail();
}

void XMTHContainer::refreshDetail()
{
    const std::shared_ptr<QBClip> clip = cParent ? cParent->clip() : nullptr;
    // The canvas stays as it is when there is no pane, no clip, no object or no single selection
    // (selectedID -1).
    if (!clip || clip->clipObjects.isEmpty() || selectedID < 0)
        return;
    // The fallback is written to selectedID itself: 4 in a clip of 2 themes is above 1 and becomes
    // 0.
    if (selectedID > clip->clipObjects.size() - 1)
        selectedID = 0;
    if (const QBClipObjectPtr object = clip->clipObjects.at(selectedID)) {
        auto *theme = dynamic_cast<QBThemeObject *>(object.get());
        // A null entry is passed over, but an object of another class is an error and throws.
        if (!theme)
            QBViewerControls::throwNotA("a theme");
        const QImage picture = theme->preview();
        // A null picture clears the one of the theme shown before, which would otherwise stay in
        // the canvas beside the label.
        m_preview->preview = picture.isNull() ? nullptr : std::make_shared<toolkit::Picture>(picture);
        m_preview->showLabel = false;
        if (!m_preview->preview) {
            m_preview->label = QStringLiteral("No Preview available");
            m_preview->showLabel = true;
        }
    }
    // Assigning the canvas's members draws nothing by itself, so the new state is painted here.
    m_preview->repaint();
}

toolkit::Listbox *XMTHContainer::objectList() const
{
    return m_list;
}
