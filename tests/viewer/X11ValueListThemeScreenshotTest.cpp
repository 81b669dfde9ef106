// The theme view, the value-list view with each of its editors, the script view and the
// custom-function editor as the X server shows them: every control inside its frame and
// readable, the theme's preview in its own colours, the values and rows drawn where they belong.
// The pictures are kept in the screenshot folder for a look.
#include "ObjectListsTestSupport.h"

#include "common/ScreenPixels.h"
#include "viewer/QBObjectListbox.h"
#include "viewer/QBScriptObjectListbox.h"
#include "viewer/QBCustomFunctionObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/XMFNContainer.h"
#include "viewer/XMSCContainer.h"
#include "viewer/XMTHContainer.h"
#include "viewer/XMVLContainer.h"
#include "viewer/XMVLCustomContainer.h"
#include "viewer/XMVLFieldContainer.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace objtest;

namespace {

using X11StructuredViewsScreenshot = ViewerScreenshotFixture;

// A theme preview: a layout-like picture in the theme's colour, as PNG in Base64.
QString themePreview(const QColor &colour)
{
    // The picture is built from fixed rectangles, so the pixel count a test may expect follows
    // from them: the title band covers 240 x 34 = 8160 pixels and the block at the lower right 74
    // x 20 = 1480, together 9640 in the exact theme colour.
    QImage image(240, 160, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 240, 34, colour);
    // The lighter strip is a different shade from the theme's colour, so it adds nothing to the
    // 9640 pixels counted above.
    p.fillRect(16, 50, 90, 14, colour.lighter(150));
    p.fillRect(16, 74, 208, 18, QColor(0xDD, 0xDD, 0xDD));
    p.fillRect(16, 100, 208, 18, QColor(0xDD, 0xDD, 0xDD));
    p.fillRect(150, 130, 74, 20, colour);
    // Painting has to be finished before the image is encoded, while the painter itself lives
    // until the function returns.
    p.end();
    return pngBase64(image);
}

} // namespace

// Both clips go through the same steps in the one pane: analyse the XML, show the clip, fetch its
// container, render it, then take the picture. The pixel checks read the live widgets, so each
// must run while its view is still the one on display.
TEST_F(X11StructuredViewsScreenshot, AThemeClipAndAValueListClip)
{
    // The three colours lie far apart, so a preview of the second or third theme would fail the
    // count of blue pixels below.
    auto themes = analysed(snippet(themeXml(QStringLiteral("Apex Blue"), themePreview(QColor(0x2B, 0x5C, 0x9E))) +
                                   themeXml(QStringLiteral("Cool Gray"), themePreview(QColor(0x70, 0x78, 0x80))) +
                                   themeXml(QStringLiteral("Enlightened"), themePreview(QColor(0xC0, 0x6A, 0x2B)))));
    show(themes);
    auto &themeView = viewer<XMTHContainer>();
    themeView.Render(pane, false);
    save(QStringLiteral("theme-viewer.png"));
    // The first theme's preview, its blue title band, shows in the preview; its name in the list.
    EXPECT_GT(qbtest::pixelsLike(qbtest::screenImage(*themeView.preview()), QColor(0x2B, 0x5C, 0x9E), 8), 2000);
    // visualRect() answers in the viewport's coordinates, so the viewport is captured here and not
    // the list box around it.
    EXPECT_GT(qbtest::inkPixels(qbtest::onScreen(*themeView.themeListbox()->viewport(),
                                                 themeView.themeListbox()->visualRect(themeView.themeListbox()->listModel().index(0, 0)))),
              20)
        << "the name of the theme shown";
    // The value-list view is rendered into the same pane, so the theme view is hidden first to
    // keep it out of the later pictures.
    themeView.setVisible(false);

    // One list for each kind of source, in the order Custom, Field, External, so rows 0, 1 and 2
    // lead to the three editors. The values are parted by &#13; because an XML parser turns a
    // literal carriage return into a line feed but keeps the character reference.
    auto lists = analysed(snippet(
        QStringLiteral("<ValueList id=\"1\" name=\"Colours\"><Source value=\"Custom\"/><CustomValues>"
                       "<Text>Red&#13;Green&#13;Blue</Text></CustomValues></ValueList>"
                       "<ValueList id=\"2\" name=\"People\"><Source value=\"Field\"/>"
                       "<PrimaryField show=\"True\" sort=\"False\"><Field table=\"People\" name=\"Id\"/></PrimaryField>"
                       "<SecondaryField show=\"True\" sort=\"True\"><Field table=\"People\" name=\"FullName\"/>"
                       "</SecondaryField><ShowRelated value=\"True\"><Table name=\"Projects\"/></ShowRelated></ValueList>"
                       "<ValueList id=\"3\" name=\"Shared Colours\"><Source value=\"External\"/><External>"
                       "<ValueList name=\"Colours\"/><FileReference name=\"Shared\"><UniversalPathList>"
                       "file:Shared&#13;fmnet:/fileserver/Shared</UniversalPathList></FileReference></External>"
                       "</ValueList>")));
    show(lists);
    auto &listView = viewer<XMVLContainer>();
    // No row is chosen before the first picture, so it relies on the view opening with the first
    // list, the custom one.
    listView.Render(pane, false);
    save(QStringLiteral("value-list-viewer-custom.png"));
    // The custom values, one a line, in the editor's text.
    QWidget &values = *listView.customContainer()->Detail()->viewport();
    EXPECT_GT(qbtest::inkPixels(qbtest::onScreen(values, QRect(0, 0, 120, 60))), 40) << "the values show";
    listView.valuelistListbox()->setListIndex(1);
    save(QStringLiteral("value-list-viewer-field.png"));
    // In a low pane the field editor scrolls to its sort section.
    auto *scroll = listView.FieldContainer()->findChild<QScrollArea *>();
    // findChild() gives null when the editor holds no scroll area, and the next line dereferences
    // the result.
    ASSERT_TRUE(scroll);
    // The maximum is 0 when the whole editor fits in the pane, and the picture then shows the same
    // position as the one before.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    save(QStringLiteral("value-list-viewer-field-sort.png"));
    listView.valuelistListbox()->setListIndex(2);
    save(QStringLiteral("value-list-viewer-external.png"));
}

TEST_F(X11StructuredViewsScreenshot, AScriptClipAndACustomFunctionClip)
{
    // Both arguments are filled in by one arg() call, so a "%2" inside the name would stay as it
    // is. The text is not escaped: an ampersand or "<" has to be passed as an entity.
    const auto step = [](const char *name, const char *text) {
        return QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"%1\"><Text>%2</Text></Step>").arg(name, text);
    };
    // At the top level stand two scripts, a group holding a third script, and a script named "-"
    // as the separator.
    auto scripts = analysed(snippet(
        QStringLiteral("<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"1\" name=\"Open Invoices\">") +
        step("Comment", "Shows the open invoices") + step("Comment", "of the current customer") +
        QStringLiteral("</Script><Script includeInMenu=\"False\" runFullAccess=\"True\" id=\"2\" name=\"Nightly Import\">") +
        step("Comment", "Runs on the server") +
        QStringLiteral("</Script><Group includeInMenu=\"True\" groupCollapsed=\"False\" id=\"10\" name=\"Reports\">"
                       "<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"3\" name=\"Monthly Totals\">") +
        step("Comment", "One line per month") + step("Comment", "Sorted by region") + step("Comment", "Then printed") +
        QStringLiteral("</Script></Group><Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"9\" name=\"-\"/>")));
    show(scripts);
    auto &scriptView = viewer<XMSCContainer>();
    scriptView.Render(pane, false);
    QBScriptObjectListbox &list = *scriptView.ScriptList();
    // Expanding row 2, the group, puts its script at row 3 and moves the separator from row 3 to
    // row 4, which makes the five rows counted below.
    list.setExpanded(2, true);
    // This has to follow the expansion: row 3 is "Monthly Totals" now, but would be the separator
    // while the group is closed.
    list.setListIndex(3);
    save(QStringLiteral("script-viewer.png"));
    EXPECT_EQ(qbtest::readableRows(list, 5), 5) << "the scripts, the group and the separator's row";
    scriptView.setVisible(false);

    // The arity agrees with the semicolon-separated parameters, 2 for "a;b" and 1 for "text", and
    // the two functions differ in their visible flag.
    auto functions = analysed(snippet(
        QStringLiteral("<CustomFunction id=\"1\" functionArity=\"2\" visible=\"True\" parameters=\"a;b\" name=\"Max2\">"
                       "<Calculation>If ( a &gt; b ; a ; b )</Calculation></CustomFunction>"
                       "<CustomFunction id=\"2\" functionArity=\"1\" visible=\"False\" parameters=\"text\" "
                       "name=\"TrimAll\"><Calculation>Trim ( text )</Calculation></CustomFunction>")));
    show(functions);
    auto &functionView = viewer<XMFNContainer>();
    functionView.Render(pane, false);
    save(QStringLiteral("custom-function-viewer.png"));
    EXPECT_EQ(qbtest::readableRows(*functionView.CFlist(), 2), 2);
}
