// The pane itself: opening and closing, loading a clip, the analysis and its timer, rendering,
// switching views, the geometry, the dirty handler and the inspector. Saving and copying are in
// ClipViewerPaneSaving.cpp, the menus and the find routing in ClipViewerPaneCommands.cpp.
#include "viewer/ClipViewerPane.h"

#include "app/Prefs.h"
#include "clips/QBClip.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBMenuTools.h"
#include "mainwindow/QBSession.h"
#include "strings/DBEngineDictionary.h"
#include "strings/FMStringsDictionary.h"
#include "strings/ScriptStepRowsDictionary.h"
#include "toolkit/Application.h"
#include "toolkit/Text.h"
#include "toolkit/Timer.h"
#include "viewer/QBClipInfoHeader.h"
#include "viewer/QBClipInfoHeaderBar.h"
#include "viewer/QBClipSearchHeader.h"
#include "viewer/XMLContainer.h"

namespace {

using Slot = QBClipTypeViewer::Slot;

// The structured viewer's slot of a clip type; none for the types the XML viewer shows.
std::optional<Slot> slotOfType(QBClip::clipTypes type)
{
    using T = QBClip::clipTypes;
    switch (type) {
    case T::XMSS:
        return Slot::XMSS;
    case T::XMSC:
        return Slot::XMSC;
    case T::XMTB:
        return Slot::XMTB;
    case T::XMTH:
        return Slot::XMTH;
    case T::XMFD:
        return Slot::XMFD;
    case T::XMFN:
        return Slot::XMFN;
    case T::XMLO:
    case T::XML2:
        return Slot::XMLO;
    case T::XMVL:
        return Slot::XMVL;
    default:
        return std::nullopt;
    }
}

ClipViewerPane::EditorPaneUpdate &editorPaneUpdate()
{
    static ClipViewerPane::EditorPaneUpdate update;
    return update;
}

} // namespace

ClipViewerPane::ClipViewerPane(QWidget *parent)
    : clipContainer(parent)
{
    setBounds(0, 0, kDesignWidth, kDesignHeight);

    m_infoHeader = new QBClipInfoHeader(this);
    m_infoHeader->setName(QStringLiteral("infoHeader"));
    m_infoHeader->setBounds(0, 0, kDesignWidth, 70);
    m_infoHeader->setLocks(true, true, true, false);
    m_infoHeader->setVisible(false);

    m_searchHeader = new QBClipSearchHeader(this);
    m_searchHeader->setName(QStringLiteral("searchHeader"));
    m_searchHeader->setBounds(0, 31, kDesignWidth, 36);
    m_searchHeader->setLocks(true, true, true, false);
    m_searchHeader->setVisible(false);

    m_timer = new toolkit::Timer(this);
    m_timer->setPeriod(1000);
    m_timer->setAction([this] { updateObjectsTimer_Action(); });
}

ClipViewerPane::~ClipViewerPane()
{
    m_timer->setMode(toolkit::Timer::Mode::Off);
    if (m_clip && m_clip->isDirtyHandler)
        m_clip->isDirtyHandler = nullptr; // the clip may outlive the pane (navigation history)
}

void ClipViewerPane::install()
{
    MainWindowPanes::setViewerFactory([](QWidget *parent) { return new ClipViewerPane(parent); });
}

ClipViewerPane::EditorPaneUpdate ClipViewerPane::setEditorPaneUpdate(EditorPaneUpdate update)
{
    return std::exchange(editorPaneUpdate(), std::move(update));
}

void ClipViewerPane::updateEditorPane()
{
    if (editorPaneUpdate())
        editorPaneUpdate()();
}

MainWindow *ClipViewerPane::mainWindow() const
{
    if (auto *window = dynamic_cast<MainWindow *>(TrueWindow()))
        return window;
    return MainWindow::existing();
}

// -- opening and closing

void ClipViewerPane::Event_Open()
{
    InitializeViewMode();
    InitializeInfoHeader();
    InitializeWindows();
    InitializeSearchHeader();
    AddMenuHandlers();
}

void ClipViewerPane::Event_Close()
{
    Prefs::SetPref(QStringLiteral("viewmode"), m_viewMode == ClipView ? 1 : 0);
}

void ClipViewerPane::InitializeViewMode()
{
    const QVariant stored = Prefs::GetPref(QStringLiteral("viewmode"));
    if (!stored.isValid() || stored.isNull())
        return;
    const bool source = stored.toInt() == 0
                        || toolkit::sameText(stored.toString(), QStringLiteral("src"));
    m_viewMode = source ? XMLView : ClipView;
}

void ClipViewerPane::InitializeInfoHeader()
{
    m_infoHeader->parentContainer = this;
    m_infoHeader->initialize();
}

void ClipViewerPane::InitializeWindows()
{
    MainWindow *window = mainWindow();
    if (!window)
        return;
    QPointer<ClipViewerPane> self(this);
    if (!window->saveAsClipHandler)
        window->saveAsClipHandler = [self] { return self && self->SaveAsClip(); };
    if (!window->saveClipHandler)
        window->saveClipHandler = [self] { return self && self->SaveClip(); };
}

// Each view is made when it is first shown (or a command reaches it), in its place in the pane as
// the pane would have made it at opening: hidden, at 0, 0 in its own size; opened at once when
// the pane is open, so it holds its preferences before its first text.
void ClipViewerPane::openMadeViewer(toolkit::ContainerControl &v)
{
    v.setVisible(false);
    v.setLeft(0);
    v.setTop(0);
    if (ControlSet::isOpen())
        v.openSet();
}

QBClipTypeViewer &ClipViewerPane::madeViewer(Slot slot)
{
    QBClipTypeViewer *&v = m_viewers.at(size_t(slot));
    if (!v) {
        v = clipContainerViews::newViewer(slot, this);
        openMadeViewer(*v);
    }
    return *v;
}

XMLContainer &ClipViewerPane::madeXmlViewer()
{
    if (!m_xmlViewer) {
        m_xmlViewer = new XMLContainer(this);
        openMadeViewer(*m_xmlViewer);
    }
    return *m_xmlViewer;
}

QBSourceView *ClipViewerPane::sourceView()
{
    return madeXmlViewer().sourceViewerControl();
}

QBClipTypeViewer *ClipViewerPane::viewer(QBClipTypeViewer::Slot slot) const
{
    return m_viewers.at(size_t(slot));
}

QBSourceView *ClipViewerPane::XML_Viewer() const
{
    return m_xmlViewer ? m_xmlViewer->sourceViewerControl() : nullptr;
}

// -- the clip and the inspector

void ClipViewerPane::setClip(const std::shared_ptr<QBClip> &clip)
{
    m_clip = clip;
    if (m_infoView)
        m_infoView->setClip(clip);
}

void ClipViewerPane::setInfoView(QBInspectorPane *inspector)
{
    if (inspector)
        m_infoView = inspector;
}

// -- which view is shown, and where

std::optional<Slot> ClipViewerPane::currentSlot() const
{
    if (!m_clip || m_viewMode == XMLView)
        return std::nullopt;
    return slotOfType(m_clip->clipType());
}

toolkit::ContainerControl *ClipViewerPane::current() const
{
    if (const std::optional<Slot> slot = currentSlot())
        return viewer(*slot);
    return m_xmlViewer;
}

toolkit::ContainerControl &ClipViewerPane::madeCurrent()
{
    if (const std::optional<Slot> slot = currentSlot())
        return madeViewer(*slot);
    return madeXmlViewer();
}

QWidget *ClipViewerPane::currentViewer() const
{
    return current();
}

int ClipViewerPane::viewerTop() const
{
    return m_infoHeader->headerHeight() + (m_searchHeader->findMode ? m_searchHeader->Height() : 0);
}

int ClipViewerPane::viewerHeight() const
{
    return Height() - viewerTop();
}

void ClipViewerPane::AdjustViewerPosition()
{
    if (toolkit::ContainerControl *v = current())
        v->setBounds(v->Left(), viewerTop(), Width(), viewerHeight());
    if (m_searchHeader->Visible()) {
        m_searchHeader->setTop(m_infoHeader->Height());
        m_searchHeader->Refresh();
    }
}

void ClipViewerPane::ShowInfoHeader()
{
    m_infoHeader->setVisible(true);
    m_infoHeader->bar()->Refresh();
}

// -- loading

bool ClipViewerPane::LoadClip(const std::shared_ptr<QBClip> &clip, int mode, bool addToSession)
{
    if (!AskToSaveWhenChanged())
        return false;
    QBSession::update(m_clip);
    if (toolkit::ContainerControl *v = current())
        v->setVisible(false);
    if (m_clip && m_clip != clip) {
        // The clip left stays in the navigation history; it no longer reports to this pane.
        m_clip->isDirtyHandler = nullptr;
    }
    setClip(clip);
    if (clip) {
        if (addToSession)
            QBSession::append(clip);
        QPointer<ClipViewerPane> self(this);
        clip->isDirtyHandler = [self](bool dirty) {
            if (self)
                self->HandleSetDirty(dirty);
        };
    }
    sourceViewHasRendered = false;
    isDirtySourceView = false;
    m_replacedObjects.clear();
    if (toolkit::ContainerControl *v = current())
        v->setVisible(false);
    m_viewMode = mode == ClipView ? ClipView : XMLView;
    analyse();
    ShowInfoHeader();
    madeCurrent().setVisible(true);
    AdjustViewerPosition();
    toolkit::Application::refreshMenuItemsLater();
    if (m_viewMode == XMLView)
        Render(XMLView, false);
    loadSearchSettings();
    m_infoHeader->updateInfo();
    QBMenuTools::EnableToolbarItem(4, true);
    QBMenuTools::EnableToolbarItem(9, true);
    isDirtyClipView = false;
    return true;
}

// -- the analysis

void ClipViewerPane::analyse()
{
    if (!m_clip)
        return;
    m_renderKeepsSelection = false;
    renderWhenAnalysed();
    m_clip->updateClipObjects();
}

void ClipViewerPane::renderWhenAnalysed()
{
    m_timer->setPeriod(50);
    m_timer->setMode(toolkit::Timer::Mode::Multiple);
}

void ClipViewerPane::updateObjectsTimer_Action()
{
    if (!m_clip) {
        m_timer->setMode(toolkit::Timer::Mode::Off);
        return;
    }
    if (!m_clip->isFinished)
        return;
    // Off first: a render that fails must not come back every 50 ms.
    m_timer->setMode(toolkit::Timer::Mode::Off);
    const bool keepSelection = std::exchange(m_renderKeepsSelection, false);
    if (m_viewMode == ClipView)
        Render(ClipView, keepSelection);
    m_replacedObjects.clear();
}

// -- rendering and switching

void ClipViewerPane::Render(int mode, bool keepSelection)
{
    if (!m_clip)
        return;
    if (mode == ClipView) {
        if (const std::optional<Slot> slot = slotOfType(m_clip->clipType())) {
            madeViewer(*slot).Render(this, keepSelection);
            return;
        }
    }
    madeXmlViewer().Render();
    sourceViewHasRendered = true;
}

void ClipViewerPane::RefreshClipView(bool reloadStrings)
{
    if (reloadStrings) {
        ScriptStepRowsDictionary::RePopulateDictionary();
        DBEngineDictionary::RePopulateDictionary();
        FMStringsDictionary::RePopulateDictionary();
    }
    Render(m_viewMode, false);
}

void ClipViewerPane::switchView(int mode)
{
    if (!m_clip)
        return;
    if (toolkit::ContainerControl *v = current())
        v->setVisible(false);
    Written written;
    if (!currentSlot()) {
        // Leaving the XML view (in the source view, or in the clip view of a type without a
        // viewer of its own) writes its edits. Refused text is not reported here: the view
        // still shows it and the mark stays for the next copy or save, which say so; the clip
        // view shows the clip's last document.
        written = writeSourceView();
        if (QBSourceView *view = XML_Viewer())
            view->loseFocus();
    }
    m_viewMode = mode == ClipView ? ClipView : XMLView;
    toolkit::ContainerControl &shown = madeCurrent();
    AdjustViewerPosition();
    shown.setVisible(true);
    if (m_viewMode == XMLView && !sourceViewHasRendered) {
        Render(XMLView, false);
    } else if (m_viewMode == ClipView && written.made) {
        // The timer draws the clip view when the new analysis ends; refused text stays in the
        // XML view that shows a type without a viewer of its own.
        if (written.accepted || currentSlot())
            analyse();
    } else if (m_viewMode == ClipView) {
        Render(ClipView, false);
    }
    loadSearchSettings();
    m_infoHeader->bar()->Refresh();
    if (m_searchHeader->findMode)
        m_searchHeader->Refresh();
    toolkit::Application::refreshMenuItemsLater();
}

ClipViewerPane::Written ClipViewerPane::writeSourceView()
{
    Written w;
    if (!isDirtySourceView)
        return w;
    QBSourceView *view = XML_Viewer();
    if (!view || !m_clip || !sourceViewHasRendered) {
        // The editor's text is not the clip's any more (a clip view changed the clip since, or
        // there is nothing to write into): it will be loaded afresh, and the mark goes.
        isDirtySourceView = false;
        return w;
    }
    w.made = true;
    w.accepted = view->updateClipForce(true);
    if (w.accepted)
        isDirtySourceView = false;
    return w;
}

// -- changed and clean

void ClipViewerPane::HandleSetDirty(bool dirty)
{
    if (toolkit::Window *window = TrueWindow())
        window->setWindowModified(dirty);
    if (!dirty)
        isDirtyClipView = false;
    toolkit::Application::refreshMenuItemsLater();
}
