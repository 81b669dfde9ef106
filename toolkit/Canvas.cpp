/*
 * Translates Qt's events into the control's Event_ hooks, running them inside
 * Application::runGuarded. press() asks MouseDown whether it takes a press and keeps the answer in
 * m_pressTaken, which the move and release handlers read to choose between drag, move and nothing.
 * Wheel angles collect in m_wheelRest until they make whole lines. Separately, an event filter on
 * the application object counts presses on widgets for PressCount().
 */
#include "toolkit/Canvas.h"

#include "toolkit/Application.h"
#include "toolkit/Graphics.h"
#include "toolkit/Keyboard.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

namespace toolkit {

namespace {

// One wheel notch is 120 eighths of a degree; the toolkit counts it as one line.
constexpr int kNotch = 120;

// Watches every event of the application for mouse presses on widgets (the window that gets a
// press first passes it on to the widget under the pointer, so windows are not counted).
class PressCounter : public QObject {
public:
    // The application owns the counter as its child, so the two end together.
    explicit PressCounter(QCoreApplication *app)
        : QObject(app)
    {
        app->installEventFilter(this);
    }

    quint64 count = 0;

protected:
    // Answers false on every path: the filter only counts and must not hold back an event. Double
    // clicks are included because Qt sends the second press as that type instead of as a press.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // A press that no widget takes goes on to the parents, one after another, with its time.
        const bool climbing = mouse->timestamp() == m_lastTimestamp && m_lastReceiver && widget != m_lastReceiver
            && widget->isAncestorOf(m_lastReceiver);
        if (!climbing)
            ++count;
        m_lastReceiver = widget;
        m_lastTimestamp = mouse->timestamp();
        return false;
    }

private:
    // Becomes null if the widget is deleted while handling the press, so no dangling pointer is
    // compared.
    QPointer<QWidget> m_lastReceiver;
    quint64 m_lastTimestamp = 0;
};

// The application's counter, made with the first canvas (and again for a new application).
PressCounter *pressCounter()
{
    // Becomes null when the application deletes its counter, so the next call can make a new one,
    // counting from 0.
    static QPointer<PressCounter> counter;
    if (!counter && QCoreApplication::instance())
        counter = new PressCounter(QCoreApplication::instance());
    return counter;
}

} // namespace

quint64 PressCount()
{
    const PressCounter *counter = pressCounter();
    return counter ? counter->count : 0;
}

Canvas::Canvas(QWidget *parent)
    : QWidget(RectControl::hostFor(parent))
    , RectControl(this)
{
    // Without tracking, Qt reports moves only while a button is down, and MouseMove would never be
    // raised.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    pressCounter();
}

Canvas::~Canvas() = default;

void Canvas::setTransparent(bool on)
{
    m_transparent = on;
    setAttribute(Qt::WA_TransparentForMouseEvents, on);
}

void Canvas::setAcceptFocus(bool on)
{
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void Canvas::Event_Paint(Graphics &, const QList<QRect> &)
{
}

bool Canvas::Event_MouseWheel(int, int, int, int)
{
    return false;
}

void Canvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    Graphics g(painter, width(), height());
    const QRegion region = event->region();
    const QList<QRect> areas(region.begin(), region.end());
    Application::runGuarded([&] { Event_Paint(g, areas); });
}

// Shared by first presses and double clicks. An untaken left press is ignored so that Qt offers it
// to the parent; a right press is accepted either way, since its menu has been offered here.
void Canvas::press(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // Lives until the return, so both MouseDown and the menu run within it.
        ContextualClickScope contextual;
        bool taken = false;
        Application::runGuarded([&] { taken = Event_MouseDown(at.x(), at.y()); });
        m_pressTaken = taken;
        if (!taken)
            Application::runGuarded([&] { runContextualMenu(at, event->globalPosition().toPoint()); });
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The focus moves before MouseDown, so the hook already finds the canvas focused.
    if (AcceptFocus())
        setFocus(Qt::MouseFocusReason);
    bool taken = false;
    Application::runGuarded([&] { taken = Event_MouseDown(at.x(), at.y()); });
    m_pressTaken = taken;
    if (taken)
        event->accept();
    else
        event->ignore();
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    press(event);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends no ordinary press for the second click, so MouseDown has to be raised from here.
    press(event);
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        Application::runGuarded([&] { Event_DoubleClick(at.x(), at.y()); });
    }
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A move with a button held after an untaken press matches neither branch and raises nothing.
    if (m_pressTaken && event->buttons() != Qt::NoButton)
        Application::runGuarded([&] { Event_MouseDrag(at.x(), at.y()); });
    else if (event->buttons() == Qt::NoButton)
        Application::runGuarded([&] { Event_MouseMove(at.x(), at.y()); });
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressTaken) {
        event->ignore();
        return;
    }
    // Cleared before the hook, so events that arrive while MouseUp runs no longer count as part of
    // the press.
    m_pressTaken = false;
    const QPoint at = event->position().toPoint();
    Application::runGuarded([&] { Event_MouseUp(at.x(), at.y()); });
}

void Canvas::enterEvent(QEnterEvent *)
{
    Application::runGuarded([this] { Event_MouseEnter(); });
}

void Canvas::leaveEvent(QEvent *)
{
    Application::runGuarded([this] { Event_MouseExit(); });
}

void Canvas::wheelEvent(QWheelEvent *event)
{
    m_wheelRest += event->angleDelta();
    // Qt's angle is positive upwards, so the sign is turned. Three steps of -50 add up to -100
    // with no line yet, then -150 gives 1 line and leaves -30. Division rounds toward zero, so
    // both directions need a full notch.
    const int lines = -m_wheelRest.y() / kNotch;
    const int columns = -m_wheelRest.x() / kNotch;
    // A part of a line is accepted, so a parent does not scroll on it.
    if (lines == 0 && columns == 0) {
        event->accept();
        return;
    }
    m_wheelRest = QPoint(m_wheelRest.x() + columns * kNotch, m_wheelRest.y() + lines * kNotch);
    const QPoint at = event->position().toPoint();
    bool used = false;
    Application::runGuarded([&] { used = Event_MouseWheel(at.x(), at.y(), columns, lines); });
    if (used)
        event->accept();
    else
        event->ignore();
}

void Canvas::keyPressEvent(QKeyEvent *event)
{
    const QString key = Keyboard::KeyString(*event);
    bool used = false;
    // A key without a key string skips the hook and goes to QWidget's own handling.
    if (!key.isEmpty())
        Application::runGuarded([&] { used = Event_KeyDown(key); });
    if (used)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void Canvas::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button was handled at its press; this is the menu key.
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    ContextualClickScope contextual;
    const QPoint at = event->pos();
    Application::runGuarded([&] { runContextualMenu(at, event->globalPos()); });
    event->accept();
}

void Canvas::dragEnterEvent(QDragEnterEvent *event)
{
    handleDragEvent(event, event->position().toPoint());
}

void Canvas::dragMoveEvent(QDragMoveEvent *event)
{
    handleDragEvent(event, event->position().toPoint());
}

void Canvas::dragLeaveEvent(QDragLeaveEvent *event)
{
    // A leave event carries no position, so a default one is passed.
    handleDragEvent(event, {});
}

void Canvas::dropEvent(QDropEvent *event)
{
    handleDragEvent(event, event->position().toPoint());
}

} // namespace toolkit
