#include "mainwindow/MainWindow.h"

#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/QBApplication.h"
#include "clipboard/HistoryController.h"
#include "clips/QBUnreadableClip.h"
#include "mainwindow/DayChangeWatcher.h"
#include "mainwindow/NSToolbar.h"
#include "mainwindow/QBClipListController.h"
#include "mainwindow/QBSearchbarController.h"
#include "mainwindow/QBSession.h"
#include "toolkit/Appearance.h"
#include "toolkit/Application.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/MessageBoxService.h"
#include "ui/CanvasSmartSplitterDebugger.h"
#include "ui/ExtendWindow.h"
#include "ui/NSToolbarSearchField.h"
#include "ui/SmartSplitter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QString kFrameName = QStringLiteral("MainWindow");

MainWindow *&singleton()
{
    static MainWindow *window = nullptr;
    return window;
}

QVariant pref(const char *key)
{
    return Prefs::GetPref(QLatin1String(key));
}

// The settings in which the window's two splitters differ.
struct SplitterDesign {
    const char *name;
    int left;
    qint64 minLimit;
    qint64 minLimitOffset;
    bool stopAtMinOffset;
    qint64 maxLimit;
    bool doubleClickable;
};

// A vertical splitter of the window: 1 point wide, full height, without a grip, attaching the
// panes within 5 points of it, stopping at its maximum.
SmartSplitter *newSplitter(QWidget *window, const SplitterDesign &d)
{
    auto *splitter = new SmartSplitter(window);
    splitter->setName(QLatin1String(d.name));
    splitter->setBounds(d.left, 0, 1, 698);
    splitter->setLocks(true, true, false, true);
    splitter->MinLimit = d.minLimit;
    splitter->MinLimitOffset = d.minLimitOffset;
    splitter->StopAtMinOffset = d.stopAtMinOffset;
    splitter->MaxLimit = d.maxLimit;
    splitter->MaxLimitOffset = 0;
    splitter->StopAtMaxOffset = true;
    splitter->DoubleClickable = d.doubleClickable;
    splitter->AutoAttachEdge = 5;
    splitter->HandleType = 5;
    return splitter;
}

bool hasValue(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

} // namespace

MainWindow &MainWindow::instance()
{
    if (!singleton()) {
        singleton() = new MainWindow;
        // Visible at creation; Open hides it again when the preferences say so.
        singleton()->show();
    }
    return *singleton();
}

MainWindow *MainWindow::existing()
{
    return singleton();
}

void MainWindow::discard()
{
    delete singleton();
}

void MainWindow::putOnPasteboard(const QWidget *from, const std::shared_ptr<QBClip> &clip)
{
    MainWindow *window = from ? dynamic_cast<MainWindow *>(from->window()) : nullptr;
    if (!window)
        window = existing();
    if (!clip || !window || !window->WindowGetSetController)
        return;
    window->WindowGetSetController->autopaste = false;
    window->WindowGetSetController->set(clip);
}

namespace {

std::vector<std::function<void()>> &firstPaintWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}

// Once the window has painted itself the first time, each piece of work given to
// addFirstPaintWork runs in a turn of the event loop of its own, from the next one.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            for (const std::function<void()> &work : firstPaintWork())
                QTimer::singleShot(0, watched, work);
            deleteLater();
        }
        return false;
    }
};

} // namespace

MainWindow::MainWindow()
    : toolkit::Window(kDesignWidth, kDesignHeight, Frame::Document)
{
    new AfterFirstPaint(this);
    setAttribute(Qt::WA_DeleteOnClose, false); // closing hides; only quitting ends the window
    setObjectName(kFrameName);
    // "[*]": where the desktop shows the document-modified mark of the clip shown.
    setTitle(QStringLiteral("Quillbox[*]"));
    setMinSize(700, 140);
    setMaxSize(32000, 32000);
    setResizeable(true);
    setMenuBar(&MainMenuBar());
    _CreateControls0();
    AddMenuHandlers();
}

void MainWindow::addFirstPaintWork(std::function<void()> work)
{
    firstPaintWork().push_back(std::move(work));
}

MainWindow::~MainWindow()
{
    if (singleton() == this)
        singleton() = nullptr;
}

void MainWindow::_CreateControls0()
{
    m_splitterBrowser = newSplitter(this, {"SmartSplitterBrowser", 175, 1, 140, false, 400, false});
    m_splitterBrowser->movedHandler = [this](SmartSplitter &, qint64 distance) { SmartSplitterBrowser_Moved(distance); };

    m_browser = MainWindowPanes::newBrowser(this);
    m_browser->setName(QStringLiteral("theQBBrowserListControl"));
    m_browser->setBounds(0, -2, 175, 700);
    m_browser->setLocks(true, true, false, true);
    m_browser->setBackColor(QColor(0xFFFFFF));

    // The splitters' debug overlay, out of sight until a developer switches debugging on. It
    // covers the whole browser pane once open, so it must let every click through to the list.
    m_debugger = new CanvasSmartSplitterDebugger(m_browser);
    m_debugger->setName(QStringLiteral("CanvasSmartSplitterDebugger1"));
    m_debugger->setTransparent(true);
    m_debugger->setBounds(-84, 588, 10, 10);
    m_debugger->setLocks(false, true, true, false);

    m_clipList = new QBClipListController(this);
    m_clipList->setBounds(175, 0, 270, 700);
    m_clipList->setLocks(true, true, false, true);

    m_splitterList = newSplitter(this, {"SmartSplitterList", 445, 175, 100, true, 400, true});
    m_splitterList->movedHandler = [this](SmartSplitter &, qint64 distance) { SmartSplitterList_Moved(distance); };
    m_splitterList->paintHandler = [](SmartSplitter &, toolkit::Graphics &g) {
        g.setForeColor(QColor(0x7F7F7F));
        g.FillRect(0, 0, g.Width(), g.Height());
    };

    m_viewer = MainWindowPanes::newViewer(this);
    m_viewer->setName(QStringLiteral("clipViewer"));
    m_viewer->setBounds(446, 0, 324, 700);
    m_viewer->setLocks(true, true, true, true);

    m_inspector = MainWindowPanes::newInspector(this);
    m_inspector->setName(QStringLiteral("infoView"));
    m_inspector->setBounds(770, 0, kInspectorWidth, 700);
    m_inspector->setLocks(false, true, true, true);
}

void MainWindow::AddMenuHandlers()
{
    const struct {
        const char *name;
        bool (MainWindow::*handler)();
    } bindings[] = {
        {"EditFindClip", &MainWindow::_EditFindClip_Action},
        {"EditPaste", &MainWindow::_EditPaste_Action},
        {"FileClose", &MainWindow::_FileClose_Action},
        {"FileNewClip", &MainWindow::_FileNewClip_Action},
        {"SessionBack", &MainWindow::_SessionBack_Action},
        {"SessionForward", &MainWindow::_SessionForward_Action},
        {"ViewInspector", &MainWindow::_ViewInspector_Action},
        {"ViewToggleBrowserList", &MainWindow::_ViewToggleBrowserList_Action},
        {"WindowMinimize", &MainWindow::_WindowMinimize_Action},
        {"WindowZoom", &MainWindow::_WindowZoom_Action},
    };
    for (const auto &b : bindings)
        toolkit::MenuHandlers::bind(this, QLatin1String(b.name), [this, h = b.handler] { return (this->*h)(); });
    // Copy reaches the viewer from wherever the focus is: the viewer is a sibling of the lists,
    // so a choice made while a list has the focus never passes through it on its own.
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(false); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditCopyAutoPaste"), [this] { return _EditCopy_Action(true); });
}

bool MainWindow::_EditCopy_Action(bool autoPaste)
{
    if (!m_viewer || !m_viewer->currentClip())
        return false;
    m_viewer->Copy(autoPaste);
    return true;
}

bool MainWindow::viewerOnMenuChain() const
{
    const QWidget *focus = focusWidget();
    return focus && m_viewer && (focus == m_viewer || m_viewer->isAncestorOf(focus));
}

// -- Open

void MainWindow::Event_Open()
{
    if (!toolkit::IsDarkMode())
        setBackColor(QColor(0xC5C6CB));
    // A primary full-screen window is the desktop's own business on Linux (its window menu
    // offers full screen to every window); nothing to ask for.

    WindowGetSetController = std::make_shared<GetSetController>();
    WindowGetSetController->getHandler = [this](const std::shared_ptr<QBClip> &clip) { HandleGet(clip); };
    WindowGetSetController->setHandler = [this](bool success, const QString &flavour) { HandleSet(success, flavour); };
    // Copy and Paste into FileMaker with no FileMaker: the copy is made, and the user hears why
    // nothing was pasted (it used to end there without a word).
    WindowGetSetController->nothingPastedHandler = [] {
        toolkit::MessageBoxRequest box;
        box.icon = toolkit::MessageBoxIcon::Note;
        box.message = kNothingPastedMessage;
        box.explanation = QStringLiteral("Start FileMaker, open the window the clip belongs in and paste it there, or "
                                         "choose Copy and Paste into FileMaker again.");
        (void)toolkit::MessageBoxService::instance().show(box);
    };
    WindowGetSetController->updateHistoryBadgesHandler = [this](bool reload) { updateHistoryBadges(reload); };
    WindowGetSetController->clipSettedHandler = [](const std::shared_ptr<QBClip> &clip) { HistoryController::setLastHistoryClip(clip); };

    (void)ExtendWindow::roundedWindow(this);
    // The list splitter's limits follow the browser splitter from the start: its design limits
    // (175 to 400) would hold the list splitter left of its own designed place (445) at the first
    // re-layout, before any move of the browser splitter has set them.
    // The panes on either side of a splitter change their width with it (the splitter would only
    // move panes of their kind).
    for (auto [splitter, pane] : {std::pair<SmartSplitter *, toolkit::RectControl *>{m_splitterBrowser, m_browser},
                                  {m_splitterBrowser, m_clipList}, {m_splitterList, m_clipList}, {m_splitterList, m_viewer}})
        splitter->setAttachedControlShouldResize(pane, true);
    m_splitterList->MinLimit = m_splitterBrowser->position();
    m_splitterList->MaxLimit = m_splitterBrowser->position() + 400;
    RestoreSplitterPositions();
    m_firstFrame = !hasValue(Prefs::GetPref(kFrameName + QStringLiteral("Screen")
                                            + QString::number(std::max<qsizetype>(Prefs::attachedScreens().size(), 1) - 1)
                                            + QStringLiteral("Width")));
    RestoreWindowPosition();
    m_browser->setSplitter(m_splitterBrowser);
    m_browser->setClipListBoxController(m_clipList);

    m_clipList->openClipHandler = [this](const std::shared_ptr<QBClip> &clip) { OpenClip(clip); };
    m_clipList->convertClipHandler = [this](const std::shared_ptr<QBClip> &clip) { convertClip(clip); };
    m_clipList->updateHistoryBadgesHandler = [this](bool reload) { updateHistoryBadges(reload); };
    m_clipList->setClipViewer(m_viewer);
    // The counts of the time folders were read for one day: at midnight Today's clips are
    // Yesterday's, and Today showed its unread count of the day before over an empty list until
    // the next copy was recorded.
    m_dayWatcher = new DayChangeWatcher(
        [this] {
            if (isOpen()) // not while the window closes at quit
                updateHistoryBadges(false);
        },
        this);

    m_viewer->saveHandler = [this](bool reload) { HandleSave(reload); };
    loadSearchField();
    searchHandler = [this](const QString &text, bool active) { handleSearch(text, active); };
    m_browser->handleSearchbar = [this](bool enable) { handleSearchBar(enable); };

    MainToolbar = new NSToolbar(QStringLiteral("toolbar_") + objectName(), WindowSearchField, this);
    addToolBar(Qt::TopToolBarArea, MainToolbar);
    MainToolbar->setVisible(true);
    if (m_firstFrame) {
        // The toolbar goes above the content, as the desktop's toolbars do: the content keeps the
        // designed size and the frame grows, and that frame is the one stored.
        setContentSize(kDesignWidth, kDesignHeight);
        Prefs::SaveWindowPositionPrefs(this, kFrameName);
    }
    RestoreToolbarPosition();
    Prefs::RestoreWindowPositionPrefs(this, kFrameName, false);

    if (pref("showMainWindowOnStartup").toBool())
        visibleOnActivate = true;
    else
        hide();

    searchBar = new QBSearchbarController;
    searchBar->setName(QStringLiteral("searchBar"));
    searchBar->hide();
    searchBar->EmbedWithin(this, 0, 0, Width(), kSearchBarHeight);
    searchBar->setLocks(true, true, true, false);
    searchBar->setClickHandler([this](const QString &clipClass, int field) {
        if (m_clipList)
            m_clipList->setSearchProperties(clipClass, field);
    });
    searchBar->setHeight(0);
    searchBar->hide();

    m_inspector->setVisible(pref("inspector_visible").toBool());
    m_viewer->setInfoView(m_inspector);
    if (toolkit::MenuItem *item = ViewInspector())
        item->setChecked(!m_inspector->isHidden());
    if (m_inspector->isHidden())
        m_viewer->setWidth(m_viewer->Width() + kInspectorWidth);
    keepPanesVisible();
    MainToolbar->inspector->updateButton();
}

void MainWindow::RestoreSplitterPositions()
{
    if (hasValue(pref("MainWindow_Splitter_Browser_Position"))) {
        const qint64 listPosition = pref("MainWindow_SplitterList_Position").toLongLong();
        const bool listCollapsed = pref("MainWindow_SplitterList_Collapsed").toBool();
        const bool browserCollapsed = pref("MainWindow_Splitter_Browser_Collapsed").toBool();
        m_splitterBrowser->setPosition(browserCollapsed ? m_splitterBrowser->MinLimit
                                                        : pref("MainWindow_Splitter_Browser_Position").toLongLong());
        m_splitterBrowser->behave();
        m_splitterList->setPosition(listCollapsed ? m_splitterBrowser->position() : listPosition);
        m_splitterList->behave();
    } else {
        Prefs::SetPref(QStringLiteral("MainWindow_Splitter_Browser_Position"), m_splitterBrowser->position());
        Prefs::SetPref(QStringLiteral("MainWindow_SplitterList_Position"), m_splitterList->position());
    }
}

void MainWindow::RestoreToolbarPosition()
{
    if (MainToolbar)
        MainToolbar->setVisible(pref("windowToolbarVisible").toBool());
}

void MainWindow::RestoreWindowPosition()
{
    Prefs::RestoreWindowPositionPrefs(this, kFrameName, false);
    m_splitterBrowser->behave();
    m_splitterList->behave();
}

void MainWindow::SmartSplitterBrowser_Moved(qint64 distance)
{
    if (!m_layingOutPanes && distance != 0)
        m_browserCollapsedForWidth = false; // the user's own move or toggle (a re-layout moves nothing)
    const qint64 position = m_splitterBrowser->position();
    const bool collapsed = position == m_splitterBrowser->MinLimit;
    Prefs::SetPref(QStringLiteral("MainWindow_Splitter_Browser_Collapsed"), collapsed);
    if (!collapsed)
        Prefs::SetPref(QStringLiteral("MainWindow_Splitter_Browser_Position"), position);
    m_splitterList->moveDistance(distance, false);
    m_splitterList->MinLimit = position;
    m_splitterList->MaxLimit = position + 400;
    // The browser hidden with the keyboard let go of it (its splitter found no list beside it to
    // take it): the view that shows the clip takes it, as after a switch of view, else the list.
    if (m_browser->isHidden() && !QApplication::focusWidget() && isActiveWindow()) {
        if (const std::shared_ptr<QBClip> clip = m_viewer->currentClip())
            m_viewer->giveKeyboardToViewOf(clip);
        else if (QWidget *list = toolkit::RectControl::firstKeyboardTaker(m_clipList->widget()))
            list->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::SmartSplitterList_Moved(qint64)
{
    const qint64 position = m_splitterList->position();
    const bool collapsed = position == m_splitterList->MinLimit;
    Prefs::SetPref(QStringLiteral("MainWindow_SplitterList_Collapsed"), collapsed);
    if (!collapsed)
        Prefs::SetPref(QStringLiteral("MainWindow_SplitterList_Position"), position);
}

bool MainWindow::toggleBrowserView()
{
    if (!pref("MainWindow_Splitter_Browser_Collapsed").toBool()) {
        const qint64 browser = m_splitterBrowser->position();
        const qint64 list = m_splitterList->position();
        m_splitterBrowser->setPosition(m_splitterBrowser->MinLimit);
        m_splitterList->setPosition(list - browser);
    } else {
        const qint64 list = m_splitterList->position();
        m_splitterBrowser->setPosition(pref("MainWindow_Splitter_Browser_Position").toLongLong());
        m_splitterList->setPosition(list + m_splitterBrowser->position());
    }
    return true;
}

bool MainWindow::toggleInspectorVisible()
{
    if (!m_inspector->isHidden()) {
        m_inspector->hide();
        m_viewer->setWidth(m_viewer->Width() + kInspectorWidth);
    } else {
        m_inspector->show();
        m_viewer->setWidth(m_viewer->Width() - kInspectorWidth);
    }
    keepPanesVisible();
    const bool visible = !m_inspector->isHidden();
    Prefs::SetPref(QStringLiteral("inspector_visible"), visible);
    if (toolkit::MenuItem *item = ViewInspector())
        item->setChecked(visible);
    return true;
}

// -- window events

void MainWindow::Event_Activate()
{
    if (toolkit::Application *app = toolkit::Application::instance())
        app->refreshMenuItems();
}

bool MainWindow::Event_CancelClose(bool appQuitting)
{
    if (MainToolbar)
        Prefs::SetPref(QStringLiteral("windowToolbarVisible"), !MainToolbar->isHidden());
    if (appQuitting)
        return !m_viewer->AskToSaveWhenChanged();
    hide();
    return true;
}

void MainWindow::Event_Close()
{
    Prefs::SaveWindowPositionPrefs(this, kFrameName);
    if (toolkit::Application *app = toolkit::Application::instance(); app && !app->quitRequested())
        app->Quit(0);
}

void MainWindow::Event_Moved()
{
    Prefs::SaveWindowPositionPrefs(this, kFrameName);
}

void MainWindow::Event_Resized()
{
    keepPanesVisible();
    Prefs::SaveWindowPositionPrefs(this, kFrameName);
}

void MainWindow::Event_Resizing()
{
    m_splitterBrowser->behave();
    m_splitterList->behave();
    keepPanesVisible();
}

void MainWindow::setVisible(bool visible)
{
    toolkit::Window::setVisible(visible);
    if (visible)
        keepPanesVisible();
}

void MainWindow::keepPanesVisible()
{
    // A window off screen keeps its resizes for its showing, which lays out the panes first;
    // setVisible comes back here then.
    if (!isVisible() || !m_splitterBrowser || !m_splitterList || !m_viewer)
        return;
    // What lies left of the inspector (or of the content's edge while it is hidden), with the
    // window's own layout brought up to date first: after a frame was restored the content kept
    // its former width until the next layout pass, and the panes were pushed for a narrower window.
    const QWidget *content = m_viewer->parentWidget();
    if (!content)
        return;
    if (QLayout *windowLayout = layout())
        windowLayout->activate();
    const qint64 right = content->width() - (m_inspector && !m_inspector->isHidden() ? kInspectorWidth : 0);
    const qint64 listMost = right - kMinViewerWidth - 1; // the list splitter is 1 point wide
    m_layingOutPanes = true;
    if (m_browserCollapsedForWidth) {
        // Wide enough again for the browser at its width and the list at its least width.
        const qint64 expanded = pref("MainWindow_Splitter_Browser_Position").toLongLong();
        if (expanded > m_splitterBrowser->MinLimit && expanded + m_splitterList->MinLimitOffset <= listMost) {
            const qint64 listWidth = m_splitterList->position() - m_splitterBrowser->position();
            m_splitterBrowser->setPosition(expanded);
            m_splitterList->setPosition(std::min(expanded + listWidth, listMost));
            m_browserCollapsedForWidth = false;
        }
    }
    if (m_splitterList->position() > listMost) {
        // The list yields down to its least width, then the browser down to its own; where that
        // is still too wide (the smallest window with the inspector shown) the browser collapses,
        // as a drag to the left would collapse it, and View > Show Browser List brings it back.
        // (With the browser kept at its least width, the viewer of a 700-point window beside the
        // inspector was 150 points wide: too narrow for its header and views.)
        const qint64 browserLeast = m_splitterBrowser->MinLimit + m_splitterBrowser->MinLimitOffset;
        const qint64 browserMost = listMost - m_splitterList->MinLimitOffset;
        if (browserMost < browserLeast) {
            if (m_splitterBrowser->position() != m_splitterBrowser->MinLimit) {
                m_splitterBrowser->setPosition(m_splitterBrowser->MinLimit);
                m_browserCollapsedForWidth = true;
            }
        } else if (m_splitterBrowser->position() > browserMost)
            m_splitterBrowser->setPosition(browserMost);
        m_splitterList->setPosition(listMost);
    }
    m_layingOutPanes = false;
    // The list lies between the splitters and the viewer fills what the list leaves, whatever a
    // narrower window did to them before (a pane whose edge had left its splitter stayed behind).
    m_clipList->setLeft(int(m_splitterBrowser->position()));
    m_clipList->setWidth(int(std::max<qint64>(m_splitterList->position() - m_splitterBrowser->position(), 0)));
    const qint64 viewerLeft = m_splitterList->position() + 1;
    m_viewer->setLeft(int(viewerLeft));
    m_viewer->setWidth(int(std::max<qint64>(right - viewerLeft, 0)));
}

void MainWindow::Event_EnableMenuItems()
{
    const bool visible = isVisible();
    // Items that only a pane of the window acts on: the browser's New Folder, the lists' Reveal
    // and Delete, the editor's and the object lists' Clear and Select All (and a text field's).
    // Left to the menu bar they stayed enabled with the focus in another pane and did nothing:
    // each stays enabled only while the focus is in a pane that has a handler for it, whose own
    // pass, run after this one, then says whether it can act now.
    QWidget *focus = focusWidget();
    const bool textFocus = qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus)
        || qobject_cast<QPlainTextEdit *>(focus);
    for (const char *name : {"FileNewFolder", "FileReveal", "FileDelete", "EditClear", "EditSelectAll"}) {
        toolkit::MenuItem *item = MenuBarItem(QLatin1String(name));
        if (!item)
            continue;
        bool handled = textFocus && QLatin1String(name).startsWith(QLatin1String("Edit"));
        for (QWidget *level = focus; level && level != this && !handled; level = level->parentWidget())
            handled = bool(toolkit::MenuHandlers::handler(level, QLatin1String(name)));
        if (!handled)
            item->setEnabled(false);
    }
    m_viewer->EnableMenuItems();
    // The viewer enables Get, Copy and the toolbar's Get segment; off the focus chain (a list or
    // the browser has the focus) its pass runs from here.
    if (m_viewer && !viewerOnMenuChain()) {
        if (const toolkit::EnableMenuItemsHandler viewerPass = toolkit::MenuHandlers::enableMenuItems(m_viewer))
            viewerPass();
    }
    if (!m_viewer->currentViewer() || !m_viewer->currentViewer()->isVisible()) {
        for (toolkit::MenuItem *item : {EditCopy(), EditCopyAutoPaste()}) {
            if (item)
                item->setEnabled(false);
        }
    }
    if (toolkit::MenuItem *item = MenuBarItem(QStringLiteral("EditFindClip")))
        item->setEnabled(visible);
    if (toolkit::MenuItem *item = MenuBarItem(QStringLiteral("ViewToggleBrowserList"))) {
        item->setEnabled(visible);
        item->setChecked(!pref("MainWindow_Splitter_Browser_Collapsed").toBool());
    }
    for (const char *name : {"WindowMinimize", "WindowZoom"}) {
        if (toolkit::MenuItem *item = MenuBarItem(QLatin1String(name)))
            item->setEnabled(visible);
    }
    if (toolkit::MenuItem *item = MenuBarItem(QStringLiteral("FileNewClip")))
        item->setEnabled(true);
    if (toolkit::MenuItem *item = MenuBarItem(QStringLiteral("SessionForward")))
        item->setEnabled(QBSession::isNext());
    if (toolkit::MenuItem *item = MenuBarItem(QStringLiteral("SessionBack")))
        item->setEnabled(QBSession::isPrevious());
}

// -- commands

bool MainWindow::_EditFindClip_Action()
{
    if (MainToolbar)
        MainToolbar->setVisible(true);
    if (WindowSearchField)
        WindowSearchField->SetFocus();
    return true;
}

bool MainWindow::_EditPaste_Action()
{
    Paste();
    return true;
}

bool MainWindow::_FileClose_Action()
{
    hide();
    return true;
}

bool MainWindow::_FileNewClip_Action()
{
    OpenClip(std::make_shared<QBClip>());
    return true;
}

bool MainWindow::_SessionBack_Action()
{
    QBSession::openPrevious();
    return true;
}

bool MainWindow::_SessionForward_Action()
{
    QBSession::openNext();
    return true;
}

bool MainWindow::_ViewInspector_Action()
{
    toggleInspectorVisible();
    if (updateInspectorPane)
        updateInspectorPane();
    return true;
}

bool MainWindow::_ViewToggleBrowserList_Action()
{
    toggleBrowserView();
    if (updateLeftPane)
        updateLeftPane();
    return true;
}

bool MainWindow::_WindowMinimize_Action()
{
    showMinimized();
    return true;
}

bool MainWindow::_WindowZoom_Action()
{
    if (!isMaximized())
        showMaximized();
    return true;
}

void MainWindow::Paste()
{
    if (!isVisible())
        show();
    WindowGetSetController->getBetweenEvents(this);
}

void MainWindow::HandleGet(const std::shared_ptr<QBClip> &clip)
{
    if (clip)
        OpenClip(clip);
}

void MainWindow::HandleSet(bool, const QString &)
{
}

void MainWindow::HandleSave(bool reload)
{
    setWindowModified(false);
    if (reload)
        m_clipList->reloadList(nullptr, -1);
}

void MainWindow::OpenClip(const std::shared_ptr<QBClip> &clip)
{
    if (!clip || QBUnreadableClip::tellIfUnreadable(*clip))
        return;
    setWindowModified(false);
    const int mode = m_viewer->viewMode() == QBClipViewerPane::XMLView ? QBClipViewerPane::XMLView : QBClipViewerPane::ClipView;
    if (m_viewer->LoadClip(clip, mode, true))
        m_clipList->refreshList(nullptr, -1);
}

bool MainWindow::OpenClipfromSession(const std::shared_ptr<QBClip> &clip)
{
    if (!clip || QBUnreadableClip::tellIfUnreadable(*clip))
        return false;
    setWindowModified(false);
    const int mode = m_viewer->viewMode() == QBClipViewerPane::XMLView ? QBClipViewerPane::XMLView : QBClipViewerPane::ClipView;
    if (!m_viewer->LoadClip(clip, mode, false))
        return false;
    m_clipList->refreshList(nullptr, -1);
    return true;
}

void MainWindow::convertClip(const std::shared_ptr<QBClip> &clip)
{
    if (!clip || clip->clipType() == QBClip::clipTypes::unknown)
        return;
    m_browser->rebuild(true);
    m_browser->pushChangeHandler();
    OpenClip(clip);
}

void MainWindow::refreshClipList()
{
    m_clipList->refreshList(nullptr, -1);
}

void MainWindow::updateHistoryBadges(bool reload)
{
    m_clipList->updateHistorybadges();
    // A recorded copy's new row goes to the screen now, before the folders' counts are read
    // (one count of the whole history each): the user looks for the row, the counts follow.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    m_browser->updateHistoryBadges(reload);
    if (auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance()))
        app->updateDock();
}

// -- search

void MainWindow::loadSearchField()
{
    WindowSearchField = new NSToolbarSearchField(0, 0, Width(), Height(), QStringLiteral("searchHistory"), this);
    WindowSearchField->setObjectName(QStringLiteral("WindowSearchField"));
    WindowSearchField->setPlaceholderText(QStringLiteral("Search"));
    WindowSearchField->actionHandle = [this](const QString &text) { executeSearch(text); };
    // The desktop's search field sends its search as the user types (the clear button too), so
    // the list follows each keystroke; Return also records the text among the recent searches.
    WindowSearchField->textDidChangeHandle = [this](QLineEdit &field) {
        executeSearch(field.text());
        return true;
    };
}

void MainWindow::executeSearch(const QString &text)
{
    searchMode = text.size() > 1;
    if (searchHandler)
        searchHandler(text, searchMode);
}

void MainWindow::handleSearch(const QString &text, bool active)
{
    if (text.size() > 1) {
        if (searchBar && searchBar->isHidden())
            toggleSearchbar();
    } else if (searchBar && !searchBar->isHidden()) {
        toggleSearchbar();
    }
    m_clipList->handleSearch(text, active);
}

QList<toolkit::RectControl *> MainWindow::controlsBelowSearchBar() const
{
    return {m_browser, m_clipList, m_viewer, m_inspector, m_splitterBrowser, m_splitterList};
}

void MainWindow::toggleSearchbar()
{
    if (!searchBar)
        return;
    const bool hiding = !searchBar->isHidden();
    if (hiding) {
        searchBar->setHeight(0);
        searchBar->hide();
    } else {
        searchBar->reset(int(m_clipList->listBoxType));
        searchBar->setHeight(kSearchBarHeight);
        searchBar->show();
        searchBar->raise();
    }
    const int delta = hiding ? kSearchBarHeight : -kSearchBarHeight;
    for (toolkit::RectControl *control : controlsBelowSearchBar()) {
        control->setHeight(control->Height() + delta);
        control->setTop(control->Top() - delta);
    }
}

void MainWindow::handleSearchBar(bool enable)
{
    WindowSearchField->Clear();
    WindowSearchField->setEnabled(enable);
    if (searchHandler)
        searchHandler(QString(), false);
}
