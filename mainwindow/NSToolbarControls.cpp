/*
 * Builds the toolbar's segmented controls and toggle buttons and carries their clicks to the
 * session, the main window or the recorder. A click runs through toolkit::Application::runGuarded
 * into the virtual Event_Action, where the concrete control chooses the call; a segmented control
 * exposes the clicked segment for just that time. State travels the other way through callbacks
 * that the toggle buttons install in HistoryController and the main window, and which set the
 * check mark again. These callbacks hold guarded pointers, so they may outlive the button. Icons
 * carry the palette's colour and are made again when the palette or style changes.
 */
#include "mainwindow/NSToolbarControls.h"

#include "app/QBApplication.h"
#include "app/Prefs.h"
#include "clipboard/HistoryController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBSession.h"
#include "mainwindow/ToolbarIcons.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>

namespace {

// The main window that holds the control: the nearest one among its parents, else the single one.
MainWindow *ownerWindow(const QWidget *control)
{
    // The search starts at the parent, so a control built without one gets the single existing
    // window, or null if there is none. The constructors below already call this, so the parent
    // passed to them decides which window they hook into.
    for (QWidget *w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *window = dynamic_cast<MainWindow *>(w))
            return window;
    }
    return MainWindow::existing();
}

QColor glyphColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::ButtonText);
}

} // namespace

// -- NSToolbarSegmentedControl

NSToolbarSegmentedControl::NSToolbarSegmentedControl(int segments, int frameWidth, int height, QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < segments; ++i) {
        auto *button = new QToolButton(this);
        // The last segment takes what integer division leaves over, so the widths add up to
        // frameWidth: 57 over two segments gives 28 and 29, and 83 over three gives 27, 27 and 29.
        const int width = i == segments - 1 ? frameWidth - (frameWidth / segments) * (segments - 1) : frameWidth / segments;
        button->setFixedSize(width, height);
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        m_segments.append(button);
        // One entry per segment, in step with m_segments, so that an index valid for one list is
        // valid for both. The empty name marks a segment without a picture.
        m_images.append({QString(), 0});
        connect(button, &QToolButton::clicked, this, [this, i] {
            toolkit::Application::runGuarded([this, i] {
                // selectedSegment() is how Event_Action learns which segment was clicked, so it is
                // set before the call and goes back to -1 after it.
                m_selected = i;
                Event_Action();
                m_selected = -1;
            });
        });
    }
    setFixedSize(frameWidth, height);
}

void NSToolbarSegmentedControl::setSegmentEnabled(int index, bool enabled)
{
    // segment() yields null for an index outside the list, so such an index is ignored here and in
    // the tooltip and click methods.
    if (QToolButton *button = segment(index))
        button->setEnabled(enabled);
}

bool NSToolbarSegmentedControl::isSegmentEnabled(int index) const
{
    const QToolButton *button = segment(index);
    return button && button->isEnabled();
}

void NSToolbarSegmentedControl::setSegmentImage(int index, const QString &picture, int side)
{
    if (index < 0 || index >= m_images.size())
        return;
    // Name and side are kept because tint() needs both to make the icon again in another colour.
    m_images[index] = {picture, side};
    m_segments.at(index)->setIconSize(QSize(side, side));
    m_segments.at(index)->setIcon(ToolbarIcons::templateIcon(picture, side, glyphColour(this)));
}

void NSToolbarSegmentedControl::setSegmentToolTip(int index, const QString &text)
{
    if (QToolButton *button = segment(index))
        button->setToolTip(text);
}

QString NSToolbarSegmentedControl::segmentToolTip(int index) const
{
    const QToolButton *button = segment(index);
    return button ? button->toolTip() : QString();
}

void NSToolbarSegmentedControl::clickSegment(int index)
{
    // click() emits the same clicked signal as the mouse, so the call takes the guarded path set
    // up in the constructor.
    if (QToolButton *button = segment(index); button && button->isEnabled())
        button->click();
}

void NSToolbarSegmentedControl::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // An icon holds the text colour of the moment it was made, so without this it would keep the
    // old colour after a change of theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        tint();
}

void NSToolbarSegmentedControl::tint()
{
    for (int i = 0; i < m_images.size(); ++i) {
        if (!m_images.at(i).first.isEmpty())
            m_segments.at(i)->setIcon(ToolbarIcons::templateIcon(m_images.at(i).first, m_images.at(i).second, glyphColour(this)));
    }
}

// -- NSToolbarBackForward

NSToolbarBackForward::NSToolbarBackForward(QWidget *parent)
    : NSToolbarSegmentedControl(2, 57, 24, parent) // two segments of 25 points in their frame
{
    setSegmentImage(0, QStringLiteral("GoLeftTemplate"), 9);
    setSegmentImage(1, QStringLiteral("GoRightTemplate"), 9);
    setSegmentToolTip(0, QStringLiteral("Go to previous Clip"));
    setSegmentToolTip(1, QStringLiteral("Go to next Clip"));
}

void NSToolbarBackForward::Event_Action()
{
    // Reads the segment set by the click handler; called outside a click it finds -1 and does
    // nothing.
    switch (selectedSegment()) {
    case 0:
        QBSession::openPrevious();
        break;
    case 1:
        QBSession::openNext();
        break;
    default:
        break;
    }
}

// -- NSToolbarGetSet

NSToolbarGetSet::NSToolbarGetSet(QWidget *parent)
    : NSToolbarSegmentedControl(3, 83, 24, parent) // three segments of 25 points in their frame
{
    setSegmentImage(0, QStringLiteral("toolbarGetIcon.png"), 16);
    updateGetButton();
    setSegmentImage(1, QStringLiteral("toolbarSetIcon.png"), 16);
    setSegmentToolTip(1, QStringLiteral("Set Clip"));
    setSegmentImage(2, QStringLiteral("toolbarSetAutoIcon.png"), 16);
    setSegmentToolTip(2, locMenu::kEditCopyAutoPaste.text());
}

void NSToolbarGetSet::updateGetButton()
{
    // The recording state is read at the time of the call. Nothing in this class listens to the
    // recorder, so a later change shows only after another call.
    setSegmentToolTip(0, HistoryController::state() == 1 ? QStringLiteral("Get latest recorded Clip") : QStringLiteral("Get Clip"));
}

void NSToolbarGetSet::Event_Action()
{
    MainWindow *window = ownerWindow(this);
    if (!window)
        return;
    switch (selectedSegment()) {
    case 0:
        window->Paste();
        break;
    case 1:
    case 2:
        // Both Set segments share this call and differ only in the argument: segment 1 passes
        // false, segment 2 passes true, which asks for the paste as well. A window without a
        // viewer ignores the click.
        if (QBClipViewerPane *viewer = window->clipViewer())
            viewer->Copy(selectedSegment() == 2);
        break;
    default:
        break;
    }
}

// -- NSToolbarToggleButton

NSToolbarToggleButton::NSToolbarToggleButton(const QString &picture, int imageSide, const QString &toolTip, QWidget *parent)
    : QToolButton(parent)
    , m_picture(picture)
    , m_imageSide(imageSide)
{
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(24, 24);
    setIconSize(QSize(imageSide, imageSide));
    setToolTip(toolTip);
    tint();
    // Connected to clicked and not to toggled, because setState() changes the check mark too and
    // must not raise the action. By the time Event_Action runs, Qt has already flipped the check
    // mark.
    connect(this, &QToolButton::clicked, this, [this] { toolkit::Application::runGuarded([this] { Event_Action(); }); });
}

void NSToolbarToggleButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        tint();
}

void NSToolbarToggleButton::tint()
{
    setIcon(ToolbarIcons::templateIcon(m_picture, m_imageSide, palette().color(QPalette::ButtonText)));
}

// -- NSToolbarHistoryButton

NSToolbarHistoryButton::NSToolbarHistoryButton(QWidget *parent)
    : NSToolbarToggleButton(QStringLiteral("toolbarHistoryIcon.png"), 22, locToolbar::kHistory.text(), parent)
{
    setState(HistoryController::state() == 1);
    // One toolbar at a time hears the recorder's toggles.
    QPointer<NSToolbarHistoryButton> self(this);
    // The handler is a single slot, so a newer button replaces an older one's handler. It is not
    // cleared on destruction; the guarded pointer then reads null and the call does nothing.
    HistoryController::toggleHistoryDoneHandler = [self] {
        if (self)
            self->updateHistoryButton();
    };
}

NSToolbarHistoryButton::~NSToolbarHistoryButton() = default;

void NSToolbarHistoryButton::updateHistoryButton()
{
    setState(HistoryController::state() == 1);
}

void NSToolbarHistoryButton::Event_Action()
{
    // The check mark is not set here: the click has flipped it, and updateHistoryButton brings it
    // in line with the recorder when the handler is called.
    HistoryController::toggleHistory();
    if (auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance()); app && app->services().updateHistoryCheckbox)
        app->services().updateHistoryCheckbox();
}

// -- NSToolbarLeftPaneButton

NSToolbarLeftPaneButton::NSToolbarLeftPaneButton(QWidget *parent)
    : NSToolbarToggleButton(QStringLiteral("toolbarLeftPane"), 16, QStringLiteral("Browser"), parent)
{
    updateButton();
    if (MainWindow *window = ownerWindow(this)) {
        QPointer<NSToolbarLeftPaneButton> self(this);
        // Replaces any callback the window held before. It returns true even when the button is
        // gone, the same answer updateButton gives.
        window->updateLeftPane = [self] { return self ? self->updateButton() : true; };
    }
}

bool NSToolbarLeftPaneButton::updateButton()
{
    // The preference stores the collapsed state and the button shows the opposite: collapsed true
    // gives an unchecked button.
    setState(!Prefs::GetPref(QStringLiteral("MainWindow_Splitter_Browser_Collapsed")).toBool());
    return true;
}

void NSToolbarLeftPaneButton::Event_Action()
{
    if (MainWindow *window = ownerWindow(this))
        window->toggleBrowserView();
    // Read again after the toggle, so the button shows the stored state and not merely the click's
    // flip. Without a window the preference is unchanged and the flip is undone.
    setState(!Prefs::GetPref(QStringLiteral("MainWindow_Splitter_Browser_Collapsed")).toBool());
}

// -- NSToolbarInspector

NSToolbarInspector::NSToolbarInspector(QWidget *parent)
    : NSToolbarToggleButton(QStringLiteral("toolbarRightPane"), 16, locToolbar::kInspector.text(), parent)
{
    updateButton();
    if (MainWindow *window = ownerWindow(this)) {
        QPointer<NSToolbarInspector> self(this);
        window->updateInspectorPane = [self] { return self ? self->updateButton() : true; };
    }
}

bool NSToolbarInspector::updateButton()
{
    const MainWindow *window = ownerWindow(this);
    // isVisibleTo(window) asks whether the pane would show once the window does, so the answer
    // also holds while the window itself is hidden. With no window or no pane yet, the button is
    // off.
    setState(window && window->infoView() && window->infoView()->isVisibleTo(window));
    return true;
}

void NSToolbarInspector::Event_Action()
{
    if (MainWindow *window = ownerWindow(this))
        window->toggleInspectorVisible();
}
