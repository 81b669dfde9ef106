// The stand-in panes of the main window (see MainWindowPanes.h) and the factories that make
// either them or the panes installed by later parts of the program.
#include "mainwindow/MainWindowPanes.h"

#include "app/MainMenuBar.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/HistoryController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBClipListBox.h"
#include "mainwindow/QBClipListController.h"
#include "mainwindow/QBMenuTools.h"
#include "mainwindow/QBSession.h"
#include "toolkit/MenuHandlers.h"
#include "ui/UIListbox.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// -- the viewer: the clip's XML as read-only text

class StandInViewer : public QBClipViewerPane {
public:
    explicit StandInViewer(QWidget *parent)
        : QBClipViewerPane(parent)
    {
        // No background of its own: the text or the empty-state label covers the whole pane.
        m_text = new QPlainTextEdit(this);
        m_text->setObjectName(QStringLiteral("clipText"));
        m_text->setReadOnly(true);
        m_text->setFrameShape(QFrame::NoFrame);
        m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_text->hide();
        m_empty = new QLabel(QStringLiteral("No Clip"), this);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setAutoFillBackground(true);
        QPalette white = m_empty->palette();
        white.setColor(QPalette::Window, Qt::white);
        m_empty->setPalette(white);
        m_empty->setStyleSheet(QStringLiteral("color: #8C8C8C; font-size: 15pt;"));
        toolkit::MenuHandlers::bind(this, QStringLiteral("EditCopy"), [this] { Copy(false); return true; });
        toolkit::MenuHandlers::bind(this, QStringLiteral("EditCopyAutoPaste"), [this] { Copy(true); return true; });
    }

    bool LoadClip(const std::shared_ptr<QBClip> &clip, int viewMode, bool addToHistory) override
    {
        if (!AskToSaveWhenChanged())
            return false;
        // The clip left lets go of what its entry can make again (not the clip shown again).
        if (m_clip != clip)
            QBSession::update(m_clip);
        m_clip = clip;
        m_viewMode = viewMode;
        m_text->setPlainText(clip ? clip->clipBoardAsString() : QString());
        m_text->show();
        m_empty->hide();
        if (addToHistory && clip)
            QBSession::append(clip);
        for (int code : {4, 7, 9})
            QBMenuTools::EnableToolbarItem(code, true);
        // The real viewer's enabling pass keeps back and forward current; this one may not be on
        // the menu chain when the list has the focus, so it says them here as well.
        QBMenuTools::EnableToolbarItem(0, QBSession::isPrevious());
        QBMenuTools::EnableToolbarItem(1, QBSession::isNext());
        return true;
    }
    int viewMode() const override { return m_viewMode; }
    QWidget *currentViewer() const override { return m_clip ? m_text : nullptr; }
    std::shared_ptr<QBClip> currentClip() const override { return m_clip; }
    bool AskToSaveWhenChanged() override { return true; } // the text cannot be changed here
    void Copy(bool autoPaste) override
    {
        MainWindow *window = dynamic_cast<MainWindow *>(TrueWindow());
        if (!m_clip || !window || !window->WindowGetSetController)
            return;
        window->WindowGetSetController->autopaste = autoPaste;
        window->WindowGetSetController->set(m_clip);
    }
    void setInfoView(QBInspectorPane *inspector) override { m_inspector = inspector; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QBClipViewerPane::resizeEvent(event);
        m_text->setGeometry(rect());
        m_empty->setGeometry(rect());
    }
    void Event_EnableMenuItems() override
    {
        const bool canGet = ClipTools::isClipAvailable() || HistoryController::hasLastRecordedClip();
        QBMenuTools::EnableToolbarItem(3, canGet);
        QBMenuTools::EnableToolbarItem(6, false);
        QBMenuTools::EnableToolbarItem(0, QBSession::isPrevious());
        QBMenuTools::EnableToolbarItem(1, QBSession::isNext());
        if (toolkit::MenuItem *paste = EditPaste())
            paste->setEnabled(canGet);
        for (toolkit::MenuItem *item : {EditCopy(), EditCopyAutoPaste()}) {
            if (item)
                item->setEnabled(m_clip != nullptr);
        }
    }

private:
    QPlainTextEdit *m_text;                // child
    QLabel *m_empty;                       // child
    std::shared_ptr<QBClip> m_clip;
    int m_viewMode = XMLView;
    QPointer<QBInspectorPane> m_inspector; // not owned; the window owns it
};

class StandInInspector : public QBInspectorPane {
public:
    explicit StandInInspector(QWidget *parent)
        : QBInspectorPane(parent)
    {
        setBackColor(QColor(0xEDEDED));
    }
};

// -- the browser: one row per kind of source

class StandInBrowser : public QBBrowserPane {
public:
    explicit StandInBrowser(QWidget *parent)
        : QBBrowserPane(parent)
    {
        m_list = new UIListbox(this);
        m_list->setName(QStringLiteral("BrowserListBox"));
        // The pane's own size, whatever it is yet: the locks then keep the list filling it.
        m_list->setBounds(0, 0, Width(), Height());
        m_list->setLocks(true, true, true, true);
        m_list->changeHandler = [this](const UIListBoxSourceArray &selected) {
            if (selected.isEmpty())
                return;
            const UIListBoxSourcePtr row = selected.first();
            if (handleSearchbar)
                handleSearchbar(row->type >= 1 && row->type <= 3);
            if (m_controller)
                m_controller->setSource(row);
        };
    }

    void setSplitter(SmartSplitter *) override {}
    void setClipListBoxController(QBClipListController *controller) override
    {
        if (!controller)
            return;
        m_controller = controller;
        if (m_list->sourceArray.isEmpty()) {
            const struct {
                const char *title;
                int type;
            } sources[] = {{"Clip Files", 1}, {"History", 2}, {"Snippets", 3}};
            UIListBoxSourceArray rows;
            for (const auto &s : sources) {
                auto row = std::make_shared<UIListBoxSource>(QString::fromLatin1(s.title), s.type);
                row->expandAction = s.type;
                rows.append(row);
            }
            m_list->LoadSource(rows);
            m_list->setListIndex(1);
        }
        m_list->pushChangeHandler();
    }
    void updateHistoryBadges(bool reload) override
    {
        const UIListBoxSourceArray &selected = m_list->GetSelectedSource();
        if (reload && !selected.isEmpty() && selected.first()->type == 2)
            m_list->pushChangeHandler();
    }
    void rebuild(bool keepState) override { m_list->rebuild(keepState); }
    void pushChangeHandler() override { m_list->pushChangeHandler(); }

private:
    UIListbox *m_list;                          // child
    QPointer<QBClipListController> m_controller; // not owned
};

// -- the clip lists: lists that load nothing

class StandInClipListPane : public QBClipListPane {
public:
    StandInClipListPane(int sourceType, QWidget *parent)
        : QBClipListPane(parent)
        , m_sourceType(sourceType)
    {
        setBounds(0, 0, 300, 300);
    }
    QBClipListBox *list() const override { return m_list; }
    void setClipListBoxController(QBClipListController *controller) override
    {
        m_controller = controller;
        if (m_list)
            m_list->setClipListBoxController(controller);
    }

protected:
    // A pane that is never shown costs no list: the list is made when the pane first shows.
    void showEvent(QShowEvent *event) override
    {
        QBClipListPane::showEvent(event);
        if (m_list || m_sourceType < 1 || m_sourceType > 3)
            return;
        m_list = new QBClipListBox(this);
        m_list->setName(QStringLiteral("theQBClipListBox"));
        static const char *const names[] = {"", "ClipList_Files", "ClipList_HistoryColumnWidths", "ClipList_SnippetsColumnWidths"};
        m_list->columnWidthPrefsName = QLatin1String(names[m_sourceType]);
        m_list->setBounds(0, 0, width(), height());
        m_list->setClipListBoxController(m_controller);
        m_list->show();
    }
    // The list fills the pane, whatever size the pane had when it was placed.
    void resizeEvent(QResizeEvent *event) override
    {
        QBClipListPane::resizeEvent(event);
        if (m_list)
            m_list->setBounds(0, 0, width(), height());
    }

private:
    int m_sourceType;
    QBClipListBox *m_list = nullptr;             // child, made at the first show; none for the empty pane
    QPointer<QBClipListController> m_controller; // not owned
};

struct Factories {
    MainWindowPanes::BrowserFactory browser;
    MainWindowPanes::ViewerFactory viewer;
    MainWindowPanes::InspectorFactory inspector;
    MainWindowPanes::ClipListFactory clipList;
};

Factories &factories()
{
    static Factories f;
    return f;
}

} // namespace

namespace MainWindowPanes {

BrowserFactory setBrowserFactory(BrowserFactory factory)
{
    return std::exchange(factories().browser, std::move(factory));
}

ViewerFactory setViewerFactory(ViewerFactory factory)
{
    return std::exchange(factories().viewer, std::move(factory));
}

InspectorFactory setInspectorFactory(InspectorFactory factory)
{
    return std::exchange(factories().inspector, std::move(factory));
}

ClipListFactory setClipListFactory(ClipListFactory factory)
{
    return std::exchange(factories().clipList, std::move(factory));
}

QBBrowserPane *newBrowser(QWidget *parent)
{
    return factories().browser ? factories().browser(parent) : new StandInBrowser(parent);
}

QBClipViewerPane *newViewer(QWidget *parent)
{
    return factories().viewer ? factories().viewer(parent) : new StandInViewer(parent);
}

QBInspectorPane *newInspector(QWidget *parent)
{
    return factories().inspector ? factories().inspector(parent) : new StandInInspector(parent);
}

QBClipListPane *newClipListPane(int sourceType, QWidget *parent)
{
    return factories().clipList ? factories().clipList(sourceType, parent) : new StandInClipListPane(sourceType, parent);
}

QBClipListPane *newStandInClipListPane(int sourceType, QWidget *parent)
{
    return new StandInClipListPane(sourceType, parent);
}

} // namespace MainWindowPanes
