// The palette window: it shows while FileMaker's Manage Database is in front or open, hides as
// FileMaker's state and the user's switching say, remembers whether the user wants it, and
// opens on the screen.
#include "PaletteTestSupport.h"

#include "palettes/PaletteServices.h"
#include "ui/NSSearchFieldControl.h"
#include "ui/UISearchField.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace pltest;

namespace {

class PaletteWindowTest : public PaletteTest {};

} // namespace

TEST_F(PaletteWindowTest, ShowsWhenManageDatabaseComesToTheFront)
{
    // Asked for at start-up while FileMaker shows its document window: made, but hidden.
    PalletWindow &w = PalletWindow::instance();
    w.show();
    EXPECT_FALSE(w.isVisible());
    openManageDatabase();
    EXPECT_TRUE(w.isVisible()) << "it follows the bus by itself";
    EXPECT_FALSE(w.mDatabasePalletController->isHidden());
    EXPECT_TRUE(w.mLayoutPalletController->isHidden());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quillbox Palette"));

    // One of Manage Database's own dialogs over it: still shown.
    fileMaker->open(fmtest::SimulatedFileMaker::Kind::OccurrenceDialog);
    EXPECT_TRUE(w.isVisible());
    fileMaker->closeFront();
    // Manage Database closed: hidden at the next state action.
    fileMaker->closeFront();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PaletteWindowTest, SwitchingAwayHidesUnlessItJustShowedItself)
{
    openManageDatabase();
    PalletWindow &w = PalletWindow::instance();
    w.show();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(apps->frontmost, kPid) << "FileMaker stays the active application";
    w.preventHide = true; // a show that did not take the activation from FileMaker
    const qint64 other = kPid + 50;
    launchFileMaker(other, QStringLiteral("16.0.4"), QStringLiteral("org.example.editor"));
    apps->bringToFront(other);
    EXPECT_TRUE(w.isVisible()) << "the first switch after a show is the show's own";
    EXPECT_FALSE(w.preventHide);
    apps->bringToFront(kPid);
    ASSERT_TRUE(w.isVisible());
    apps->bringToFront(other);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(apps->frontmost, other) << "hiding leaves the other application active";
}

TEST_F(PaletteWindowTest, ItGoesWhenTheFileMakerItServesEnds)
{
    openManageDatabase();
    PalletWindow &w = PalletWindow::instance();
    w.show();
    ASSERT_TRUE(w.isVisible());
    // FileMaker quits while in front; the desktop activates no other window, so no
    // deactivation is told.
    apps->terminate(kPid);
    EXPECT_FALSE(VEX::vexCurrentApp());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PaletteWindowTest, AFileMakerWithoutAutomatorNeverShowsIt)
{
    ++kPid;
    launchFileMaker(kPid, QStringLiteral("10.0.1"));
    apps->bringToFront(kPid);
    PalletWindow &w = PalletWindow::instance();
    w.show();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PaletteWindowTest, AUserCloseTurnsThePreferenceOffQuittingDoesNot)
{
    AppServices services;
    PaletteServices::install(services);
    Prefs::SetPref(PalletWindow::kShowPref, true);
    openManageDatabase();
    services.showPalette();
    ASSERT_TRUE(PalletWindow::existing());
    EXPECT_TRUE(PalletWindow::existing()->isVisible());
    services.closePalette();
    EXPECT_FALSE(PalletWindow::existing());
    EXPECT_FALSE(Prefs::GetPref(PalletWindow::kShowPref).toBool());
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("quillboxPalletScreen0Width")).isValid()) << "the frame is kept";
    // With nothing open a close changes nothing: no palette is made, and the preference, which
    // the user has turned on again meanwhile, stays on.
    Prefs::SetPref(PalletWindow::kShowPref, true);
    services.closePalette();
    EXPECT_FALSE(PalletWindow::existing());
    EXPECT_TRUE(Prefs::GetPref(PalletWindow::kShowPref).toBool());
}

TEST_F(PaletteWindowTest, OpensOnTheScreenAndComesBackFromBelowIt)
{
    openManageDatabase();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        PalletWindow &w = PalletWindow::instance();
        w.show();
        EXPECT_TRUE(available.contains(w.geometry().topLeft())) << "the first place is on the screen";
        EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(300, 520));
        w.Close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A frame stored far below the screen (where it was once parked) comes back up.
    Prefs::SetPref(QStringLiteral("quillboxPalletScreen0Top"), qint64(20000));
    PalletWindow &w = PalletWindow::instance();
    w.show();
    EXPECT_LT(w.geometry().top(), available.bottom());
    EXPECT_GE(w.geometry().top(), available.top());
}

TEST_F(PaletteWindowTest, UnderAWindowManagerShowingAndClickingIntoItKeepItShown)
{
    // Activation arrives later, and a click into the palette makes the program the front
    // application, as on an X11 desktop.
    apps->setWindowManager(true);
    openManageDatabase();
    PalletWindow &w = PalletWindow::instance();
    ASSERT_TRUE(qbtest::waitUntil([this] { return apps->pendingActivations() == 0; }, 5000));
    ASSERT_TRUE(w.isVisible()) << "its own show leaves it shown";

    // Back in FileMaker, then a click into the palette's search field.
    apps->bringToFront(kPid);
    ASSERT_TRUE(w.isVisible());
    UISearchField *field = w.mDatabasePalletController->searchFieldController->View();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, field->height() / 2));
    ASSERT_TRUE(qbtest::waitUntil([this] { return apps->frontmost == apps->currentPid(); }, 5000));
    EXPECT_TRUE(w.isVisible()) << "a click into it is no leaving FileMaker";
    QTest::keyClicks(field, QStringLiteral("Inv"));
    EXPECT_EQ(field->StringValue(), QStringLiteral("Inv")) << "its search field takes the keys";

    // From the palette to another application: FileMaker is left now.
    const qint64 other = kPid + 50;
    launchFileMaker(other, QStringLiteral("16.0.4"), QStringLiteral("org.example.editor"));
    apps->bringToFront(other);
    EXPECT_FALSE(w.isVisible());
}
