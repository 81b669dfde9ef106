#include "toolkit/Window.h"

#include "toolkit/Application.h"
#include "toolkit/MenuBarView.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/RectControl.h"
#include "toolkit/Screens.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

namespace toolkit {

namespace {

constexpr int kResizedSettleMs = 150;

Qt::WindowFlags flagsFor(Window::Frame frame)
{
    switch (frame) {
    case Window::Frame::MovableModal:
    case Window::Frame::ModalDialog:
    case Window::Frame::ModelessDialog: return Qt::Dialog;
    case Window::Frame::Sheet: return Qt::Sheet;
    case Window::Frame::Floating: return Qt::Tool;
    case Window::Frame::GlobalFloating: return Qt::Tool | Qt::WindowStaysOnTopHint;
    case Window::Frame::PlainBox:
    case Window::Frame::ShadowedBox: return Qt::Window | Qt::FramelessWindowHint;
    default: return Qt::Window;
    }
}

} // namespace

Window::Window(int width, int height, Frame frame, QWidget *parent)
    : QMainWindow(parent, flagsFor(frame))
    , m_frame(frame)
    , m_content(new QWidget(this))
{
    setContentWidget(m_content);
    m_content->setObjectName(QStringLiteral("content"));
    setCentralWidget(m_content);
    setAttribute(Qt::WA_DeleteOnClose);
    if (frame == Frame::MovableModal || frame == Frame::ModalDialog)
        setWindowModality(Qt::ApplicationModal);
    else if (frame == Frame::Sheet)
        setWindowModality(Qt::WindowModal);
    m_resizedTimer.setSingleShot(true);
    m_resizedTimer.setInterval(kResizedSettleMs);
    QObject::connect(&m_resizedTimer, &QTimer::timeout, this, [this] {
        if (isOpen())
            Application::runGuarded([this] { Event_Resized(); });
    });
    MenuHandlers::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
    setContentSize(width, height);
    // A window opens also when nobody shows it (a window that starts hidden still opens).
    QTimer::singleShot(0, this, [this] { ensureOpen(); });
}

Window::~Window()
{
    MenuHandlers::setEnableMenuItems(this, {});
}

QSize Window::contentSize() const
{
    // A hidden window lays itself out only when asked: resizing it does not move its content.
    if (!isVisible()) {
        if (QLayout *l = layout()) {
            l->invalidate();
            l->activate();
        }
    }
    return m_content->size();
}

QSize Window::chrome()
{
    return size() - contentSize();
}

int Window::Width() const
{
    return contentSize().width();
}

int Window::Height() const
{
    return contentSize().height();
}

void Window::setContentSize(int width, int height)
{
    const QSize wanted(std::max(width, 0), std::max(height, 0));
    const QSize extra = chrome(); // measured while the content still has its old size
    if (!m_resizeable) {
        // A window that is not resizeable is pinned at its present size: lift the pin first, or
        // the window keeps its old size around the new content (before its first show too).
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_content->setFixedSize(wanted);
    }
    resize(wanted + extra);
    // The chrome can change with the width (a menu bar that wraps): measure once more.
    const QSize off = wanted - QSize(Width(), Height());
    if (!off.isNull())
        resize(size() + off);
    applySizeLimits();
    RectControl::followResizeOf(m_content);
}

void Window::setMinSize(int width, int height)
{
    m_minSize = QSize(std::max(width, 0), std::max(height, 0));
    applySizeLimits();
}

void Window::setMaxSize(int width, int height)
{
    m_maxSize = QSize(std::max(width, 0), std::max(height, 0));
    applySizeLimits();
}

void Window::setResizeable(bool on)
{
    m_resizeable = on;
    if (on) {
        m_content->setMinimumSize(0, 0);
        m_content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_content->setFixedSize(Width(), Height());
    }
    applySizeLimits();
}

void Window::applySizeLimits()
{
    const QSize extra = chrome();
    if (!m_resizeable) {
        // The content's own fixed size, not its present one: a hidden window lays out late.
        setFixedSize(m_content->minimumSize() + extra);
        return;
    }
    const auto limited = [](const QSize &s) {
        return QSize(std::min(s.width(), QWIDGETSIZE_MAX), std::min(s.height(), QWIDGETSIZE_MAX));
    };
    setMinimumSize(limited(m_minSize + extra));
    setMaximumSize(limited(m_maxSize + extra));
}

void Window::setBackColor(std::optional<QColor> colour)
{
    m_backColor = colour;
    m_content->setAutoFillBackground(colour.has_value());
    QPalette p = m_content->palette();
    p.setColor(QPalette::Window, colour.value_or(palette().color(QPalette::Window)));
    m_content->setPalette(p);
}

void Window::setMenuBar(MenuItem *bar)
{
    // The menu bar's own actions take the keys from now on.
    qDeleteAll(m_menuKeys);
    m_menuKeys.clear();
    m_menuKeysGiven = true;
    const QSize content(Width(), Height());
    MenuBarView::createMenuBar(bar, this);
    setContentSize(content.width(), content.height());
}

void Window::ShowModal()
{
    if (windowModality() == Qt::NonModal)
        setWindowModality(Qt::ApplicationModal);
    show();
    if (!isVisible())
        return;
    QEventLoop loop;
    m_modalLoop = &loop;
    QPointer<Window> guard(this);
    loop.exec(QEventLoop::DialogExec);
    if (guard)
        m_modalLoop = nullptr;
}

RectControl *Window::Focus() const
{
    for (QWidget *w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (RectControl *control = RectControl::of(w))
            return control;
    }
    return nullptr;
}

void Window::ensureOpen()
{
    if (isOpen() || m_opening)
        return;
    m_opening = true;
    openSet();
    m_opening = false;
}

void Window::openOwner()
{
    Application::runGuarded([this] { Event_Open(); });
}

void Window::closeOwner()
{
    Application::runGuarded([this] { Event_Close(); });
}

bool Window::Event_CancelClose(bool)
{
    return false;
}

void Window::setVisible(bool visible)
{
    if (m_opening) {
        if (!visible)
            m_hiddenWhileOpening = true;
        QMainWindow::setVisible(visible);
        return;
    }
    if (visible && !isOpen()) {
        m_hiddenWhileOpening = false;
        ensureOpen();
        if (m_hiddenWhileOpening || m_closed)
            return;
    }
    if (visible)
        applySizeLimits();
    if (visible && !m_menuKeysGiven) {
        m_menuKeysGiven = true;
        // A window shown by a user's command (Preferences, a palette) with the main window hidden
        // was one from which Window > Main Window could not bring the main window back.
        const Application *app = Application::instance();
        if (app && !menuWidget() && windowModality() == Qt::NonModal)
            m_menuKeys = MenuBarView::addApplicationShortcuts(app->menuBar(), this);
    }
    // Showing places the window: that is no move or resize of the user's or the code's.
    m_showing = visible && !isVisible();
    const bool appearing = m_showing;
    QMainWindow::setVisible(visible);
    m_showing = false;
    if (appearing && isVisible()) {
        // Showing posts each shown widget's first update for a later turn of the event loop.
        // A window shown from an event handler would get its first expose before them and be
        // painted whole, then painted whole again by them: handed over now, they join that one
        // paint.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        if (QWindow *handle = windowHandle()) {
            m_placingFrame = true;
            handle->removeEventFilter(this);
            handle->installEventFilter(this);
        }
    }
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && m_placingFrame && watched == windowHandle() && windowHandle()->isExposed()) {
        // The manager has framed and mapped the window: its frame is known now.
        m_placingFrame = false;
        QTimer::singleShot(0, this, [this] { keepFrameOnScreen(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Window::keepFrameOnScreen()
{
    if (!isVisible() || windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect frame = frameGeometry();
    const QRect content = geometry();
    if (frame == content)
        return; // no frame of a window manager: nothing to keep on the screen
    const QMargins margins = FrameMargins(this);
    NoteFrameMargins(margins);
    const QScreen *where = QGuiApplication::screenAt(frame.center());
    if (!where)
        where = screen();
    if (!where)
        return;
    const QRect fitted = FitFrameInto(frame, where->availableGeometry());
    if (fitted != frame)
        setGeometry(fitted.marginsRemoved(margins));
}

void Window::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    const Application *app = Application::instance();
    const bool quitting = app && app->quitRequested();
    bool stay = false;
    Application::runGuarded([&] { stay = Event_CancelClose(quitting); });
    if (stay) {
        event->ignore();
        return;
    }
    m_closed = true;
    closeSet();
    event->accept();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Window::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Window::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isOpen() && !m_closed) {
        if (isActiveWindow())
            Application::runGuarded([this] { Event_Activate(); });
        else
            Application::runGuarded([this] { Event_Deactivate(); });
    }
}

void Window::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (isOpen() && !m_closed && isVisible() && !m_showing)
        Application::runGuarded([this] { Event_Moved(); });
}

void Window::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isOpen() && !m_closed && isVisible() && !m_showing) {
        Application::runGuarded([this] { Event_Resizing(); });
        m_resizedTimer.start();
    }
}

void addCloseKeys(QWidget *window, CloseKeys keys)
{
    if (!window)
        return;
    QList<QKeySequence> sequences;
    if (keys != CloseKeys::Escape)
        sequences.append(QKeySequence::keyBindings(QKeySequence::Close));
    if (keys != CloseKeys::FileClose)
        sequences.append(QKeySequence(Qt::Key_Escape));
    for (const QKeySequence &sequence : std::as_const(sequences)) {
        auto *shortcut = new QShortcut(sequence, window);
        QObject::connect(shortcut, &QShortcut::activated, window, [window] {
            Application::runGuarded([window] { window->close(); });
        });
    }
}

} // namespace toolkit
