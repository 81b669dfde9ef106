/*
 * Lets the user choose custom functions from the current clip and install them in FileMaker. The
 * left list shows the clip's functions; the right one shows those FileMaker already has together
 * with the chosen ones, which toInstall holds and reDrawCFFileMaker marks. Notifications fill,
 * hide, show or close the window as FileMaker's dialog and the clip change, and a timer waits
 * until a clip has its objects. Installing hides the window and hands the choice to a thread,
 * which pastes new functions as a clip, edits the existing ones through the automator and then
 * closes the window.
 */
#include "statusmenu/CFIWindow.h"

#include "app/Prefs.h"
#include "app/QBNotification.h"
#include "clipboard/GetSetController.h"
#include "clipboard/HistoryController.h"
#include "clips/QBClip.h"
#include "clips/QBCustomFunctionObject.h"
#include "filemaker/AppDriver.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomator.h"
#include "filemaker/VEX.h"
#include "strings/FMStringsDictionary.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"
#include "toolkit/Graphics.h"
#include "toolkit/Label.h"
#include "toolkit/PushButton.h"
#include "toolkit/Thread.h"

#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Holds the one window without owning it. The pointer turns null by itself when the window is
// deleted, so no stale address is left.
QPointer<CFIWindow> &theWindow()
{
    static QPointer<CFIWindow> window;
    return window;
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString functionName(const QBClipObjectPtr &object)
{
    auto *function = dynamic_cast<QBCustomFunctionObject *>(object.get());
    return function ? function->name() : QString();
}

// How long the installation waits for the pasteboard write and for the paste, at most.
constexpr int kInstallStepDeadlineMs = 15000;

} // namespace

// ---------------------------------------------------------------------------------------------
// The lists

CFIWindow::FunctionList::FunctionList(QWidget *parent)
    : Listbox(parent)
{
}

// The style is kept in the tags of both cells because the painting asks for the tag of the column
// it is drawing.
void CFIWindow::FunctionList::setRowStyle(int row, int style)
{
    setCellTag(row, 0, style);
    setCellTag(row, 1, style);
    InvalidateCell(row, -1);
}

int CFIWindow::FunctionList::rowStyle(int row) const
{
    return CellTag(row, 0).toInt();
}

void CFIWindow::FunctionList::Event_GotFocus()
{
    if (onGotFocus)
        onGotFocus();
}

void CFIWindow::FunctionList::Event_Change()
{
    if (onChange)
        onChange();
}

void CFIWindow::FunctionList::Event_DoubleClick(int, int, int, int)
{
    if (onDoubleClick)
        onDoubleClick();
}

// Draws a marked cell in bold or italics and returns true; false leaves a plain or empty cell to
// the list's own painting. The tag is a set of flags, so kBold and kItalic together give both.
bool CFIWindow::FunctionList::Event_CellTextPaint(toolkit::Graphics &g, int row, int column, int x, int y)
{
    const int style = CellTag(row, column).toInt();
    const QString text = Cell(row, column);
    if (style == 0 || text.isEmpty())
        return false;
    QFont f = font();
    f.setBold(style & kBold);
    f.setItalic(style & kItalic);
    const QFontMetrics fm(f);
    QPainter &p = g.painter();
    p.setFont(f);
    const bool active = hasFocus();
    g.setForeColor(palette().color(active ? QPalette::Active : QPalette::Inactive,
                                   Selected(row) ? QPalette::HighlightedText : QPalette::Text));
    p.setPen(g.ReadableForeColor());
    // Space left from the text's start to the column's edge, less a margin of 4: a width of 120
    // with x at 6 leaves 110. Longer text is shortened with an ellipsis, and with no room nothing
    // is drawn.
    const int room = ColumnWidthActual(column) - x - 4;
    if (room > 0)
        p.drawText(QPoint(x, y), fm.elidedText(text, Qt::ElideRight, room));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Building, opening, closing

CFIWindow &CFIWindow::instance()
{
    // A closed window still waiting to be deleted counts as gone, so a new one is built. It is
    // registered before Show, so that code run while it opens finds it instead of building a
    // second.
    if (!existing()) {
        auto *window = new CFIWindow;
        theWindow() = window;
        window->Show(); // visible when built: opens first
    }
    return *theWindow();
}

CFIWindow *CFIWindow::existing()
{
    CFIWindow *window = theWindow().data();
    return window && !window->m_closed ? window : nullptr;
}

CFIWindow::CFIWindow()
    : Window(600, 400, Frame::GlobalFloating)
    , updateObjectsTimer(1000, toolkit::Timer::Mode::Off, [this] { updateObjectsTimer_Action(); }, this)
{
    setTitle(locCFInstaller::kCFInstallerPaletteTitle.text());
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setMinSize(64, 64);
    setMaxSize(32000, 32000);
    setResizeable(true);

    const auto makeList = [this](const QString &name, int left, int width, bool lockRight) {
        auto *list = new FunctionList(this);
        list->setName(name);
        list->setBounds(left, 47, width, 305);
        list->setLocks(true, true, lockRight, true);
        list->setColumnCount(2);
        list->setHasHeading(true);
        // FileMaker's own words, in the preference language.
        list->setHeading(0, FMStringsDictionary::GetString(1379));
        list->setHeading(1, FMStringsDictionary::GetString(1380));
        list->setSelectionType(toolkit::Listbox::SelectionType::Multiple);
        list->setDefaultRowHeight(20);
        list->setScrollBarVertical(true);
        list->setScrollBarHorizontal(false);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setTextSize(11);
        list->setBorder(true);
        list->setHierarchical(false);
        list->setColumnsResizable(true);
        return list;
    };
    const auto makeLabel = [this](const QString &name, int left, const QString &text) {
        auto *label = new toolkit::Label(this, text);
        label->setName(name);
        label->setBounds(left, 20, 242, 20);
        return label;
    };
    const auto makeButton = [this](const QString &name, int left, int top, const QString &caption,
                                   std::function<void()> action) {
        // The action is captured by copy, because the parameter is gone by the time the button is
        // pressed.
        auto *button = new toolkit::PushButton(this, caption, [this, action] { action(); });
        button->setName(name);
        button->setBounds(left, top, 80, 20);
        return button;
    };

    listbox_FileMaker = makeList(QStringLiteral("listbox_FileMaker"), 338, 242, true);
    lbl_FunctionInFileMaker = makeLabel(QStringLiteral("lbl_FunctionInFileMaker"), 338,
                                        locCFInstaller::kLabelFunctionsInFileMaker.text());
    listbox_Quillbox = makeList(QStringLiteral("listbox_Quillbox"), 20, 233, false);
    MoveButton = makeButton(QStringLiteral("MoveButton"), 255, 88, locCFInstaller::kButtonMoveRight.text(),
                            [this] { MoveButton_Action(); });
    ClearButton = makeButton(QStringLiteral("ClearButton"), 255, 152, locCFInstaller::kButtonClearAll.text(),
                             [this] { ClearButton_Action(); });
    cancelButton = makeButton(QStringLiteral("cancelButton"), 408, 364, locCFInstaller::kButtonCancel.text(),
                              [this] { cancelButton_Action(); });
    installButton = makeButton(QStringLiteral("installButton"), 500, 364, locCFInstaller::kButtonInstall.text(),
                               [this] { installButton_Action(); });
    MoveAllButton = makeButton(QStringLiteral("MoveAllButton"), 255, 120, locCFInstaller::kButtonMoveAll.text(),
                               [this] { MoveAllButton_Action(); });
    lbl_FunctionInClipboard = makeLabel(QStringLiteral("lbl_FunctionInClipboard"), 20,
                                        locCFInstaller::kLabelFunctionsInClipboard.text());
    cancelButton->setLocks(false, false, true, true);
    installButton->setLocks(false, false, true, true);
    cancelButton->setCancel(true);
    installButton->setDefault(true);
    for (toolkit::PushButton *button : {MoveButton, ClearButton, installButton, MoveAllButton})
        button->setEnabled(false);
    setTabOrder(listbox_FileMaker, listbox_Quillbox);
    setTabOrder(listbox_Quillbox, MoveButton);
    setTabOrder(MoveButton, ClearButton);
    setTabOrder(ClearButton, cancelButton);
    setTabOrder(cancelButton, installButton);
    setTabOrder(installButton, MoveAllButton);

    // Remembers which list was used last, 1 for the clip's and 2 for FileMaker's. Pressing the
    // button can take the focus away, so MoveButton_Action goes by this number instead.
    listbox_Quillbox->onGotFocus = [this] {
        lastFocus = 1;
        updateMoveButton();
    };
    listbox_FileMaker->onGotFocus = [this] {
        lastFocus = 2;
        updateMoveButton();
    };
    listbox_Quillbox->onChange = [this] { updateMoveButton(); };
    listbox_FileMaker->onChange = [this] { updateMoveButton(); };
    // A double-click states its direction by the list it falls in, so lastFocus is not consulted.
    // The choice is changed first, since the redraw and the buttons go by it.
    listbox_Quillbox->onDoubleClick = [this] {
        MoveCustomFunction();
        reDrawCFFileMaker();
        applyInstallSetRule();
    };
    listbox_FileMaker->onDoubleClick = [this] {
        RemoveCustomFunction();
        reDrawCFFileMaker();
        applyInstallSetRule();
    };
}

CFIWindow::~CFIWindow()
{
    // First, so that no notification reaches a window that is being taken down.
    QBNotification::removeObserver(&observer);
    // The installation's thread ends (unwound) before the controls it reads go.
    m_installThread.reset();
}

// Starts with an empty choice and fills the FileMaker list at once. The clip's list comes later,
// when the timer finds the clip finished, and only for a clip of custom functions.
void CFIWindow::Event_Open()
{
    raise();
    activateWindow();
    Prefs::RestoreWindowPositionPrefs(this, kFrameName, false);
    SetController = std::make_unique<GetSetController>();
    observer.NotificationCenterDelegate = [this](const platform::Notification &n) { GotNotification(n); };
    QBNotification::addObserver(&observer);
    toInstall.clear();
    UpdateCustomFunctionsFromFileMaker();
    const std::shared_ptr<QBClip> clip = HistoryController::clip();
    if (clip && sameText(clip->clipFlavor(), QStringLiteral("XMFN")))
        UpdateClipObjects();
}

void CFIWindow::Event_Close()
{
    // From here on existing() returns null, although the object may live a little longer.
    m_closed = true;
    QBNotification::removeObserver(&observer);
    toInstall.clear();
    Prefs::SaveWindowPositionPrefs(this, kFrameName);
    if (const auto automator = FileMakerAutomator::current())
        (void)automator->RequestFileMakerFront();
}

void CFIWindow::Event_Deactivate()
{
    // The window floats above FileMaker (stays on top); taking the keyboard back each time
    // another program is activated would keep the user from every other window, so it only
    // comes to the top again.
    if (isVisible())
        raise();
}

void CFIWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || (key == Qt::Key_Period && (event->modifiers() & Qt::ControlModifier))) {
        cancelButton->click();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && installButton->isEnabled()) {
        installButton->click();
        return;
    }
    Window::keyPressEvent(event);
}

void CFIWindow::show()
{
    Show();
    becomeKeyWindow();
}

void CFIWindow::hide()
{
    Hide();
}

void CFIWindow::becomeKeyWindow()
{
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
}

// ---------------------------------------------------------------------------------------------
// Control handlers

void CFIWindow::applyInstallSetRule()
{
    const bool any = !toInstall.isEmpty();
    ClearButton->setEnabled(any);
    installButton->setEnabled(any);
}

void CFIWindow::MoveButton_Action()
{
    if (lastFocus == 1)
        MoveCustomFunction();
    else if (lastFocus == 2)
        RemoveCustomFunction();
    reDrawCFFileMaker();
    applyInstallSetRule();
}

void CFIWindow::MoveAllButton_Action()
{
    MoveAllCustomFunction();
    reDrawCFFileMaker();
    applyInstallSetRule();
}

void CFIWindow::ClearButton_Action()
{
    toInstall.clear();
    reDrawCFFileMaker();
    ClearButton->setEnabled(false);
    installButton->setEnabled(false);
}

void CFIWindow::cancelButton_Action()
{
    Close();
}

void CFIWindow::installButton_Action()
{
    InstallCustomFunctions();
}

// Polls for the end of the work that UpdateClipObjects started. An unfinished clip of custom
// functions keeps the timer running; a finished one stops it and fills the left list. No clip, or
// one of another type, stops it without touching the lists.
void CFIWindow::updateObjectsTimer_Action()
{
    const std::shared_ptr<QBClip> clip = HistoryController::clip();
    if (!clip) {
        updateObjectsTimer.setMode(toolkit::Timer::Mode::Off);
        return;
    }
    if (clip->clipType() == QBClip::clipTypes::XMFN) {
        if (clip->isFinished) {
            updateObjectsTimer.setMode(toolkit::Timer::Mode::Off);
            UpdateCustomFunctionsFromQB();
        }
        return;
    }
    updateObjectsTimer.setMode(toolkit::Timer::Mode::Off);
}

// ---------------------------------------------------------------------------------------------
// The lists' contents

void CFIWindow::UpdateClipObjects()
{
    const std::shared_ptr<QBClip> clip = HistoryController::clip();
    if (!clip || clip->clipType() != QBClip::clipTypes::XMFN)
        return;
    // The period drops from the initial 1000 to 50, and the timer runs before the clip is asked
    // for its objects; updateObjectsTimer_Action picks up the result.
    updateObjectsTimer.setPeriod(50);
    updateObjectsTimer.setMode(toolkit::Timer::Mode::Multiple);
    clip->updateClipObjects();
}

// Rebuilds the left list from the clip's objects. The choice is dropped with it, because the
// chosen objects belonged to the list shown before.
void CFIWindow::UpdateCustomFunctionsFromQB()
{
    listbox_Quillbox->DeleteAllRows();
    toInstall.clear();
    ClearButton->setEnabled(false);
    installButton->setEnabled(false);
    MoveAllButton->setEnabled(false);
    const std::shared_ptr<QBClip> clip = HistoryController::clip();
    if (!clip || clip->clipType() != QBClip::clipTypes::XMFN)
        return;
    if (clip->clipObjects.isEmpty()) {
        UpdateClipObjects();
        if (clip->clipObjects.isEmpty())
            return;
    }
    for (int i = 0; i < clip->clipObjects.size(); ++i) {
        auto *function = dynamic_cast<QBCustomFunctionObject *>(clip->clipObjects.at(i).get());
        if (!function)
            continue;
        listbox_Quillbox->AddRow(QStringList{function->name(), function->ParameterString()});
        // The tag is the object's index in the clip, not the row. With a function, another object
        // and a function, rows 0 and 1 get the tags 0 and 2, and MoveCustomFunction still finds
        // the right objects.
        listbox_Quillbox->setRowTag(listbox_Quillbox->LastIndex(), i);
    }
    MoveAllButton->setEnabled(true);
    // The left list now shows the clip that came while the window was hidden.
    isDirty = false;
    reDrawCFFileMaker();
}

void CFIWindow::UpdateCustomFunctionsFromFileMaker()
{
    listbox_FileMaker->DeleteAllRows();
    const auto automator = FileMakerAutomator::current();
    if (!automator || !automator->FileMakerCustomFunctions)
        return;
    const toolkit::Dictionary &functions = *automator->FileMakerCustomFunctions;
    for (const QVariant &key : functions.keys()) {
        listbox_FileMaker->AddRow(QStringList{key.toString(), functions.value(key).toString()});
        // Tag 0 marks a function that FileMaker has; reDrawCFFileMaker gives tag 1 to a row that
        // is only planned.
        listbox_FileMaker->setRowTag(listbox_FileMaker->LastIndex(), 0);
    }
    reDrawCFFileMaker();
}

// Brings the right list in line with toInstall in two passes. The first restyles FileMaker's rows
// and removes planned ones no longer chosen; the second adds chosen functions that have no row
// yet. With A and B in FileMaker and B and C chosen, A stays plain, B turns bold and C is added in
// bold italics.
void CFIWindow::reDrawCFFileMaker()
{
    QStringList names;
    const auto named = [&names](const QString &m) { return names.contains(m, Qt::CaseInsensitive); };
    int n = listbox_FileMaker->RowCount();
    for (int i = 0; i < n;) {
        const QString m = listbox_FileMaker->Cell(i, 0);
        const QVariant tag = listbox_FileMaker->RowTag(i);
        if (tag == QVariant(0)) {
            names.append(m);
            listbox_FileMaker->setRowStyle(i, CFtoInstall(m) ? kBold : 0);
        } else if (tag == QVariant(1)) {
            if (CFtoInstall(m)) {
                names.append(m);
                listbox_FileMaker->setRowStyle(i, kBold | kItalic);
            } else {
                // The next row moves up to index i, so i is not advanced and only the count
                // shrinks.
                listbox_FileMaker->RemoveRow(i);
                --n;
                continue;
            }
        }
        ++i;
    }
    for (const QBClipObjectPtr &object : std::as_const(toInstall)) {
        auto *function = dynamic_cast<QBCustomFunctionObject *>(object.get());
        if (!function || named(function->name()))
            continue;
        listbox_FileMaker->AddRow(QStringList{function->name(), function->ParameterString()});
        const int row = listbox_FileMaker->LastIndex();
        listbox_FileMaker->setRowTag(row, 1);
        listbox_FileMaker->setRowStyle(row, kBold | kItalic);
    }
}

void CFIWindow::GotNotification(const platform::Notification &notification)
{
    const QString action = QBNotification::action(notification);
    if (sameText(action, QBNotification::kXMFNUpdated)) {
        UpdateCustomFunctionsFromFileMaker();
    } else if (sameText(action, QBNotification::kBecameSelectedFileMaker)) {
        // Selecting FileMaker matters only while its dialog for custom functions is open. Then a
        // clip of another kind closes the window; otherwise it is shown and brought up to date.
        const auto automator = FileMakerAutomator::current();
        if (!automator || !automator->isManageCustomFunctions())
            return;
        const std::shared_ptr<QBClip> clip = HistoryController::clip();
        if (!clip || !sameText(clip->clipFlavor(), QStringLiteral("XMFN"))) {
            Close();
            return;
        }
        if (!isVisible())
            show(); // its activation is no leaving FileMaker: nothing to let pass
        UpdateCustomFunctionsFromFileMaker();
        if (isDirty)
            UpdateClipObjects();
    } else if (sameText(action, QBNotification::kQBClipboardChanged)) {
        if (!sameText(QBNotification::flavor(notification), QStringLiteral("XMFN")))
            return;
        // A hidden window only notes that the clip changed; the flag is acted on when FileMaker is
        // selected again.
        if (!isVisible())
            isDirty = true;
        else
            UpdateClipObjects();
    } else if (sameText(action, QBNotification::kFileMakerWindowClosed)) {
        if (sameText(QBNotification::wFunction(notification), QStringLiteral("IDD_DEFINE_FUNCTIONS")))
            Close();
    } else if (sameText(action, QBNotification::kMovedAwayFromFileMakerAction)) {
        if (!preventHide) {
            // Asked before hiding, since hiding can itself change which program is in front; that
            // program is then activated again.
            const qint64 front = AppDriver::getPIDFrontProcess();
            hide();
            (void)AppDriver::activateApplication(front);
        }
        preventHide = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Choosing

bool CFIWindow::CFinFileMaker(const QString &name) const
{
    const auto automator = FileMakerAutomator::current();
    return automator && automator->FileMakerCustomFunctions && automator->FileMakerCustomFunctions->hasKey(name);
}

bool CFIWindow::CFtoInstall(const QString &name) const
{
    // Names are compared without regard to case. The cast keeps objects that are no functions,
    // whose name reads as empty, from matching a row without a name.
    for (const QBClipObjectPtr &object : toInstall) {
        if (dynamic_cast<QBCustomFunctionObject *>(object.get()) && sameText(functionName(object), name))
            return true;
    }
    return false;
}

// Returns the tags of the selected rows, which are indexes into the clip's objects, not row
// numbers.
QList<int> CFIWindow::selectedRowsQuillbox() const
{
    QList<int> rows;
    for (int row = 0; row < listbox_Quillbox->RowCount(); ++row) {
        if (listbox_Quillbox->Selected(row))
            rows.append(listbox_Quillbox->RowTag(row).toInt());
    }
    return rows;
}

// Leaves out selected rows that are not chosen for installation, so selecting one of FileMaker's
// untouched functions has no effect.
QStringList CFIWindow::selectedRowsFileMaker() const
{
    QStringList names;
    if (listbox_FileMaker->RowCount() == 0 || toInstall.isEmpty())
        return names;
    for (int row = 0; row < listbox_FileMaker->RowCount(); ++row) {
        const QString name = listbox_FileMaker->Cell(row, 0);
        if (listbox_FileMaker->Selected(row) && CFtoInstall(name))
            names.append(name);
    }
    return names;
}

// Guards against the same object being chosen twice. It compares pointers, so two objects with one
// name can both be in toInstall.
void CFIWindow::addChosen(const QBClipObjectPtr &object)
{
    if (object && !toInstall.contains(object))
        toInstall.append(object);
}

std::shared_ptr<QBClip> CFIWindow::clipToChooseFrom()
{
    // With no clip at all the choice is left as it is, unlike the case of a clip without objects.
    std::shared_ptr<QBClip> clip = HistoryController::clip();
    if (clip && clip->clipObjects.isEmpty()) {
        // A clip without objects (another kind of copy came): nothing chosen can stay.
        toInstall.clear();
        return nullptr;
    }
    return clip;
}

void CFIWindow::MoveCustomFunction()
{
    const std::shared_ptr<QBClip> clip = clipToChooseFrom();
    if (!clip)
        return;
    for (int tag : selectedRowsQuillbox()) {
        // The tags date from the last filling of the list and the clip may have changed since, so
        // an index out of range is passed over.
        if (tag >= 0 && tag < clip->clipObjects.size())
            addChosen(clip->clipObjects.at(tag));
    }
}

void CFIWindow::MoveAllCustomFunction()
{
    const std::shared_ptr<QBClip> clip = clipToChooseFrom();
    if (!clip)
        return;
    for (const QBClipObjectPtr &object : std::as_const(clip->clipObjects))
        addChosen(object);
}

// Takes the selected functions out of the choice, nothing more: functions already in FileMaker are
// not deleted. Each name removes all chosen objects that bear it.
void CFIWindow::RemoveCustomFunction()
{
    if (toInstall.isEmpty() || !clipToChooseFrom())
        return;
    const QStringList names = selectedRowsFileMaker();
    if (names.isEmpty())
        return;
    if (names.size() == toInstall.size()) {
        toInstall.clear();
        return;
    }
    for (const QString &name : names) {
        toInstall.removeIf([&name](const QBClipObjectPtr &object) {
            return dynamic_cast<QBCustomFunctionObject *>(object.get()) && sameText(functionName(object), name);
        });
    }
}

// The caption shows the direction. It points left only when the FileMaker list was used last and a
// chosen function is selected there; otherwise it points right, and the button is then enabled
// only if the clip's list was used last and has a selection.
void CFIWindow::updateMoveButton()
{
    bool enabled = false;
    QString caption = locCFInstaller::kButtonMoveRight.text();
    if (lastFocus == 1) {
        enabled = !selectedRowsQuillbox().isEmpty();
    } else if (lastFocus == 2 && !selectedRowsFileMaker().isEmpty()) {
        enabled = true;
        caption = locCFInstaller::kButtonMoveLeft.text();
    }
    MoveButton->setCaption(caption);
    MoveButton->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Installing

bool CFIWindow::isInstalling() const
{
    return m_installThread && m_installThread->isRunning();
}

// Sorts the choice into functions FileMaker already has, to be edited, and new ones, to be pasted,
// and starts the thread. With nothing chosen the window just closes; during a running installation
// it is only hidden, since the thread closes it at the end.
void CFIWindow::InstallCustomFunctions()
{
    hide();
    if (toInstall.isEmpty() || isInstalling()) {
        if (!isInstalling())
            Close();
        return;
    }
    QList<std::pair<QString, QBClipObjectPtr>> edited;
    QList<QBClipObjectPtr> created;
    for (const QBClipObjectPtr &object : std::as_const(toInstall)) {
        if (!dynamic_cast<QBCustomFunctionObject *>(object.get()))
            continue;
        const QString name = functionName(object);
        if (CFinFileMaker(name)) {
            // A later function of the same name takes the place of an earlier one.
            bool replaced = false;
            // With Sum and then sum chosen, and both found in FileMaker, one entry remains, named
            // Sum and holding the second object.
            for (auto &entry : edited) {
                if (sameText(entry.first, name)) {
                    entry.second = object;
                    replaced = true;
                }
            }
            if (!replaced)
                edited.append({name, object});
        } else {
            created.append(object);
        }
    }
    // The new functions go into FileMaker in the clip's order.
    if (const std::shared_ptr<QBClip> clip = HistoryController::clip()) {
        // An object the current clip does not contain has index -1 and so comes first; the stable
        // sort keeps several of these in the order they were chosen.
        std::stable_sort(created.begin(), created.end(), [&clip](const QBClipObjectPtr &a, const QBClipObjectPtr &b) {
            return clip->clipObjects.indexOf(a) < clip->clipObjects.indexOf(b);
        });
    }
    m_installThread = std::make_unique<toolkit::Thread>();
    toolkit::Thread *thread = m_installThread.get();
    // Both lists are copied into the body, so the thread does not depend on toInstall, which
    // closing the window clears.
    m_installThread->setBody([this, thread, created, edited] { runInstall(*thread, created, edited); });
    m_installThread->Run();
}

void CFIWindow::runInstall(toolkit::Thread &, const QList<QBClipObjectPtr> &created,
                           const QList<std::pair<QString, QBClipObjectPtr>> &edited)
{
    // New functions come first, then the edits, which also run when the write or the paste did not
    // succeed.
    if (!created.isEmpty()) {
        if (const std::shared_ptr<QBClip> clip = QBClipObject::getAsClip(created)) {
            if (!SetController)
                SetController = std::make_unique<GetSetController>();
            // The paste must find the new clip on the pasteboard: wait for the write's result.
            bool written = false;
            bool ok = false;
            SetController->setHandler = [&written, &ok](bool success, const QString &) {
                written = true;
                ok = success;
            };
            SetController->set(clip);
            // Waits 15000 ms at most. When the time runs out ok is still false, and the paste is
            // left out.
            const QDeadlineTimer deadline(kInstallStepDeadlineMs);
            while (!written && !deadline.hasExpired())
                toolkit::Thread::yield();
            // Taken off after the wait, because a result arriving later would write to local
            // variables that are gone.
            SetController->setHandler = nullptr;
            if (ok) {
                if (const auto automator = FileMakerAutomator::current()) {
                    automator->AutoPaste(QStringLiteral("XMFN"));
                    // The edits drive the same dialog: they start when the paste has ended.
                    const QDeadlineTimer pasted(kInstallStepDeadlineMs);
                    while (automator->thread() && automator->thread()->isRunning() && !pasted.hasExpired())
                        toolkit::Thread::yield();
                }
            }
        }
    }
    if (!edited.isEmpty()) {
        if (const auto automator = FileMakerAutomator::current())
            automator->UpdateCustomFunctions(edited);
    }
    // Closing deletes the window and this thread with it: close from the event loop.
    QPointer<CFIWindow> self(this);
    // The weak pointer covers the case that the window has gone before the call is made.
    toolkit::Timer::callLater(0, [self] {
        if (self)
            self->Close();
    }, this);
}
