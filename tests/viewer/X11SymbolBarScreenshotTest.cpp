// The symbol bar and the Colors pane as the X server (the xcb platform under Xvfb) shows them:
// the bar over a script clip's XML, coloured by the clip type's generated definition in the
// built-in colours, naming the script and with its symbol menu open and readable; the Colors
// pane with every control readable and each swatch in its colour. The pictures are kept in
// qbtest::screenshotDir() for a look. Skipped on other platforms.
#include "SymbolBarTestSupport.h"
#include "common/ScreenPixels.h"
#include "common/TestSupport.h"
#include "editor/HighlightTestSupport.h"

#include "strings/LocStrings.h"
#include "toolkit/Canvas.h"
#include "toolkit/DialogService.h"
#include "toolkit/Graphics.h"
#include "toolkit/Window.h"
#include "ui/ColorPicker.h"
#include "viewer/QBColorSyntax.h"
#include "viewer/QBEditFieldControls.h"
#include "viewer/prefColorsPane.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kScripts = QStringLiteral(R"xml(<fmxmlsnippet type="FMObjectList">
	<Group id="1" name="Invoices">
		<Script includeInMenu="True" runFullAccess="False" id="2" name="Print Invoice">
			<Step enable="True" id="89" name="# (comment)">
				<Text>Prints the current invoice &amp; its lines</Text>
			</Step>
		</Script>
		<Group id="3" name="Monthly">
			<Script includeInMenu="True" runFullAccess="False" id="4" name="Export Totals">
				<!-- one file per month -->
			</Script>
		</Group>
	</Group>
	<Script includeInMenu="True" runFullAccess="False" id="5" name="Close Window"></Script>
</fmxmlsnippet>)xml");

// The clip's XML, each line's runs in the colours of the definition, on the editor's background.
class ColouredXml : public toolkit::Canvas {
public:
    using toolkit::Canvas::Canvas;
    std::shared_ptr<HighlightDefinition> definition;
    QStringList lines;

protected:
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &) override
    {
        g.setForeColor(QColor::fromRgb(QBColorSyntax::colorBackground() | 0xFF000000u));
        g.FillRect(0, 0, g.Width(), g.Height());
        g.setTextFont(QStringLiteral("DejaVu Sans Mono"));
        g.setTextSize(12);
        HighlightContextPtr open;
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = QString(lines[i]).replace(QLatin1Char('\t'), QStringLiteral("  "));
            HighlightContextPtr next;
            double x = 6;
            for (const hltest::Seg &s : hltest::runs(*definition, line, open, &next)) {
                const QString piece = line.mid(s.offset, s.length);
                g.setForeColor(QColor::fromRgb((s.color ? s.color : QBColorSyntax::colorDefaultText()) | 0xFF000000u));
                g.DrawString(piece, x, 16 + i * 16);
                x += g.StringWidth(piece);
            }
            open = next;
        }
    }
};

} // namespace

TEST(X11SymbolBar, TheBarOverAScriptClipWithItsMenuOpen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    QBColorSyntax::resetForTesting();
    toolkit::Window window(620, 300);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setTitle(QStringLiteral("Symbol bar"));
    auto *bar = new QBEditFieldControls(&window);
    bar->setBounds(0, 0, 620, 16);
    bar->setLocks(true, true, true, false);
    auto *xml = new ColouredXml(&window);
    xml->setBounds(0, 16, 620, 284);
    xml->definition = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(xml->definition->LoadFromXml(QBColorSyntax::colorSyntax(2)));
    xml->lines = kScripts.split(QLatin1Char('\n'));

    const QList<DocumentSymbolPtr> symbols = symboltest::symbolsOf(kScripts, 2);
    bar->setClipType(2);
    bar->GetSymbols = [&] { return symbols; };
    bar->setTextSelectionInfo(QStringLiteral("9:3"));
    bar->setCurrentSymbol(symbols.at(3)); // Export Totals
    window.ensureOpen();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(bar->Text(), QStringLiteral("Export Totals"));

    const QImage plain = qbtest::screenImage(window);
    ASSERT_TRUE(plain.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("symbol-bar.png"))));
    // The bar names the script and the caret's place; the XML below shows the tags' colour.
    EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*bar), 64), 40) << "the bar's texts are readable";
    EXPECT_GT(qbtest::pixelsLike(qbtest::screenImage(*xml), QColor::fromRgb(QBColorSyntax::colorTags()), 10), 100);
    bool shown = false;
    QRect popup;
    const QImage withMenu = qbtest::grabWithPopup(window, [&] { shown = bar->showSymbolMenu(); }, &popup);
    EXPECT_TRUE(shown);
    ASSERT_FALSE(withMenu.isNull());
    ASSERT_TRUE(withMenu.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("symbol-bar-menu.png"))));
    // The menu lists the groups and scripts readably, on the screen beside the bar.
    ASSERT_FALSE(popup.isEmpty());
    EXPECT_TRUE(window.screen()->geometry().contains(popup.translated(window.frameGeometry().topLeft())));
    EXPECT_GT(qbtest::inkPixels(withMenu.copy(popup), 64), 5 * 40) << "five symbols' names";
    window.close();
}

TEST(X11SymbolBar, TheColorsPane)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    QBColorSyntax::resetForTesting();
    toolkit::Window window(568, 454);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setTitle(QStringLiteral("Colors"));
    auto *pane = new prefColorsPane(&window);
    pane->setBounds(0, 0, 568, 454);
    window.ensureOpen();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(qbtest::unseenControls(window), std::vector<std::string>());
    // Each swatch shows the colour it holds.
    for (ColorPicker *swatch : {pane->cpBackground(), pane->cpTextColor(), pane->cpLineHighLight(), pane->cpTextSelection(),
                                pane->cpDeclaration(), pane->cpComment(), pane->cpEntities(), pane->cpTags(),
                                pane->cpAttributes(), pane->cpStrings()}) {
        SCOPED_TRACE(swatch->SelectedColor().name().toStdString());
        const QImage shown = qbtest::screenImage(*swatch);
        EXPECT_GT(qbtest::pixelsLike(shown, swatch->SelectedColor(), 6), shown.width() * shown.height() / 4);
    }
    const QImage shot = qbtest::screenImage(window);
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("colors-pane.png"))));
    window.close();
}
