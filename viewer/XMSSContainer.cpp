/*
 * Shows a script-step clip as one list that fills the view, with no detail pane beside it. The
 * constructor sets up the list; each Render hands the pane to it and leaves building the rows and
 * restoring the selection to renderObjectRows, with selectedID passed along.
 */
#include "viewer/XMSSContainer.h"

#include "clips/QBClip.h"
#include "clips/QBScriptStepsObject.h"
#include "toolkit/RuntimeException.h"
#include "viewer/QBScriptStepsObjectListbox.h"
#include "viewer/QBViewerControls.h"

XMSSContainer::XMSSContainer(clipContainer *pane)
    : QBClipTypeViewer(pane)
{
    setBounds(0, 0, 424, 244);
    m_list = new QBScriptStepsObjectListbox(this);
    m_list->setName(QStringLiteral("List"));
    m_list->setBounds(0, 0, 424, 244);
    QBViewerControls::setUpObjectList(*m_list, 3, QStringLiteral("30, 30, *"), QStringLiteral("ScriptStep"), false, true);
    m_list->gotFocusHandler = [this](QBObjectListbox &) { List_GotFocus(); };
}

void XMSSContainer::Render(clipContainer *pane, bool keepSelection)
{
    cParent = pane;
    m_list->cParent = pane;
    // The last callback fits the number column here, where the views with a detail pane refresh
    // that pane.
    QBViewerControls::renderObjectRows("XMSSContainer", *m_list, pane, keepSelection, selectedID,
                                       QBViewerControls::titleOf<QBScriptStepsObject>("a script step"),
                                       [this] { m_list->fitNumberColumn(); });
}

void XMSSContainer::List_GotFocus()
{
    QBViewerControls::reportFocus(*this, m_list);
}

toolkit::Listbox *XMSSContainer::objectList() const
{
    return m_list;
}
