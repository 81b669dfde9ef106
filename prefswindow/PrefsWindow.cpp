/*
 * Builds the seven panes and their toolbar up front and shows one pane at a time. A click travels
 * by button name through windowToolbar_Action to SwitchPane, while opening restores the frame and
 * reaches SwitchPane through RestorePane; SwitchPane alone resizes the window, checks the button
 * and stores the index. The table kPanes, the switch in caption() and the array in pane() share
 * one index order and must be changed together. A self-clearing pointer holds the single window,
 * and the hooks set by install() look it up at each call.
 */
#include "prefswindow/PrefsWindow.h"

#include "app/AppServices.h"
#include "app/Prefs.h"
#include "clipboard/HistoryController.h"
#include "prefswindow/PaneControls.h"
#include "prefswindow/PrefsPanes.h"
#include "strings/LocStrings.h"
#include "viewer/ClipViewerPane.h"
#include "viewer/prefColorsPane.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QToolBar>

namespace {

const QString kLastPane = QStringLiteral("prefs_lastPane");
// Saving and restoring the frame must use this same name, or the window would forget its place.
const QString kFrameName = QStringLiteral("prefsWindow");

struct PaneInfo {
    const char *name;          // the toolbar button's name
    const char *themeIcon;     // the desktop theme's icon
    QStyle::StandardPixmap fallback; // when the theme has none (SP_CustomBase: drawn here)
    // Used twice: for the pane's bounds and for the window's content area when the pane is shown.
    int width, height;
};

// In toolbar order; the index is the one stored under prefs_lastPane.
constexpr PaneInfo kPanes[] = {
    {"General", "preferences-system", QStyle::SP_FileDialogInfoView, 501, 296},
    {"History", "document-open-recent", QStyle::SP_FileDialogDetailedView, 448, 300},
    {"Editor", "accessories-text-editor", QStyle::SP_FileDialogContentsView, 649, 317},
    {"Colors", "preferences-desktop-color", QStyle::SP_CustomBase, 568, 456},
    {"Growl", "preferences-desktop-notification", QStyle::SP_MessageBoxInformation, 450, 350},
    {"Updates", "system-software-update", QStyle::SP_BrowserReload, 528, 247},
    {"Advanced", "preferences-other", QStyle::SP_FileDialogListView, 546, 350},
};
// Follows the table by itself, but caption(), pane() and the name list in windowToolbar_Action do
// not; a new pane needs an entry in each.
constexpr int kPaneCount = int(std::size(kPanes));

QString caption(int index)
{
    switch (index) {
    case 0: return locPref::kToolbarGeneralPrefs.text();
    case 1: return locPref::kToolbarHistory.text();
    case 2: return locPref::kToolbarEditor.text();
    case 3: return locPref::kToolbarColorPrefs.text();
    // The visible text differs from the button's name, which stays "Growl"; clicks are matched by
    // that name, so captions can be translated freely.
    case 4: return QStringLiteral("Notifications");
    case 5: return locPref::kToolbarUpdatesPrefs.text();
    default: return locPref::kToolbarAdvancedPrefs.text();
    }
}

// Four swatches of the editor's colours, for a desktop theme without a colour icon.
QIcon swatchesIcon()
{
    QPixmap picture(32, 32);
    // A new pixmap has undefined contents, so it is cleared before the swatches are drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    const QColor colours[] = {QColor(0xC0, 0x39, 0x2B), QColor(0x27, 0x80, 0xC5), QColor(0x27, 0xAE, 0x60), QColor(0xF3, 0x9C, 0x12)};
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(colours[i]);
        // i % 2 is the column and i / 2 the row: i = 3 gives 17.5, 17.5, and the swatch ends at
        // 29.5, inside the 32 pixels. The half pixels put the 1-wide outline on whole pixels.
        painter.drawRoundedRect(QRectF(2.5 + (i % 2) * 15, 2.5 + (i / 2) * 15, 12, 12), 2, 2);
    }
    return QIcon(picture);
}

// Loaded once and kept for the life of the application.
QIcon paneIcon(int index)
{
    static QList<QIcon> icons;
    // Filled on first use and not at start-up, because style() needs the application object to
    // exist.
    if (icons.isEmpty()) {
        for (const PaneInfo &info : kPanes) {
            const QIcon fallback = info.fallback == QStyle::SP_CustomBase ? swatchesIcon() : qApp->style()->standardIcon(info.fallback);
            icons << QIcon::fromTheme(QLatin1String(info.themeIcon), fallback);
        }
    }
    return icons.value(index);
}

QPointer<PrefsWindow> &sharedWindow()
{
    // QPointer becomes null when the window is destroyed, which is how instance() knows to build a
    // new one. It is returned by reference so that instance() can fill it.
    static QPointer<PrefsWindow> window;
    return window;
}

} // namespace

PrefsWindow::PrefsWindow() : toolkit::Window(953, 633, Frame::Document)
{
    setTitle(locPref::kWindowTitle.text());
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setMinSize(64, 64);
    setMaxSize(32000, 32000);
    setResizeable(false);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("windowToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    // Tight buttons, so that all seven fit over the narrowest pane.
    m_toolbar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; margin: 0px; border: none; }"
                                              "QToolButton { padding: 2px 0px; margin: 0px; }"));
    m_toolbar->setContentsMargins(0, 0, 0, 0);
    // The toolbar is the user's way to change panes, so neither this action nor the main window's
    // context menu may hide it.
    m_toolbar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_buttons = new QActionGroup(this);
    m_buttons->setExclusive(true);
    // The actions join the group in table order, so a position in m_buttons->actions() is also a
    // pane index; SwitchPane and pushedButton rely on that.
    for (int i = 0; i < kPaneCount; ++i) {
        auto *button = new QAction(paneIcon(i), caption(i), m_buttons);
        button->setObjectName(QLatin1String(kPanes[i].name));
        button->setCheckable(true);
        button->setChecked(i == 0);
        m_toolbar->addAction(button);
        // The triggered signal comes from a user's click and not from setChecked, so SwitchPane
        // can check a button without calling itself again.
        connect(button, &QAction::triggered, this, [this, button] { windowToolbar_Action(button->objectName()); });
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // The General and History panes get the window as well as a parent, because their boxes read
    // its noAction.
    m_general = new prefGeneralPane(this, this);
    m_updates = new prefUpdatesPane(this);
    m_history = new prefHistoryPane(this, this);
    m_editor = new prefEditorPane(this);
    m_colors = new prefColorsPane(this);
    m_advanced = new prefAdvancedPane(this);
    m_growl = new prefGrowl(this);
    m_general->setName(QStringLiteral("generalPane"));
    m_updates->setName(QStringLiteral("updatesPane"));
    m_history->setName(QStringLiteral("historyPane"));
    m_editor->setName(QStringLiteral("editorPane"));
    m_colors->setName(QStringLiteral("colorsPane"));
    m_advanced->setName(QStringLiteral("advancedPane"));
    m_growl->setName(QStringLiteral("growlPane"));
    for (int i = 0; i < kPaneCount; ++i) {
        auto *container = dynamic_cast<toolkit::ContainerControl *>(pane(i));
        container->setBounds(0, 0, kPanes[i].width, kPanes[i].height);
        container->setLocks(true, true, false, false);
        container->setBackColor(std::nullopt);
        // Every pane starts hidden, so currentPane() gives null until SwitchPane has run.
        container->setVisible(false);
    }

    // File > Close, as every window of the desktop closes.
    toolkit::addCloseKeys(this, toolkit::CloseKeys::FileClose);
}

PrefsWindow::~PrefsWindow() = default;

PrefsWindow &PrefsWindow::instance()
{
    QPointer<PrefsWindow> &window = sharedWindow();
    if (!window) {
        // The pointer is set before the window opens, so code run by the opening that asks for the
        // window finds this one and does not make a second.
        window = new PrefsWindow;
        window->ensureOpen();
    }
    return *window;
}

PrefsWindow *PrefsWindow::existing()
{
    return sharedWindow().data();
}

void PrefsWindow::showWindow()
{
    PrefsWindow &window = instance();
    window.Show();
    // Show alone may leave a window that is already open behind others, so it is also raised and
    // given the focus.
    window.raise();
    window.activateWindow();
}

void PrefsWindow::install(AppServices &services)
{
    services.showPreferencesWindow = [] { showWindow(); };
    // With no window there is nothing to refresh: the History pane reads the recording state when
    // it next opens.
    services.updateHistoryCheckbox = [] {
        if (PrefsWindow *window = existing())
            window->UpdateHistoryCheckbox();
    };
    ClipViewerPane::setEditorPaneUpdate([] {
        if (PrefsWindow *window = existing())
            window->UpdateEditorPane();
    });
}

QWidget *PrefsWindow::pane(int index) const
{
    // Same order as kPanes, not the order of creation. The const_cast only removes the const this
    // array added; the panes themselves are not const.
    const QWidget *panes[] = {m_general, m_history, m_editor, m_colors, m_growl, m_updates, m_advanced};
    return index >= 0 && index < kPaneCount ? const_cast<QWidget *>(panes[index]) : nullptr;
}

int PrefsWindow::paneIndex(const QWidget *widget) const
{
    for (int i = 0; i < kPaneCount; ++i) {
        if (widget && pane(i) == widget)
            return i;
    }
    return -1;
}

QWidget *PrefsWindow::currentPane() const
{
    for (int i = 0; i < kPaneCount; ++i) {
        // isHidden() and not isVisible(): while the window itself is hidden, as after instance(),
        // isVisible() is false even for the chosen pane.
        if (!pane(i)->isHidden())
            return pane(i);
    }
    return nullptr;
}

int PrefsWindow::pushedButton() const
{
    const QList<QAction *> buttons = m_buttons->actions();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked())
            return i;
    }
    return -1;
}

void PrefsWindow::Event_Open()
{
    // The frame comes first, since RestorePane then sets the content size; the other way round, a
    // stored size could override the pane's.
    Prefs::RestoreWindowPositionPrefs(this, kFrameName, false);
    for (int i = 0; i < kPaneCount; ++i)
        dynamic_cast<toolkit::RectControl *>(pane(i))->setBounds(0, 0, kPanes[i].width, kPanes[i].height);
    RestorePane();
}

void PrefsWindow::Event_Close()
{
    Prefs::SaveWindowPositionPrefs(this, kFrameName);
}

void PrefsWindow::RestorePane()
{
    bool isNumber = false;
    const int stored = Prefs::GetPref(kLastPane).toString().toInt(&isNumber);
    // Text that is no number, and numbers such as 7 or -1, give 0; "3" gives Colors. SwitchPane
    // stores the index it shows, so an unusable value is replaced at once.
    SwitchPane(pane(isNumber && stored >= 0 && stored < kPaneCount ? stored : 0));
}

void PrefsWindow::SwitchPane(QWidget *shown)
{
    const int index = paneIndex(shown);
    if (index < 0)
        return;
    // All panes are hidden before the resize and one is shown after it, so no pane appears at
    // another's size and currentPane() finds just one.
    for (int i = 0; i < kPaneCount; ++i)
        pane(i)->setVisible(false);
    setContentSize(kPanes[index].width, kPanes[index].height);
    shown->setVisible(true);
    // Needed when the switch did not come from a click, as at opening; the exclusive group
    // releases the button checked before.
    m_buttons->actions().at(index)->setChecked(true);
    Prefs::SetPref(kLastPane, qint64(index));
}

void PrefsWindow::windowToolbar_Action(const QString &buttonName)
{
    // The order differs from the toolbar's but does not matter, as no two names match. "growl"
    // finds "Growl" here, and the exact comparison below turns that into index 4.
    static const char *const order[] = {"General", "Updates", "Growl", "History", "Editor", "Colors", "Advanced"};
    for (const char *name : order) {
        if (buttonName.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < kPaneCount; ++i) {
            if (qstrcmp(kPanes[i].name, name) == 0) {
                SwitchPane(pane(i));
                return;
            }
        }
    }
}

void PrefsWindow::UpdateEditorPane()
{
    m_editor->setBoxesFromPrefs();
}

void PrefsWindow::UpdateHistoryCheckbox()
{
    // Setting the box may run its Action, which would toggle recording; noAction makes that Action
    // return at once. Any state other than 0 counts as recording.
    noAction = true;
    m_history->CheckBox_ToggleHistory->setValue(HistoryController::state() != 0);
    noAction = false;
}
