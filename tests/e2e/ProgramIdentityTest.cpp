// What the desktop knows the running program by: the desktop entry the packaging registers it
// under, and the quill its windows hand the window manager for title bars and task bars.
#include "e2esupport/E2ESession.h"

#include "common/TestSupport.h"

#include <QFileInfo>
#include <QJsonObject>

using namespace qbe2e;

namespace {

class ProgramIdentity : public E2ETest {
protected:
    // The program's artwork of that size, as the packaging installs it into the hicolor theme.
    static QImage artwork(int side)
    {
        const QString file = QStringLiteral("%1/packaging/icons/hicolor/%2x%2/apps/quillbox.png").arg(qbtest::sourceDir()).arg(side);
        return QImage(file).convertToFormat(QImage::Format_ARGB32);
    }
    // The icon the window gives the window manager at that size is the artwork, pixel for pixel.
    ::testing::AssertionResult showsTheQuill(quint64 window, int side)
    {
        const QImage expected = artwork(side);
        if (expected.isNull())
            return ::testing::AssertionFailure() << "no artwork of " << side << " pixels in the source folder";
        const QImage icon = x().windowIcon(window, side);
        if (icon.isNull())
            return ::testing::AssertionFailure() << "the window gives no icon of " << side << " pixels";
        if (icon != expected)
            return ::testing::AssertionFailure() << "the window's icon of " << side << " pixels is another picture";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ProgramIdentity, TheProgramGoesByItsRegisteredDesktopEntryAndItsWindowsShowTheQuill)
{
    const WidgetInfo main = startShown();
    ASSERT_TRUE(main.found);

    // The desktop entry the packaging installs and registers the clip files with.
    const QString entry = session().application().value(QStringLiteral("desktopFileName")).toString() + QStringLiteral(".desktop");
    EXPECT_EQ(entry.toStdString(), "quillbox.desktop");
    EXPECT_TRUE(QFileInfo::exists(qbtest::sourceDir() + QStringLiteral("/packaging/") + entry)) << entry.toStdString();

    for (const int side : {16, 32, 48})
        EXPECT_TRUE(showsTheQuill(main.window, side)) << "the main window";

    ASSERT_TRUE(x().key(QStringLiteral("ctrl+comma"))); // File > Preferences
    const WidgetInfo prefs = session().waitForWidget(QStringLiteral("PrefsWindow"), 15s);
    ASSERT_TRUE(prefs.found) << prefs.error.toStdString();
    EXPECT_TRUE(showsTheQuill(prefs.window, 32)) << "the preferences window";
    session().saveScreen(QStringLiteral("preferences"));
}

} // namespace
