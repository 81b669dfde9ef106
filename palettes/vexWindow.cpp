/*
 * Runs the floating window that lists table occurrences, fields and layout objects beside
 * FileMaker's front window. Reports reach GotNotification, which moves, shows or hides the window,
 * or refreshes it. UpdateWindow serves the shown tab: tab 0 is filled at once from the cached
 * tables, while the other tabs send a request and are filled when a later report arrives. A click
 * on a name goes through typeIntoFileMaker, which waits until FileMaker is in front. Hiding is
 * mostly parking: m_visible and m_parked together decide whether the window is on screen.
 */
#include "palettes/vexWindow.h"

#include "app/Prefs.h"
#include "app/QBNotification.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/AppDriver.h"
#include "filemaker/FileMakerAutomator.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/FileMakerWindow.h"
#include "filemaker/VEX.h"
#include "filemaker/vexDB.h"
#include "macos/Process.h"
#include "palettes/PaletteFileMemory.h"
#include "palettes/vexSearchController.h"
#include "platform/ProgramIdentity.h"
#include "toolkit/HelpTag.h"
#include "toolkit/Keyboard.h"
#include "toolkit/Listbox.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/PushButton.h"
#include "toolkit/Screens.h"
#include "toolkit/TabPanel.h"
#include "toolkit/Text.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cmath>

QString vexWindow::ownBundleIdentifier = platform::ProgramIdentity::kIdentifier;
// While this is empty, the development branch of GotNotification cannot match.
QString vexWindow::developmentBundleIdentifier;

namespace {

using PaletteFileMemory::currentApp;

const QString kBaseTableName = QStringLiteral("BaseTableName");
const QString kBaseFileName = QStringLiteral("BaseFileName");
const QString kDefaultKey = QStringLiteral("vex_window_default");
const QString kSelfKey = QStringLiteral("vex_window_self");
const QString kKeyPrefix = QStringLiteral("vex_window_");
// Saving and loading address these by position, so the order top, left, width, height must stay
// the same in both.
const char *const kFrameKeys[] = {"vexWindow.Top", "vexWindow.Left", "vexWindow.Width", "vexWindow.Height"};

// A QPointer turns null by itself when the window is deleted, so existing() never returns a
// dangling pointer.
QPointer<vexWindow> &theWindow()
{
    static QPointer<vexWindow> window;
    return window;
}

// A list of the window: one column of names; a click goes to the window; a cell's help tag (its
// cell tag in column 0) shows when the pointer rests on it.
class NameList : public toolkit::Listbox {
public:
    using ClickHandler = std::function<void(int row, int x, int y)>;
    NameList(QWidget *parent, ClickHandler click) : Listbox(parent), m_click(std::move(click))
    {
        setColumnCount(1);
        setHasHeading(false);
        setBorder(false);
        setDefaultRowHeight(18);
        setTextSize(11);
        setScrollBarVertical(true);
        setScrollBarHorizontal(false);
        setHierarchical(false);
        setEnableDrag(false);
    }

protected:
    bool Event_CellClick(int row, int, int x, int y) override
    {
        m_click(row, x, y);
        return false;
    }
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            // The event's position is relative to the viewport, so the heading's height is added
            // when the list has one; with the heading off, as set above, it adds 0.
            const int row = RowFromXY(help->pos().x(), help->pos().y() + (HasHeading() ? header()->height() : 0));
            const QString tag = row >= 0 ? CellTag(row, 0).toString() : QString();
            if (tag.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tag, this);
            // Returning true ends the event here, so the base class does not handle the same
            // tooltip request again.
            return true;
        }
        return Listbox::viewportEvent(event);
    }

private:
    ClickHandler m_click;
};

// Passes the toolkit's virtual change event to a callback, so that a method of the window can
// handle it.
class ChangePopup : public toolkit::PopupMenu {
public:
    ChangePopup(QWidget *parent, std::function<void()> change) : PopupMenu(parent), m_change(std::move(change)) {}

protected:
    void Event_Change() override { m_change(); }

private:
    std::function<void()> m_change;
};

class ChangeTabPanel : public toolkit::TabPanel {
public:
    ChangeTabPanel(QWidget *parent, std::function<void()> change) : TabPanel(parent), m_change(std::move(change)) {}

protected:
    void Event_Change() override { m_change(); }

private:
    std::function<void()> m_change;
};

bool hasEntry(const platform::Notification &n, const QString &key)
{
    return n.userInfo && n.userInfo->hasKey(key);
}
// A notification without userInfo gives an empty string, the same as an empty entry; callers that
// must tell them apart ask hasEntry first.
QString entry(const platform::Notification &n, const QString &key)
{
    return n.userInfo ? n.userInfo->lookup(key).toString() : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Building, opening, closing

vexWindow &vexWindow::instance()
{
    if (!existing()) {
        auto *window = new vexWindow;
        // The pointer is stored before Show, so that code run while the window opens gets this
        // window from instance() and does not build a second one.
        theWindow() = window;
        window->Window::Show(); // visible from construction on: opens first
    }
    return *theWindow();
}

vexWindow *vexWindow::existing()
{
    // A closed window may still exist for a while; m_closed makes it count as gone, so instance()
    // builds a new one.
    vexWindow *window = theWindow().data();
    return window && !window->m_closed ? window : nullptr;
}

vexWindow::vexWindow()
    : Window(244, 521, Frame::GlobalFloating)
    , TooltipTimer(1000, toolkit::Timer::Mode::Single, [this] { TooltipTimer_Action(); }, this)
    , m_typingTimer(20, toolkit::Timer::Mode::Off, [this] { typingTimer_Action(); }, this)
{
    setTitle(QStringLiteral("VEX 5"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setMinSize(244, 351);
    setMaxSize(32000, 32000);
    setResizeable(true);

    TabPanel1 = new ChangeTabPanel(this, [this] { TabPanel1_Change(); });
    TabPanel1->setName(QStringLiteral("TabPanel1"));
    for (const char *caption : {"Tbls", "Flds", "LytFlds", "LytObjs"})
        TabPanel1->Append(QString::fromLatin1(caption));
    TabPanel1->setBounds(0, 26, 244, 487);
    TabPanel1->setLocks(true, true, true, true);
    TabPanel1->setValue(0);

    // The list's parent is the tab page, so its bounds are relative to that page, and Qt deletes
    // it along with the page.
    const auto makeList = [this](int page, const QString &name, int left, int top, int width, int height,
                                 NameList::ClickHandler click) {
        auto *list = new NameList(TabPanel1->page(page), std::move(click));
        list->setName(name);
        list->setBounds(left, top, width, height);
        list->setLocks(true, true, true, true);
        return list;
    };
    occurrenceList = makeList(0, QStringLiteral("occurrenceList"), 6, 121, 232, 385, [this](int row, int x, int y) {
        // The Command key is read at the moment of the click, because the list's click event
        // carries only the row and position.
        occurrenceList_CellClick(row, x, y, toolkit::Keyboard::AsyncCommandKey());
    });
    fieldList = makeList(1, QStringLiteral("fieldList"), 7, 103, 230, 401,
                         [this](int row, int, int) { fieldList_CellClick(row); });
    layoutFieldsList = makeList(2, QStringLiteral("layoutFieldsList"), 7, 103, 230, 401,
                                [this](int row, int, int) { layoutList_CellClick(*layoutFieldsList, row); });
    layoutObjectsList = makeList(3, QStringLiteral("layoutObjectsList"), 7, 103, 230, 401,
                                 [this](int row, int, int) { layoutList_CellClick(*layoutObjectsList, row); });

    popupBaseTables = new ChangePopup(TabPanel1->page(0), [this] { popupBaseTables_Change(); });
    popupBaseTables->setName(QStringLiteral("popupBaseTables"));
    popupBaseTables->setBounds(6, 96, 231, 16);
    popupBaseTables->setHelpTag(QStringLiteral("filter by base table"));

    vexSearchController **fields[] = {&searchFieldController00, &searchFieldController01, &searchFieldController02,
                                      &searchFieldController03};
    for (int tab = 0; tab < 4; ++tab) {
        auto *field = new vexSearchController(TabPanel1->page(tab), *this);
        field->setName(QStringLiteral("searchFieldController0%1").arg(tab));
        field->setBounds(7, 64, 231, 22);
        field->setLocks(true, true, true, false);
        // The field takes the keyboard on a click but not by tabbing. typeIntoFileMaker looks at
        // this window's focus to decide whether it must hand the keyboard back.
        field->setFocusPolicy(Qt::ClickFocus);
        *fields[tab] = field;
    }

    btnCurrentLayoutOccurrence = new toolkit::PushButton(this, QString(), [this] { btnCurrentLayoutOccurrence_Action(); });
    btnCurrentLayoutOccurrence->setName(QStringLiteral("btnCurrentLayoutOccurrence"));
    btnCurrentLayoutOccurrence->setCaption(QStringLiteral("<unknown>"));
    btnCurrentLayoutOccurrence->setBounds(12, 5, 222, 20);
    btnCurrentLayoutOccurrence->setLocks(true, true, true, false);
    QFont small = btnCurrentLayoutOccurrence->font();
    small.setPointSizeF(11);
    btnCurrentLayoutOccurrence->setFont(small);
}

vexWindow::~vexWindow()
{
    // Event_Close removes the observer as well; this covers a window destroyed without being
    // closed, whose delegate would otherwise call into a dead object.
    QBNotification::removeObserver(&observer);
}

void vexWindow::Event_Open()
{
    // The list is indexed by tab number, so the order must match the tabs. UpdateWindow and
    // TabPanel1_Change check the tab against its size before using it.
    searchFieldControllers = {searchFieldController00, searchFieldController01, searchFieldController02,
                              searchFieldController03};
    // The stored frame is applied before the observer is registered, so a later report that calls
    // place() has the last word on the position.
    LoadWindowPrefs();
    // Registered from the opening on, so the window follows FileMaker by itself.
    observer.NotificationCenterDelegate = [this](const platform::Notification &n) { GotNotification(n); };
    QBNotification::addObserver(&observer);
    // What the plug-in reported before the window opened (its tables are in the cache): opened
    // from the debug window beside Manage Database, the list stayed empty until the next report.
    if (currentApp())
        UpdateWindow(QString());
}

bool vexWindow::Event_CancelClose(bool appQuitting)
{
    // Quitting is no choice to hide, so the preferences stay as they are for the next start.
    if (appQuitting)
        return false;
    // The user closes the window: the choice is recorded as a hide would record it, and the
    // window closes (it does not take the application with it).
    const std::shared_ptr<FileMakerApp> app = currentApp();
    recordHide(app && app->frontMostWindow ? kKeyPrefix + app->frontMostWindow->wFunction : kDefaultKey);
    return false;
}

void vexWindow::Event_Close()
{
    // Set first, so that existing() no longer hands out this window during the rest of the
    // closing.
    m_closed = true;
    QBNotification::removeObserver(&observer);
    TooltipTimer.setMode(toolkit::Timer::Mode::Off);
    SaveWindowPrefs();
}

void vexWindow::SaveWindowPrefs()
{
    // A parked window stores nothing, and the frame saved earlier stays in the preferences.
    if (m_parked)
        return;
    const QRect frame = geometry();
    Prefs::SetPref(QString::fromLatin1(kFrameKeys[0]), qint64(frame.top()));
    Prefs::SetPref(QString::fromLatin1(kFrameKeys[1]), qint64(frame.left()));
    Prefs::SetPref(QString::fromLatin1(kFrameKeys[2]), qint64(frame.width()));
    Prefs::SetPref(QString::fromLatin1(kFrameKeys[3]), qint64(frame.height()));
}

void vexWindow::LoadWindowPrefs()
{
    QList<qint64> values;
    for (const char *key : kFrameKeys) {
        const QVariant value = Prefs::GetPref(QString::fromLatin1(key));
        // One missing value drops the whole frame; a partly stored frame is not mixed with the
        // default one.
        if (!value.isValid() || value.isNull())
            return; // no frame stored: the desktop's place
        values.append(value.toLongLong());
    }
    // The stored order is top, left, width, height, while QRect takes left, top, width, height:
    // stored values 40, 100, 244, 521 give QRect(100, 40, 244, 521).
    const QRect stored(int(values.at(1)), int(values.at(0)), int(values.at(2)), int(values.at(3)));
    // geometry() leaves out the title bar and borders, so the frame margins are passed along for
    // fitting the window to the screens attached now.
    setGeometry(Prefs::fitWindowFrame(stored, Prefs::attachedScreens(), toolkit::FrameMargins(this)));
}

// ---------------------------------------------------------------------------------------------
// On and off the screen

void vexWindow::SetVisible(bool visible)
{
    // This flag is independent of parking: a window made visible while parked stays off screen
    // until setTopValue gives it a real top.
    m_visible = visible;
    applyPresence();
}

// A parked window reports kOffScreenTop, although its real position has not moved; Top() still
// gives the real one.
int vexWindow::top() const
{
    return m_parked ? kOffScreenTop : Top();
}

// The value kOffScreenTop is a signal, not a coordinate: it parks the window without moving it.
// Any other value ends the parking and moves the window, so place() and WindowShow bring it back
// through this method.
void vexWindow::setTopValue(int top)
{
    if (top == kOffScreenTop) {
        m_parked = true;
    } else {
        m_parked = false;
        setTop(top);
    }
    applyPresence();
}

void vexWindow::applyPresence()
{
    // Both conditions must hold. Comparing with the present state avoids showing or hiding the
    // window a second time.
    const bool onScreen = m_visible && !m_parked;
    if (onScreen != isVisible())
        Window::setVisible(onScreen);
}

// Records two separate things. The preference for the kind of window is written only while a
// context file and a front window with a function are known. Following is switched off only if
// FileMaker is the front application, so a hide recorded while another program is in front does
// not stop it.
void vexWindow::recordHide(const QString &prefKey)
{
    const std::shared_ptr<FileMakerApp> app = currentApp();
    if (app && app->contextFile && app->frontMostWindow && !app->frontMostWindow->wFunction.isEmpty())
        Prefs::SetPref(prefKey, false);
    if (app && app->isFrontProcess())
        Prefs::SetPref(kFollowPref, false);
}

// With save false the hide is automatic, as when another application comes to the front, and the
// preferences are left alone. With save true it counts as a choice and goes through recordHide.
void vexWindow::WindowHide(const QString &prefKey, bool save)
{
    if (save)
        recordHide(prefKey);
    // Only the first of several hides notes the top and parks; repeating the call changes nothing
    // here.
    if (!m_parked) {
        windowTop = Top();
        setTopValue(kOffScreenTop);
    }
}

void vexWindow::WindowShow(const QString &prefKey)
{
    const std::shared_ptr<FileMakerApp> app = currentApp();
    if (app && app->contextFile && app->frontMostWindow && !app->frontMostWindow->wFunction.isEmpty())
        Prefs::SetPref(prefKey, true);
    // Unlike the hide, this does not depend on which application is in front: each show turns
    // following on again.
    Prefs::SetPref(kFollowPref, true);
    if (windowTop == 0)
        windowTop = top();
    else if (windowTop == kOffScreenTop)
        windowTop = 40;
    setTopValue(windowTop);
}

// Uses the key of the last window or application GotNotification dealt with, so the choice is
// stored for what the user was working in. Before the first such report, the default key is used.
void vexWindow::ShowHide(bool show)
{
    if (lastShowHidePrefsKey.isEmpty())
        lastShowHidePrefsKey = kDefaultKey;
    if (show)
        WindowShow(lastShowHidePrefsKey);
    else
        WindowHide(lastShowHidePrefsKey, true);
}

// Puts the window at the right edge of FileMaker's front window and 20 below its top. If the front
// window or one of its four bounds is unknown, the window stays where it is.
void vexWindow::place()
{
    const std::shared_ptr<FileMakerApp> app = currentApp();
    if (!app || !app->frontMostWindow)
        return;
    const QMap<QString, double> &b = app->frontMostWindow->bounds;
    for (const char *key : {"x", "y", "w", "h"}) {
        if (!b.contains(QString::fromLatin1(key)))
            return; // the placement needs the whole frame
    }
    const qint64 x = std::llround(b.value(QStringLiteral("x")));
    const qint64 w = std::llround(b.value(QStringLiteral("w")));
    // The sum is rounded once, not each part: x 100.4 and w 800.4 give 901, where rounding them
    // singly would give 900.
    const qint64 left = std::llround(b.value(QStringLiteral("x")) + b.value(QStringLiteral("w")));
    const QScreen *mainScreen = QGuiApplication::primaryScreen();
    const qint64 S = mainScreen ? mainScreen->geometry().height() : 0;
    const qint64 h = std::llround(b.value(QStringLiteral("h")));
    const qint64 y = std::llround(b.value(QStringLiteral("y")));
    // FileMaker's y counts up from the bottom of the main screen, while Qt counts down from the
    // top. With S 1080, h 600 and y 200, the FileMaker window's top is 1080 - 600 - 200 = 280, and
    // this window goes to 300.
    const qint64 top = S - h - y + 20;
    // A FileMaker window that reaches the screen's right edge (maximised, or Manage Database
    // moved to the right) put the window past that edge, where little of it could be seen or
    // clicked: it stays on the screen FileMaker's window is on, title bar and borders included.
    // (Far-off numbers are held short of the parked top, which would hide the window.)
    const auto coordinate = [](qint64 v) { return int(std::clamp<qint64>(v, 1 - kOffScreenTop, kOffScreenTop - 1)); };
    QPoint at(coordinate(left), coordinate(top));
    // FileMaker's own frame in Qt coordinates, without the offset of 20; its centre decides which
    // screen counts.
    const QRect fileMaker(coordinate(x), coordinate(S - h - y), coordinate(w), coordinate(h));
    const QScreen *screen = QGuiApplication::screenAt(fileMaker.center());
    if (!screen)
        screen = mainScreen;
    if (screen) {
        const QMargins margins = toolkit::FrameMargins(this);
        // The margins are added before fitting, so that title bar and borders fit too, and taken
        // off again below, because the position being set is that of the content.
        const QRect fitted = toolkit::FitFrameInto(QRect(at, size()).marginsAdded(margins), screen->availableGeometry());
        at = fitted.topLeft() + QPoint(margins.left(), margins.top());
    }
    setLeft(at.x());
    // Set through setTopValue and not setTop, so that a parked window returns to the screen.
    setTopValue(at.y());
}

// ---------------------------------------------------------------------------------------------
// Following FileMaker

void vexWindow::GotNotification(const platform::Notification &n)
{
    // Each report is handled by the first branch that matches. The model has already been updated
    // when it arrives, so most branches read the application object and take from the notification
    // only names that say what was reported.
    const std::shared_ptr<FileMakerApp> app = currentApp();
    const auto is = [&n](const QString &action) { return QBNotification::isAction(n, action); };
    if (is(QBNotification::kFileMakerFileClosed) || is(QBNotification::kBecameSelectedFileMaker)
        || is(QBNotification::kFileMakerBecameMainWIndow)) {
        UpdateWindow(QString());
    } else if (is(QBNotification::kFileMakerFlushWindow) || is(QBNotification::kFileMakerDocWindowBecameContext)
               || is(QBNotification::kLayoutTableNameSet)) {
        if (!app || !app->frontMostDocWindow)
            return;
        const FileMakerDocWindowPtr doc = app->frontMostDocWindow;
        btnCurrentLayoutOccurrence->setCaption(doc->layoutTableName());
        // A newly set layout table name changes only the caption. The other two reports also ask
        // for the layout's fields, but only while tab 2 shows them.
        if (!is(QBNotification::kLayoutTableNameSet) && TabPanel1->Value() == 2)
            VEX::vexRequestContextWindowLayoutFields(doc->file(), doc);
    } else if (is(QBNotification::kFileMakerWindowBecameFrontmost)) {
        if (!app || !app->frontMostWindow)
            return;
        // The key is built from the function of the reported window, so each kind of FileMaker
        // window keeps its own show or hide preference. ShowHide uses the same key later.
        lastShowHidePrefsKey = kKeyPrefix + QBNotification::wFunction(n);
        if (Prefs::GetPref(kFollowPref).toBool()) {
            if (!Visible())
                WindowShow(lastShowHidePrefsKey);
            // Comes after WindowShow, which restores the top from before the hide; place() then
            // replaces it with the place beside FileMaker.
            place();
        } else if (Visible()) {
            WindowHide(lastShowHidePrefsKey, true);
        }
    } else if (is(QBNotification::kFileMakerWindowBoundsChanged)) {
        // Without following, the window stays where the user put it, however FileMaker's window
        // moves.
        if (Prefs::GetPref(kFollowPref).toBool() && app && app->frontMostWindow)
            place();
    } else if (is(QBNotification::kAnalyzeLayoutFieldsNotification)
               || is(QBNotification::kAnalyzeLayoutObjectsNotification)) {
        if (!app || !app->contextFile || !app->contextFile->contextDocWindow)
            return;
        // The names come from the context document window, not from the notification, which serves
        // only as the signal that they are there.
        const FileMakerDocWindowPtr doc = app->contextFile->contextDocWindow;
        if (is(QBNotification::kAnalyzeLayoutFieldsNotification))
            PopulateLayoutFieldList(doc->layoutFields);
        else
            PopulateLayoutObjectsList(doc->layoutObjects);
    } else if (is(QBNotification::kPopulateFieldCache)) {
        // All three entries are needed to find the fields in the cache; a report that lacks one is
        // ignored.
        if (hasEntry(n, QStringLiteral("PID")) && hasEntry(n, QStringLiteral("FileName"))
            && hasEntry(n, QStringLiteral("TableName")))
            instance().PopulateFieldList(n.userInfo->lookup(QStringLiteral("PID")).toLongLong(),
                                         entry(n, QStringLiteral("FileName")), entry(n, QStringLiteral("TableName")));
    } else if (is(QBNotification::kPopulateTableCache)) {
        // The name lets tab 0 be filled even without a context file. If there is a context file,
        // UpdateWindow lists that one instead.
        if (hasEntry(n, QStringLiteral("FileName")))
            UpdateWindow(entry(n, QStringLiteral("FileName")));
    } else if (is(QBNotification::kTableCheckSumHandler)) {
        if (hasEntry(n, QStringLiteral("FileName"))
            && !toolkit::sameText(entry(n, QStringLiteral("FileName")), fileNameOfOccurenceList))
            UpdateWindow(QString());
    } else if (is(QBNotification::kApplicationKey)) {
        if (!hasEntry(n, QStringLiteral("BundleIdentifier")))
            return;
        const QString bundle = entry(n, QStringLiteral("BundleIdentifier"));
        // Every string starts with the empty string, so without the first test an empty prefix
        // would match each application and the branches after it would never run.
        const auto begins = [&bundle](const QString &prefix) {
            return !prefix.isEmpty() && bundle.startsWith(prefix, Qt::CaseInsensitive);
        };
        if (begins(VEX::kFileMakerBundlePrefix)) {
            // Only FileMaker without a front window parks the window here. With one, nothing is
            // done, since the report of the frontmost window decides about showing.
            if (!app || !app->frontMostWindow) {
                WindowHide(kDefaultKey, false);
                lastShowHidePrefsKey = kDefaultKey;
            }
        } else if (begins(ownBundleIdentifier)) {
            // This program in front is no leaving FileMaker: a click into this window (or into
            // the palette or the installer) makes it the front application, and the window stays
            // where it is.
        } else if (begins(developmentBundleIdentifier)) {
            WindowShow(kSelfKey);
            lastShowHidePrefsKey = kSelfKey;
        } else {
            // Another application is in front: the window goes away, but with save false, so
            // following resumes when FileMaker reports its window again.
            WindowHide(kDefaultKey, false);
            lastShowHidePrefsKey = kDefaultKey;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Refreshing and filling

void vexWindow::ClearAll()
{
    // The base table popup, its selection and fileNameOfOccurenceList are kept, so
    // popupBaseTables_Change can still list the last file again.
    for (toolkit::Listbox *list : {occurrenceList, fieldList, layoutFieldsList, layoutObjectsList})
        list->DeleteAllRows();
    btnCurrentLayoutOccurrence->setCaption(QString());
    for (vexSearchController *field : {searchFieldController00, searchFieldController01, searchFieldController02,
                                       searchFieldController03})
        field->View()->setStringValue(QString());
    setTitle(QStringLiteral("VEX5"));
}

// Refreshes the shown tab only; the others catch up in TabPanel1_Change when they are chosen. An
// empty fileName means the context file. With neither a name nor a complete chain of application,
// context file and document window, everything is cleared.
void vexWindow::UpdateWindow(const QString &fileName)
{
    const std::shared_ptr<FileMakerApp> app = currentApp();
    const bool chain = app && app->contextFile && app->contextFile->contextDocWindow;
    if (!chain && fileName.isEmpty()) {
        ClearAll();
        return;
    }
    const int tab = TabPanel1->Value();
    if (tab >= 0 && tab < searchFieldControllers.size())
        searchFieldControllers.at(tab)->SetRecentSearches();
    switch (tab) {
    // The context file wins over the name passed in, so a report about another file does not
    // replace the list of the file being worked in.
    case 0:
        if (app && app->contextFile)
            vexPopulateOccurrenceList(app->PID, app->contextFile->name);
        else if (app && !fileName.isEmpty())
            vexPopulateOccurrenceList(app->PID, fileName);
        break;
    // For this tab and the next two only a request goes out here. Their lists keep the old rows
    // until GotNotification receives the matching report and fills them.
    case 1:
        if (chain)
            VEX::vexRequestFields(app->contextFile, app->contextFile->contextDocWindow->layoutTableName());
        break;
    case 2:
        if (chain)
            VEX::vexRequestContextWindowLayoutFields(app->contextFile, app->contextFile->contextDocWindow);
        break;
    case 3:
        if (chain)
            VEX::vexRequestLayoutObjects(app->contextFile, app->contextFile->contextDocWindow);
        break;
    default:
        break;
    }
}

void vexWindow::PopulateBaseTablePopup(qint64 pid, const QString &fileName)
{
    // Read before the rows are deleted, since it is the only record of the choice when there is no
    // context file.
    const int previous = popupBaseTables->ListIndex();
    // The old state is restored at the end instead of setting false, so a call made while the flag
    // is already set does not clear it too early.
    const bool wasFilling = m_fillingPopup;
    m_fillingPopup = true;
    popupBaseTables->DeleteAllRows();
    // "No Filter" is row 0 and the separator row 1, so base tables start at row 2. The stored
    // selectedBaseTableIndex counts these two rows as well.
    popupBaseTables->AddRow(QStringLiteral("No Filter"));
    popupBaseTables->AddRow(QStringLiteral("-"));
    if (const std::optional<vexDB::RowSet> rows = vexDB::vexGetCachedBaseTableData(pid, fileName)) {
        for (const toolkit::Dictionary &record : *rows) {
            PaletteFileMemory::addBaseTableRow(*popupBaseTables, record.lookup(kBaseTableName).toString(),
                                               record.lookup(kBaseFileName).toString(), fileName);
        }
        const FileMakerFilePtr context = PaletteFileMemory::contextFile();
        const qint64 index = context ? context->selectedBaseTableIndex : previous;
        // A row that no longer exists selects nothing: a stored index of 7 in a popup of 5 rows
        // becomes -1, and the list is shown unfiltered.
        popupBaseTables->setListIndex(index >= 0 && index < popupBaseTables->ListCount() ? int(index) : -1);
    } else {
        popupBaseTables->setListIndex(-1);
    }
    m_fillingPopup = wasFilling;
}

void vexWindow::vexPopulateOccurrenceList(qint64 pid, const QString &fileName)
{
    // The popup must be rebuilt first, because the filter below is read from its selected row.
    PopulateBaseTablePopup(pid, fileName);
    const std::optional<vexDB::RowSet> rows = vexDB::vexGetCachedTableData(pid, fileName);
    // Tables that are not in the cache leave the old list standing. A cached but empty set goes on
    // and empties it.
    if (!rows)
        return;
    QString filterTable, filterFile;
    // False when the selected row names no base table; filterTable and filterFile are then not
    // used and the search text alone decides.
    const bool filtered =
        PaletteFileMemory::baseTableOfRow(*popupBaseTables, popupBaseTables->ListIndex(), filterTable, filterFile);
    occurrenceList->DeleteAllRows();
    const QString search = searchFieldController00->View()->StringValue();
    for (const toolkit::Dictionary &record : *rows) {
        const QString name = record.lookup(QStringLiteral("TableName")).toString();
        const QString table = record.lookup(kBaseTableName).toString();
        const QString file = record.lookup(kBaseFileName).toString();
        // A record must pass both tests: its name against the search text and, with a base table
        // chosen, its table and file against that choice.
        if (!PaletteFileMemory::matchesSearch(name, search))
            continue;
        if (filtered && !PaletteFileMemory::sameBaseTable(table, file, filterTable, filterFile))
            continue;
        occurrenceList->AddRow(name);
        // The tag is the text of the tooltip and of the Command-click help, in three lines: the
        // occurrence "Customers 2" might give "Customers 2", "table: Customers", "file: Sales".
        occurrenceList->setCellTag(occurrenceList->LastIndex(), 0,
                                   name + u'\n' + QStringLiteral("table: ") + table + u'\n' + QStringLiteral("file: ") + file);
    }
    setTitle(QStringLiteral("VEX 5 - (%1)").arg(occurrenceList->RowCount()));
    // If the search or filter leaves no rows, the earlier name stays, so fileNameOfOccurenceList
    // holds the last file that had something to show.
    if (occurrenceList->RowCount() > 0)
        fileNameOfOccurenceList = fileName;
}

void vexWindow::popupBaseTables_Change()
{
    // Rebuilding the popup changes its selection too. Without this test each refresh would store a
    // row and start the next refresh.
    if (m_fillingPopup)
        return;
    if (popupBaseTables->ListIndex() == 0) {
        // "No Filter" is no choice: the popup goes back to none, without a change of its own.
        m_fillingPopup = true;
        popupBaseTables->setListIndex(-1);
        m_fillingPopup = false;
    }
    const std::shared_ptr<FileMakerApp> app = currentApp();
    if (!app)
        return;
    if (app->contextFile) {
        // Stored before UpdateWindow, because that call rebuilds the popup and selects the row
        // anew from this very value. After "No Filter" it is -1.
        app->contextFile->selectedBaseTableIndex = popupBaseTables->ListIndex();
        UpdateWindow(QString());
    } else if (!fileNameOfOccurenceList.isEmpty()) {
        UpdateWindow(fileNameOfOccurenceList);
    }
}

// Replaces the rows with the names that match the filter, keeping their order and any duplicates.
void vexWindow::fillNames(toolkit::Listbox &list, const QStringList &names, const QString &filter)
{
    list.DeleteAllRows();
    for (const QString &name : names) {
        if (PaletteFileMemory::matchesSearch(name, filter))
            list.AddRow(name);
    }
}

void vexWindow::PopulateFieldList(qint64 pid, const QString &fileName, const QString &tableName)
{
    const std::optional<vexDB::RowSet> rows = vexDB::vexGetCachedFieldData(pid, fileName, tableName);
    // Fields not in the cache leave the list as it was, as in vexPopulateOccurrenceList.
    if (!rows)
        return;
    QStringList names;
    for (const toolkit::Dictionary &record : *rows)
        names.append(record.lookup(QStringLiteral("FieldName")).toString());
    // The filter comes from this list's own search field, not from the shown tab's, since the
    // report may arrive after the user has moved to another tab.
    fillNames(*fieldList, names, searchFieldController01->View()->StringValue());
}

void vexWindow::PopulateLayoutFieldList(const QStringList &names)
{
    fillNames(*layoutFieldsList, names, searchFieldController02->View()->StringValue());
}

void vexWindow::PopulateLayoutObjectsList(const QStringList &names)
{
    fillNames(*layoutObjectsList, names, searchFieldController03->View()->StringValue());
}

// ---------------------------------------------------------------------------------------------
// Controls

void vexWindow::TabPanel1_Change()
{
    const int tab = TabPanel1->Value();
    // UpdateWindow does this as well, but only past its early return; here the recent searches are
    // also set when the context file has no document window.
    if (tab >= 0 && tab < searchFieldControllers.size())
        searchFieldControllers.at(tab)->SetRecentSearches();
    UpdateWindow(QString());
    // Comes last, so that until then currentPanel names the tab being left, which is where
    // Event_TextDidEndEditing files a search.
    currentPanel = tab;
}

void vexWindow::btnCurrentLayoutOccurrence_Action()
{
    UpdateWindow(QString());
}

void vexWindow::TooltipTimer_Action()
{
    toolkit::HelpTag::Hide();
}

// Types at once if FileMaker is in front. Otherwise, if this program held the keyboard, the text
// is kept and typingTimer_Action types it once FileMaker has come forward.
void vexWindow::typeIntoFileMaker(const QString &text)
{
    const std::shared_ptr<FileMakerApp> app = currentApp();
    if (!app)
        return;
    // A new name replaces one still waiting, so two quick clicks do not type both names one after
    // the other.
    stopTyping();
    // The keyboard goes back to FileMaker when this window holds it: a control has the focus,
    // or the click into the window made the program the front application.
    // (Under a window manager the activation is only asked for here: Refocus cannot tell yet.)
    const bool refocusing = Focus() || AppDriver::getPIDFrontProcess() == Process::GetCurrentProcessID();
    if (refocusing)
        (void)app->Refocus();
    // Keys go to the front application: only FileMaker may receive the name.
    if (app->isFrontProcess()) {
        typeNow(app, text);
        return;
    }
    if (!refocusing)
        return; // another application is in front: nothing is typed anywhere
    // The window manager answers the activation later: the name waits for it, for a while.
    m_typing = text;
    // The process is noted with the text, so that a different FileMaker becoming current does not
    // receive it.
    m_typingPid = app->PID;
    m_typingSince.start();
    // From here the timer looks every 20 ms until FileMaker is in front or kTypingWaitMs has
    // passed.
    m_typingTimer.setMode(toolkit::Timer::Mode::Multiple);
}

void vexWindow::typeNow(const std::shared_ptr<FileMakerApp> &app, const QString &text)
{
    // If there is no automator for this application, nothing is typed.
    if (const auto automator = FileMakerAutomator::of(app))
        automator->EmulateKeyPressesWith(text);
}

// Ends the waiting and forgets the text; it does no harm when nothing is waiting.
void vexWindow::stopTyping()
{
    m_typingTimer.setMode(toolkit::Timer::Mode::Off);
    m_typing.clear();
    m_typingPid = 0;
}

void vexWindow::typingTimer_Action()
{
    const std::shared_ptr<FileMakerApp> app = currentApp();
    if (!app || app->PID != m_typingPid) {
        stopTyping(); // another FileMaker, or none: the name was meant for the one that went
        return;
    }
    if (app->isFrontProcess()) {
        // Copied first, because stopTyping clears m_typing. Stopping before typing also keeps a
        // further tick from typing the name twice.
        const QString text = m_typing;
        stopTyping();
        typeNow(app, text);
        return;
    }
    if (m_typingSince.elapsed() < kTypingWaitMs)
        return;
    // The wait is over: the text is dropped, so it cannot turn up in FileMaker much later, and a
    // help tag tells the user.
    stopTyping();
    toolkit::HelpTag::Show(kNothingTyped, Left() + 20, Top() + 40, true);
}

// A click does one of three things: with Command it shows the occurrence's details, in Manage
// Database it types the name into FileMaker, and elsewhere it opens the occurrence's fields on tab
// 1.
void vexWindow::occurrenceList_CellClick(int row, int x, int y, bool commandDown)
{
    if (commandDown) {
        // The offsets of list, window and row are added to the click's position: y 5, list top
        // 121, window top 40 and row 3 at a height of 18 give 5 + 121 + 40 + 54 = 220.
        toolkit::HelpTag::Show(occurrenceList->CellTag(row, 0).toString(),
                               x + occurrenceList->Left() + Left() + 20,
                               y + occurrenceList->Top() + Top() + row * occurrenceList->RowHeight(), true);
        TooltipTimer.setPeriod(1000);
        // Setting the mode again arms the one-shot timer for this tag; TooltipTimer_Action hides
        // it a second later.
        TooltipTimer.setMode(toolkit::Timer::Mode::Single);
        return;
    }
    const std::shared_ptr<FileMakerApp> app = currentApp();
    if (!app || !app->frontMostWindow)
        return;
    const QString name = occurrenceList->Cell(row, 0);
    if (toolkit::sameText(app->frontMostWindow->wFunction, kManageDatabase)) {
        typeIntoFileMaker(name);
        return;
    }
    // Kept for fieldList_CellClick, which puts it in front of the field's name.
    selectedTable = name;
    TabPanel1->setValue(1);
    // Asked for after the tab switch, because TabPanel1_Change requests the fields of the current
    // layout's table, while the user wants those of the occurrence clicked.
    VEX::vexRequestFields(app->contextFile, selectedTable);
}

void vexWindow::fieldList_CellClick(int row)
{
    // Typed in FileMaker's full form of occurrence, two colons and field: "Invoices" and "Total"
    // give "Invoices::Total".
    typeIntoFileMaker(selectedTable + QStringLiteral("::") + fieldList->Cell(row, 0));
}

void vexWindow::layoutList_CellClick(toolkit::Listbox &list, int row)
{
    // Serves both layout lists. Their names are typed as they stand, without selectedTable in
    // front.
    typeIntoFileMaker(list.Cell(row, 0));
}
