#include "viewer/QBStructuredViewers.h"

#include "mainwindow/MainWindowPanes.h"
#include "viewer/InfoPanel.h"
#include "viewer/XMFDContainer.h"
#include "viewer/XMLOContainer.h"
#include "viewer/XMSSContainer.h"
#include "viewer/XMTBContainer.h"
#include "viewer/clipContainer.h"

namespace QBStructuredViewers {

void install()
{
    using Slot = QBClipTypeViewer::Slot;
    clipContainerViews::setViewerFactory(Slot::XMSS, [](clipContainer *pane) { return new XMSSContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMFD, [](clipContainer *pane) { return new XMFDContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMLO, [](clipContainer *pane) { return new XMLOContainer(pane); });
    clipContainerViews::setViewerFactory(Slot::XMTB, [](clipContainer *pane) { return new XMTBContainer(pane); });
    MainWindowPanes::setInspectorFactory([](QWidget *parent) { return new InfoPanel(parent); });
}

} // namespace QBStructuredViewers
