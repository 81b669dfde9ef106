// The symbol menus: the frame every clip type shares (order, hidden symbols, check marks, the
// pop-up point, the choice) and each clip type's item texts and icons, on symbols found in real
// clip XML by the clip type's generated definition.
#include "SymbolBarTestSupport.h"

#include "strings/LocStrings.h"
#include "viewer/QBEditFieldControls.h"

#include <QWidget>
#include <gtest/gtest.h>

using symboltest::MenuScript;
using symboltest::samePixels;
using symboltest::symbol;
using symboltest::symbolsOf;

namespace {

// A bar with its symbols and what its owner heard.
struct Bar {
    // Both callbacks capture this, so they work on the lists of this very object. GetSymbols hands
    // out the list as it is at the time of the call, in the order the test gave it, which leaves
    // all sorting to the bar.
    explicit Bar(int clipType, QList<DocumentSymbolPtr> list = {}) : symbols(std::move(list))
    {
        bar.setClipType(clipType);
        bar.GetSymbols = [this] { return symbols; };
        bar.SymbolSelected = [this](const DocumentSymbolPtr &s) {
            selected.append(s);
            // Read inside the callback, because only there can a test see whether the bar had
            // already changed its current symbol when it told the owner.
            currentWhenSelected = bar.currentSymbol();
        };
    }
    QBEditFieldControls bar;
    QList<DocumentSymbolPtr> symbols;
    QList<DocumentSymbolPtr> selected;
    DocumentSymbolPtr currentWhenSelected;
};

// A script clip: a folder Reports holding the script Print and the folder Monthly, which holds
// Export; then Quit at the top level. Indented as the XML view shows it.
const QString kScriptClip = QStringLiteral(R"xml(<fmxmlsnippet type="FMObjectList">
	<Group id="1" name="Reports">
		<Script includeInMenu="True" runFullAccess="False" id="2" name="Print">
			<Step enable="True" id="89" name="# (comment)"></Step>
		</Script>
		<Group id="3" name="Monthly">
			<Script includeInMenu="True" runFullAccess="False" id="4" name="Export">
				<Step enable="True" id="93" name="Perform Script">
					<Script id="2" name="Print"></Script>
				</Step>
			</Script>
		</Group>
	</Group>
	<Script includeInMenu="True" runFullAccess="False" id="5" name="Quit"></Script>
</fmxmlsnippet>)xml");

} // namespace

TEST(SymbolMenus, NothingToListShowsNoMenu)
{
    // The script must exist before the first menu is asked for, or the real pop-up would open. As
    // the first local it is also destroyed last, after the bars, and then puts the previous
    // presenter back.
    MenuScript menu;
    QBEditFieldControls unanswered;
    EXPECT_FALSE(unanswered.showSymbolMenu()) << "no owner answers GetSymbols";
    // Runs through the clip types 0 to 12, so each type's own way of building the menu meets an
    // empty list.
    for (int clipType = 0; clipType <= 12; ++clipType) {
        Bar empty(clipType);
        EXPECT_FALSE(empty.bar.showSymbolMenu()) << clipType;
    }
    EXPECT_TRUE(menu.shown.isEmpty());
}

TEST(SymbolMenus, TheFrame)
{
    MenuScript menu;
    // The offsets are 40, 10, 25 and 25 in the order of the owner's list. Sorted by offset this
    // gives B, C, C2, A; the two symbols at 25 have to keep the order in which the owner gave
    // them.
    const auto a = symbol(QStringLiteral("<Script name=\"A\">"), 40, locSourceView::kScripts);
    const auto b = symbol(QStringLiteral("<Script name=\"B\">"), 10, locSourceView::kScripts);
    const auto c = symbol(QStringLiteral("<Script name=\"C\">"), 25, locSourceView::kScripts);
    const auto cAgain = symbol(QStringLiteral("<Script name=\"C2\">"), 25, locSourceView::kScripts);
    Bar owner(7, {a, b, c, cAgain});

    // Text order, whatever order the owner answers in; no check mark without a current symbol.
    EXPECT_TRUE(owner.bar.showSymbolMenu());
    EXPECT_EQ(menu.last().texts, (QStringList{"B", "C", "C2", "A"}));
    EXPECT_EQ(menu.last().checked, (QList<bool>{false, false, false, false}));
    // The menu opens at the right end of the selection info, at the top edge of the bar, in screen
    // coordinates.
    EXPECT_EQ(menu.last().at, owner.bar.mapToGlobal(QPoint(owner.bar.SelectionInfoWidth(), 0)));
    EXPECT_TRUE(owner.selected.isEmpty()) << "dismissed: no event";
    EXPECT_FALSE(owner.bar.currentSymbol());

    // Every item at the current symbol's offset carries a check mark.
    owner.bar.setCurrentSymbol(symbol(QStringLiteral("other"), 25, QStringLiteral("x")));
    EXPECT_TRUE(owner.bar.showSymbolMenu());
    // The current symbol set above shares only the offset 25 with the list; its name and kind are
    // different. C and C2 are both checked, so neither the pointer nor the name takes part in the
    // comparison.
    EXPECT_EQ(menu.last().checked, (QList<bool>{false, true, true, false}));

    // A choice becomes the current symbol before the owner hears of it.
    menu.choose = 3;
    // The choice counts the items of the menu, not the owner's list: item 3 is A, the last in text
    // order, although A came first in the list.
    EXPECT_TRUE(owner.bar.showSymbolMenu());
    EXPECT_EQ(owner.bar.currentSymbol(), a);
    // Stops the test if nothing was reported, because first() may not be called on an empty list.
    ASSERT_EQ(owner.selected.size(), 1);
    EXPECT_EQ(owner.selected.first(), a);
    EXPECT_EQ(owner.currentWhenSelected, a);
    // Choosing the current symbol again reports it again.
    EXPECT_TRUE(owner.bar.showSymbolMenu());
    EXPECT_EQ(owner.selected.size(), 2);

    // Hidden symbols get no item; with nothing but hidden ones the answer is still true.
    Bar hidden(2, {symbol(QStringLiteral("</Group>"), 5, QStringLiteral("endGroup"), true)});
    menu.choose = -1;
    // The menus shown so far stay recorded, so an unchanged count is what proves that no further
    // one was popped up.
    const qsizetype menusBefore = menu.shown.size();
    EXPECT_TRUE(hidden.bar.showSymbolMenu());
    EXPECT_EQ(menu.shown.size(), menusBefore) << "an empty menu is not popped up";

    // An ampersand in a name shows as itself, not as an access key.
    Bar ampersand(7, {symbol(QStringLiteral("<Script name=\"Q &amp; A\">"), 0, locSourceView::kScripts),
                      symbol(QStringLiteral("<Script name=\"R & D\">"), 9, locSourceView::kScripts)});
    EXPECT_TRUE(ampersand.bar.showSymbolMenu());
    // Names are taken from the tag as they stand, entities included, and then each ampersand is
    // doubled. So "Q &amp; A" becomes "Q &&amp; A", with the entity still in it.
    EXPECT_EQ(menu.last().texts, (QStringList{"Q &&amp; A", "R && D"}));
}

TEST(SymbolMenus, ScriptsAndFoldersAreIndentedByDepth)
{
    MenuScript menu;
    Bar owner(2, symbolsOf(kScriptClip, 2));
    // The script reference inside the Perform Script step also starts with "<Script", but has no
    // includeInMenu attribute and must not be found as a symbol. The two folder ends are found and
    // hidden.
    ASSERT_EQ(owner.symbols.size(), 7) << "3 scripts, 2 folders, 2 hidden folder ends; no reference";
    EXPECT_TRUE(owner.bar.showSymbolMenu());
    // Each open folder adds three spaces. Reports raises the depth to 1 for Print and Monthly,
    // Monthly raises it to 2 for Export, and the two folder ends bring it back to 0 for Quit. The
    // ends get no item, but they have to be in the list for this count.
    EXPECT_EQ(menu.last().texts, (QStringList{"Reports", "   Print", "   Monthly", "      Export", "Quit"}));

    // Folders and scripts have their own icons.
    QBEditFieldControls icons;
    icons.setClipType(2);
    const toolkit::PicturePtr folder = icons.ImageForSymbolScripts(locSourceView::kScriptsGroups);
    const toolkit::PicturePtr script = icons.ImageForSymbolScripts(locSourceView::kScripts);
    // This refers into the last recorded menu. It has to be read before the next menu is shown, as
    // that appends a record and may move the older ones.
    const QList<toolkit::PicturePtr> &shown = menu.last().icons;
    EXPECT_TRUE(samePixels(shown[0], folder));
    EXPECT_TRUE(samePixels(shown[1], script));
    EXPECT_TRUE(samePixels(shown[2], folder));
    EXPECT_TRUE(samePixels(shown[3], script));

    // Choosing Export makes its start tag the current symbol, at its offset in the text.
    menu.choose = 3;
    // Item 3, counted from 0, is Export. The clicked text has six leading spaces, but the bar then
    // shows the bare name.
    owner.bar.showSymbolMenu();
    ASSERT_TRUE(owner.bar.currentSymbol());
    EXPECT_EQ(owner.bar.Text(), QStringLiteral("Export"));
    // The definition scans one line at a time, and symbolsOf adds the length of the lines before
    // it plus one for each line break. The offset points at the angle bracket, behind the tabs.
    // The id is part of the search because the other scripts' tags begin alike.
    EXPECT_EQ(owner.bar.currentSymbol()->Offset, kScriptClip.indexOf(QStringLiteral("<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"4\"")));
}

TEST(SymbolMenus, DeepFoldersAndStrayEnds)
{
    MenuScript menu;
    QString xml;
    // Opens 22 folders, one per line, and closes none. The single arg call fills both places, the
    // id and the name.
    for (int i = 1; i <= 22; ++i)
        xml += QStringLiteral("<Group id=\"%1\" name=\"F%1\">\n").arg(i);
    xml += QStringLiteral("<Script includeInMenu=\"True\" id=\"99\" name=\"Deep\">\n");
    Bar deep(2, symbolsOf(xml, 2));
    EXPECT_TRUE(deep.bar.showSymbolMenu());
    const QStringList &texts = menu.last().texts;
    // There are 22 folders and one script. An item's depth is the number of folders open above it:
    // F21 has 20 and gets 60 spaces, F22 has 21 and gets 63. Deep has 22, which would make 66, but
    // the indent stops growing at 63.
    ASSERT_EQ(texts.size(), 23);
    EXPECT_EQ(texts[20], QString(60, QLatin1Char(' ')) + QStringLiteral("F21"));
    EXPECT_EQ(texts[21], QString(63, QLatin1Char(' ')) + QStringLiteral("F22")) << "depth 21";
    EXPECT_EQ(texts[22], QString(63, QLatin1Char(' ')) + QStringLiteral("Deep")) << "depth 22 as 21";

    // A stray closing tag makes the depth negative: no indent until it is positive again.
    Bar stray(2, symbolsOf(QStringLiteral("</Group>\n<Script includeInMenu=\"True\" name=\"A\">\n"
                                          "<Group name=\"G\">\n<Script includeInMenu=\"True\" name=\"B\">\n"
                                          "<Group name=\"H\">\n<Script includeInMenu=\"True\" name=\"C\">"),
                           2));
    EXPECT_TRUE(stray.bar.showSymbolMenu());
    // The stray end takes the depth to -1, where A and G get no indent. G raises it to 0, so B and
    // H have none either. H raises it to 1, and C is the first item with three spaces.
    EXPECT_EQ(menu.last().texts, (QStringList{"A", "G", "B", "H", "   C"}));
}

TEST(SymbolMenus, LayoutObjectsAndScriptStepsListFieldsAsTableColonColonName)
{
    MenuScript menu;
    const QString steps = QStringLiteral(
        "<Step enable=\"True\" id=\"76\" name=\"Set Field\">\n"
        "<Field table=\"Invoices\" id=\"3\" name=\"Total\"></Field>\n"
        "</Step>\n"
        "<Step enable=\"True\" id=\"1\" name=\"Perform Script\">\n"
        "<Script id=\"7\" name=\"Print Invoice\"></Script>\n"
        "<Field id=\"4\" name=\"Loose\"></Field>\n"
        "</Step>");
    // The same text is scanned with the definition of each of the three clip types, and all have
    // to give the same menu.
    for (int clipType : {1, 7, 8}) {
        SCOPED_TRACE(clipType);
        Bar owner(clipType, symbolsOf(steps, clipType));
        EXPECT_TRUE(owner.bar.showSymbolMenu());
        // The Step tags themselves get no item. A field shows its table, two colons and its name;
        // without a table attribute the colons stay, as in "::Loose". A script reference shows its
        // name alone.
        EXPECT_EQ(menu.last().texts, (QStringList{"Invoices::Total", "Print Invoice", "::Loose"}));
        EXPECT_TRUE(samePixels(menu.last().icons[0], owner.bar.ImageForSymbolLayout(locSourceView::kFields)));
        EXPECT_TRUE(samePixels(menu.last().icons[1], owner.bar.ImageForSymbolLayout(locSourceView::kScripts)));
    }
}

TEST(SymbolMenus, TablesListTheirFieldsIndentedWithTypeIcons)
{
    MenuScript menu;
    const QString tables = QStringLiteral(
        "<BaseTable id=\"1\" name=\"Invoices\">\n"
        "<Field id=\"1\" dataType=\"Number\" fieldType=\"Summary\" name=\"Sum\"></Field>\n"
        "<Field id=\"2\" dataType=\"Text\" fieldType=\"Normal\" name=\"Note\"></Field>\n"
        "<Field id=\"3\" dataType=\"Date\" fieldType=\"calculated\" name=\"Due\"></Field>\n"
        "</BaseTable>");
    Bar owner(3, symbolsOf(tables, 3));
    EXPECT_TRUE(owner.bar.showSymbolMenu());
    // Each field is indented by one level under its table.
    EXPECT_EQ(menu.last().texts, (QStringList{"Invoices", "   Sum", "   Note", "   Due"}));
    const QList<toolkit::PicturePtr> &icons = menu.last().icons;
    QBEditFieldControls &b = owner.bar;
    EXPECT_TRUE(samePixels(icons[0], b.ImageForSymbolFields(QStringLiteral("Table"))));
    // The field type decides before the data type: Sum holds a Number but gets the summary icon,
    // and Due is a Date but gets the one for calculations. Only the field type Normal of Note lets
    // its data type Text choose the icon.
    EXPECT_TRUE(samePixels(icons[1], b.ImageForSymbolFields(QStringLiteral("Summary"))));
    EXPECT_TRUE(samePixels(icons[2], b.ImageForSymbolFields(QStringLiteral("Text"))));
    EXPECT_TRUE(samePixels(icons[3], b.ImageForSymbolFields(QStringLiteral("Calculated"))));
}

TEST(SymbolMenus, FieldsByTheirFieldTypeOrDataType)
{
    MenuScript menu;
    const QString fields = QStringLiteral(
        "<Field id=\"1\" dataType=\"Text\" fieldType=\"CALCULATED\" name=\"c\"></Field>\n"
        "<Field id=\"2\" dataType=\"Number\" fieldType=\"summary\" name=\"Sum\"></Field>\n"
        "<Field id=\"3\" dataType=\"TimeStamp\" fieldType=\"Normal\" name=\"Created\"></Field>");
    Bar owner(5, symbolsOf(fields, 5));
    EXPECT_TRUE(owner.bar.showSymbolMenu());
    // Unlike the fields of a table clip, these stand at the top level and have no indent.
    EXPECT_EQ(menu.last().texts, (QStringList{"c", "Sum", "Created"}));
    QBEditFieldControls &b = owner.bar;
    // The clip spells the types CALCULATED and summary, so the choice by field type has to ignore
    // letter case. Created is Normal and falls back to its data type.
    EXPECT_TRUE(samePixels(menu.last().icons[0], b.ImageForSymbolFields(QStringLiteral("Calculated"))));
    EXPECT_TRUE(samePixels(menu.last().icons[1], b.ImageForSymbolFields(QStringLiteral("Summary"))));
    EXPECT_TRUE(samePixels(menu.last().icons[2], b.ImageForSymbolFields(QStringLiteral("TimeStamp"))));
}

TEST(SymbolMenus, SingleKindMenus)
{
    MenuScript menu;
    const struct {
        const char *name;
        int clipType;
        QString xml;
        QStringList texts;
        const char *glyph;
    } cases[] = {
        {"themes", 4, "<Theme name=\"Dark\" id=\"1\">\n<Theme name=\"Light\" id=\"2\">", {"Dark", "Light"}, "iconXMTH"},
        {"custom functions, one without a name", 6, "<CustomFunction id=\"1\" name=\"Max\">\n<CustomFunction id=\"2\">",
         {"Max", ""}, "iconXMFN"},
        {"value lists", 9, "<ValueList id=\"1\" name=\"Colors\">", {"Colors"}, "iconXMVL"},
        {"custom menus", 10, "<CustomMenu id=\"1\" name=\"Edit\">", {"Edit"}, "iconXMME"},
        {"custom menu sets", 11, "<CustomMenuSet id=\"1\" name=\"Main\">", {"Main"}, "iconXMME"},
    };
    // Each of these clip types uses one glyph for all its items. A custom function without a name
    // attribute still gets an item, with an empty text, so that it can be chosen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bar owner(c.clipType, symbolsOf(c.xml, c.clipType));
        EXPECT_TRUE(owner.bar.showSymbolMenu());
        EXPECT_EQ(menu.last().texts, c.texts);
        // The temporary shared pointer lives until the end of this statement, so its raw pointer
        // stays valid throughout the call.
        const toolkit::PicturePtr expected =
            owner.bar.ImageForSymbolImage(QBEditFieldControls::clipKindShape(QLatin1String(c.glyph)).get());
        for (const toolkit::PicturePtr &icon : menu.last().icons)
            EXPECT_TRUE(samePixels(icon, expected));
    }
}

TEST(SymbolMenus, ClipsOfNoRecognisedTypeShowTheWholeTags)
{
    MenuScript menu;
    const QString xml = QStringLiteral("<Field table=\"T\" id=\"1\" name=\"a\">\n<BaseTable id=\"2\" name=\"B\">");
    for (int clipType : {0, 12}) {
        Bar owner(clipType, symbolsOf(xml, clipType));
        EXPECT_TRUE(owner.bar.showSymbolMenu());
        // With these types the menu has no rule for picking out a name, so the text of an item is
        // the complete start tag. The fields and tables are still found.
        EXPECT_EQ(menu.last().texts,
                  (QStringList{"<Field table=\"T\" id=\"1\" name=\"a\">", "<BaseTable id=\"2\" name=\"B\">"}));
        // The icon comes from the default member, although the kind is a field and would get a
        // shape in a layout clip.
        EXPECT_TRUE(samePixels(menu.last().icons[0], owner.bar.ImageForSymbolDefault(locSourceView::kFields)));
    }
}
