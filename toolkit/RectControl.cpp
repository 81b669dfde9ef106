/*
 * Gives a Qt widget the common behaviour of a toolkit control: membership of a ControlSet,
 * opening, placement with edge locks, focus, drops and contextual menus. The constructor installs
 * a watcher and calls attach, which finds the set and starts following the parent's size; the
 * watcher calls attach again when the widget changes parent. Positions go in and out relative to
 * the set's content widget, while m_lockRect keeps the asked rectangle relative to the direct
 * parent. A parent's resize reaches its controls through a LockFollower, which calls
 * followParentResize on each.
 */
#include "toolkit/RectControl.h"

#include "toolkit/Application.h"
#include "toolkit/ControlSet.h"
#include "toolkit/DragItem.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/MenuItem.h"
#include "toolkit/Window.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace toolkit {

namespace {

bool &contextualClick()
{
    static bool on = false;
    return on;
}

// Qt gets no negative sizes: a width of -30 is shown as 0, while m_lockRect keeps the unclamped
// rectangle.
QRect clamped(const QRect &r)
{
    return QRect(r.x(), r.y(), std::max(0, r.width()), std::max(0, r.height()));
}

ControlSet *setOf(QWidget *w)
{
    return w ? dynamic_cast<ControlSet *>(w) : nullptr;
}

} // namespace

// Applies the locks of the controls a widget holds when that widget's size changes. It keeps the
// size it last saw, because Qt tells a hidden widget's resizes only when it shows, and then
// without the old size.
class LockFollower : public QObject {
public:
    explicit LockFollower(QWidget *host)
        : QObject(host)
        , m_host(host)
        , m_lastSize(host->size())
    {
        setObjectName(QStringLiteral("qb_lockFollower"));
        host->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_host)
            sync();
        return false;
    }

    // Works from the difference to the last size seen, so a second call for the same resize finds
    // a null delta and stops. setBounds relies on this: it syncs at once, and Qt's resize event
    // may come as well.
    void sync()
    {
        const QSize now = m_host->size();
        const QSize delta = now - m_lastSize;
        m_lastSize = now;
        if (delta.isNull())
            return;
        const QObjectList kids = m_host->children();
        for (QObject *kid : kids) {
            if (auto *w = qobject_cast<QWidget *>(kid); w && !w->isWindow()) {
                if (RectControl *control = RectControl::of(w))
                    control->followParentResize(delta);
            }
        }
    }

    static LockFollower *of(QWidget *host)
    {
        // Only direct children count, or the follower of a nested widget could be taken for this
        // one's.
        return host ? host->findChild<LockFollower *>(QStringLiteral("qb_lockFollower"), Qt::FindDirectChildrenOnly)
                    : nullptr;
    }

    static void ensure(QWidget *host)
    {
        if (host && !of(host))
            new LockFollower(host);
    }

private:
    QWidget *m_host; // the widget this follower is a child of
    QSize m_lastSize;
};

// Raises the control's focus events, follows a move to another window or container, and opens a
// control made late when it is first shown.
class ControlWatcher : public QObject {
public:
    ControlWatcher(RectControl *control, QWidget *self)
        : QObject(self)
        , m_control(control)
    {
        self->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            Application::runGuarded([this] { m_control->Event_GotFocus(); });
            break;
        case QEvent::FocusOut:
            Application::runGuarded([this] { m_control->Event_LostFocus(); });
            break;
        case QEvent::ParentChange:
            m_control->attach();
            break;
        case QEvent::Show:
            // By now the widget is visible, so queueOpen opens it at once instead of waiting for
            // the timer.
            if (m_control->m_openQueued)
                m_control->queueOpen();
            break;
        default:
            break;
        }
        return false;
    }

private:
    RectControl *m_control; // the control this watcher belongs to; it removes the watcher first
};

bool IsContextualClick()
{
    return contextualClick();
}

// Keeps the earlier value, so that the end of an inner scope leaves an outer one on.
ContextualClickScope::ContextualClickScope()
    : m_previous(contextualClick())
{
    contextualClick() = true;
}

ContextualClickScope::~ContextualClickScope()
{
    contextualClick() = m_previous;
}

RectControl::RectControl(QWidget *self)
    : m_self(self)
{
    m_watcher = new ControlWatcher(this, self);
    MenuHandlers::setEnableMenuItems(self, [this] { Event_EnableMenuItems(); });
    attach();
}

RectControl::~RectControl()
{
    // The widget's own destructor runs after this one: nothing may reach the control from there.
    m_self->removeEventFilter(m_watcher);
    delete m_watcher;
    MenuHandlers::setEnableMenuItems(m_self, {});
    detach();
}

RectControl *RectControl::of(QWidget *widget)
{
    return widget ? dynamic_cast<RectControl *>(widget) : nullptr;
}

QWidget *RectControl::hostFor(QWidget *parent)
{
    if (auto *window = dynamic_cast<toolkit::Window *>(parent))
        return window->contentWidget();
    return parent;
}

void RectControl::detach()
{
    if (m_set)
        m_set->remove(this);
    m_set = nullptr;
}

// Walks up from the parent to the nearest widget that is a ControlSet, testing a window before
// stopping at it. The control changes sets only when a different one is found, but the host, its
// follower and the lock rectangle are renewed on every call, because geometry is relative to the
// direct parent.
void RectControl::attach()
{
    QWidget *host = m_self->parentWidget();
    ControlSet *set = nullptr;
    for (QWidget *w = host; w; w = w->parentWidget()) {
        if ((set = setOf(w)))
            break;
        if (w->isWindow())
            break;
    }
    if (set != m_set) {
        detach();
        m_set = set;
        if (m_set)
            m_set->add(this);
    }
    m_host = host;
    LockFollower::ensure(host);
    m_lockRect = m_self->geometry();
    if (m_set && m_set->isOpen() && !m_opened)
        queueOpen();
}

// Opens a visible control at once, any other from a timer when the event loop runs again. During
// construction the widget is not yet visible, so Event_Open waits until the derived class is
// built. If the control is shown before the timer fires, the watcher opens it and the timer's call
// then finds m_opened set.
void RectControl::queueOpen()
{
    if (m_opened)
        return;
    const bool wasQueued = m_openQueued;
    m_openQueued = true;
    const auto open = [this] {
        if (m_opened)
            return;
        if (auto *set = dynamic_cast<ControlSet *>(this))
            set->openSet();
        else
            raiseOpen();
    };
    if (m_self->isVisible()) {
        open();
    } else if (!wasQueued) {
        // With m_self as context, the timer's call is dropped if the widget is destroyed first.
        QTimer::singleShot(0, m_self, open);
    }
}

void RectControl::raiseOpen()
{
    if (m_opened)
        return;
    // Set before the event, so a handler that leads back here does not raise it twice.
    m_opened = true;
    m_openQueued = false;
    Application::runGuarded([this] { Event_Open(); });
}

void RectControl::raiseClose()
{
    if (!m_opened)
        return;
    Application::runGuarded([this] { Event_Close(); });
}

// Offset of the direct parent within the set's content widget. With the parent at (20, 30) and the
// widget at x 5, Left is 25, and setLeft(25) subtracts the 20 again in setBounds. It is zero when
// there is no set or the parent is not below the content widget, which mapTo requires.
QPoint RectControl::originInSet() const
{
    QWidget *content = m_set ? m_set->contentWidget() : nullptr;
    QWidget *host = m_self->parentWidget();
    if (!host || !content || host == content)
        return {};
    if (!content->isAncestorOf(host))
        return {};
    return host->mapTo(content, QPoint(0, 0));
}

int RectControl::Left() const
{
    return m_self->x() + originInSet().x();
}

int RectControl::Top() const
{
    return m_self->y() + originInSet().y();
}

int RectControl::Width() const
{
    return m_self->width();
}

int RectControl::Height() const
{
    return m_self->height();
}

// Gives the size before clamping: after setWidth(-10) the widget is 0 wide, but this still returns
// -10.
QSize RectControl::askedSize() const
{
    // A geometry set by other means than the toolkit is what was asked for.
    return m_self->geometry() == clamped(m_lockRect) ? m_lockRect.size() : m_self->size();
}

void RectControl::setLeft(int left)
{
    setBounds(left, Top(), Width(), Height());
}

void RectControl::setTop(int top)
{
    setBounds(Left(), top, Width(), Height());
}

void RectControl::setWidth(int width)
{
    setBounds(Left(), Top(), width, Height());
}

void RectControl::setHeight(int height)
{
    setBounds(Left(), Top(), Width(), height);
}

void RectControl::setBounds(int left, int top, int width, int height)
{
    const QPoint origin = originInSet();
    m_lockRect = QRect(left - origin.x(), top - origin.y(), width, height);
    m_self->setGeometry(clamped(m_lockRect));
    followResizeOf(m_self);
}

void RectControl::followResizeOf(QWidget *host)
{
    if (LockFollower *follower = LockFollower::of(host))
        follower->sync();
}

// A control locked right and left stretches, locked right only it moves, and without a right lock
// it keeps its place; bottom and top work alike. With x 10, width 100 and a delta of 40, the
// results are width 140, x 50, or no change.
void RectControl::followParentResize(const QSize &delta)
{
    // A geometry set by other means since the last resize is taken as the new starting point.
    if (m_self->geometry() != clamped(m_lockRect))
        m_lockRect = m_self->geometry();
    QRect r = m_lockRect;
    if (m_lockRight) {
        if (m_lockLeft)
            r.setWidth(r.width() + delta.width());
        else
            r.translate(delta.width(), 0);
    }
    if (m_lockBottom) {
        if (m_lockTop)
            r.setHeight(r.height() + delta.height());
        else
            r.translate(0, delta.height());
    }
    // The unclamped rectangle is kept so that a squeezed control recovers: width 50 shrunk by 80
    // becomes -30 and shows as 0, and growing by 80 gives 50 again.
    m_lockRect = r;
    m_self->setGeometry(clamped(r));
    followResizeOf(m_self);
}

// Tells the control's own state: one inside a hidden parent still reads as visible unless it was
// hidden itself.
bool RectControl::Visible() const
{
    return !m_self->isHidden();
}

bool RectControl::Enabled() const
{
    return m_self->isEnabled();
}

QString RectControl::Name() const
{
    return m_self->objectName();
}

void RectControl::setName(const QString &name)
{
    m_self->setObjectName(name);
}

RectControl *RectControl::Parent() const
{
    QWidget *content = m_set ? m_set->contentWidget() : nullptr;
    for (QWidget *w = m_self->parentWidget(); w && w != content && !w->isWindow(); w = w->parentWidget()) {
        if (RectControl *control = of(w))
            return control;
    }
    return nullptr;
}

// Climbs from set to set: a set that is itself a control passes the question on, until one is a
// Window. The result is null without a set.
toolkit::Window *RectControl::TrueWindow() const
{
    if (auto *window = dynamic_cast<toolkit::Window *>(m_set))
        return window;
    if (auto *container = dynamic_cast<RectControl *>(m_set))
        return container->TrueWindow();
    return nullptr;
}

// QTabWidget keeps its pages in an inner stack, so a page's grandparent is the tab widget; hence
// the test of p's parent and the lookup of w. The climb ends at the content widget or at another
// control, so a control nested in another control on a page gets -1.
int RectControl::TabPanelIndex() const
{
    QWidget *content = m_set ? m_set->contentWidget() : nullptr;
    for (QWidget *w = m_self; w && w->parentWidget() && w != content; w = w->parentWidget()) {
        QWidget *p = w->parentWidget();
        if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget())) {
            const int index = tabs->indexOf(w);
            if (index >= 0)
                return index;
        }
        if (p == content || of(p))
            break;
    }
    return -1;
}

bool RectControl::Active() const
{
    return m_self->isActiveWindow();
}

void RectControl::setLocks(bool left, bool top, bool right, bool bottom)
{
    m_lockLeft = left;
    m_lockTop = top;
    m_lockRight = right;
    m_lockBottom = bottom;
}

QString RectControl::HelpTag() const
{
    return m_self->toolTip();
}

void RectControl::setHelpTag(const QString &text)
{
    m_self->setToolTip(text);
}

void RectControl::setMouseCursor(std::optional<MouseCursor> cursor)
{
    m_cursor = cursor;
    if (cursor)
        m_self->setCursor(qtCursor(*cursor));
    else
        m_self->unsetCursor();
}

void RectControl::Refresh()
{
    m_self->update();
}

void RectControl::RefreshRect(int x, int y, int width, int height)
{
    m_self->update(x, y, width, height);
}

void RectControl::SetFocus()
{
    m_self->setFocus(Qt::OtherFocusReason);
}

bool RectControl::HasFocus() const
{
    return m_self->hasFocus();
}

void RectControl::AcceptRawDataDrop(const QString &type)
{
    const QString lower = type.toLower();
    if (!m_dropTypes.contains(lower))
        m_dropTypes.append(lower);
    m_self->setAcceptDrops(true);
}

void RectControl::AcceptFileDrop()
{
    AcceptRawDataDrop(QStringLiteral("furl"));
}

void RectControl::AcceptTextDrop()
{
    AcceptRawDataDrop(QStringLiteral("utxt"));
}

// One matching type is enough; without registered types every drag is refused.
bool RectControl::accepts(const QDropEvent &event) const
{
    const QMimeData *mime = event.mimeData();
    if (!mime || m_dropTypes.isEmpty())
        return false;
    const DragItem drag = DragItem::fromMimeData(mime);
    for (const QString &type : m_dropTypes) {
        if (type == QLatin1String("utxt") && drag.TextAvailable())
            return true;
        if (drag.RawDataAvailable(type) || drag.PrivateRawDataAvailable(type))
            return true;
    }
    return false;
}

// m_drag is the state between events: set once an enter is accepted, required by moves and drops,
// and emptied by a leave or drop. A drag handler that returns true refuses.
void RectControl::handleDragEvent(QEvent *event, const QPoint &pos)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        m_drag.reset();
        if (!accepts(*e)) {
            e->ignore();
            return;
        }
        auto drag = std::make_unique<DragItem>(DragItem::fromMimeData(e->mimeData()));
        bool refused = false;
        Application::runGuarded([&] { refused = Event_DragEnter(*drag, DragItem::actionOf(e->proposedAction())); });
        if (refused) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        m_drag = std::move(drag);
        m_dragAction = e->dropAction();
        return;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (!m_drag) {
            e->ignore();
            return;
        }
        DragItem drag = DragItem::fromMimeData(e->mimeData());
        bool refused = false;
        // Forgets cursors from earlier moves, so that only one shown during this move counts.
        Cursors::ClearLastShown();
        Application::runGuarded([&] { refused = Event_DragOver(pos.x(), pos.y(), drag, DragItem::actionOf(e->proposedAction())); });
        if (refused) {
            e->ignore();
            return;
        }
        // A cursor shown for the drag is a wish for the drop action (see Cursors).
        Qt::DropAction wanted = e->proposedAction();
        if (const std::optional<MouseCursor> cursor = Cursors::LastShown()) {
            switch (*cursor) {
            case MouseCursor::NotAllowed: e->ignore(); return;
            case MouseCursor::ArrowCopy: wanted = Qt::CopyAction; break;
            case MouseCursor::ArrowAlias: wanted = Qt::LinkAction; break;
            case MouseCursor::StandardPointer: wanted = Qt::MoveAction; break;
            default: break;
            }
        }
        // The source may not offer the wished action: ArrowCopy over a drag that allows only
        // moving falls back to the proposed action.
        if (e->possibleActions().testFlag(wanted)) {
            e->setDropAction(wanted);
            e->accept();
        } else {
            e->acceptProposedAction();
        }
        m_dragAction = e->dropAction();
        return;
    }
    case QEvent::DragLeave: {
        if (std::unique_ptr<DragItem> drag = std::move(m_drag))
            Application::runGuarded([&] { Event_DragExit(*drag, DragItem::ActionDefault); });
        return;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (!m_drag) {
            e->ignore();
            return;
        }
        m_drag.reset();
        // The action the last drag-over answer chose is the one the drop does.
        const Qt::DropAction action = m_dragAction != Qt::IgnoreAction ? m_dragAction : e->dropAction();
        m_dragAction = Qt::IgnoreAction;
        DragItem drag = DragItem::fromMimeData(e->mimeData());
        e->setDropAction(action);
        // Accepted before the handler runs, which has no way to refuse: Event_DropObject returns
        // nothing.
        e->accept();
        Application::runGuarded([&] { Event_DropObject(drag, DragItem::actionOf(action)); });
        return;
    }
    default:
        return;
    }
}

// Lets the control fill a menu for the local point, then offers it at the global one. The chosen
// item's own action comes first; Event_ContextualMenuAction is called only when raiseAction
// returns false.
void RectControl::runContextualMenu(const QPoint &local, const QPoint &global)
{
    MenuItem base;
    if (!Event_ConstructContextualMenu(base, local.x(), local.y()) || base.count() == 0)
        return;
    QPointer<MenuItem> hit = base.choose(global);
    if (!hit)
        return;
    // If raising the action destroys the item, the QPointer turns null, so it is tested again
    // before use.
    if (!hit->raiseAction() && hit)
        Event_ContextualMenuAction(*hit);
}

bool RectControl::Event_MouseDown(int, int)
{
    return false;
}

bool RectControl::Event_KeyDown(const QString &)
{
    return false;
}

// False does not refuse, so a control without an override takes any drag that has one of its
// registered types.
bool RectControl::Event_DragEnter(DragItem &, int)
{
    return false;
}

bool RectControl::Event_DragOver(int, int, DragItem &, int)
{
    return false;
}

void RectControl::Event_DragExit(DragItem &, int)
{
}

void RectControl::Event_DropObject(DragItem &, int)
{
}

bool RectControl::Event_ConstructContextualMenu(MenuItem &, int, int)
{
    return false;
}

bool RectControl::Event_ContextualMenuAction(MenuItem &)
{
    return false;
}

} // namespace toolkit
