// The About window: its picture and texts (checked on a screenshot), its place on the screen,
// the stored position, and its single instance.
#include "AppTestSupport.h"
#include "PrefsTestSupport.h"

#include "app/MainMenuBar.h"
#include "strings/LocStrings.h"
#include "toolkit/MenuBarView.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

using namespace apptest;

namespace {

// The pointer dangles after this call, so a caller must fetch the window again before using it.
// The parameter needs the word class because a function of the same name hides the type.
void closeAndDelete(class AboutWindow *window)
{
    window->close();
    // Deletion on close is only posted as an event. Sending it here destroys the window at once,
    // so the next lines of a test can rely on it being gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST_F(AppTest, TheAboutWindowShowsThePictureTheVersionAndTheText)
{
    start();
    ASSERT_TRUE(App().dispatchMenuChoice(QStringLiteral("WindowAboutMenuItem")));
    // Looks the window up without opening one; AboutWindow() would create it and so hide a menu
    // command that did nothing.
    class AboutWindow *about = AboutWindowIfOpen();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Quillbox"));
    EXPECT_EQ(about->size(), QSize(600, 400));
    EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "not resizable";
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(about->version()->text(), QStringLiteral("version  6.0.1")) << "two blanks: the label ends in one";
    // The field covers x 70 to 400 and y 220 to 241, so the pixel (400, 240) checked at the end
    // lies in its last column.
    EXPECT_EQ(about->version()->geometry(), QRect(70, 220, 331, 22));
    EXPECT_TRUE(about->version()->isReadOnly());
    EXPECT_EQ(about->AboutText()->toPlainText(), locAbout::kText.text());
    EXPECT_EQ(about->AboutText()->geometry(), QRect(70, 255, 469, 130));
    EXPECT_TRUE(about->AboutText()->isReadOnly());
    EXPECT_EQ(about->AboutText()->palette().color(QPalette::Text), QColor(0x65, 0x65, 0x65));
    EXPECT_EQ(about->AboutText()->palette().color(QPalette::Base), QColor(0xF6, 0xF6, 0xF6));

    // A screenshot of the window, kept beside the test's home for a look.
    const QImage &picture = AboutWindow::picture();
    ASSERT_FALSE(picture.isNull()) << "the picture is a resource of the program";
    EXPECT_EQ(picture.size(), QSize(600, 400));
    // Both images are brought to the same format, so that pixel values compare directly without
    // differences in alpha.
    const QImage shot = about->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString shotPath = QDir(home.path()).filePath(QStringLiteral("about.png"));
    ASSERT_TRUE(shot.save(shotPath));
    // A display scale of 2 would give a 1200 x 800 grab, and the pixel coordinates below would
    // then point at other places.
    ASSERT_EQ(shot.size(), QSize(600, 400));
    // The banner (above the controls) is the picture's own pixels.
    const QImage reference = picture.convertToFormat(QImage::Format_RGB32);
    // The lowest point has y 180, above the version field's top at 220, so no text or control
    // covers the pixels compared.
    for (const QPoint p : {QPoint(5, 5), QPoint(300, 30), QPoint(590, 180), QPoint(120, 100), QPoint(250, 90)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()).toStdString());
        EXPECT_EQ(shot.pixel(p), reference.pixel(p));
    }
    // The version field lies over the lower part, on the same light background.
    EXPECT_EQ(QColor(shot.pixel(400, 240)), QColor(0xF6, 0xF6, 0xF6));
}

TEST(AboutWindowLayout, OpensAtTheStoredPlaceUnlessItLiesOffTheMainScreen)
{
    struct Case {
        const char *name;
        int left, top;
        QPoint expected;
    };
    const QSize screen(1440, 900);
    // With a window 600 wide the largest left is 1440 - 600 = 840, and the largest top is 900 - 30
    // = 870. One more on either side, 841 or 871, gives the default place (400, 100). There is no
    // lower limit.
    const Case cases[] = {
        {"defaults", 400, 100, {400, 100}},
        {"inside", 700, 500, {700, 500}},
        {"left beyond the screen less the window", 841, 100, {400, 100}},
        {"left exactly at the limit", 840, 100, {840, 100}},
        {"top beyond the screen less 30", 400, 871, {400, 100}},
        {"negative values stay", -50, -20, {-50, -20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AboutWindow::openingPosition(c.left, c.top, screen, 600), c.expected);
    }
}

TEST(AboutWindowLayout, ThePictureIsCentredAndNeverEnlarged)
{
    struct Case {
        const char *name;
        QSize area, picture;
        QRect expected;
    };
    // The smaller of the two ratios sets the scale, capped at 1. For an area of 300 x 400 it is
    // min(300/600, 400/400) = 0.5, which gives 300 x 200 and a top of (400 - 200) / 2 = 100. In
    // the odd case (601 - 600) / 2 truncates to 0.
    const Case cases[] = {
        {"same size", {600, 400}, {600, 400}, {0, 0, 600, 400}},
        {"larger area", {800, 500}, {600, 400}, {100, 50, 600, 400}},
        {"narrower area", {300, 400}, {600, 400}, {0, 100, 300, 200}},
        {"lower area", {600, 200}, {600, 400}, {150, 0, 300, 200}},
        {"odd sizes truncate", {601, 401}, {600, 400}, {0, 0, 600, 400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AboutWindow::pictureRect(c.area, c.picture), c.expected);
    }
}

TEST_F(AppTest, TheAboutWindowReopensWhereItWasLeft)
{
    start();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    class AboutWindow *about = &AboutWindow();
    // Computed rather than written as (400, 100), so the expectation follows the rule for whatever
    // screen the test runs on.
    EXPECT_EQ(about->pos(), AboutWindow::openingPosition(400, 100, screen, 600));
    EXPECT_EQ(&AboutWindow(), about) << "one window while it is open";

    // Passing the place through the same rule makes it one that reopening accepts. On a screen
    // narrower than 613 a raw left of 13 would exceed the limit, and the window would come back
    // elsewhere.
    const QPoint moved(AboutWindow::openingPosition(13, 27, screen, 600));
    about->move(moved);
    closeAndDelete(about);
    EXPECT_EQ(AboutWindowIfOpen(), nullptr) << "closing destroys it";
    // Closing is what stores the place, so the preferences are read after it.
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("about_left")).toLongLong(), moved.x());
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("about_top")).toLongLong(), moved.y());

    about = &AboutWindow();
    EXPECT_EQ(about->pos(), moved);
    closeAndDelete(about);
}

TEST_F(AppTest, FileCloseClosesTheAboutWindowInFront)
{
    start();
    class AboutWindow *about = &AboutWindow();
    // Turns null by itself when the window is destroyed, which a plain pointer could not show.
    QPointer<class AboutWindow> guard(about);
    // The menu bar's item and its shortcut, as the window in front takes them.
    ASSERT_NE(toolkit::MenuBarView::actionFor(about, QStringLiteral("FileClose")), nullptr);
    // The window is passed as the one in front, so the command has a target without depending on
    // real focus.
    EXPECT_TRUE(App().dispatchMenuChoice(MenuBarItem(QStringLiteral("FileClose")), about));
    // Just the pending deletion is run here; closeAndDelete would close the window itself and hide
    // a command that failed to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "closed and gone";
    EXPECT_EQ(AboutWindowIfOpen(), nullptr);
}

TEST_F(AppTest, AQuitWithTheAboutWindowOpenKeepsItsPosition)
{
    start();
    class AboutWindow *about = &AboutWindow();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QPoint moved(AboutWindow::openingPosition(21, 33, screen, 600));
    about->move(moved);
    // The window is deliberately left open, so its place has to be stored on the way out. The
    // pointer is not used after this.
    quit();
    // In the file: the window stored its place before the preferences were saved.
    QMap<QString, QString> stored;
    for (const prefstest::Row &row : prefstest::readRows(prefsPath()))
        stored.insert(row.key, row.value.toString());
    // A key missing from the file yields an empty text here, which matches no number, so an
    // unsaved position fails the test.
    EXPECT_EQ(stored.value(QStringLiteral("about_left")), QString::number(moved.x()));
    EXPECT_EQ(stored.value(QStringLiteral("about_top")), QString::number(moved.y()));
}
