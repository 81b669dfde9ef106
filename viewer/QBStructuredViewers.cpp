/*
 * Registers one factory for each structured clip viewer with the clip pane, and one for the
 * inspector with the main window. No viewer is built during registration: each lambda captures
 * nothing and constructs its widget only when it is called, with the pane or parent widget it is
 * given.
 */
#include "viewer/QBStructuredViewers.h"

#include "mainwindow/MainWindowPanes.h"
#include "viewer/InfoPanel.h"
#include "viewer/XMFDContainer.h"
#include "viewer/XMFNContainer.h"
#include "viewer/XMLOContainer.h"
#include "viewer/XMSCContainer.h"
#include "viewer/XMSSContainer.h"
#include "viewer/XMTBContainer.h"
#include "viewer/XMTHContainer.h"
#include "viewer/XMVLContainer.h"
#include "viewer/clipContainer.h"

namespace QBStructuredViewers {

void install()
{
    using Slot = QBClipTypeViewer::Slot;
    // The slot and the class built for it form a pair, and nothing in the call checks that they
    // agree, so change both together.
    clipContainerViews::setViewerFactory(Slot::XMSS, [](clipContainer *pane) { return new XMSSContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMFD, [](clipContainer *pane) { return new XMFDContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMLO, [](clipContainer *pane) { return new XMLOContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMTB, [](clipContainer *pane) { return new XMTBContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMFN, [](clipContainer *pane) { return new XMFNContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMSC, [](clipContainer *pane) { return new XMSCContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMTH, [](clipContainer *pane) { return new XMTHContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMVL, [](clipContainer *pane) { return new XMVLContainer(pane); });
    // The inspector's factory receives a plain parent widget, not a clip pane.
    MainWindowPanes::setInspectorFactory([](QWidget *parent) { return new InfoPanel(parent); });
}

} // namespace QBStructuredViewers
