// The symbol bar: the names it shows, its geometry and painting, and which clicks reach its menu.
#include "SymbolBarTestSupport.h"

#include "strings/LocStrings.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"
#include "viewer/QBEditFieldControls.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using symboltest::MenuScript;
using symboltest::symbol;

namespace {

// An opening tag as a symbol carries it, with no closing tag: the bar reads attributes from the
// text and needs no well-formed XML.
const QString kField = QStringLiteral("<Field id=\"3\" dataType=\"Number\" fieldType=\"Normal\" name=\"Total\">");

// A text's width as the bar measures it: in the System font at 10 points.
double barTextWidth(const QString &text)
{
    // The picture exists to provide a Graphics to measure with. Nothing is drawn, so its size does
    // not limit the width of the text.
    toolkit::Picture scratch(10, 10);
    toolkit::Graphics &g = scratch.graphics();
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(10);
    return g.StringWidth(text);
}

// The bar with its mouse-down answer and its paints in reach of the test.
class TestBar : public QBEditFieldControls {
public:
    using QBEditFieldControls::Event_MouseDown;
    int paints = 0;

protected:
    // Counts first and then lets the real painting run, since that painting also works out the
    // widths that the click checks depend on.
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override
    {
        ++paints;
        QBEditFieldControls::Event_Paint(g, areas);
    }
};

// Converting to RGB32 drops the alpha, so the pixels can be compared with plain colours.
QImage render(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(SymbolBarNames, AttributeValues)
{
    QBEditFieldControls bar;
    // Each row gives an attribute name, the tag to search and the text expected. Values come back
    // exactly as written: entities are not decoded, and a missing attribute gives the same empty
    // string as an empty value.
    const struct {
        const char *name;
        QString attribute;
        QString tag;
        QString expected;
    } cases[] = {
        {"a plain value", "name", kField, "Total"},
        {"any letter case of the name", "NAME", kField, "Total"},
        {"a one-character value", "name", "<Field id=\"1\" name=\"a\">", "a"},
        {"an empty value", "name", "<Field name=\"\" id=\"1\">", ""},
        {"no such attribute", "table", kField, ""},
        {"the whole name only: internalName is not name", "name", "<Script internalName=\"x\" name=\"Print\">", "Print"},
        {"only a longer name: nothing", "name", "<Script internalName=\"x\">", ""},
        {"a prefixed name is another attribute", "name", "<a xml:name=\"p\" name=\"q\">", "q"},
        {"the first of two wins", "id", "<Field id=\"1\"><Other id=\"2\">", "1"},
        {"an entity stays as written", "name", "<Script name=\"Q &amp; A\">", "Q &amp; A"},
        {"a value across a line end", "name", "<Script name=\"two\nlines\">", "two\nlines"},
        {"single quotes", "name", "<Script name='single'>", "single"},
        {"a pattern character in the name is literal", "a.b", "<x axb=\"1\" a.b=\"2\">", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bar.getAttribute(c.attribute, c.tag), c.expected);
    }
    EXPECT_EQ(bar.getName(kField), QStringLiteral("Total"));

    EXPECT_EQ(bar.regExFind(QStringLiteral("a1 b22 c333"), QStringLiteral("[a-z]\\d+"), false),
              (QStringList{"a1", "b22", "c333"}));
    // Letter case is ignored in the search, but the result is the text as found, "AbC", and not
    // the pattern's spelling.
    EXPECT_EQ(bar.regExFind(QStringLiteral("AbC"), QStringLiteral("abc"), false), QStringList{"AbC"});
    // The last argument decides whether a dot also matches a line end: with false "a.b" misses
    // "a\nb", with true it finds it.
    EXPECT_EQ(bar.regExFind(QStringLiteral("a\nb"), QStringLiteral("a.b"), false), QStringList());
    EXPECT_EQ(bar.regExFind(QStringLiteral("a\nb"), QStringLiteral("a.b"), true), QStringList{"a\nb"});
    EXPECT_EQ(bar.regExFind(QStringLiteral("abc"), QStringLiteral("(unclosed"), true), QStringList())
        << "a pattern that does not compile finds nothing";
}

TEST(SymbolBarNames, TheDisplayNameByClipType)
{
    QBEditFieldControls bar;
    EXPECT_EQ(bar.Text(), QStringLiteral("<No selected symbol>"));
    bar.setCurrentSymbol(symbol(kField, 10, locSourceView::kFields));
    // Types 1 to 11 show the name taken from the tag. The loop runs to both ends of the range, and
    // the values just outside it, 0 and 12, follow below.
    for (int clipType = 1; clipType <= 11; ++clipType) {
        bar.setClipType(clipType);
        EXPECT_EQ(bar.Text(), QStringLiteral("Total")) << clipType;
    }
    for (int clipType : {0, 12, 40}) {
        bar.setClipType(clipType);
        // For a type outside that range the bar shows the symbol's text unchanged, here the whole
        // tag.
        EXPECT_EQ(bar.Text(), kField) << clipType;
    }
    // Goes back to a type whose names are read from the tag; with the 40 left by the loop the bar
    // would show the tag itself.
    bar.setClipType(5);
    bar.setCurrentSymbol(symbol(QStringLiteral("<Field id=\"1\" name=\"a\">"), 0, locSourceView::kFields));
    EXPECT_EQ(bar.Text(), QStringLiteral("a")) << "a one-character name is shown";
    bar.setCurrentSymbol(nullptr);
    EXPECT_EQ(bar.Text(), QStringLiteral("<No selected symbol>"));
    EXPECT_EQ(bar.TextSelectionInfo(), QStringLiteral("1:0"));
}

TEST(SymbolBarNames, FieldKeys)
{
    QBEditFieldControls bar;
    // Calculated and Summary win over the data type, in any letter case, and the key keeps the
    // spelling of the tag. Otherwise the data type is the key, and without one the key is empty.
    const struct {
        QString tag;
        QString key;
    } cases[] = {
        {"<Field dataType=\"Text\" fieldType=\"Calculated\" name=\"c\">", "Calculated"},
        {"<Field dataType=\"Text\" fieldType=\"calculated\" name=\"c\">", "calculated"},
        {"<Field dataType=\"Number\" fieldType=\"SUMMARY\" name=\"s\">", "SUMMARY"},
        {"<Field dataType=\"Number\" fieldType=\"Normal\" name=\"n\">", "Number"},
        {"<Field fieldType=\"Normal\" name=\"n\">", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bar.fieldKey(c.tag), c.key) << c.tag.toStdString();
}

TEST(SymbolBarPainting, WidthsAndClicksFollowTheLastPaint)
{
    TestBar bar;
    bar.resize(500, 16);
    MenuScript menu;
    // Gives the menu one symbol to list when a click opens it.
    bar.GetSymbols = [] { return QList<DocumentSymbolPtr>{symbol(kField, 0, locSourceView::kFields)}; };

    // Before the first paint both widths are 0: only x = 0 reaches the menu.
    EXPECT_EQ(bar.SelectionInfoWidth(), 0);
    EXPECT_FALSE(bar.Event_MouseDown(1, 3));
    // The symbol area includes both of its ends. With both widths at 0 it runs from 0 to 0, so x =
    // 0 is inside and x = 1 is not.
    EXPECT_TRUE(bar.Event_MouseDown(0, 3));
    EXPECT_EQ(menu.shown.size(), 1);

    const toolkit::PicturePtr knob = QBEditFieldControls::knobPicture();
    ASSERT_TRUE(knob);
    const int knobWidth = knob->Width();
    // The icon is 11 wide, followed by a gap of 5 for a recognised clip type and of 2 for the
    // others. Without a symbol neither is added.
    const struct {
        const char *name;
        int clipType;
        bool withSymbol;
        int iconExtra; // what the icon adds to the symbol area
    } cases[] = {
        {"no symbol", 5, false, 0},
        {"fields", 5, true, 11 + 5},
        {"tables", 3, true, 11 + 5},
        {"layout objects", 7, true, 11 + 5},
        {"value lists", 9, true, 11 + 5},
        {"no recognised type: 3 points narrower", 0, true, 11 + 2},
        {"old custom functions", 12, true, 11 + 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bar.setClipType(c.clipType);
        bar.setCurrentSymbol(c.withSymbol ? symbol(kField, 0, locSourceView::kFields) : nullptr);
        bar.setTextSelectionInfo(QStringLiteral("12:7 (3)"));
        (void)bar.grab();
        // The text plus 10 for its margins, cut to a whole number: a text 41.3 wide gives 51.
        const int info = int(barTextWidth(QStringLiteral("12:7 (3)")) + 10);
        EXPECT_EQ(bar.SelectionInfoWidth(), info);
        // The shown text plus 10, then the knob and 5 after it, cut to a whole number, and the
        // icon's share on top. Text() is used because the type decides whether the name or the
        // full tag is measured.
        EXPECT_EQ(bar.SymbolsWidth(), int(barTextWidth(bar.Text()) + 10 + knobWidth + 5) + c.iconExtra);

        // Both ends of the symbol area open the menu; a point further out does not; the height
        // of the click does not matter.
        const int shownBefore = int(menu.shown.size());
        EXPECT_FALSE(bar.Event_MouseDown(info - 1, 8));
        EXPECT_TRUE(bar.Event_MouseDown(info, 15));
        // With a start of 51 and a symbol width of 60, clicks from 51 to 111 open the menu, and 50
        // and 112 do not. Two of the four clicks here are inside, hence the 2 added below.
        EXPECT_TRUE(bar.Event_MouseDown(info + bar.SymbolsWidth(), -4));
        EXPECT_FALSE(bar.Event_MouseDown(info + bar.SymbolsWidth() + 1, 8));
        EXPECT_EQ(menu.shown.size(), shownBefore + 2);
    }

    // A long caret text pushes the symbol area to the right.
    bar.setTextSelectionInfo(QStringLiteral("123456:789012 (345678)"));
    (void)bar.grab();
    EXPECT_EQ(bar.SelectionInfoWidth(), int(barTextWidth(QStringLiteral("123456:789012 (345678)")) + 10));
}

TEST(SymbolBarPainting, Pixels)
{
    QBEditFieldControls bar;
    bar.resize(400, 16);
    bar.setClipType(3);
    bar.setTextSelectionInfo(QStringLiteral("4:2"));
    bar.setCurrentSymbol(symbol(QStringLiteral("<BaseTable id=\"1\" name=\"Invoices\">"), 0, locSourceView::kTables));
    // Painted before the widths are read, because every position below is worked out from them.
    const QImage image = render(bar);
    const int info = bar.SelectionInfoWidth();
    EXPECT_EQ(QColor(image.pixel(image.width() - 1, 0)), QColor(0xE8, 0xE8, 0xE8)) << "the background";
    EXPECT_EQ(QColor(image.pixel(info - 3, 8)), QColor(0xE8, 0xE8, 0xE8)) << "nothing between the areas";

    // The table icon, navy, in the 11 x 11 square at SelectionInfoWidth + 5, 2.
    bool navy = false;
    for (int y = 2; y < 13; ++y) {
        for (int x = info + 5; x < info + 16; ++x)
            navy = navy || QColor(image.pixel(x, y)) == QColor(0x24, 0x28, 0x5F);
    }
    EXPECT_TRUE(navy);
    // Text in 444444 (or its antialiased greys) right of the icon; the knob at the area's end.
    bool dark = false;
    for (int y = 0; y < 16; ++y) {
        // The limit lies between the text's grey, 0x44, and the background's, 0xE8, so blended
        // strokes count as dark and the bare background does not.
        for (int x = info + 20; x < info + 40; ++x)
            dark = dark || qGray(image.pixel(x, y)) < 0xA0;
    }
    EXPECT_TRUE(dark) << "the name";
    const toolkit::PicturePtr knob = QBEditFieldControls::knobPicture();
    // The knob ends 5 before the right end of the symbol area, the same 5 that is part of
    // SymbolsWidth().
    const int knobX = info + bar.SymbolsWidth() - knob->Width() - 5;
    // Centred in the height of 16 and moved down by 1, then cut to a whole number: a knob 9 high
    // gives 3.5 + 1 = 4.5, so row 4.
    const int knobY = int((16 - knob->Height()) / 2.0 + 1);
    EXPECT_EQ(QColor(image.pixel(knobX + knob->Width() / 2, knobY + 1)), QColor(0x44, 0x44, 0x44))
        << "the knob's upper triangle";
    EXPECT_EQ(QColor(image.pixel(knobX, knobY)), QColor(0xE8, 0xE8, 0xE8)) << "the knob's masked corner";
}

TEST(SymbolBarPainting, SettingAPropertyRepaintsEvenWithTheSameValue)
{
    TestBar bar;
    bar.resize(300, 16);
    bar.show();
    // A widget is painted once its window is exposed, so the counts mean nothing before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Waits for the first paint, so that it is not mistaken for one caused by a setter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.paints >= 1; }));
    const DocumentSymbolPtr s = symbol(kField, 0, locSourceView::kFields);
    bar.setCurrentSymbol(s);
    // Read after the setter, so the paint awaited here must come from the event loop that qWaitFor
    // runs.
    int before = bar.paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.paints > before; }));
    before = bar.paints;
    // The very same symbol again: a setter that returned early on an equal value would cause no
    // paint, and the wait would time out.
    bar.setCurrentSymbol(s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.paints > before; }));
    before = bar.paints;
    // Writes the caret text back unchanged, to check the same rule for the second property.
    bar.setTextSelectionInfo(bar.TextSelectionInfo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.paints > before; }));
    EXPECT_EQ(bar.currentSymbol(), s);
}
