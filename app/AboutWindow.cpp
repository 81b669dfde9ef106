/*
 * Shows one small floating window with a picture, a version line and a read-only text. The
 * accessor at the end drives it: the constructor sets up the window and its controls, Event_Open
 * places it, and only then is it shown. On closing, closeEvent stores the position and Qt destroys
 * the object, which empties the shared QPointer, so the next call builds a new window. Painting is
 * independent of this cycle, because the picture is held in a static that outlives each window.
 */
#include "app/AboutWindow.h"

#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "strings/LocStrings.h"
#include "toolkit/Appearance.h"
#include "toolkit/Application.h"
#include "toolkit/MenuBarView.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/Window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

// The resource file of this library; a static library must name it to keep it.
static void initAboutResources()
{
    // The macro declares a function at the scope where it is used, so this wrapper has to stay
    // outside every namespace.
    Q_INIT_RESOURCE(app);
}

namespace {

QPointer<class AboutWindow> &openWindow()
{
    // A QPointer turns null by itself when its object is destroyed, so closing and deleting need
    // no code here to reset it.
    static QPointer<class AboutWindow> window;
    return window;
}

const QColor kGreyText(0x65, 0x65, 0x65);
const QColor kBackground(0xF6, 0xF6, 0xF6);

QFont systemFontOfSize(qreal points)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    return font;
}

} // namespace

// Layout and CreateControls are virtual, but calls from a constructor run this class's versions;
// an override in a derived class would not be reached.
AboutWindow::AboutWindow()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    // Qt deletes the object once a close is accepted, so an instance that can be closed must come
    // from new, never from the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::Layout()
{
    setWindowTitle(locAbout::kWindowTitle.text());
    // The menu bar's commands work while the window is in front; a picture window shows no bar.
    toolkit::MenuBarView::addShortcuts(&MainMenuBar(), this);
    // File > Close (and its shortcut) closes the window in front, this one included; and
    // Escape, since the window has nothing to cancel (only its title bar's button closed it).
    toolkit::MenuHandlers::bind(this, QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
    toolkit::addCloseKeys(this, toolkit::CloseKeys::Escape);
    // The controls are placed by fixed coordinates within this size, and Event_Open reads width()
    // before the window is shown, so the size must be set by then.
    setFixedSize(600, 400);
    setAutoFillBackground(true);
}

void AboutWindow::CreateControls()
{
    _CreateControls0();
}

void AboutWindow::_CreateControls0()
{
    m_aboutText = new QPlainTextEdit(this);
    m_aboutText->setObjectName(QStringLiteral("AboutText"));
    m_aboutText->setGeometry(70, 255, 469, 130);
    m_aboutText->setReadOnly(true);
    m_aboutText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_aboutText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_aboutText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_aboutText->setFrameShape(QFrame::NoFrame);
    m_aboutText->setFont(systemFontOfSize(11));
    m_aboutText->setTabChangesFocus(true);
    QPalette textPalette = m_aboutText->palette();
    textPalette.setColor(QPalette::Text, kGreyText);
    textPalette.setColor(QPalette::Base, kBackground);
    // Selection hidden when inactive: the inactive highlight is the background itself.
    textPalette.setColor(QPalette::Inactive, QPalette::Highlight, kBackground);
    // With highlight and text both in their normal colours, selected text looks like the rest once
    // the window loses focus.
    textPalette.setColor(QPalette::Inactive, QPalette::HighlightedText, kGreyText);
    m_aboutText->setPalette(textPalette);
    m_aboutText->setPlainText(locAbout::kText.text());

    m_version = new QLineEdit(this);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setGeometry(70, 220, 331, 22);
    m_version->setReadOnly(true);
    m_version->setFrame(false);
    m_version->setFont(systemFontOfSize(11));
    m_version->setFocusPolicy(Qt::ClickFocus);
    QPalette versionPalette = m_version->palette();
    versionPalette.setColor(QPalette::Text, Qt::black);
    versionPalette.setColor(QPalette::Base, kBackground);
    m_version->setPalette(versionPalette);
    m_version->setText(QStringLiteral("Version"));

    setTabOrder(m_aboutText, m_version);
    // Needs m_version to exist, and replaces the text set just above.
    version_Open();
}

void AboutWindow::version_Open()
{
    if (toolkit::IsDarkMode()) {
        QPalette p = m_version->palette();
        p.setColor(QPalette::Text, kGreyText);
        m_version->setPalette(p);
    }
    QString shortVersion = QStringLiteral("6.0.1");
    // The literal stays in use when there is no application object or its short version is empty.
    if (const toolkit::Application *app = toolkit::Application::instance(); app && !app->shortVersion().isEmpty())
        shortVersion = app->shortVersion();
    m_version->setText(locAbout::kVersionLabel.text() + QStringLiteral(" ") + shortVersion);
}

// On a 1920 x 1080 screen with a 600 wide window, a stored left of 1320 is kept and 1321 becomes
// 400; a stored top of 1050 is kept and 1051 becomes 100. Each coordinate is judged alone, so one
// may be reset while the other stays.
QPoint AboutWindow::openingPosition(int storedLeft, int storedTop, const QSize &screenSize, int windowWidth)
{
    // Only the right and bottom limits are tested, as the stored values were meant for.
    const int left = screenSize.width() - windowWidth < storedLeft ? 400 : storedLeft;
    const int top = screenSize.height() - 30 < storedTop ? 100 : storedTop;
    return {left, top};
}

void AboutWindow::Event_Open()
{
    int left = 400;
    int top = 100;
    if (Prefs::prefsInitialized()) {
        left = int(Prefs::GetPref(QStringLiteral("about_left")).toLongLong());
        top = int(Prefs::GetPref(QStringLiteral("about_top")).toLongLong());
    }
    // Stands in for the screen size when Qt reports no primary screen.
    QSize screenSize(1920, 1080);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        screenSize = screen->geometry().size();
    move(openingPosition(left, top, screenSize, width()));
}

void AboutWindow::Event_Close()
{
    if (!Prefs::prefsInitialized())
        return;
    // For a top-level window pos() includes the frame, and move() in Event_Open takes the same
    // kind of point, so the window does not drift from one opening to the next.
    Prefs::SetPref(QStringLiteral("about_left"), qint64(pos().x()));
    Prefs::SetPref(QStringLiteral("about_top"), qint64(pos().y()));
}

const QImage &AboutWindow::picture()
{
    // The resource must be registered before the image is read from it. The lambda runs once, so a
    // failed load is kept too, as a null image.
    static const QImage image = [] {
        initAboutResources();
        return QImage(QStringLiteral(":/app/aboutscreen.png"));
    }();
    return image;
}

QRect AboutWindow::pictureRect(const QSize &area, const QSize &pictureSize)
{
    // Keeps the divisions below from dividing by zero.
    if (pictureSize.isEmpty())
        return {};
    double width = pictureSize.width();
    double height = pictureSize.height();
    // A 1200 x 600 picture in a 600 x 400 area gives min(0.5, 0.67) = 0.5, so it is drawn 600 x
    // 300 at left 0, top 50.
    const double scale = std::min(double(area.width()) / width, double(area.height()) / height);
    if (scale < 1.0) {
        width *= scale;
        height *= scale;
    }
    const int left = int((area.width() - width) / 2);
    const int top = int((area.height() - height) / 2);
    return {left, top, int(width), int(height)};
}

void AboutWindow::paintEvent(QPaintEvent *)
{
    const QImage &image = picture();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(size(), image.size()), image);
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    // The position is read here, while the window still exists; accepting the event then lets Qt
    // destroy it.
    toolkit::Application::runGuarded([this] { Event_Close(); });
    event->accept();
}

class AboutWindow &AboutWindow()
{
    QPointer<class AboutWindow> &window = openWindow();
    // An already open window is returned as it is, neither moved nor shown again.
    if (!window) {
        window = new class AboutWindow;
        window->Event_Open();
        window->show();
    }
    return *window;
}

void DiscardAboutWindow()
{
    // Deleting sends no close event, so Event_Close does not run; with no window open this deletes
    // null, which does nothing.
    delete openWindow().data();
}

class AboutWindow *AboutWindowIfOpen()
{
    return openWindow().data();
}
