// The XML source view on the X server (the xcb platform under Xvfb), photographed for a look: a
// script clip's XML in the built-in editor colours under the pane's headers, the caret in a
// script, the symbol bar naming it, and the bar's symbol menu open. The pictures are kept in
// qbtest::screenshotDir(). Skipped on other platforms.
#include "SourceViewerTestSupport.h"
#include "SymbolBarTestSupport.h"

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

    const QPixmap plain = window->grab();
    ASSERT_TRUE(plain.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("source-view.png"))));
    bool shown = false;
    const QPixmap withMenu =
        symboltest::grabWithPopup(*window, [&] { shown = view->fieldInfo()->showSymbolMenu(); });
    EXPECT_TRUE(shown);
    ASSERT_FALSE(withMenu.isNull());
    ASSERT_TRUE(withMenu.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("source-view-menu.png"))));
}
