// The XML source view as the X server (the xcb platform under Xvfb) shows it: a script clip's
// XML in the built-in editor colours, the caret in a script, the symbol bar naming it readably,
// and the bar's symbol menu open on the screen. The pictures are kept in qbtest::screenshotDir()
// for a look. Skipped on other platforms.
#include "SourceViewerTestSupport.h"
#include "SymbolBarTestSupport.h"
#include "common/ScreenPixels.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

namespace {

const QString kScripts = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Group id=\"1\" name=\"Invoices\">"
    "<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"2\" name=\"Print Invoice\">"
    "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Prints the invoice &amp; its lines</Text></Step>"
    "</Script><Group id=\"3\" name=\"Monthly\">"
    "<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"4\" name=\"Export Totals\">"
    "<!-- one file per month --></Script></Group></Group>"
    "<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"5\" name=\"Close Window\"></Script>"
    "</fmxmlsnippet>");

class X11SourceViewer : public viewtest::SourceViewFixture {};

} // namespace

TEST_F(X11SourceViewer, AScriptClipWithTheSymbolBarAndItsMenu)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    QBColorSyntax::reset(); // the built-in colours, as a new user sees them
    window->setTitle(QStringLiteral("XML source view"));
    pane->infoHeader->setVisible(false);
    view->setBounds(0, 0, 817, 500);
    showClip(kScripts);
    const LineIndex line = lineHolding(QStringLiteral("Export Totals"));
    ASSERT_GE(line, 0);
    field->changeSelection(field->LineOffset(line) + 10, 6, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(coloured());
    EXPECT_EQ(view->fieldInfo()->Text(), QStringLiteral("Export Totals"));

    const QImage plain = qbtest::screenImage(*window);
    ASSERT_TRUE(plain.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("source-view.png"))));
    // The XML on the editor's background, its tags in the tags' colour, the script's line among
    // them; the bar above names the script.
    const QImage xml = qbtest::screenImage(*field);
    EXPECT_GT(qbtest::pixelsLike(xml, QColor::fromRgb(QBColorSyntax::colorBackground()), 4), xml.width() * xml.height() / 2);
    EXPECT_GT(qbtest::pixelsLike(xml, QColor::fromRgb(QBColorSyntax::colorTags()), 10), 200);
    const int pitch = int(field->TextHeight());
    const int top = int(line - field->ScrollPosition()) * pitch;
    EXPECT_GT(qbtest::inkPixels(qbtest::onScreen(*field, QRect(int(field->GutterWidth()), top, field->width() / 2, pitch)), 64), 40)
        << "the script's line";
    EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*view->fieldInfo()), 64), 40) << "the bar's texts are readable";
    bool shown = false;
    QRect popup;
    const QImage withMenu =
        qbtest::grabWithPopup(*window, [&] { shown = view->fieldInfo()->showSymbolMenu(); }, &popup);
    EXPECT_TRUE(shown);
    ASSERT_FALSE(withMenu.isNull());
    ASSERT_TRUE(withMenu.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("source-view-menu.png"))));
    ASSERT_FALSE(popup.isEmpty());
    EXPECT_GT(qbtest::inkPixels(withMenu.copy(popup), 64), 5 * 40) << "five symbols' names";
}
