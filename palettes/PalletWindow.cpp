#include "palettes/PalletWindow.h"

#include "app/Prefs.h"
#include "app/QBNotification.h"
#include "filemaker/AppDriver.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomator.h"
#include "palettes/PaletteFileMemory.h"
#include "palettes/QBManageDatabasePalletControl.h"
#include "toolkit/Label.h"

#include <QPointer>

namespace {

QPointer<PalletWindow> &theWindow()
{
    static QPointer<PalletWindow> window;
    return window;
}

// The actions on which the window decides again whether to show (the end of the current
// FileMaker among them: a FileMaker that quits is left by no activation the desktop has to tell,
// and the palette stayed over the desktop, listing its occurrences).
bool isStateAction(const platform::Notification &n)
{
    for (const QString &action :
         {QBNotification::kFileMakerwFunctionSet, QBNotification::kFileMakerDocWindowBecameContext,
          QBNotification::kFileMakerWindowBecameFrontmost, QBNotification::kBecameSelectedFileMaker,
          QBNotification::kWindowModeChanged, QBNotification::kFileMakerBecameMainWIndow,
          QBNotification::kFileMakerTerminated}) {
        if (QBNotification::isAction(n, action))
            return true;
    }
    return false;
}

} // namespace

QBLayoutPalletControl::QBLayoutPalletControl(QWidget *parent)
    : ContainerControl(parent)
{
    setName(QStringLiteral("QBLayoutPalletControl"));
    setBounds(0, 0, 300, 456);
    setLocks(true, true, true, true);
    Label1 = new toolkit::Label(this, QStringLiteral("Layout Mode"));
    Label1->setName(QStringLiteral("Label1"));
    Label1->setBounds(88, 99, 100, 20);
}

// ---------------------------------------------------------------------------------------------
// Building, opening, closing

PalletWindow &PalletWindow::instance()
{
    if (!existing()) {
        auto *window = new PalletWindow;
        theWindow() = window;
        window->Window::Show(); // visible when built: opens first (and may hide itself)
    }
    return *theWindow();
}

PalletWindow *PalletWindow::existing()
{
    PalletWindow *window = theWindow().data();
    return window && !window->m_closed ? window : nullptr;
}

PalletWindow::PalletWindow()
    : Window(300, 520, Frame::GlobalFloating)
{
    setTitle(QStringLiteral("Quillbox Palette"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setMinSize(64, 64);
    setMaxSize(32000, 32000);
    setResizeable(true);
}

PalletWindow::~PalletWindow()
{
    QBNotification::removeObserver(&observer);
}

void PalletWindow::Event_Open()
{
    // The first place of a palette with no frame stored: the right edge of the main screen's
    // available area, near its top, where it stays clear of FileMaker's dialog.
    if (const QList<Prefs::ScreenArea> screens = Prefs::attachedScreens(); !screens.isEmpty()) {
        const QRect available = screens.first().available;
        const QRect frame = geometry();
        setGeometry(QRect(QPoint(std::max(available.left(), available.right() - frame.width() - 20),
                                 available.top() + 40),
                          frame.size()));
    }
    initPalletControl();
    loadPalletControl();
    observer.NotificationCenterDelegate = [this](const platform::Notification &n) { GotNotification(n); };
    QBNotification::addObserver(&observer);
    Prefs::RestoreWindowPositionPrefs(this, kFrameName, false);
}

bool PalletWindow::Event_CancelClose(bool appQuitting)
{
    if (!appQuitting)
        Prefs::SetPref(kShowPref, false);
    return false;
}

void PalletWindow::Event_Close()
{
    m_closed = true;
    QBNotification::removeObserver(&observer);
    Prefs::SaveWindowPositionPrefs(this, kFrameName);
}

void PalletWindow::initPalletControl()
{
    mDatabasePalletController = new QBManageDatabasePalletControl(this);
    mDatabasePalletController->EmbedWithin(this, 0, 0, Width(), Height());
    mLayoutPalletController = new QBLayoutPalletControl(this);
    mLayoutPalletController->EmbedWithin(this, 0, 0, Width(), Height());
    hidePalletControls();
}

void PalletWindow::hidePalletControls()
{
    for (QWidget *control : {static_cast<QWidget *>(mDatabasePalletController),
                             static_cast<QWidget *>(mLayoutPalletController)}) {
        if (control && !control->isHidden())
            control->setVisible(false);
    }
}

// ---------------------------------------------------------------------------------------------
// What shows

toolkit::ContainerControl *PalletWindow::palletController() const
{
    const auto automator = FileMakerAutomator::current();
    if (!automator)
        return nullptr;
    if (automator->isManageDatabaseWindowFront() || automator->isManageDatabaseSubWindowFront())
        return mDatabasePalletController;
    return nullptr;
}

void PalletWindow::loadPalletControl()
{
    toolkit::ContainerControl *controller = palletController();
    if (!controller) {
        hidePalletControls();
        hide();
        return;
    }
    if (controller->isHidden()) {
        hidePalletControls();
        controller->setVisible(true);
        // What the model holds now: reports that came while it was not shown did not reach it.
        if (controller == mDatabasePalletController)
            mDatabasePalletController->showModel();
    }
    if (!isVisible())
        show();
}

void PalletWindow::loadPalletControl(const platform::Notification &notification)
{
    if (isStateAction(notification))
        loadPalletControl();
}

void PalletWindow::updatePalletControl(const platform::Notification &notification)
{
    if (mDatabasePalletController && palletController() == mDatabasePalletController)
        mDatabasePalletController->GotNotification(notification);
}

void PalletWindow::GotNotification(const platform::Notification &notification)
{
    loadPalletControl(notification);
    updatePalletControl(notification);
    if (!QBNotification::isAction(notification, QBNotification::kMovedAwayFromFileMakerAction))
        return;
    if (!preventHide) {
        // Hiding must not take the activation from the application the user went to.
        const qint64 pid = AppDriver::getPIDFrontProcess();
        hide();
        (void)AppDriver::activateApplication(pid);
    }
    preventHide = false;
}

void PalletWindow::show()
{
    const std::shared_ptr<FileMakerApp> app = PaletteFileMemory::currentApp();
    if (!palletController()) {
        hide();
        return;
    }
    // Its own activation is no leaving FileMaker (the FileMaker model takes this program's own
    // windows for FileMaker's), so nothing here is to be let pass.
    Window::Show();
    // FileMaker stays the active application, the palette over it.
    (void)app->Refocus();
}

void PalletWindow::hide()
{
    Window::Hide();
}

void PalletWindow::becomeKeyWindow()
{
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
}
